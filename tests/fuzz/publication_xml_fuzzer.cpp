// Fuzz target of the XML forms of publishing-server records. Goal: any
// text read as each record kind and as each list kind ends without crash,
// leak or hang; what is read and written once reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "script/runtime/pubxml.h"
#include "utf8_input.h"

namespace {

template <class T>
void round_trip(const cstring& input, bool compare)
{
	if (std::unique_ptr<scvalues::held<T>> r{publication::record_from_xml<T>(input)}) {
		const cstring once = publication::record_to_xml<T>(r.get(), "r");
		std::unique_ptr<scvalues::held<T>> again{publication::record_from_xml<T>(once)};
		if (compare && (!again || std::string(publication::record_to_xml<T>(again.get(), "r").c_str()) != once.c_str()))
			std::abort();
	}
	std::unique_ptr<publication::records<T>> l{publication::list_from_xml<T>(input)};
	const cstring once = publication::list_to_xml<T>(l.get(), "l", "t");
	std::unique_ptr<publication::records<T>> again{publication::list_from_xml<T>(once)};
	if (compare && std::string(publication::list_to_xml<T>(again.get(), "l", "t").c_str()) != once.c_str())
		std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring input(std::string(reinterpret_cast<const char*>(data), size));
	const bool compare = fuzz::valid_utf8(data, size);
	round_trip<documents_records::Publication>(input, compare);
	round_trip<documents_records::PublicationType>(input, compare);
	round_trip<documents_records::WorkflowStatus>(input, compare);
	round_trip<documents_records::Parameter>(input, compare);
	round_trip<documents_records::Planning>(input, compare);
	return 0;
}
