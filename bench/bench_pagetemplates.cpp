// Page-template lookups of product building against the size of the list: a
// data folder with a small and a large number of page templates (each with 20
// elements) is loaded, then every template is looked up by id and each of its
// elements by sequence number and by position, the way the building engine
// walks its pages. Prints the time per lookup of both sizes and their ratio,
// and the one-time loading of the elements per template of both sizes and
// their ratio (each template reads its own elements from the data folder's
// file once, without walking the other templates). Exits 1 when a lookup of
// the large list takes more than 4 times one of the small list (a lookup
// that walks the list) or the loading of a template of the large list more
// than 1.3 times one of the small list.
//
//   bench_pagetemplates [small templates] [large templates]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/corestate.h"
#include "driver/startup.h"
#include "products/pagetemplatelist.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

constexpr int kElements = 20;

void write_folder(const fs::path& dir, int templates)
{
	fs::create_directories(dir);
	std::ofstream(dir / "panelstatements.xml") << "<?xml version=\"1.0\"?>\n<panelstatements/>\n";
	std::ofstream out(dir / "pagetemplates.xml");
	out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pagetemplates>\n";
	for (int t = 1; t <= templates; ++t) {
		out << "<pagetemplate><ID><ID>" << t << "</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></ID><Name>T" << t
			<< "</Name><DocName>d</DocName><PageType>" << t % 3 << "</PageType><Successor><ID>0</ID><ID2>0</ID2><ID3>0</ID3>"
			<< "<StringID></StringID></Successor><Oposite><ID>0</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Oposite>"
			<< "<PageNum>1</PageNum><OwnerID>0</OwnerID><Active>1</Active><Barrier>0</Barrier><Masterpages></Masterpages><templates>";
		for (int e = kElements; e >= 1; --e)
			out << "<template><Name>E" << e << "</Name><Sequ>" << e << "</Sequ></template>";
		out << "</templates></pagetemplate>\n";
	}
	out << "</pagetemplates>\n";
}

// Seconds per lookup over all templates and their elements (loaded once);
// loadPer gets the seconds of the loading per template.
double run(const fs::path& dir, int templates, double& loadPer)
{
	write_folder(dir, templates);
	ICoreServiceUtils::set_xmlpath(cstring(dir.string().c_str()));
	IPageTemplatesUIServiceUtils::release_pagetemplates();
	cstring unused;
	IPageTemplatesUIServiceUtils::get_page_info(-1, "", unused);
	const auto loadStart = std::chrono::steady_clock::now();
	for (int t = 1; t <= templates; ++t)
		IPageTemplatesUIServiceUtils::find_pagetemplate(t)->LoadElements();
	const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
	loadPer = load / templates;
	long lookups = 0, found = 0;
	const auto start = std::chrono::steady_clock::now();
	for (int round = 0; round < 20; ++round)
		for (int t = 1; t <= templates; ++t) {
			PageTemplatesPageData* p = IPageTemplatesUIServiceUtils::find_pagetemplate(t);
			for (int e = 1; e <= kElements; ++e) {
				found += p->GetElementBySequ(e) != nullptr;
				found += p->GetElementByIndex(e - 1) != nullptr;
				lookups += 2;
			}
			++lookups;
		}
	const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	const double per = secs / static_cast<double>(lookups);
	std::printf("%6d templates: elements loaded in %.3f s (%.1f us a template); %ld lookups (%ld found) in %.3f s, "
				"%.1f ns each\n",
		templates, load, loadPer * 1e6, lookups, found, secs, per * 1e9);
	IPageTemplatesUIServiceUtils::release_pagetemplates();
	return per;
}

}  // namespace

int main(int argc, char** argv)
{
	const int small = argc > 1 ? std::atoi(argv[1]) : 200;
	const int large = argc > 2 ? std::atoi(argv[2]) : 1000;
	driver::install_services();
	set_logstate(0);
	const fs::path base = fs::temp_directory_path() / ("vomra-bench-templates-" + std::to_string(::getpid()));
	double loadA = 0, loadB = 0;
	const double a = run(base / "small", small, loadA);
	const double b = run(base / "large", large, loadB);
	corestate::set_xmlpath(cstring(), nullptr);
	std::error_code ec;
	fs::remove_all(base, ec);
	const double ratio = b / (a > 1e-12 ? a : 1e-12);
	const double loadRatio = loadB / (loadA > 1e-12 ? loadA : 1e-12);
	std::printf("ratio large/small per lookup: %.2f (sizes x%d)\n", ratio, large / (small ? small : 1));
	std::printf("ratio large/small of the loading per template: %.2f (at most 1.30)\n", loadRatio);
	return ratio > 4 || loadRatio > 1.3 ? 1 : 0;
}
