#include "batch/vomraapi.h"

#include <cerrno>
#include <iterator>
#include <memory>

#include "base/cfile.h"
#include "base/regularfile.h"
#include "facades/layoutfacades.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace {

const vomra_method kMethods[] = {
	{"about", event_id("iQab")},
	{"eval", event_id("iQev")},
	{"exec", event_id("iQex")},
	{"use", event_id("iQUS")},
	{"getDocumentCount", event_id("iQDC")},
	{"getDocumentList", event_id("iQdl")},
	{"setEnvironment", event_id("iQse")},
	{"ping", event_id("iQpi")},
	{"getSpreads", event_id("iQds")},
	{"getVomraGroups", event_id("iQdc")},
	{"getElements", event_id("iQde")},
	{"getPlaceholders", event_id("iQdp")},
	{"getTemplate", event_id("iQGT")},
	{"getTemplateID", event_id("iQGi")},
	{"setTemplateID", event_id("iQSi")},
	{"getNotes", event_id("iQdn")},
	{"setNotes", event_id("iQDs")},
	{"documentGeneratePDF", event_id("iQdP")},
	{"generateSWF", event_id("iQGs")},
	{"generatePDF", event_id("iQGp")},
	{"documentOpen", event_id("iQdo")},
	{"documentOpenCached", event_id("iQCC")},
	{"documentClose", event_id("iQdC")},
	{"documentSaveAs", event_id("iQdw")},
	{"documentSave", event_id("iQdW")},
	{"documentGetLayers", event_id("iQDL")},
	{"reloadConfig", event_id("iQrC")},
	{"getPreview", event_id("iQpp")},
	{"getPreviewOfClipping", event_id("iQpj")},
	{"vomraGroupDeleteGroup", event_id("iQpd")},
	{"modifyVomraGroup", event_id("iQMG")},
	{"placeholderLoad", event_id("iQhl")},
	{"placeholderStore", event_id("iQHS")},
	{"placeholderSync", event_id("iQhS")},
	{"placeholderSetValue", event_id("iQhs")},
	{"elementSetValue", event_id("iQEV")},
	{"elementSetImage", event_id("iQEI")},
	{"elementMove", event_id("iQEM")},
	{"elementDelete", event_id("iQED")},
	{"elementDeletePara", event_id("iQDp")},
	{"elementInsertPara", event_id("iQIP")},
	{"elementTransform", event_id("iQET")},
	{"placeholderUpdate", event_id("iQDU")},
	{"placeholderSetImage", event_id("iQSI")},
	{"execTemplate", event_id("iQit")},
	{"placeTemplate", event_id("iQpt")},
	{"build", event_id("iQCB")},
	{"buildDynamic", event_id("iQBX")},
	{"vomraGroupInsertBefore", event_id("iQiT")},
	{"vomraGroupInsertAfter", event_id("iQTA")},
	{"vomraGroupReplaceGroup", event_id("iQrg")},
	{"documentReorganize", event_id("iQdr")},
	{"pageApplyGrid", event_id("iQag")},
	{"applyMasterpage", event_id("iQAM")},
	{"addSpreadOrPage", event_id("iQaS")},
	{"deleteSpreadOrPage", event_id("iQDD")},
	{"documentGetSpreadCount", event_id("iQSc")},
	{"documentGetSpreadIDs", event_id("iQSp")},
	{"documentGetPageIDs", event_id("iQPu")},
	{"documentGetPageCount", event_id("iQPC")},
	{"spreadGetPageIDs", event_id("iQsu")},
	{"spreadGetPages", event_id("iQSu")},
	{"documentCreate", event_id("iQDc")},
	{"documentSetup", event_id("iQdS")},
	{"documentDuplicate", event_id("iQdd")},
	{"getGroupUIDs", event_id("iQGU")},
	{"vomraGroupMoveBy", event_id("iQCM")},
	{"vomraGroupMoveTo", event_id("iQct")},
	{"importGroup", event_id("iQig")},
	{"vomraGroupGetPreviews", event_id("iQGP")},
	{"getNextGridPosition", event_id("iQPG")},
	{"applicationShutdown", event_id("iQAS")},
	{"spreadGetElementsPreview", event_id("iQEP")},
	{"spreadGetVomraGroupsPreview", event_id("iQgp")},
	{"spreadGetElementsSnippet", event_id("iQES")},
	{"spreadGetVomraGroupsSnippet", event_id("iQGS")},
	{"spreadPlaceDocument", event_id("iQII")},
	{"setItems", event_id("iQsi")},
	{"getItems", event_id("iQgi")},
	{"matchItems", event_id("iQMI")},
	{"getPdfProfiles", event_id("iQPF")},
	{"runPanelAction", event_id("iQPx")},
	{"getIDML", event_id("iQeI")},
	{"getDocumentStyles", event_id("iQST")},
	{"moveSpreadsOrPages", event_id("iQMS")},
	{"adapt", event_id("iQDA")},
};

