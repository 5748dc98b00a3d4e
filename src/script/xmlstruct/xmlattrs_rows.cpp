// The script rows over the operations of edit/xmlstruct/xmlattrs.cpp, which does the work:
// Attributes of structure elements and of the document (the root's
// attributes), their xml:: rows, and xml::exec, which runs a script stored
// in an attribute of a frame's element.

#include "base/cscanner.h"
#include "document/cdocument.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/rowcodes.h"
#include "edit/xmlplus.h"
#include "edit/xmlscript.h"
#include "facades/xmlfacades.h"
#include "script/document/docscript_rows.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "script/runtime/messagehooks.h"
#include "script/runtime/scriptruns.h"
#include "script/runtime/strings.h"
#include "script/xmlstruct/rowtables.h"
#include "script/xmlstruct/xmlpaths.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace xmlscript::attributes {

using xmlstruct::context_element;
using xmlstruct::node_arg;

namespace {

constexpr int64_t kQueryErr = 1238;

// The element's own attribute list.
IIDXMLElement own(XMLNode* element) { return IIDXMLElement(nullptr, element); }

// The element of a frame argument: the frame when it is a defined
// reference, else the script's frame. Null when there is none.
XMLNode* frame_element(cinterpreter& ip, const callargs& a, int i)
{
	const UIDRef* f = a.object<UIDRef>(i, kUIDRef);
	UIDRef ref = f && *f ? *f : UIDRef();
	if (!ref)
		if (auto* host = dynamic_cast<cscript*>(&ip))
			ref = host->fFrameUID;
	return scriptable::get_xmlelement(ref);
}

// The value of the named (two arguments) or positioned (three or more; the
// name goes into argument 2) attribute.
cstring read_value(const callargs& a, XMLNode* elem)
{
	xmlplus x(elem, nullptr);
	if (a.count() < 3)
		return x.get_xml_attribute(PMString(a.str(1)));
	PMString name;
	const cstring value = x.get_xml_attribute(static_cast<long>(a.integer(1)), name);
	a.write_text(2, name);
	return value;
}

// xml::sattribute and its frame and elem forms: with three arguments the
// named attribute's value into the result (argument 2); with four or more
// the name (argument 2) and value (argument 3) of the attribute at the
// position. The outputs start empty; a missing element leaves them so. The
// answer is the result argument, a String when it is one.
int64_t read_into(cinterpreter& ip, callargs& a, XMLNode* elem)
{
	xmlplus x(elem, nullptr);
	if (a.count() < 4)
		return put_text(ip, a, 2, x.get_xml_attribute(PMString(a.str(1))));
	PMString name;
	const cstring value = x.get_xml_attribute(static_cast<long>(a.integer(1)), name);
	a.write_text(2, name);
	return put_text(ip, a, 3, value);
}

// Three arguments need a result to write into.
bool has_result(const callargs& a) { return a.count() >= 4 || (a.count() == 3 && a.value(2)); }

int64_t SI_sattribute(cinterpreter& ip, callargs& a)
{
	if (!has_result(a))
		return 0;
	return read_into(ip, a, context_element(ip, a.str(0), false));
}

int64_t SI_sattribute_frame(cinterpreter& ip, callargs& a)
{
	if (!has_result(a))
		return 0;
	return read_into(ip, a, a.object<UIDRef>(0, kUIDRef) ? frame_element(ip, a, 0) : nullptr);
}

int64_t SI_sattribute_elem(cinterpreter& ip, callargs& a)
{
	XMLNode* elem = has_result(a) ? node_arg(a, 0) : nullptr;
	return elem ? read_into(ip, a, elem) : 0;
}

// The longest name argument xml::link_frame takes.
constexpr size_t kMaxLinkName = 2999;

// The tag and flags of xml::link_frame's name argument: words split at
// blanks; "noRename" or "noMove" as first or second word set their flag, a
// flag in second place drops the first word; the rest joined with blanks.
cstring link_tag(const cstring& text, bool& noRename, bool& noMove)
{
	std::vector<std::string> words;
	for (size_t from = 0; from <= text.size();) {
		size_t blank = text.find(' ', from);
		if (blank == std::string::npos)
			blank = text.size();
		if (blank > from)
			words.push_back(text.substr(from, blank - from));
		from = blank + 1;
	}
	if (words.size() < 2)
		return text;
	auto flag = [&](const std::string& w) {
		if (w == "noRename")
			return noRename = true;
		if (w == "noMove")
			return noMove = true;
		return false;
	};
	size_t first = 0;
	if (flag(words[0]))
		first = 1;
	if (flag(words[1]))
		first = 2;
	if (first == 0)
		return text;
	cstring tag;
	for (size_t i = first; i < words.size(); ++i)
		tag += (i > first ? " " : "") + words[i];
	return tag;
}

int64_t SI_link_frame(cinterpreter&, callargs& a)
{
	const UIDRef* frame = a.object<UIDRef>(0, kUIDRef);
	if (!frame || !*frame)
		return kInvalidObjectErr;
	IXMLUtils utils;
	XMLNode* root = utils.QueryRootElement(frame->fDB);
	if (!root)
		return -2;
	XMLNode* parent = xmlplus(root, frame->fDB).get_ref(a.str(1), true, false);
	if (!parent)
		return -3;
	const cstring nameArg = a.str(2);
	if (nameArg.size() > kMaxLinkName)
		return -4;
	bool noRename = false, noMove = false;
	const cstring tag = link_tag(nameArg, noRename, noMove);
	if (!link(*frame, parent, tag, static_cast<long>(a.integer(3)), noRename, noMove))
		return -4;
	XMLNode* elem = scriptable::get_xmlelement(*frame);
	for (int i = 4; i + 1 < a.count() && elem; i += 2)
		add_attribute(elem, a.str(i).c_str(), a.str(i + 1).c_str());
	return 0;
}

int64_t as_int(const cstring& v) { return static_cast<SInt64>(v); }

int64_t SI_add_attribute(cinterpreter& ip, callargs& a)
{
	XMLNode* elem = frame_element(ip, a, 0);
	if (!elem)
		return rowcodes::kNoXMLElement;
	return add_attribute(elem, a.str(1).c_str(), a.str(2).c_str());
}

// The element of the XML reference of argument 0: 0 with elem set, 1115
// without a reference, 500 for a reference that names no element.
int64_t reference_element(const callargs& a, XMLNode*& elem)
{
	if (!a.object(0, kXMLReference))
		return kParameterMissingErr;
	elem = node_arg(a, 0);
	return elem ? 0 : rowcodes::kNoXMLElement;
}

int64_t SI_add_attribute_elem(cinterpreter&, callargs& a)
{
	XMLNode* elem = nullptr;
	if (const int64_t e = reference_element(a, elem))
		return e;
	return add_attribute(elem, a.str(1).c_str(), a.str(2).c_str());
}

int64_t SI_remove_attributes_elem(cinterpreter&, callargs& a)
{
	XMLNode* elem = nullptr;
	if (const int64_t e = reference_element(a, elem))
		return e;
	return remove_attributes(elem, a.str(1).c_str(), static_cast<long>(a.integer(2, -1)));
}

int64_t SI_iattribute(cinterpreter& ip, callargs& a)
{
	XMLNode* elem = context_element(ip, a.str(0), false);
	return elem ? as_int(read_value(a, elem)) : -1;
}

int64_t SI_iattribute_frame(cinterpreter& ip, callargs& a)
{
	if (!a.object<UIDRef>(0, kUIDRef))
		return a.count() == 2 ? 0 : -1;
	XMLNode* elem = frame_element(ip, a, 0);
	return elem ? as_int(read_value(a, elem)) : -1;
}

int64_t SI_iattribute_elem(cinterpreter&, callargs& a)
{
	XMLNode* elem = node_arg(a, 0);
	return elem ? as_int(read_value(a, elem)) : -1;
}

int64_t SI_fattribute(cinterpreter& ip, callargs& a)
{
	XMLNode* elem = context_element(ip, a.str(0), false);
	return callargs::real_result(elem ? static_cast<double>(read_value(a, elem)) : -1.0);
}

int64_t SI_fattribute_frame(cinterpreter& ip, callargs& a)
{
	XMLNode* elem = !a.object<UIDRef>(0, kUIDRef) ? nullptr : frame_element(ip, a, 0);
	return callargs::real_result(elem ? static_cast<double>(read_value(a, elem)) : -1.0);
}

int64_t SI_fattribute_elem(cinterpreter&, callargs& a)
{
	XMLNode* elem = node_arg(a, 0);
	return callargs::real_result(elem ? static_cast<double>(read_value(a, elem)) : -1.0);
}

int64_t SI_attribute_exists(cinterpreter& ip, callargs& a)
{
	const cstring name = a.str(1);
	XMLNode* elem = name.empty() ? nullptr : context_element(ip, a.str(0), false);
	return elem && own(elem).HasAttribute(name) ? 1 : 0;
}

int64_t SI_attribute_exists_frame(cinterpreter& ip, callargs& a)
{
	const cstring name = a.str(1);
	XMLNode* elem = name.empty() || !a.object<UIDRef>(0, kUIDRef) ? nullptr : frame_element(ip, a, 0);
	return elem && own(elem).HasAttribute(name) ? 1 : 0;
}

int64_t SI_count_attributes_frame(cinterpreter& ip, callargs& a)
{
	XMLNode* elem = !a.object<UIDRef>(0, kUIDRef) ? nullptr : frame_element(ip, a, 0);
	return elem ? own(elem).GetAttributeCount() : 0;
}

int64_t SI_count_attributes_elem(cinterpreter&, callargs& a)
{
	XMLNode* elem = node_arg(a, 0);
	return elem ? own(elem).GetAttributeCount() : 0;
}

int64_t SI_set_document_attribute(cinterpreter& ip, callargs& a)
{
	std::string name, value;
	if (!a.text(1, name) || !a.text(2, value) || name.empty())
		return -1;
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	if (!doc.fDB || !doc.fDB->get_document())
		return rowcodes::kNoFrontDocument;
	IXMLUtils utils;
	if (!utils.QueryRootElement(doc.fDB))
		return -1;
	set_document_attribute(doc, name, value);
	return 0;
}

int64_t SI_get_document_attribute(cinterpreter& ip, callargs& a)
{
	std::string name;
	if (!a.text(1, name) || !a.value(2) || name.empty())
		return -1;
	const UIDRef doc = document::scriptable::query_docref(ip, a, 0);
	if (!doc.fDB || !doc.fDB->get_document())
		return rowcodes::kNoFrontDocument;
	cstring value;
	const long r = get_document_attribute(doc, name, value);
	if (r == 500 || r == 1238)
		return kQueryErr;
	if (r == 0)
		a.write_text(2, value);
	return r;
}

// The text of the first attribute of elem whose name the root attribute
// "cscripts" lists (identifiers); "" when none.
cstring listed_script(const UIDRef& doc, XMLNode* elem)
{
	const cstring list = get_doc_xml_attribute(doc, "cscripts");
	std::vector<cstring> names;
	cscanner::keymap none[] = {{nullptr, 0}};
	cscanner sc(list, none, true, cscanner::cplus, true, false, true, false);
	for (int t = sc.yylex(true, false); t != cscanner::eof_; t = sc.yylex(true, false))
		if (t == cscanner::ident_)
			names.push_back(sc.yytext);
	const long count = own(elem).GetAttributeCount();
	for (long i = 0; i < count; ++i) {
		const cstring n = own(elem).GetAttributeNameAt(static_cast<int>(i));
		for (const cstring& want : names)
			if (n == want)
				return own(elem).GetAttributeValue(n);
	}
	return cstring();
}

int64_t SI_exec(cinterpreter& ip, callargs& a)
{
	const UIDRef frame = frame::scriptable::query_frame(ip, a, 0);
	if (!frame)
		return kParameterMissingErr;
	XMLNode* elem = scriptable::get_xmlelement(frame);
	if (!elem)
		return -1;
	const UIDRef doc(frame.fDB, UID(1));
	const std::string attr = a.str(1);
	const cstring script = attr.empty() ? listed_script(doc, elem) : own(elem).GetAttributeValue(attr);
	if (script.empty())
		return 0;
	UIDRef noDocument;
	script_outdata out;
	const bool ok = run_frame_script(exec_text(message::document_id(doc), script), 0,
		"Document watcher", -1199, nullptr, &noDocument, frame, &out);
	return ok ? 0 : -1;
}

}  // namespace

}  // namespace xmlscript::attributes

#include "builtin_table_xmlattrs.inc"
