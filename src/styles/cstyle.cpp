#include "styles/cstyle.h"

#include <set>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/ccorner.h"
#include "xml/xmlnode.h"

namespace {

const char* const kDefaultNumberStyle = "1, 2, 3, 4...";

// The integer value of an attribute that the XML reader typed as integer.
long int_attr(XMLNode* node, const char* name, long def)
{
	attribute* a = node ? node->find_attr(name) : nullptr;
	return a && a->type == attribute::kLong ? static_cast<long>(a->Long) : def;
}

}  // namespace

cstyle::cstyle(const UIDRef& uidref, const cstring& name, PMIID interfaceID)
	: cdocobject(uidref, interfaceID, false), fName(name)
{
	set_exporting(false);
}

cstyle::~cstyle()
{
	fDuplicatedProps.clear(false);
	fProperties.clear(true);
}

cdocobject* cstyle::QueryInterface(PMIID id) { return fProperties.find(id); }

cproperty* cstyle::FindProperty(PMIID id, PMIID styleListID)
{
	cstyle* current = this;
	cdocument* doc = nullptr;
	std::set<cstyle*> visited;
	while (current && visited.insert(current).second) {
		if (current->fBasedOn.uid == 0 && styleListID == IID_ITABLESTYLE &&
			(id == IID_ICELL_FILLCOLOR || id == IID_ICELL_FILLTINT))
			return nullptr;
		if (cproperty* p = current->fProperties.find(id))
			return p;
		if (current->fIsRoot || current->fBasedOn.uid == 0)
			return nullptr;
		if (!doc)
			doc = fUIDRef.fDB ? fUIDRef.fDB->get_document() : nullptr;
		cstyles* list = doc ? doc->find_style_list(styleListID) : nullptr;
		current = list ? list->find(current->fBasedOn) : nullptr;
	}
	return nullptr;
}

cstring cstyle::get_name(bool) const { return fName; }

int32 cstyle::get_list_number(int32 level) const { return level >= 1 && level <= 9 ? fListNumber[level - 1] : 1; }

cstring cstyle::get_list_number_style(int32 level) const
{
	return level >= 1 && level <= 9 ? fListNumberStyle[level - 1] : cstring(kDefaultNumberStyle);
}

void cstyle::set_exporting(bool16 st)
{
	fExporting = st;
	fLastLevelSet = 0;
	for (int i = 0; i < 10; ++i) {
		fListNumber[i] = 0;
		fListNumberStart[i] = 0;
		fListNumberStyle[i] = kDefaultNumberStyle;
	}
}

int32 cstyle::set_list_number(int32 level, int32 n, bool isStart, const cstring& numberStyle)
{
	if (level < 1 || level > 9)
		return 0;
	const int i = static_cast<int>(level - 1);
	if (fName == "[Standard]") {
		const int32 v = fLastLevelSet < level ? 1 : n;
		fListNumber[i] = v;
		fListNumberStart[i] = v;
	} else if (!fAcrossStories || fExporting) {
		fListNumber[i] = n;
	} else if (isStart) {
		fListNumber[i] = n;
		fListNumberStart[i] = n;
	} else if (n - fListNumberStart[i] > 99) {
		fListNumber[i] = 1;
		fListNumberStart[i] = 1;
	} else {
		fListNumber[i] = n;
	}
	fListNumberStyle[i] = numberStyle;
	fLastLevelSet = level;
	return fListNumber[i];
}

cstyle::StyleType cstyle::GetStyleType() const
{
	switch (fInterfaceID) {
	case IID_IPARASTYLE:
		return kParagraphStyle;
	case IID_ICHARSTYLE:
		return kCharacterStyle;
	case IID_ITABLESTYLE:
		return kTableStyle;
	case IID_ICELLSTYLE:
		return kCellStyle;
	default:
		return kUnkownStyle;
	}
}

