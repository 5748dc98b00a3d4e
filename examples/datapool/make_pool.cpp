// Assembles an XML data folder with its load actions scrambled, and a
// connections file naming it (the data-pool example's build step, and the
// tool for a data folder of one's own):
//
//   make_pool [-n <connection name>] <source folder> <output folder>
//
// The files of <source folder>/pool are copied to <output folder>/pool; each
// load action kept in clear text as <source folder>/actions/<id>.txt (an XML
// statement) or <id>.c (a script) is scrambled with the program's own cipher
// into <output folder>/pool/actions/<id>.crpt, the form a data folder keeps
// its action statements in. <output folder>/connections.xml gets one entry,
// named by -n ("shop" without it): an XML data folder at <output
// folder>/pool (absolute). When the source folder has an items list
// (items.xml), <output folder>/items.xml is a copy of it; when it has a call
// file (calls.xml), <output folder>/calls.xml is a copy in which "@ITEMS@"
// becomes the absolute path of that copy.
// The pictures of a products.xml are named below the data folder
// (<picture>images/p01.png</picture>); the copy names them with the folder's
// absolute path, as the image import takes a relative path below the
// program's folder.
// Every file is written through the safe-write helper; the scrambling uses a
// fixed base value, so the same sources give the same bytes.
// -h prints the usage and ends with 0. Exit code 0, or 1 with a message
// naming the file that failed (or the usage, for wrong arguments).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/cstring.h"
#include "base/safewrite.h"
#include "base/textcipher.h"
#include "html/htmlout.h"

namespace fs = std::filesystem;

namespace {

bool read_file(const fs::path& path, std::string& text)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::ostringstream s;
	s << in.rdbuf();
	text = s.str();
	return !in.bad();
}

bool write_file(const fs::path& path, const std::string& text)
{
	const int err = safe_write_file(path.string(), text);
	if (err != 0)
		std::fprintf(stderr, "make_pool: cannot write %s (errno %d)\n", path.c_str(), err);
	return err == 0;
}

// text as XML character data.
std::string xml_text(const std::string& text) { return std::string(html::escape_text(cstring(text.c_str())).c_str()); }

void replace_all(std::string& text, const std::string& from, const std::string& to)
{
	for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
		text.replace(at, from.size(), to);
}

bool copy_tree(const fs::path& from, const fs::path& to)
{
	std::error_code ec;
	for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
		 it.increment(ec)) {
		const fs::path target = to / fs::relative(it->path(), from);
		if (it->is_directory()) {
			fs::create_directories(target, ec);
			if (ec) {
				std::fprintf(stderr, "make_pool: cannot create %s: %s\n", target.c_str(), ec.message().c_str());
				return false;
			}
			continue;
		}
		std::string text;
		if (!read_file(it->path(), text)) {
			std::fprintf(stderr, "make_pool: cannot read %s\n", it->path().c_str());
			return false;
		}
		if (it->path().filename() == "products.xml")
			replace_all(text, "<picture>", "<picture>" + xml_text(to.string()) + "/");
		if (!write_file(target, text))
			return false;
	}
	if (ec)
		std::fprintf(stderr, "make_pool: cannot read %s: %s\n", from.c_str(), ec.message().c_str());
	return !ec;
}

const char* const kUsage =
	"usage: make_pool [-n <connection name>] <source folder> <output folder>\n"
	"  Copies <source folder>/pool to <output folder>/pool, scrambles each load action\n"
	"  <source folder>/actions/<id>.txt (an XML statement) or <id>.c (a script) into\n"
	"  <output folder>/pool/actions/<id>.crpt and writes <output folder>/connections.xml with one\n"
	"  entry (an XML data folder) named by -n, \"shop\" without it. An items.xml and a calls.xml of\n"
	"  the source folder are copied beside it (\"@ITEMS@\" in calls.xml: the copied items list).\n";

