// Product building: lists of 1,000 and 10,000 products (page item 101, a
// text frame 100 x 40; template 1 of the test pool T, 13 products a page)
// built by the program exactly as
// `vomra_pdf -c conn.xml -l b -p items.xml` builds them into items.pdf, one
// run per size; then, in this process, the same build reorganized whole (as
// `productlist::reorganize (0)` does, the products read back from the
// document) with the time of the reorganization alone; and the comparison
// of a pool list with a document list of each size (10 % of the document's
// products gone from the pool, 10 % new in the pool, 10 % in another order),
// without and with the page template entry of every page.
// Prints per size and task the time, the time per product and the peak
// resident memory, then per task the time per product of the largest size
// over that of the smallest; exit 1 when a run fails or a ratio is above 1.3.
//
// With --one-a-page only the builds run, on page template 9 of the copied
// pool, whose one template holds exactly one product (10,000 and 100,000
// products unless sizes are given): per size the time and the peak resident
// memory, then the memory a built page adds, (peak(largest) -
// peak(smallest)) / (largest - smallest); exit 1 when a build fails or that
// slope is above 6 KB.
//
// With --one-page only the builds run, on page template 10 of the copied
// pool, whose one grid element takes about 1,500 small products (page item
// 102, 20 x 10) on one page (50, 200 and 400 products unless sizes are
// given): per size the time, then the time a product adds between the two
// largest sizes over that between the two smallest; a product's cost that
// grows with the products already on its page shows as a ratio above 1;
// exit 1 when a build fails or that ratio is above 1.5.
//
//   bench_products [work folder] [sizes, e.g. 1000,10000] [comparison sizes, as sizes]
//   bench_products --one-a-page [work folder] [sizes, e.g. 10000,100000]
//   bench_products --one-page [work folder] [sizes, e.g. 50,200,400]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "driver/startup.h"
#include "products/build_request.h"
#include "products/productsservice.h"
#include "services/coreservices.h"

