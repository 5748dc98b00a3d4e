/*
 * Turns a record into XML and back by walking two tables that pair an element name with a pointer
 * to the member holding its value. The same tables drive reading, updating, writing and the list
 * of names, so a plain value is added or renamed in one place for all four. Only frameInfoId and
 * the script tags stand outside the tables and are handled by hand, because the tags are a map and
 * the id can also travel as one of them. The long constructor reuses the tag reader on parsed
 * text, so tags from text and from an element follow the same rules.
 */
#include "services/frameinfos.h"

#include <cstdio>
#include <iterator>

#include "base/csystem.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

// One stored value of the record: its element name and its member.
struct field {
	// The kind decides which of the four member pointers below is used. Exactly that one must be
	// set, since the helpers follow it without a null check.
	enum kind { kInt, kText, kFloat, kDate };
	const char* name;
	kind type;
	int32 FrameInfos::*i = nullptr;
	cstring FrameInfos::*s = nullptr;
	float FrameInfos::*f = nullptr;
	datetime FrameInfos::*d = nullptr;
	// Set when it is made: updates leave it alone.
	bool creation = false;
};

// The four makers fill the struct by position (i, s, f, d, creation), so reordering its members
// means changing them too. A flag left out stays false.
constexpr field I(const char* n, int32 FrameInfos::*m) { return {n, field::kInt, m, nullptr, nullptr, nullptr}; }
constexpr field S(const char* n, cstring FrameInfos::*m, bool c = false)
{
	return {n, field::kText, nullptr, m, nullptr, nullptr, c};
}
constexpr field F(const char* n, float FrameInfos::*m) { return {n, field::kFloat, nullptr, nullptr, m, nullptr}; }
constexpr field D(const char* n, datetime FrameInfos::*m, bool c = false)
{
	return {n, field::kDate, nullptr, nullptr, nullptr, m, c};
}

using FI = FrameInfos;

// The plain values in the order the readers take them; the writer puts
// frameInfoId and scriptTags after documentPath.
const field kHead[] = {
	I("placeholderId", &FI::placeholderId),
	I("frameUID", &FI::frameUID),
	I("vomraGroupId", &FI::vomraGroupId),
	I("templateId", &FI::templateId),
	S("frameLabel", &FI::frameLabel),
	S("publicationPlannerDocumentId", &FI::publicationPlannerDocumentId),
	S("documentName", &FI::documentName),
	S("documentPath", &FI::documentPath),
};
// The entries recordId to parentObjectId belong to the base class record_ids; their member
// pointers convert implicitly to pointers into FrameInfos. With 8 entries in kHead, 52 here,
// frameInfoId and scriptTags, an element gets its 62 children.
const field kTail[] = {
	I("page", &FI::page),
	S("layer", &FI::layer),
	I("recordId", &FI::recordId),
	I("recordId2", &FI::recordId2),
	I("recordId3", &FI::recordId3),
	S("recordStringId", &FI::recordStringId),
	S("objectEntityClass", &FI::objectEntityClass),
	S("objectEntityId", &FI::objectEntityId),
	S("objectGroupId", &FI::objectGroupId),
	S("objectId", &FI::objectId),
	S("parentObjectEntityClass", &FI::parentObjectEntityClass),
	S("parentObjectEntityId", &FI::parentObjectEntityId),
	S("parentObjectGroupId", &FI::parentObjectGroupId),
	S("parentObjectId", &FI::parentObjectId),
	S("placeholderInfo1", &FI::placeholderInfo1),
	S("placeholderInfo2", &FI::placeholderInfo2),
	I("builtByRecordId", &FI::builtByRecordId),
	I("builtByRecordId2", &FI::builtByRecordId2),
	I("builtByRecordId3", &FI::builtByRecordId3),
	S("builtByRecordStringId", &FI::builtByRecordStringId),
	S("builtByObjectEntityClass", &FI::builtByObjectEntityClass),
	S("builtByObjectEntityId", &FI::builtByObjectEntityId),
	S("builtByObjectGroupId", &FI::builtByObjectGroupId),
	S("builtByObjectId", &FI::builtByObjectId),
	S("builtByParentObjectEntityClass", &FI::builtByParentObjectEntityClass),
	S("builtByParentObjectEntityId", &FI::builtByParentObjectEntityId),
	S("builtByParentObjectGroupId", &FI::builtByParentObjectGroupId),
	S("builtByParentObjectId", &FI::builtByParentObjectId),
	S("assortment", &FI::assortment),
	S("country", &FI::country),
	S("language", &FI::language),
	S("well", &FI::well),
	F("xPositionAbsolute", &FI::xPositionAbsolute),
	F("yPositionAbsolute", &FI::yPositionAbsolute),
	F("xPositionRelative", &FI::xPositionRelative),
	F("yPositionRelative", &FI::yPositionRelative),
	F("width", &FI::width),
	F("height", &FI::height),
	F("frameRotation", &FI::frameRotation),
	F("frameSkew", &FI::frameSkew),
	S("frameType", &FI::frameType),
	S("objectStyle", &FI::objectStyle),
	F("imageXOffset", &FI::imageXOffset),
	F("imageYOffset", &FI::imageYOffset),
	F("imageXScale", &FI::imageXScale),
	F("imageYScale", &FI::imageYScale),
	F("imageRotation", &FI::imageRotation),
	F("imageSkew", &FI::imageSkew),
	D("createdOn", &FI::createdOn, true),
	D("updatedOn", &FI::updatedOn),
	S("createdBy", &FI::createdBy, true),
	S("updatedBy", &FI::updatedBy),
};

