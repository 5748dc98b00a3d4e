// The report helpers: see reportutils.h.

#include "batch/reportutils.h"

#include "base/typedlists.h"
#include "document/interfaceptr.h"
#include "edit/frame/frameref.h"
#include "facades/cmdutils.h"
#include "facades/graphicattributeutils.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "xml/xmlnode.h"

namespace server {
namespace utils {

namespace {

// The number attributes: a zero value is left out or written empty as the
// flags say, else its text.
void add_number(XMLNode* target, const cstring& name, bool zero, const cstring& text, bool nullMeansEmpty,
	bool omitIfNull)
{
	if (!target || (zero && omitIfNull))
		return;
	target->add_attr_child(name, zero && nullMeansEmpty ? cstring() : text);
}

XMLNode* new_element(XMLNode* target, const cstring& name)
{
	if (!target)
		return nullptr;
	XMLNode* element = new_node(name);
	target->insert_child(element);
	element->set_unicode_level(unicode_utf8);
	return element;
}

XMLNode* add_body(XMLNode* target, const cstring& name, const cstring& body)
{
	XMLNode* element = new_element(target, name);
	if (element && !body.empty()) {
		element->add_cdata_child(body);
		clist_iterator<XMLNode> it(element->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			if (c->write_as_cdata)
				c->isCDATA = true;
	}
	return element;
}

}  // namespace

XMLNode* new_node(const cstring& name)
{
	auto* n = new XMLNode(name, XMLNode::kNormal);
	n->set_unicode_level(unicode_utf8);
	return n;
}

void add_attribute(XMLNode* target, const cstring& name, const cstring& value, bool omitIfEmpty)
{
	if (!target || (omitIfEmpty && value.empty()))
		return;
	target->add_attr_child(name, value);
}

void add_attribute(XMLNode* target, const cstring& name, long value, bool nullMeansEmpty, bool omitIfNull)
{
	add_number(target, name, value == 0, cstring(nullptr, "%ld", value), nullMeansEmpty, omitIfNull);
}

void add_attribute(XMLNode* target, const cstring& name, int value, bool nullMeansEmpty, bool omitIfNull)
{
	add_attribute(target, name, static_cast<long>(value), nullMeansEmpty, omitIfNull);
}

void add_attribute(XMLNode* target, const cstring& name, const UID& value, bool nullMeansEmpty, bool omitIfNull)
{
	add_attribute(target, name, static_cast<long>(value.Get()), nullMeansEmpty, omitIfNull);
}

void add_attribute(XMLNode* target, const cstring& name, double value, bool nullMeansEmpty, bool omitIfNull)
{
	add_number(target, name, value == 0.0, cstring(nullptr, "%f", value), nullMeansEmpty, omitIfNull);
}

void add_attribute(XMLNode* target, const cstring& name, bool16 value, bool omitIfNull)
{
	if (!target || (!value && omitIfNull))
		return;
	target->add_attr_child(name, value ? "true" : "false");
}

XMLNode* add_element(XMLNode* target, const cstring& name, const cstring& cdata)
{
	return add_body(target, name, cdata);
}

XMLNode* add_element(XMLNode* target, const cstring& name, long value)
{
	return add_body(target, name, cstring(nullptr, "%ld", value));
}

XMLNode* add_element(XMLNode* target, const cstring& name, int value)
{
	return add_element(target, name, static_cast<long>(value));
}

XMLNode* add_element(XMLNode* target, const cstring& name, double value)
{
	return add_body(target, name, cstring(nullptr, "%lf", value));
}

XMLNode* add_element(XMLNode* target, const cstring& name, const cstring& childName, const StringList* values)
{
	XMLNode* element = new_element(target, name);
	if (element && values) {
		clist_iterator<cstring> it(const_cast<StringList*>(values));
		for (cstring* s = it.first(); s; s = it.next())
			add_body(element, childName, *s);
	}
	return element;
}

cstring element_text(XMLNode* element)
{
	if (!element)
		return cstring();
	if (!element->content.empty())
		return element->content;
	cstring text;
	clist_iterator<XMLNode> it(element->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (c->write_as_cdata)
			text += c->content;
	return text;
}

ErrorCode get_element_value(XMLNode* within, const cstring& name, cstring& out)
{
	XMLNode* found = within ? within->find_subnode(name) : nullptr;
	out = element_text(found);
	return found ? 0 : -1;
}

ErrorCode get_element_value(XMLNode* within, const cstring& name, long& out)
{
	cstring text;
	const ErrorCode result = get_element_value(within, name, text);
	out = result == 0 ? static_cast<long>(static_cast<SInt64>(text)) : 0;
	return result;
}

ErrorCode get_element_value(XMLNode* within, const cstring& name, double& out)
{
	cstring text;
	const ErrorCode result = get_element_value(within, name, text);
	out = result == 0 ? static_cast<double>(text) : 0.0;
	return result;
}

ErrorCode get_element_values(XMLNode* within, const cstring& rootName, const cstring& childName, StringList* out)
{
	XMLNode* root = within ? within->find_subnode(rootName) : nullptr;
	if (!root || !root->fChildren || root->fChildren->length() == 0)
		return -1;
	clist_iterator<XMLNode> it(root->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		if (out && !c->write_as_attribute && !c->write_as_cdata && c->fName == childName)
			out->insert(new cstring(element_text(c)));
	return 0;
}

XMLNode* add_record_element(XMLNode* target, const CmdContext&, CmdContext::Scope, const UIDRef&,
	const idtype& recordID)
{
	XMLNode* record = new_element(target, "record");
	add_attribute(record, "id", static_cast<long>(recordID.l1), false, false);
	add_attribute(record, "id2", static_cast<long>(recordID.l2), false, false);
	add_attribute(record, "id3", static_cast<long>(recordID.l3), false, false);
	add_attribute(record, "sid", recordID.s1, false);
	return record;
}

XMLNode* add_externalid_element(XMLNode* target, const CmdContext&, CmdContext::Scope, const UIDRef&, const idtype&)
{
	XMLNode* ext = new_element(target, "ext");
	add_attribute(ext, "id", cstring(), false);
	return ext;
}

int32 get_size_flags(const CmdContext& cmdContext)
{
	int32 flags = 0;
	if (cmdContext.getOptionBooleanValue(CmdContext::kSizeUseClip, true))
		flags |= 0x01;
	if (cmdContext.getOptionBooleanValue(CmdContext::kSizeAllowHoles, true))
		flags |= 0x02;
	if (cmdContext.getOptionBooleanValue(CmdContext::kSizeCheckTrans, true))
		flags |= 0x04;
	if (cmdContext.getOptionBooleanValue(CmdContext::kSizeCheckMargins, false))
		flags |= 0x08;
	if (cmdContext.getOptionBooleanValue(CmdContext::kIgnoreOverlaps, false))
		flags |= 0x10;
	if (cmdContext.scope != CmdContext::kPage)
		flags |= 0x20;
	return flags;
}

std::vector<cstring>& split(const std::string& s, char delim, std::vector<cstring>& elems)
{
	size_t start = 0;
	while (start <= s.size()) {
		size_t end = s.find(delim, start);
		if (end == std::string::npos)
			end = s.size();
		if (end > start)
			elems.push_back(cstring(s.substr(start, end - start)));
		start = end + 1;
	}
	return elems;
}

std::vector<cstring> split(const cstring& s, char delim)
{
	std::vector<cstring> elems;
	split(static_cast<const std::string&>(s), delim, elems);
	return elems;
}

cstring get_rel_path(const cstring& p_fullDestinationPath, const cstring& p_startPath)
{
	const std::vector<cstring> start = split(p_startPath, '/');
	const std::vector<cstring> dest = split(p_fullDestinationPath, '/');
	size_t common = 0;
	while (common < start.size() && common < dest.size() && start[common] == dest[common])
		++common;
	if (common == 0)
		return p_fullDestinationPath;
	cstring result;
	for (size_t i = common; i < start.size(); ++i)
		result += "../";
	for (size_t i = common; i < dest.size(); ++i)
		result += dest[i] + "/";
	// Two equal paths leave nothing to write: the start folder itself, ".".
	if (result.empty())
		return ".";
	result.pop_back();
	return result;
}

PMReal frame_get_rotate(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item ? item->GetRotationAngle() : PMReal(0.0);
}

PMReal frame_get_skew(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	return item ? item->get_skew() : PMReal(0.0);
}

void note_rotation(const UIDRef& frameRef, PMReal& l, PMReal& t, PMReal& w, PMReal& h)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item || (ToDouble(item->GetRotationAngle()) == 0.0 && ToDouble(item->get_skew()) == 0.0))
		return;
	const PMRect_ box = item->get_bbox(chierarchy::kStrokePath, nullptr);
	w = box.right - box.left;
	h = box.bottom - box.top;
	Utils<IGraphicAttributeUtils> attributes;
	const InterfacePtr<chierarchy> handle(item, IID_IHIERARCHY);
	PMReal strokeWeight = 0.0;
	int32 align = 0;
	attributes->GetStrokeWeight(strokeWeight, handle);
	attributes->GetStrokeAlignment(align, handle);
	const double weight = ToDouble(strokeWeight);
	if (weight <= 0.0 || align == 1)
		return;
	const double amount = align == 0 ? weight / 2.0 : weight;
	l = ToDouble(l) + amount;
	t = ToDouble(t) + amount;
}

}  // namespace utils
}  // namespace server