namespace {

const char* const kProgram = VOMRA_BIN_DIR "/vomra_pdf";
const char* const kPoolT = VOMRA_SOURCE_DIR "/tests/fixtures/pool_t";

namespace fs = std::filesystem;

// The document of page item id: one text frame of w x h holding name.
std::string pageitem_vezi(int id, const std::string& name, int w, int h)
{
	return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		   "<vkt:elementlist xmlns:vkt=\"http://www.vomra.org/vkt/elements/1.0\" version=\"4.1.6\" "
		   "pluginRevision=\"24810\" documentPath=\"\" documentName=\"" +
		std::to_string(id) +
		".vezi\">\n"
		" <settings last_used_uid=\"600\" pageelements_shown=\"0\" default_pagewidth=\"600\" "
		"default_pageheight=\"800\" facing_pages=\"false\" first_page_type=\"right\"/>\n"
		" <layers><layer name=\"Layer 1\" uid=\"110\" visible=\"1\" printable=\"1\" locked=\"0\" selected=\"1\" "
		"uilayer=\"1\" colorindex=\"0\"/></layers>\n"
		" <pages><page uid=\"160\" num=\"0\" width=\"600\" height=\"800\" pagetemplate=\"0\" "
		"section_index=\"0\"/></pages>\n"
		" <elements>\n"
		"  <element id=\"201\" textmodel=\"501\" chainParentID=\"0\" seq=\"0\">\n"
		"   <parents idgroup=\"0\" pageID=\"0\" textmodel=\"0\"/>\n"
		"   <properties><bbox x=\"0\" y=\"0\" w=\"" +
		std::to_string(w) + "\" h=\"" + std::to_string(h) +
		"\" type=\"TextFrame\" layer=\"110\" shape=\"Rectangle\" origin=\"lt\"/></properties>\n"
		"   <textcontent><paragraph><content parastyle=\"[No paragraph style]\">" +
		name +
		"</content></paragraph></textcontent>\n"
		"  </element>\n"
		" </elements>\n"
		"</vkt:elementlist>\n";
}

// Pool T with page items 101 and 102 and page templates 9 and 10 added.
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
		"</domain><kind>frames</kind><memberships></memberships></pageitem>\n"
		"\t<pageitem><id>102</id><name>P2</name><preview><src></src></preview><leftpos>0</leftpos><toppos>0</toppos>"
		"<rightpos>20</rightpos><bottompos>10</bottompos><spread><position></position><leftitem>0</leftitem>"
		"<middleitem>0</middleitem><rightitem>0</rightitem><continue>0</continue></spread><domain><id>0</id>"
		"</domain><kind>frames</kind><memberships></memberships></pageitem>\n");
	std::ofstream(pool / "pageitems.xml") << xml;
	std::ifstream tin(pool / "pagetemplates.xml");
	std::string templates((std::istreambuf_iterator<char>(tin)), std::istreambuf_iterator<char>());
	const size_t tend = templates.rfind("</pagetemplates>");
	if (tend == std::string::npos)
		return false;
	// Page template 9: one template of exactly one product (100 x 40), its
	// own successor.
	templates.insert(tend,
		" <pagetemplate>\n  <ID><ID>9</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></ID>\n"
		"  <Name>One</Name><DocName></DocName><PageType>0</PageType>\n"
		"  <Successor><ID>9</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Successor>\n"
		"  <Oposite><ID>0</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Oposite>\n"
		"  <PageNum>0</PageNum><OwnerID>0</OwnerID><Active>1</Active><Barrier>0</Barrier><Masterpages></Masterpages>\n"
		"  <templates>\n   <template><Name>Single</Name><Active>1</Active><Sequ>1</Sequ><Type>0</Type>\n"
		"    <BBox><Left>50</Left><Top>50</Top><Right>150</Right><Bottom>90</Bottom></BBox></template>\n"
		"  </templates>\n </pagetemplate>\n"
		// Page template 10: one grid element over the page, about 25 x 63
		// cells of page item 102 (20 x 10, 2 apart).
		" <pagetemplate>\n  <ID><ID>10</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></ID>\n"
		"  <Name>Grid page</Name><DocName></DocName><PageType>0</PageType>\n"
		"  <Successor><ID>10</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Successor>\n"
		"  <Oposite><ID>0</ID><ID2>0</ID2><ID3>0</ID3><StringID></StringID></Oposite>\n"
		"  <PageNum>0</PageNum><OwnerID>0</OwnerID><Active>1</Active><Barrier>0</Barrier><Masterpages></Masterpages>\n"
		"  <templates>\n   <template><Name>Cells</Name><Active>1</Active><Sequ>1</Sequ><Type>0</Type>"
		"<HasMoreObjects>1</HasMoreObjects><MinDistX>2</MinDistX><MinDistY>2</MinDistY>\n"
		"    <BBox><Left>20</Left><Top>20</Top><Right>580</Right><Bottom>780</Bottom></BBox></template>\n"
		"  </templates>\n </pagetemplate>\n");
	std::ofstream(pool / "pagetemplates.xml") << templates;
	std::ofstream(pool / "pageitems/data/101.vezi") << pageitem_vezi(101, "P1", 100, 40);
	std::ofstream(pool / "pageitems/data/102.vezi") << pageitem_vezi(102, "P2", 20, 10);
	std::ofstream(pool.parent_path() / "conn.xml")
		<< "<?xml version=\"1.0\"?><connections><connection><name>b</name><type>xml</type><server>"
		<< pool.string() << "</server></connection></connections>\n";
	return true;
}

void make_list(const fs::path& file, int products, int pageTemplate)
{
	const int pageItem = pageTemplate == 10 ? 102 : 101;
	std::ofstream out(file);
	out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items>\n"
		   "<item><type>pagetemplate</type><ID>"
		<< pageTemplate << "</ID></item>\n";
	for (int i = 1; i <= products; ++i)
		out << "<item><ID>" << i << "</ID><pageitemID>" << pageItem << "</pageitemID></item>\n";
	out << "</items>\n";
}

using PS = IProductsServiceUtils;

// Pool ids 1 .. n in order; the document lacks every tenth of them (new in
// the pool), holds n / 10 ids the pool does not (gone from the pool) and has
// one pair in ten swapped.
void make_lists(int n, PS::products& pool, PS::products& doc, bool templates)
{
	for (int i = 1; i <= n; ++i)
		pool.insert(new PS::product(idtype(i, 0, 0, ""), 101, 0, 0, 3), -1);
	std::vector<int> ids;
	for (int i = 1; i <= n; ++i)
		if (i % 10 != 0)
			ids.push_back(i);
	for (size_t k = 0; k + 1 < ids.size(); k += 10)
		std::swap(ids[k], ids[k + 1]);
	for (int i = 1; i <= n / 10; ++i)
		ids.insert(ids.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(i) * 9) % ids.size()), n + i);
	for (size_t k = 0; k < ids.size(); ++k) {
		// With templates every page of 13 products opens with the entry of
		// page template 1, whose id pool product 1 has too.
		if (templates && k % 13 == 0) {
			auto* page = new PS::product(idtype(1, 0, 0, ""), 0, 0, 0, 3);
			page->fType = PS::product::kPageTemplate;
			doc.insert(page, -1);
		}
		doc.insert(new PS::product(idtype(ids[k], 0, 0, ""), 101, 0, 0, 3), -1);
	}
}