// A connection name as the connections file can hold it: not empty, no
// markup characters, no line breaks.
bool valid_name(const std::string& name)
{
	if (name.empty())
		return false;
	for (char c : name)
		if (c == '<' || c == '>' || c == '&' || c == '\n' || c == '\r')
			return false;
	return true;
}

}  // namespace

int main(int argc, char** argv)
{
	std::string name = "shop";
	int at = 1;
	if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
		std::fputs(kUsage, stdout);
		return 0;
	}
	if (argc > 2 && std::string(argv[1]) == "-n") {
		name = argv[2];
		at = 3;
		if (!valid_name(name)) {
			std::fprintf(stderr, "make_pool: not a connection name: '%s'\n", name.c_str());
			return 1;
		}
	}
	if (argc - at != 2) {
		std::fputs(kUsage, stderr);
		return 1;
	}
	const fs::path src = argv[at];
	std::error_code ec;
	const fs::path out = fs::absolute(argv[at + 1], ec);
	if (!fs::is_directory(src / "pool", ec)) {
		std::fprintf(stderr, "make_pool: %s is no folder\n", (src / "pool").c_str());
		return 1;
	}
	const fs::path pool = out / "pool";
	fs::create_directories(pool / "actions", ec);
	if (ec) {
		std::fprintf(stderr, "make_pool: cannot create %s: %s\n", (pool / "actions").c_str(), ec.message().c_str());
		return 1;
	}
	if (!copy_tree(src / "pool", pool))
		return 1;

	for (const fs::directory_entry& e : fs::directory_iterator(src / "actions", ec)) {
		const std::string ext = e.path().extension().string();
		if (ext != ".txt" && ext != ".c")
			continue;
		std::string plain;
		if (!read_file(e.path(), plain)) {
			std::fprintf(stderr, "make_pool: cannot read %s\n", e.path().c_str());
			return 1;
		}
		// A one-line statement is stored without its line end.
		if (ext == ".txt")
			while (!plain.empty() && (plain.back() == '\n' || plain.back() == '\r'))
				plain.pop_back();
		const cstring scrambled = textcipher::crypt(cstring(plain.c_str()), textcipher::kScriptShift, 1);
		if (!write_file(pool / "actions" / (e.path().stem().string() + ".crpt"), std::string(scrambled.c_str())))
			return 1;
	}
	// A source folder without actions has none to scramble.
	if (ec && ec != std::errc::no_such_file_or_directory) {
		std::fprintf(stderr, "make_pool: cannot read %s: %s\n", (src / "actions").c_str(), ec.message().c_str());
		return 1;
	}

	const std::string conn = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<connections>\n"
							 "\t<connection><id>1</id><name>" +
		xml_text(name) + "</name><type>xml</type><server>" + xml_text(pool.string()) +
		"</server><user></user><password></password><client></client><db></db><lang></lang>"
		"<passcredentials>0</passcredentials></connection>\n</connections>\n";
	if (!write_file(out / "connections.xml", conn))
		return 1;

	std::string calls, items;
	if (fs::exists(src / "items.xml", ec)) {
		if (!read_file(src / "items.xml", items)) {
			std::fprintf(stderr, "make_pool: cannot read %s\n", (src / "items.xml").c_str());
			return 1;
		}
		if (!write_file(out / "items.xml", items))
			return 1;
	}
	if (!fs::exists(src / "calls.xml", ec))
		return 0;
	if (!read_file(src / "calls.xml", calls)) {
		std::fprintf(stderr, "make_pool: cannot read %s\n", (src / "calls.xml").c_str());
		return 1;
	}
	const std::string mark = "@ITEMS@";
	for (size_t m = calls.find(mark); m != std::string::npos; m = calls.find(mark, m))
		calls.replace(m, mark.size(), xml_text((out / "items.xml").string()));
	return write_file(out / "calls.xml", calls) ? 0 : 1;
}
