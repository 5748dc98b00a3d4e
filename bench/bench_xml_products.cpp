// The XML data file of a data-bound product build: a products.xml of N
// products (the records bench/databound_pool.py writes: 490 bytes and 28
// elements a product) parsed once through the tree cache, then the ten
// xmlget statements a product of that build runs (three of the product, the
// row action's of its prices, two per price of its three prices), each
// through an engine reopened on the cached tree.
// Prints the file's size, the time of the parse and its time a byte, the time
// a statement and the peak resident memory. Run under callgrind at two sizes,
// the difference of the two runs' costs over the difference of their bytes
// (or products) gives the cost a byte of the parse (and a product of the
// statements): bench/xml_products.sh does that.
//
//   bench_xml_products [products] [work folder] [parse]
//
// With "parse" the statements are left out.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/cstring.h"
#include "db/datapool.h"
#include "xml/cxml.h"
#include "xmldb/cxmls.h"
#include "xmldb/cxmltree.h"

namespace {

void write_products(const std::string& path, int count)
{
	static const int kQuantities[3] = {1, 10, 100};
	std::ofstream f(path);
	f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<products>\n";
	char buf[512];
	for (int i = 1; i <= count; ++i) {
		f << "<product><id>" << i << "</id><name>Product " << i << "</name><text>A line about item " << i
		  << "</text><image>/data/pool/examples/catalogue/images/product" << (i % 6 + 1) << ".jpg</image><prices>";
		for (int k = 0; k < 3; ++k) {
			std::snprintf(buf, sizeof buf,
				"<price><id>%d</id><productid>%d</productid><z>0</z><g></g><qty>%d</qty>"
				"<amount>%d.%02d</amount></price>",
				3 * (i - 1) + k + 1, i, kQuantities[k], (i * (k + 3)) % 90 + 10, (i * 7 + k * 25) % 100);
			f << buf;
		}
		f << "</prices></product>\n";
	}
	f << "</products>\n";
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one statement on the engine (reopened on the cached file) and
// fetches its rows; answers the number of bytes fetched.
size_t run(cxmltree& t, const cstring& file, cxmls& cache, const std::string& stmt, int columns)
{
	t.reopen(file, datapool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	t.fQuiet = true;
	t.send(cstring(stmt));
	cstring values[5];
	for (int c = 0; c < columns; ++c)
		t >> values[c];
	size_t got = 0;
	if (!t.execute(false))
		return 0;
	while (t.fetch()) {
		for (int c = 0; c < columns; ++c)
			got += values[c].size();
	}
	return got;
}

}  // namespace

int main(int argc, char** argv)
{
	const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
	std::string folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
	const bool parseOnly = argc > 3 && std::string(argv[3]) == "parse";
	std::filesystem::create_directories(folder);
	const std::string path = folder + "/products.xml";
	write_products(path, count);
	const auto bytes = static_cast<double>(std::filesystem::file_size(path));

	cxmls cache;
	cstring err;
	const cstring file(path);
	auto start = std::chrono::steady_clock::now();
	cxml* doc = cache.find_or_insert(file, nullptr, order(), order(), nullptr, err, cxml::kParserDefault);
	const double parseSecs = seconds_since(start);
	if (!doc) {
		std::fprintf(stderr, "parse failed: %s\n", err.c_str());
		return 1;
	}
	std::printf("%d products, %.0f bytes, %ld leaves: parse %.3f s, %.2f ns a byte\n", count, bytes,
		doc->get_node_counter(), parseSecs, parseSecs * 1e9 / bytes);
	if (parseOnly)
		return 0;

	static const char* const kProduct[] = {"name", "text", "image"};
	static const char* const kPrice[] = {"qty", "amount"};
	const std::string prices = " node products.product.prices.price where ";
	cxmltree t(file, datapool(), false, &cache, nullptr, nullptr, nullptr, cxml::kParserDefault);
	size_t got = 0;
	long statements = 0;
	start = std::chrono::steady_clock::now();
	for (int i = 1; i <= count; ++i) {
		const std::string id = std::to_string(i);
		for (const char* field : kProduct) {
			got += run(t, file, cache,
				std::string("xmlget ") + field + " node products.product where id = " + id, 1);
		}
		got += run(t, file, cache, "xmlget id, z, z, g, g" + prices + "productid = " + id, 5);
		for (int k = 0; k < 3; ++k) {
			const std::string priceId = std::to_string(3 * (i - 1) + k + 1);
			for (const char* field : kPrice)
				got += run(t, file, cache, std::string("xmlget ") + field + prices + "id = " + priceId, 1);
		}
		statements += 10;
	}
	const double querySecs = seconds_since(start);
	struct rusage ru {};
	getrusage(RUSAGE_SELF, &ru);
	std::printf("%ld statements (%zu bytes fetched): %.2f us a statement; peak RSS %.1f MB\n", statements, got,
		querySecs * 1e6 / static_cast<double>(statements), ru.ru_maxrss / 1024.0);
	return 0;
}