cstring text_of(const FrameInfos& r, const field& f)
{
	switch (f.type) {
	case field::kInt: return FrameInfos::int_text(r.*f.i);
	case field::kFloat: return FrameInfos::float_text(r.*f.f);
	case field::kDate: return FrameInfos::date_text(r.*f.d);
	// Text needs no conversion and leaves the switch for the return below, which also gives the
	// function a result on every path.
	case field::kText: break;
	}
	return r.*f.s;
}

// The inverse of text_of: a new kind needs a case in both, with text forms that match.
void read_into(FrameInfos& r, const field& f, const cstring& text)
{
	switch (f.type) {
	case field::kInt: r.*f.i = FrameInfos::text_int(text); break;
	case field::kFloat: r.*f.f = FrameInfos::text_float(text); break;
	case field::kDate: r.*f.d = FrameInfos::text_date(text); break;
	case field::kText: r.*f.s = text; break;
	}
}

// Reads the fields of a table from the elements below source; false at the
// first missing one.
template <size_t N>
bool read_fields(XMLNode& source, FrameInfos& r, const field (&fields)[N])
{
	for (const field& f : fields) {
		// The search goes by name, so the order of the stored elements does not matter. No table
		// name equals scriptTag, key or value, so the search cannot stop at an element made for a
		// script tag.
		XMLNode* n = source.find_subnode(f.name);
		if (!n)
			return false;
		read_into(r, f, n->content);
	}
	return true;
}

// Overwrites existing elements and never adds one. Creation fields are skipped before the lookup,
// so a target without createdOn or createdBy can still be updated.
template <size_t N>
bool update_fields(XMLNode& target, const FrameInfos& r, const field (&fields)[N])
{
	for (const field& f : fields) {
		if (f.creation)
			continue;
		XMLNode* n = target.find_subnode(f.name);
		if (!n)
			return false;
		n->content = text_of(r, f);
	}
	return true;
}

// Ignores the creation flag on purpose of completeness: a new element needs createdOn and
// createdBy as well, since updates never fill them in.
template <size_t N>
void write_fields(XMLNode& target, const FrameInfos& r, const field (&fields)[N])
{
	for (const field& f : fields)
		target.add_child(f.name, text_of(r, f));
}

// The map is walked in key order, so equal maps give their tags in the same order. Existing
// children are kept, so a caller that wants to replace tags must clear them first.
void add_script_tags(XMLNode& scriptTags, const std::map<cstring, cstring>& tags)
{
	for (const auto& [key, value] : tags) {
		XMLNode* tag = new XMLNode("scriptTag", XMLNode::kNormal);
		scriptTags.insert_child(tag);
		tag->add_child("key", key);
		tag->add_child("value", value);
	}
}

// The caller must delete the returned node.
XMLNode* new_script_tags(const std::map<cstring, cstring>& tags)
{
	XMLNode* n = new XMLNode("scriptTags", XMLNode::kNormal);
	n->set_unicode_level(unicode_utf8);
	add_script_tags(*n, tags);
	return n;
}

}  // namespace

// The login name is fetched once and copied. This relies on createdBy being declared before
// updatedBy, because members are initialised in declaration order.
FrameInfos::FrameInfos() : createdBy(csystem::getlogin()), updatedBy(createdBy) {}

