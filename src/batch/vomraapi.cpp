#include "batch/vomraapi.h"

#include <cerrno>
#include <memory>

#include "base/cfile.h"
#include "base/regularfile.h"
#include "batch/pagestructure.h"
#include "facades/layoutfacades.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace {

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
	const std::span<const vomra_method> rows = vomra_methods();
	if (count)
		*count = rows.size();
	return rows.data();
}

long vomraapi::method2eventID(cstring name)
{
	for (const vomra_method& m : vomra_methods())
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
	// The pages the file's calls may add are counted for this file.
	server::reset_added_pages();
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
