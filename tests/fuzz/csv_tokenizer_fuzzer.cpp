// Fuzz target of the CSV tokenizer. Goal: any bytes, scanned with the
// default settings, with semicolons and a line-feed delimiter, and trimmed,
// end without crash, leak, overrun or hang; every row holds at least one
// value, and no value is longer than the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "import/csvparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string input(reinterpret_cast<const char*>(data), size);
	for (int variant = 0; variant < 4; ++variant) {
		csvoptions o;
		if (variant & 1)
			o.fielddelimiter = ';';
		if (variant & 2) {
			o.linedelimiter = 10;
			o.trim = true;
		}
		csvparser p(input, o);
		while (p.next_row()) {
			StringList* row = p.current();
			if (!row || row->length() < 1)
				std::abort();
			for (cstring* v = row->first(); v; v = row->next())
				if (std::strlen(v->c_str()) > size)
					std::abort();
		}
	}
	return 0;
}