// Arguments are matched by position only, and long runs share one type, so the compiler will not
// notice two swapped texts. Parameters hide the members of the same name: in the body, frameInfoId
// means the argument, while read_script_tags sets the member.
FrameInfos::FrameInfos(int32 placeholderId, int32 frameUID, int32 vomraGroupId, int32 templateId, cstring frameLabel,
	cstring publicationPlannerDocumentId, cstring documentName, cstring documentPath, cstring scriptTagsStr,
	cstring frameInfoId, int32 page, cstring layer, int32 recordId, int32 recordId2, int32 recordId3,
	cstring recordStringId, cstring objectEntityClass, cstring objectEntityId, cstring objectGroupId, cstring objectId,
	cstring parentObjectEntityClass, cstring parentObjectEntityId, cstring parentObjectGroupId, cstring parentObjectId,
	cstring placeholderInfo1, cstring placeholderInfo2, int32 builtByRecordId, int32 builtByRecordId2,
	int32 builtByRecordId3, cstring builtByRecordStringId, cstring builtByObjectEntityClass,
	cstring builtByObjectEntityId, cstring builtByObjectGroupId, cstring builtByObjectId,
	cstring builtByParentObjectEntityClass, cstring builtByParentObjectEntityId, cstring builtByParentObjectGroupId,
	cstring builtByParentObjectId, cstring assortment, cstring country, cstring language, cstring well,
	float xPositionAbsolute, float yPositionAbsolute, float xPositionRelative, float yPositionRelative, float width,
	float height, float frameRotation, float frameSkew, cstring frameType, cstring objectStyle, float imageXOffset,
	float imageYOffset, float imageXScale, float imageYScale, float imageRotation, float imageSkew,
	datetime createdOn, datetime updatedOn, cstring createdBy, cstring updatedBy)
	: record_ids{recordId, recordId2, recordId3, recordStringId, objectEntityClass, objectEntityId, objectGroupId,
		  objectId, parentObjectEntityClass, parentObjectEntityId, parentObjectGroupId, parentObjectId},
	  placeholderId(placeholderId), frameUID(frameUID), vomraGroupId(vomraGroupId), templateId(templateId),
	  frameLabel(frameLabel), publicationPlannerDocumentId(publicationPlannerDocumentId), documentName(documentName),
	  documentPath(documentPath), frameInfoId(frameInfoId), page(page), layer(layer), placeholderInfo1(placeholderInfo1),
	  placeholderInfo2(placeholderInfo2), builtByRecordId(builtByRecordId), builtByRecordId2(builtByRecordId2),
	  builtByRecordId3(builtByRecordId3), builtByRecordStringId(builtByRecordStringId),
	  builtByObjectEntityClass(builtByObjectEntityClass), builtByObjectEntityId(builtByObjectEntityId),
	  builtByObjectGroupId(builtByObjectGroupId), builtByObjectId(builtByObjectId),
	  builtByParentObjectEntityClass(builtByParentObjectEntityClass),
	  builtByParentObjectEntityId(builtByParentObjectEntityId), builtByParentObjectGroupId(builtByParentObjectGroupId),
	  builtByParentObjectId(builtByParentObjectId), assortment(assortment), country(country), language(language),
	  well(well), xPositionAbsolute(xPositionAbsolute), yPositionAbsolute(yPositionAbsolute),
	  xPositionRelative(xPositionRelative), yPositionRelative(yPositionRelative), width(width), height(height),
	  frameRotation(frameRotation), frameSkew(frameSkew), frameType(frameType), objectStyle(objectStyle),
	  imageXOffset(imageXOffset), imageYOffset(imageYOffset), imageXScale(imageXScale), imageYScale(imageYScale),
	  imageRotation(imageRotation), imageSkew(imageSkew), createdOn(createdOn), updatedOn(updatedOn),
	  createdBy(createdBy), updatedBy(updatedBy)
{
	// The script tags are parsed in memory: no cache file, so records can be
	// built one after the other (or from several places) without sharing one.
	if (scriptTagsStr.empty())
		return;
	cxml doc(nullptr, true);
	// On this early return the frameInfoId argument stands, as it does when the text has no
	// scriptTags element.
	if (!doc.parse_text(scriptTagsStr, "scriptTags.xml", cxml::kParserDefault) || !doc.root)
		return;
	XMLNode* tags = doc.root->find_subnode("scriptTags");
	if (tags)
		read_script_tags(*tags);
}

