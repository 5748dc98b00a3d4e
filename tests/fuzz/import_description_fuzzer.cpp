// Fuzz target of the data import's readers of outside input: the import
// service description (.tsdl) and the CSV row reader. Goal: any input ends
// in a valid or an invalid definition and in rows of values; nothing
// crashes, leaks, hangs or overruns.
//
// Input: the whole input is written as a description and read through the
// description cache (the debug dump of a valid one is made as well); then
// the same bytes are read as a CSV file by the row reader of a CSV service
// under four settings (the defaults; comma, line feed and trimming; no
// quote and UTF-8; Latin-1 with a header row). With UTF-8 values are the
// input's own bytes, so together they never hold more bytes than the input.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/datapool.h"
#include "scratch_dir.h"
#include "import/csvimport.h"
#include "import/cxmltree2.h"
#include "import/definition.h"
#include "import/tmpobject.h"

namespace {

// A description with one CSV service over path and these header settings.
std::string csv_description(const std::string& path, const std::string& header)
{
	return "<tsdl xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1\"><types><xsd:schema>"
		   "<xsd:complexType name=\"r\"><xsd:sequence><xsd:element name=\"a\"/></xsd:sequence></xsd:complexType>"
		   "</xsd:schema></types><document name=\"d\"><sequence><element name=\"t\">T</element></sequence>"
		   "</document><service type=\"csv\"><header>" +
		header + "</header><locations><path>" + path +
		"</path></locations><types><type name=\"r\"><element name=\"a\">$0</element></type></types></service></tsdl>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static scratch_dir stScratch;
	const std::string desc = stScratch.file("input.tsdl"), csv = stScratch.file("input.csv");
	if (desc.empty())
		abort();
	const std::string input(reinterpret_cast<const char*>(data), size);
	std::ofstream(desc, std::ios::binary | std::ios::trunc) << input;
	std::ofstream(csv, std::ios::binary | std::ios::trunc) << input;

	cxmltree2::clear_cache();
	if (cxmltree2::definition* d =
			cxmltree2::load_definition(cstring(desc.c_str()), datapool(), nullptr, nullptr, nullptr)) {
		d->debug();
		d->is_data_available(-1, -1);
		d->get_data_mtime(-1, -1);
	}

	const char* const settings[] = {"",
		"<fielddelimiter>,</fielddelimiter><linedelimiter>LF</linedelimiter><trim>true</trim>",
		"<quote></quote><encoding>utf-8</encoding>", "<encoding>latin1</encoding><header>true</header>"};
	int n = 0;
	for (const char* s : settings) {
		const std::string file = stScratch.file(("csv" + std::to_string(n++) + ".tsdl").c_str());
		std::ofstream(file, std::ios::binary | std::ios::trunc) << csv_description(csv, s);
		cxmltree2::definition* d =
			cxmltree2::load_definition(cstring(file.c_str()), datapool(), nullptr, nullptr, nullptr);
		if (!d) {
			fprintf(stderr, "the CSV description %s was not read\n", file.c_str());
			abort();
		}
		auto* proc = dynamic_cast<csvimportproc*>(d->get_services().front()->proc.get());
		cstring path;
		bool exists = false;
		if (!proc || !proc->open(-1, cstring(), path, exists)) {
			fprintf(stderr, "the CSV file %s did not open\n", csv.c_str());
			abort();
		}
		cxmltree2::ctmpobjects rows;
		size_t bytes = 0;
		while (proc->fetch_row(&rows)) {
			for (cxmltree2::tmpobject* r : rows)
				delete r;
			rows.clear();
			if (proc->enc == kCFStringEncodingUTF8) {
				StringList* values = proc->get_env();
				clist_iterator<cstring> it(values);
				for (cstring* v = it.first(); v; v = it.next())
					bytes += v->size();
			}
		}
		if (bytes > size) {
			fprintf(stderr, "%zu bytes of values from %zu bytes of input\n", bytes, size);
			abort();
		}
		proc->close();
	}
	return 0;
}
