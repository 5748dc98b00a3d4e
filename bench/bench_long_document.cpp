// Long documents: documents of 1,000, 4,000 and 10,000 pages made of the
// shapes of examples/brochure.vezi (its pages repeated in turn, the items
// with new ids, the groups kept, text frames left out, image frames kept as
// their stroked rectangles, the master spreads applied as in the sample) are
// rendered by the program exactly as
// `vomra_pdf -i <document> -o <pdf>` renders them, one run per size. Prints
// the time per page and the peak resident memory of each run, then the time
// per page of the largest size against the smallest; the run fails (exit 1)
// when a render fails or that ratio is above 1.3.
//
//   bench_long_document [work folder] [sizes, e.g. 1000,4000,10000]

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

extern char** environ;

namespace {

const char* const kSample = VOMRA_SOURCE_DIR "/examples/brochure.vezi";
const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";

bool is_text(pugi::xml_node element)
{
	const std::string type = element.child("properties").child("bbox").attribute("type").value();
	return type == "TextFrame" || type == "TextOnPath";
}

// Writes a document of `pages` pages made from the sample's pages; false
// when the sample cannot be read or the file not written.
bool make_document(int pages, const std::string& path)
{
	pugi::xml_document sample;
	if (!sample.load_file(kSample))
		return false;
	pugi::xml_node from = sample.child("vkt:elementlist");
	const long templates = static_cast<long>(
		std::distance(from.child("pages").children("page").begin(), from.child("pages").children("page").end()));
	if (templates == 0)
		return false;
	// The sample's shapes by page, in file order.
	std::map<long, std::vector<pugi::xml_node>> byPage;
	for (pugi::xml_node e : from.child("elements").children("element")) {
		if (!is_text(e))
			byPage[e.child("parents").attribute("pageID").as_int()].push_back(e);
	}

	pugi::xml_document doc;
	doc.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
	pugi::xml_node root = doc.append_copy(from);
	for (const char* name : {"pages", "elements", "masters"})
		root.remove_child(name);
	pugi::xml_node list = root.append_child("pages");
	pugi::xml_node elements = root.append_child("elements");
	long uid = 100000;
	const pugi::xml_node firstPage = from.child("pages").child("page");
	for (int p = 0; p < pages; ++p) {
		pugi::xml_node page = list.append_copy(firstPage);
		page.attribute("uid") = uid++;
		page.attribute("num") = p;
		page.attribute("section_index") = p == 0 ? 0 : -1;
		// The items of the sample page with new ids, groups pointing at
		// their new group.
		std::map<long, long> ids;
		for (pugi::xml_node e : byPage[p % templates])
			ids[e.attribute("id").as_int()] = uid++;
		for (pugi::xml_node e : byPage[p % templates]) {
			pugi::xml_node copy = elements.append_copy(e);
			copy.attribute("id") = ids[e.attribute("id").as_int()];
			// An image frame stays as the rectangle it strokes.
			pugi::xml_attribute type = copy.child("properties").child("bbox").attribute("type");
			if (std::string(type.value()) == "GraphicFrame") {
				copy.remove_child("imagecontent");
				type = "";
			}
			pugi::xml_node parents = copy.child("parents");
			parents.attribute("pageID") = p;
			const long group = parents.attribute("idgroup").as_int();
			parents.attribute("idgroup") = group != 0 && ids.count(group) ? ids[group] : 0;
		}
	}
	// The master spreads, the first used by every page that repeats the
	// sample's first page, the others by the rest; no overrides.
	pugi::xml_node masters = root.append_copy(from.child("masters"));
	masters.remove_child("overrides");
	int m = 0;
	for (pugi::xml_node master : masters.children("master")) {
		master.remove_child("used_in");
		pugi::xml_node used = master.append_child("used_in");
		for (int p = 0; p < pages; ++p) {
			if ((p % templates == 0) == (m == 0))
				used.append_child("page").append_attribute("id") = p;
		}
		++m;
	}
	root.child("settings").attribute("last_used_uid") = uid + 1000;
	return doc.save_file(path.c_str(), " ");
}

struct Run {
	bool ok = false;
	double seconds = 0.0;
	double peakMB = 0.0;
	double fileMB = 0.0;
};

// One run of the program in a child process, its output thrown away.
Run render(const std::string& in, const std::string& out, const std::string& cache)
{
	Run r;
	std::vector<std::string> args = {kProgram, "--no_bash_colors", "-i", in, "-o", out, "-x", cache};
	std::vector<char*> argv;
	for (std::string& a : args)
		argv.push_back(a.data());
	argv.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	const auto start = std::chrono::steady_clock::now();
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, kProgram, &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0)
		return r;
	int status = 0;
	struct rusage ru {};
	if (wait4(pid, &status, 0, &ru) != pid)
		return r;
	r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	r.peakMB = ru.ru_maxrss / 1024.0;
	struct stat st {};
	r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && stat(out.c_str(), &st) == 0;
	r.fileMB = st.st_size / 1048576.0;
	return r;
}

}  // namespace

int main(int argc, char** argv)
{
	const std::filesystem::path work = argc > 1 ? argv[1] : "bench_long_document";
	std::vector<int> sizes = {1000, 4000, 10000};
	if (argc > 2) {
		sizes.clear();
		std::stringstream list(argv[2]);
		for (std::string n; std::getline(list, n, ',');)
			sizes.push_back(std::atoi(n.c_str()));
	}
	std::error_code ec;
	std::filesystem::create_directories(work / "cache", ec);
	std::vector<double> perPage;
	for (int pages : sizes) {
		const std::string in = (work / ("long_" + std::to_string(pages) + ".vezi")).string();
		const std::string out = (work / ("long_" + std::to_string(pages) + ".pdf")).string();
		if (pages <= 0 || !make_document(pages, in)) {
			std::printf("%d pages: cannot make the document from %s\n", pages, kSample);
			return 1;
		}
		const Run r = render(in, out, (work / "cache").string());
		if (!r.ok) {
			std::printf("%d pages: the render failed\n", pages);
			return 1;
		}
		perPage.push_back(r.seconds / pages);
		std::printf("%6d pages in %7.2f s: %.3f ms per page; peak RSS %.1f MB (%.1f kB per page); file %.1f MB\n",
			pages, r.seconds, 1000.0 * r.seconds / pages, r.peakMB, 1024.0 * r.peakMB / pages, r.fileMB);
		std::fflush(stdout);
	}
	if (perPage.size() >= 2) {
		const double ratio = perPage.back() / perPage.front();
		std::printf("time per page at %d pages / at %d pages: %.2f (at most 1.30)\n", sizes.back(), sizes.front(),
			ratio);
		if (ratio > 1.3)
			return 1;
	}
	return 0;
}
