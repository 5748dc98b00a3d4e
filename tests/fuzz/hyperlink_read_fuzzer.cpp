// Fuzz target of the hyperlink definition text reader. Goal: any input reads
// into a hyperlink without crash, leak or hang; what the writer makes of it
// reads back into the same text (for links and for destination
// definitions), and a copy writes the same text as its original.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/chyperlink.h"

namespace {

void check(const cstring& text, chyperlink::Type type)
{
	const chyperlink first(text, type, 1, true);
	const cstring written = first.write(cproperty::kContent);
	const chyperlink again(written, type, 1, true);
	if (again.write(cproperty::kContent) != written)
		abort();
	const chyperlink copy(&first);
	if (copy.write(cproperty::kAll) != first.write(cproperty::kAll))
		abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	check(text, chyperlink::kTypeURL);
	check(text, chyperlink::kTypeDestDef);
	return 0;
}