double peak_self_mb()
{
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	return ru.ru_maxrss / 1024.0;
}

// Seconds per comparison of lists of n products (repeated to at least
// 500,000 products in all); -1 when a comparison fails. Each comparison
// starts with cold caches (64 MB written before), so that small lists are
// not timed from the cache while large ones come from memory.
double compare_seconds(int n, bool templates)
{
	const int rounds = std::max(1, 500000 / n);
	std::vector<char> sweep(64 << 20);
	double secs = 0;
	for (int r = 0; r < rounds; ++r) {
		PS::products pool, doc;
		make_lists(n, pool, doc, templates);
		for (size_t i = 0; i < sweep.size(); i += 64)
			sweep[i] = static_cast<char>(sweep[i] + r);
		const auto start = std::chrono::steady_clock::now();
		const ErrorCode err = PS::compare_product_lists(&pool, &doc, 0, false);
		secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		pool.clear(true);
		doc.clear(true);
		if (err != 0)
			return -1;
	}
	return secs / rounds;
}

// Seconds of the reorganization of a document built in this process with
// n products (template 1, page item 101); -1 when the build or the
// reorganization fails.
double reorganize_seconds(int n)
{
	cdocument* doc = new cdocument(cstring(), PMPoint(600, 800), kZeroRect, kZeroRect, 1, true);
	doc->append_pages(1);
	doc->find_layer("Layer 1", true);
	SetFrontDocument(doc);
	const UIDRef docRef = GetUIDRef(doc);
	PS::products list;
	for (int i = 1; i <= n; ++i)
		list.insert(new PS::product(idtype(i, 0, 0, ""), 101, 0, 0, 3), -1);
	cstring errmess;
	double secs = -1;
	build_request request;
	request.list = &list;
	request.document = docRef;
	request.pageTemplate = 1;
	if (PS::establish_products(request, errmess) == 0) {
		int32 failed = -1;
		const auto start = std::chrono::steady_clock::now();
		const ErrorCode err = PS::reorganize(docRef, nullptr, UIDRef::gNull, 0, 0x10000, errmess, failed, "");
		if (err == 0)
			secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	}
	list.clear(true);
	SetFrontDocument(nullptr);
	delete doc;
	return secs;
}

// The time per product at the largest size over that at the smallest; false
// (printed) when above 1.3.
bool ratio_ok(const char* task, const std::vector<int>& sizes, const std::vector<double>& perProduct)
{
	if (perProduct.size() < 2)
		return true;
	const double ratio = perProduct.back() / perProduct.front();
	std::printf("%s: time per product at %d / at %d products: %.2f (at most 1.30)\n", task, sizes.back(),
		sizes.front(), ratio);
	return ratio <= 1.3;
}

// Builds a list of n products on pageTemplate with the program: the seconds
// (-1 when the build fails, printed) and the peak resident memory.
double build_seconds(const fs::path& work, int n, int pageTemplate, double& peakMB)
{
	std::error_code ec;
	const fs::path dir = work / ("list_" + std::to_string(n));
	fs::create_directories(dir, ec);
	make_list(dir / "items.xml", n, pageTemplate);
	peakMB = 0;
	const double secs = run_program(kProgram,
		{"--no_bash_colors", "-x", (work / "cache").string(), "-c", (work / "conn.xml").string(), "-l", "b", "-p",
			(dir / "items.xml").string()},
		(work / "home").string(), (dir / "run.log").string(), &peakMB);
	if (secs < 0 || !fs::exists(dir / "items.pdf")) {
		std::printf("%d products: the build failed (see %s)\n", n, (dir / "run.log").c_str());
		return -1;
	}
	std::printf("%6d products in %7.2f s: %.3f ms per product; peak RSS %.1f MB\n", n, secs, 1000.0 * secs / n,
		peakMB);
	std::fflush(stdout);
	return secs;
}

