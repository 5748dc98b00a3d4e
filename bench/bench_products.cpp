// Product building: lists of 1,000 and 10,000 products (page item 101, a
// text frame 100 x 40; template 1 of the test pool T, 13 products a page)
// built by the program exactly as
// `vomra_pdf -c conn.xml -l b -p items.xml` builds them into items.pdf, one
// run per size. Prints per size the time, the time per product and the peak
// resident memory, then the time per product of the largest size over that
// of the smallest; exit 1 when a build fails or that ratio is above 1.3.
//
//   bench_products [work folder] [sizes, e.g. 1000,10000]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";
const char* const kPoolT = VOMRA_SOURCE_DIR "/tests/fixtures/pool_t";

namespace fs = std::filesystem;

// Pool T with page item 101 added.
bool make_pool(const fs::path& pool)
{
	std::error_code ec;
	fs::remove_all(pool, ec);
	fs::copy(kPoolT, pool, fs::copy_options::recursive, ec);
	if (ec)
		return false;
	std::ifstream in(pool / "pageitems.xml");
	std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	const size_t end = xml.rfind("</pageitems>");
	if (end == std::string::npos)
		return false;
	xml.insert(end,
		"\t<pageitem><id>101</id><name>P1</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
		"<rightpos>100</rightpos><bottompos>40</bottompos><spread><position></position><leftitem>0</leftitem>"
		"<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id>"
		"</domain><kind>frames</kind><memberships></memberships></pageitem>\n");
	std::ofstream(pool / "pageitems.xml") << xml;
	std::ofstream(pool / "pageitems/data/101.vezi")
		<< "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		   "<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" "
		   "pluginRevision=\"24810\" documentPath=\"\" documentName=\"101.vezi\">\n"
		   " <settings last_used_uid=\"600\" pageelements_shown=\"0\" default_pagewidth=\"600\" "
		   "default_pageheight=\"800\" facing_pages=\"false\" first_page_type=\"right\"/>\n"
		   " <layers><layer name=\"Layer 1\" uid=\"110\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" "
		   "uilayer=\"1\" colorindex=\"0\"/></layers>\n"
		   " <pages><page uid=\"160\" num=\"0\" width=\"600\" height=\"800\" pagetemplate=\"0\" "
		   "section_index=\"0\"/></pages>\n"
		   " <elements>\n"
		   "  <element id=\"201\" textmodel=\"501\" chainParentID=\"0\" seq=\"0\">\n"
		   "   <parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>\n"
		   "   <properties><bbox x=\"0\" y=\"0\" w=\"100\" h=\"40\" type=\"TextFrame\" layer=\"110\" "
		   "shape=\"Rectangle\" origin=\"lt\"/></properties>\n"
		   "   <textcontent><paragraph><content parastyle=\"[No paragraph style]\">P1</content></paragraph>"
		   "</textcontent>\n"
		   "  </element>\n"
		   " </elements>\n"
		   "</vkt:elementlist>\n";
	std::ofstream(pool.parent_path() / "conn.xml")
		<< "<?xml version=\"1.0\"?><connections><connection><name>b</name><type>xml</type><server>"
		<< pool.string() << "</server></connection></connections>\n";
	return true;
}

void make_list(const fs::path& file, int products)
{
	std::ofstream out(file);
	out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items>\n"
		   "<item><type>pagetemplate</type><ID>1</ID></item>\n";
	for (int i = 1; i <= products; ++i)
		out << "<item><ID>" << i << "</ID><pageitemID>101</pageitemID></item>\n";
	out << "</items>\n";
}

}  // namespace

int main(int argc, char** argv)
{
	const fs::path work = fs::absolute(argc > 1 ? argv[1] : "bench_products");
	const std::vector<int> sizes = bench_sizes(argc > 2 ? argv[2] : nullptr, "1000,10000");
	std::error_code ec;
	fs::create_directories(work / "cache", ec);
	fs::create_directories(work / "home", ec);
	if (!make_pool(work / "pool")) {
		std::printf("cannot copy the pool %s\n", kPoolT);
		return 1;
	}
	std::vector<double> perProduct;
	for (int n : sizes) {
		const fs::path dir = work / ("list_" + std::to_string(n));
		fs::create_directories(dir, ec);
		make_list(dir / "items.xml", n);
		double peakMB = 0;
		const double secs = run_program(kProgram,
			{"--no_bash_colors", "-x", (work / "cache").string(), "-c", (work / "conn.xml").string(), "-l", "b",
				"-p", (dir / "items.xml").string()},
			(work / "home").string(), (dir / "run.log").string(), &peakMB);
		if (secs < 0 || !fs::exists(dir / "items.pdf")) {
			std::printf("%d products: the build failed (see %s)\n", n, (dir / "run.log").c_str());
			return 1;
		}
		perProduct.push_back(secs / n);
		std::printf("%6d products in %7.2f s: %.3f ms per product; peak RSS %.1f MB\n", n, secs, 1000.0 * secs / n,
			peakMB);
		std::fflush(stdout);
	}
	if (perProduct.size() >= 2) {
		const double ratio = perProduct.back() / perProduct.front();
		std::printf("time per product at %d / at %d products: %.2f (at most 1.30)\n", sizes.back(), sizes.front(),
			ratio);
		if (ratio > 1.3)
			return 1;
	}
	return 0;
}