PMIID cstyle::StyleType2ClassID(StyleType t)
{
	switch (t) {
	case kCharacterStyle:
		return IID_ICHARSTYLE;
	case kParagraphStyle:
		return IID_IPARASTYLE;
	case kTableStyle:
		return IID_ITABLESTYLE;
	case kCellStyle:
		return IID_ICELLSTYLE;
	default:
		return 0;
	}
}

void cstyle::replace_id_escapes(cstring& name)
{
	name.replace_all("\\\\", "__backbackbackback__");
	name.replace_all("\\", "");
	name.replace_all("__backbackbackback__", "\\");
}

// --- cstyles ---

void cstyles::load(XMLNode* node, IDataBase* db, PMIID interfaceID)
{
	if (!node || !node->fChildren)
		return;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* child = it.first(); child; child = it.next()) {
		// Attribute children and text children are no style elements.
		if (child->write_as_attribute || child->write_as_cdata ||
			(child->type != XMLNode::kNormal && child->type != XMLNode::kContent))
			continue;
		const long uid = int_attr(child, "uid", 0);
		cstring name;
		attribute* na = child->find_attr("name");
		if (na && na->type == attribute::kString)
			name = na->String;
		else if (na && na->type == attribute::kLong && na->Long != 0)
			name = cstring(nullptr, "%ld", static_cast<long>(na->Long));
		auto* style = new cstyle(UIDRef(db, UID(uid)), name, interfaceID);
		insert(style);
		if (interfaceID == IID_INUMBERINGTABLE) {
			style->fIsDefault = name == "[Standard]";
			style->fAcrossStories = int_attr(child, "acrossStories", 0) != 0;
			style->fAcrossDocuments = int_attr(child, "acrossDocuments", 0) != 0;
			continue;
		}
		style->fIsDefault = int_attr(child, "is_default", 0) != 0;
		style->fIsRoot = int_attr(child, "is_root", 0) != 0;
		if (XMLNode* n = child->find_subnode("based_on"))
			style->fBasedOn = UID(int_attr(n, "uid", 0));
		if (XMLNode* n = child->find_subnode("next"))
			style->fNext = UID(int_attr(n, "uid", 0));
		if (XMLNode* n = child->find_subnode("charstyle"))
			style->fCharstyle = UID(int_attr(n, "uid", 0));
		XMLNode* props = child->find_subnode("properties");
		if (props && interfaceID == IID_IOBJECTSTYLE) {
			static const char* const kTypes[5] = {"corner_type", "corner_type", "corner_type_tr", "corner_type_bl",
				"corner_type_br"};
			static const char* const kRadii[5] = {"corner_radius", "corner_radius", "corner_radius_tr",
				"corner_radius_bl", "corner_radius_br"};
			ccorner_data data;
			for (int32 i = 0; i < 5; ++i) {
				attribute* t = props->find_attr(kTypes[i]);
				attribute* r = props->find_attr(kRadii[i]);
				data.set_type(i, t ? t->String : cstring("nothing"));
				data.set_radius(i, r ? static_cast<double>(r->String) : 0.0);
			}
			style->fProperties.insert(new ccorner(data), kNoPosition, false);
		}
	}
}

void cstyles::GetDescendents(UIDList* results, PMIID)
{
	if (!results)
		return;
	results->Clear();
	bool first = true;
	clist_iterator<cstyle> it(this);
	for (cstyle* s = it.first(); s; s = it.next()) {
		if (first) {
			*results = UIDList(s->fUIDRef);
			first = false;
		} else {
			results->Append(s->fUIDRef.fUID);
		}
	}
}

cstyle* cstyles::find(const cstring& name)
{
	clist_iterator<cstyle> it(this);
	for (cstyle* s = it.first(); s; s = it.next()) {
		if (s->fName == name)
			return s;
	}
	return nullptr;
}

cstyle* cstyles::find(const UID& uid)
{
	clist_iterator<cstyle> it(this);
	for (cstyle* s = it.first(); s; s = it.next()) {
		if (s->fUIDRef.fUID == uid)
			return s;
	}
	return nullptr;
}