// The children of a node that take part (vomraapi::counts), in order.
long count_children(XMLNode* node)
{
	long n = 0;
	if (node->fChildren) {
		clist_iterator<XMLNode> it(node->fChildren);
		for (XMLNode* child = it.first(); child; child = it.next())
			if (vomraapi::counts(child))
				++n;
	}
	return n;
}

}  // namespace

vomraapi::vomraapi(const cstring& path) : fPath(path) {}

const vomra_method* vomraapi::methods(size_t* count)
{
	if (count)
		*count = std::size(kMethods);
	return kMethods;
}

long vomraapi::method2eventID(cstring name)
{
	for (const vomra_method& m : kMethods)
		if (name == m.name)
			return m.eventID;
	CAlert::ErrorAlert(cstring(nullptr, "# Unknown Vomra API Call '%s'.", name.c_str()));
	return 0;
}

bool vomraapi::counts(const XMLNode* node)
{
	if (!node || node->write_as_attribute || node->write_as_cdata)
		return false;
	return node->type == XMLNode::kNormal || node->type == XMLNode::kContent ||
		node->type == XMLNode::kProcessingInstruction;
}

cxmltree* vomraapi::get_calls()
{
	if (fPath.empty())
		return nullptr;
	const cfile file(fPath);
	// A FIFO or device is refused as a missing file, before anything opens it.
	const int notRegular = regular_file::check(std::string(file.fullpath().c_str()));
	if (notRegular == EISDIR) {
		CAlert::ErrorAlert(cstring(nullptr, "Javascript data file '%s' points to a folder!", fPath.c_str()));
		return nullptr;
	}
	if (notRegular != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Javascript data file '%s' not found.", fPath.c_str()));
		return nullptr;
	}
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	std::unique_ptr<cxmltree> tree(new cxmltree(file.fullpath(), pool, false, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(),
		cxml::kParserDefault));
	tree->send("");
	const bool done = tree->execute(true);
	if (!done || !tree->root || count_children(tree->root) == 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Javascript data file '%s' empty or not valid.", fPath.c_str()));
		return nullptr;
	}
	return tree.release();
}

long vomraapi::run_calls(XMLNode* top)
{
	if (!top || !top->fChildren)
		return 0;
	clist_iterator<XMLNode> it(top->fChildren);
	for (XMLNode* child = it.first(); child; child = it.next()) {
		if (!counts(child))
			continue;
		const long result = call(child);
		if (result != 0)
			return result;
	}
	return 0;
}

long vomraapi::run()
{
	std::unique_ptr<cxmltree> tree(get_calls());
	if (!tree)
		return -1;
	// The top-level element: the first element below the root (a leading
	// declaration or processing instruction is none).
	XMLNode* top = nullptr;
	clist_iterator<XMLNode> it(tree->root->fChildren);
	for (XMLNode* child = it.first(); child && !top; child = it.next())
		if (counts(child) && child->type != XMLNode::kProcessingInstruction)
			top = child;
	return run_calls(top);
}

void vomraapi::read_call(XMLNode* node, cstring& method, long& ignoreError, long& activated)
{
	node->attr_val("method", method, cstring());
	node->attr_val("ignoreError", ignoreError, 0);
	node->attr_val("activated", activated, 1);
}

long vomraapi::argument_count(XMLNode* node)
{
	const long children = count_children(node);
	return children == 0 ? 0 : children - 2;
}

long vomraapi::call(XMLNode* node)
{
	if (!node)
		return -1;
	cstring method;
	long ignoreError = 0;
	long activated = 1;
	read_call(node, method, ignoreError, activated);
	if (activated == 0)
		return 0;

	IScriptRequestData request(node);
	long script = 0;
	const long eventID = method2eventID(method);
	long result = handle_vomra_api_call(eventID, &request, &script);

	CAlert::InformationAlert(cstring(nullptr, "vomraapi::%s, arguments: %ld, result: %ld\n", method.c_str(),
		argument_count(node), result));
	if (ignoreError != 0) {
		if (result != 0)
			CAlert::InformationAlert(cstring(nullptr, "# Error %ld on API call '%s' ignored.\n", result, method.c_str()));
		result = 0;
	}
	return result;
}
