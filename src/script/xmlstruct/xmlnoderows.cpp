// The xmlnode:: rows: navigation of any node of a document's XML structure
// (elements, their attribute lists and attribute children, text). Nodes
// reach scripts as checked handles (xmlpaths.h, kind kXMLReference), so an
// XMLElement is an XMLNode value too; a child answered here is a new handle
// the run frees at its end (or xml::release earlier).

#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cinterpreter.h"
#include "script/xmlstruct/rowtables.h"
#include "script/xmlstruct/xmlpaths.h"
#include "xml/xmlnode.h"

using namespace script;

namespace xmlnode::scriptable {

namespace {

using xmlstruct::node_arg;

int64_t SI_children(cinterpreter&, callargs& a)
{
	XMLNode* n = node_arg(a, 0);
	return n && n->fChildren ? n->fChildren->length() : 0;
}

int64_t SI_child(cinterpreter& ip, callargs& a)
{
	XMLNode* n = a.count() < 2 ? nullptr : node_arg(a, 0);
	if (!n || !n->fChildren || n->fChildren->length() == 0)
		return 0;
	const SInt32 count = n->fChildren->length();
	int64_t pos = a.integer(1);
	if (pos < 0 || pos >= count)
		pos = count - 1;
	auto* child = static_cast<XMLNode*>(n->fChildren->get_object(static_cast<SInt32>(pos)));
	return child ? xmlstruct::new_handle(ip, child) : 0;
}

int64_t SI_type(cinterpreter&, callargs& a)
{
	XMLNode* n = node_arg(a, 0);
	return n ? static_cast<int64_t>(n->type) : -1;
}

int64_t SI_content(cinterpreter& ip, callargs& a)
{
	XMLNode* n = node_arg(a, 0);
	return ip.own_result(a, n ? n->content : cstring());
}

int64_t SI_content_of_child(cinterpreter& ip, callargs& a)
{
	std::string name;
	XMLNode* n = a.count() < 2 || !a.text(1, name) || name.empty() ? nullptr : node_arg(a, 0);
	cstring out;
	if (n) {
		if (XMLNode* sub = n->find_subnode(name))
			out = sub->content;
		else if (attribute* at = n->find_attr(name))
			out = at->getValueAsString();
	}
	return ip.own_result(a, out);
}

int64_t SI_name(cinterpreter& ip, callargs& a)
{
	XMLNode* n = node_arg(a, 0);
	return ip.own_result(a, n ? n->fName : cstring());
}

int64_t SI_path(cinterpreter& ip, callargs& a)
{
	XMLNode* n = node_arg(a, 0);
	return ip.own_result(a, n ? n->path() : cstring());
}

}  // namespace

}  // namespace xmlnode::scriptable

#include "builtin_table_xmlnoderows.inc"