std::vector<const char*> FrameInfos::element_names(bool head)
{
	std::vector<const char*> names;
	// The lambda is generic because the two tables are arrays of different lengths and therefore
	// different types. The names are string literals, so the returned pointers stay valid for the
	// whole run.
	const auto add = [&names](const auto& fields) {
		for (const field& f : fields)
			names.push_back(f.name);
	};
	if (head)
		add(kHead);
	else
		add(kTail);
	return names;
}

cstring FrameInfos::int_text(int32 v) { return cstring(nullptr, "%ld", v); }

// Six decimals are kept: 12.5 becomes 12.500000, while 0.0000004 becomes 0.000000 and is read back
// as 0.
cstring FrameInfos::float_text(float v) { return cstring(nullptr, "%lf", static_cast<double>(v)); }

// Nothing finer than a second survives: 14 January 1961, midnight, becomes 19610114000000.
cstring FrameInfos::date_text(const datetime& v) { return v.write(yyyymmddhhmmss); }

// The number is read with 64 bits and then cut to 32, so a value outside the int32 range does not
// survive: 4294967297 ends up as 1.
int32 FrameInfos::text_int(const cstring& s) { return static_cast<int32>(static_cast<SInt64>(s)); }

float FrameInfos::text_float(const cstring& s) { return static_cast<float>(static_cast<double>(s)); }

datetime FrameInfos::text_date(const cstring& s) { return datetime(s, yyyymmddhhmmss); }

XMLNode* FrameInfos::asXMLNode() const
{
	XMLNode* n = new XMLNode("frameInfo", XMLNode::kNormal);
	n->set_unicode_level(unicode_utf8);
	write_fields(*n, *this, kHead);
	// A lookup with find leaves the map untouched, which a const method requires. Without the tag
	// the element is still written, empty, because updateXMLNode fails when it is absent.
	const auto id = scriptTags.find("frameInfoId");
	n->add_child("frameInfoId", id == scriptTags.end() ? cstring() : id->second);
	// This element is written even for an empty map, since both fromXMLNode and updateXMLNode
	// answer -1 without it.
	XMLNode* tags = new XMLNode("scriptTags", XMLNode::kNormal);
	n->insert_child(tags);
	add_script_tags(*tags, scriptTags);
	write_fields(*n, *this, kTail);
	return n;
}

// Adds to the map without clearing it, so entries already there survive unless a tag has the same
// key.
void FrameInfos::read_script_tags(XMLNode& scriptTagsNode)
{
	if (!scriptTagsNode.fChildren)
		return;
	clist_iterator<XMLNode> it(scriptTagsNode.fChildren);
	for (XMLNode* child = it.first(); child; child = it.next()) {
		if (child->type != XMLNode::kNormal)
			continue;
		XMLNode* key = child->find_subnode("key");
		XMLNode* value = child->find_subnode("value");
		// An incomplete tag is passed over, not reported, so one such tag does not cost the
		// others.
		if (!key || !value)
			continue;
		scriptTags[key->content] = value->content;
		// Keeps the field in step with the map entry just set.
		if (key->content == "frameInfoId")
			frameInfoId = value->content;
	}
}

// Nothing in infos is reset first, so pass a fresh record unless merging is wanted. The
// frameInfoId element itself is not read: the field comes from the tag of that name, and keeps its
// former value without one.
ErrorCode FrameInfos::fromXMLNode(XMLNode& source, FrameInfos& infos)
{
	if (!read_fields(source, infos, kHead) || !read_fields(source, infos, kTail))
		return -1;
	XMLNode* tags = source.find_subnode("scriptTags");
	if (!tags)
		return -1;
	infos.read_script_tags(*tags);
	return 0;
}

// Elements are changed as they are found, so after -1 the target may hold a mix of old and new
// values. A null target also gives -1.
ErrorCode FrameInfos::updateXMLNode(XMLNode* target) const
{
	if (!target || !update_fields(*target, *this, kHead) || !update_fields(*target, *this, kTail))
		return -1;
	XMLNode* tags = target->find_subnode("scriptTags");
	if (!tags)
		return -1;
	// The old tags must go first, otherwise each update would append a second set and removed keys
	// would live on.
	tags->delete_children();
	add_script_tags(*tags, scriptTags);
	XMLNode* id = target->find_subnode("frameInfoId");
	if (!id)
		return -1;
	id->content = frameInfoId;
	return 0;
}

// The text can be passed as scriptTagsStr to the long constructor. The node is only a temporary,
// deleted once its text is written.
cstring FrameInfos::scriptTagsAsXMLString() const
{
	XMLNode* n = new_script_tags(scriptTags);
	cstring out;
	n->write(out, 0, true, false);
	delete n;
	return out;
}