// One product a page at each size; the slope of the peak memory over the
// pages built.
int one_a_page(const fs::path& work, const std::vector<int>& sizes)
{
	std::vector<double> peaks;
	for (int n : sizes) {
		double peakMB = 0;
		if (build_seconds(work, n, 9, peakMB) < 0)
			return 1;
		peaks.push_back(peakMB);
	}
	if (sizes.size() < 2 || sizes.back() == sizes.front())
		return 0;
	const double slopeKB = (peaks.back() - peaks.front()) * 1024.0 / (sizes.back() - sizes.front());
	std::printf("one product a page: (peak at %d - peak at %d) / %d pages: %.2f KB a built page (at most 6)\n",
		sizes.back(), sizes.front(), sizes.back() - sizes.front(), slopeKB);
	return slopeKB <= 6.0 ? 0 : 1;
}

// Every size on one page; the time a product adds between the two largest
// sizes over that between the two smallest.
int one_page(const fs::path& work, const std::vector<int>& sizes)
{
	std::vector<double> secs;
	for (int n : sizes) {
		double peakMB = 0;
		secs.push_back(build_seconds(work, n, 10, peakMB));
		if (secs.back() < 0)
			return 1;
	}
	if (sizes.size() < 3 || sizes[1] <= sizes[0] || sizes.back() <= sizes[sizes.size() - 2])
		return 0;
	const size_t k = sizes.size() - 1;
	const double early = (secs[1] - secs[0]) / (sizes[1] - sizes[0]);
	const double late = (secs[k] - secs[k - 1]) / (sizes[k] - sizes[k - 1]);
	std::printf("one page: %.3f ms a product from %d to %d, %.3f ms from %d to %d: %.2f (at most 1.50)\n",
		1000.0 * early, sizes[0], sizes[1], 1000.0 * late, sizes[k - 1], sizes[k], early > 0 ? late / early : 0.0);
	return early > 0 && late / early > 1.5 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
	const bool onePerPage = argc > 1 && std::string(argv[1]) == "--one-a-page";
	const bool onePage = argc > 1 && std::string(argv[1]) == "--one-page";
	if (onePerPage || onePage) {
		--argc;
		++argv;
	}
	const fs::path work = fs::absolute(argc > 1 ? argv[1] : "bench_products");
	const std::vector<int> sizes =
		bench_sizes(argc > 2 ? argv[2] : nullptr, onePerPage ? "10000,100000" : onePage ? "50,200,400" : "1000,10000");
	std::error_code ec;
	fs::create_directories(work / "cache", ec);
	fs::create_directories(work / "home", ec);
	if (!make_pool(work / "pool")) {
		std::printf("cannot copy the pool %s\n", kPoolT);
		return 1;
	}
	if (onePerPage)
		return one_a_page(work, sizes);
	if (onePage)
		return one_page(work, sizes);
	std::vector<double> perProduct;
	for (int n : sizes) {
		double peakMB = 0;
		const double secs = build_seconds(work, n, 1, peakMB);
		if (secs < 0)
			return 1;
		perProduct.push_back(secs / n);
	}
	driver::install_services();
	set_logstate(0);
	const std::vector<int> compareSizes = argc > 3 ? bench_sizes(argv[3], "1000,10000") : sizes;
	std::vector<double> comparePerProduct[2];
	for (bool templates : {false, true})
		for (int n : compareSizes) {
			const double secs = compare_seconds(n, templates);
			if (secs < 0) {
				std::printf("%d products: the comparison failed\n", n);
				return 1;
			}
			comparePerProduct[templates].push_back(secs / n);
			std::printf("%6d products%s compared in %.4f s: %.2f us per product; peak RSS of this process %.1f MB\n",
				n, templates ? " with page templates" : "", secs, 1e6 * secs / n, peak_self_mb());
			std::fflush(stdout);
		}
	ICoreServiceUtils::set_xmlpath(cstring((work / "pool").string().c_str()));
	std::vector<double> reorgPerProduct;
	for (int n : sizes) {
		const double secs = reorganize_seconds(n);
		if (secs < 0) {
			std::printf("%d products: the build or the reorganization failed\n", n);
			return 1;
		}
		reorgPerProduct.push_back(secs / n);
		std::printf("%6d products reorganized in %7.2f s: %.3f ms per product; peak RSS of this process %.1f MB\n", n,
			secs, 1000.0 * secs / n, peak_self_mb());
		std::fflush(stdout);
	}
	const bool ok = ratio_ok("build", sizes, perProduct) & ratio_ok("reorganization", sizes, reorgPerProduct) &
		ratio_ok("comparison", compareSizes, comparePerProduct[0]) &
		ratio_ok("comparison with page templates", compareSizes, comparePerProduct[1]);
	return ok ? 0 : 1;
}
