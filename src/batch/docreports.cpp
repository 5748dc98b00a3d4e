// The notes, guides and tag reports: see docreports.h.

#include "batch/docreports.h"

#include "batch/docsetup.h"
#include "batch/reportutils.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "script/document/docscript.h"
#include "xml/xmlnode.h"

namespace server {

XMLNode* get_notes(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	XMLNode* notes = utils::new_node("notes");
	clist_iterator<cannotation> it(&doc->fAnnotations);
	for (cannotation* note = it.first(); note; note = it.next())
		note->AddToXMLNode(notes, doc->fUIDRef);
	return notes;
}

XMLNode* get_guides(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	if (doc->fGuideLines) {
		XMLNode* copy = doc->fGuideLines->clone();
		if (copy)
			return copy;
	}
	return utils::new_node("guides");
}

XMLNode* get_tags(CmdContext& cmdContext)
{
	cdocument* doc = document::doc_of(cmdContext.docRef);
	if (!doc)
		return nullptr;
	XMLNode* tags = utils::new_node("xml_tags");
	for (const cdocument::xml_tag& t : doc->fXMLTags) {
		XMLNode* tag = utils::add_element(tags, "xml_tag", cstring());
		utils::add_attribute(tag, "uid", t.fUID, false, false);
		utils::add_attribute(tag, "name", t.fName, false);
		utils::add_attribute(tag, "coloruid", t.fColor, false, false);
	}
	return tags;
}

ErrorCode set_notes(CmdContext&, const cstring&)
{
	static bool stAlerted = false;
	return utils::not_implemented(stAlerted, "setNotes");
}

}  // namespace server
