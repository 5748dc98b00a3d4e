// Fuzz target of the frame-info readers: a stored frameinfo.xml or a served
// answer. Goal: any input reads without crash, leak or hang into records (the
// loader's matching and filters included); a record read from it, written and
// read back, writes the same text ever after, and the input as script-tags
// text makes a record of the stored-row constructor.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "services/frameinfos.h"
#include "services/frameinfostores.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

cstring written(const FrameInfos& r)
{
	std::unique_ptr<XMLNode> n(r.asXMLNode());
	cstring text;
	n->write(text, 0, true, false);
	return text;
}

FrameInfos read_back(const cstring& text)
{
	cxml doc(nullptr, true);
	FrameInfos r;
	if (!doc.parse_text(text, "again.xml", cxml::kParserDefault) || !doc.root ||
		FrameInfos::fromXMLNode(*doc.root, r) != 0)
		abort();
	return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));
	cxml doc(nullptr, true);
	if (doc.parse_text(text, "frameinfo.xml", cxml::kParserDefault) && doc.root) {
		FrameInfos r;
		FrameInfos::fromXMLNode(*doc.root, r);
		// Written, read and written again: from then on the text stays the
		// same (the first writing drops what XML cannot hold and fixes dates
		// that did not read).
		const cstring second = written(read_back(written(r)));
		if (written(read_back(second)) != second)
			abort();
		// The loader over the answer: two frames, every kind of flag.
		std::vector<FrameInfos> frames(2, r);
		frames[1].frameLabel = "O'Neil";
		XMLNode* list = doc.root->find_subnode("layoutInfo");
		for (const uint32 flags : {15u, 64u + 15u, 1024u + 128u, 0u, 0x1FFFFu}) {
			std::vector<FrameInfos> out;
			frameinfo_store::tree_load(list, flags & 1, frames, out, flags, flags % 3);
			if (out.size() != frames.size())
				abort();
		}
	}
	const FrameInfos row(1, 2, 3, 4, "", "", "", "", text, "", 0, "", 0, 0, 0, "", "", "", "", "", "", "", "", "", "",
		"", 0, 0, 0, "", "", "", "", "", "", "", "", "", "", "", "", "", 0, 0, 0, 0, 0, 0, 0, 0, "", "", 0, 0, 0, 0, 0, 0,
		datetime(), datetime(), "", "");
	if (!row.valid)
		abort();
	return 0;
}
