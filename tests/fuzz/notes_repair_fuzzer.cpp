// Fuzz target of the repair of notes XML from outside and the note reader
// behind it. Goal: any input ends in a refused tree or repaired notes read
// into a document; nothing crashes, leaks or hangs, and the document is
// destroyed cleanly.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "document/vezi_reader.h"
#include "notes/kalverohelper.h"
#include "sdk/calert.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	CAlert::SetShowAlerts(false);
	CAlert::SetLogAlerts(false);
	cstring input(std::string(reinterpret_cast<const char*>(data), size));
	cxml tree(nullptr, true);
	if (!tree.parse_text(input, "fuzz-notes.xml", cxml::kParserOld))
		return 0;
	auto* doc = new cdocument(cstring(), PMPoint(400, 500), kZeroRect, kZeroRect, 1, false);
	doc->add_page(UIDRef::gNull, kNoPosition, -1, cstring("1"), kZeroPoint, kZeroRect, kZeroRect, UID());
	if (KalveroHelper::repair_tree(UIDRef(&doc->fDB, doc->GetRootUID()), &tree, 6) == 0 && tree.root) {
		XMLNode* notes = find_direct_subnode(tree.root, "notes", 0);
		std::vector<long> ids;
		for (long i = 0; notes; ++i) {
			XMLNode* n = find_direct_subnode(notes, "note", i);
			if (!n)
				break;
			long id = 0;
			if (n->attr_val("id", id, 0))
				ids.push_back(id);
		}
		for (long id : ids) {
			auto* note = new cannotation(UIDRef(&doc->fDB, doc->fDB.get_next_uid()), static_cast<int32>(id));
			vezi_reader::read_annotation(*doc, &tree, note, false);
			doc->fAnnotations.insert(note);
		}
	}
	delete doc;
	return 0;
}
