#include "styles/cstyle.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/ccorner.h"
#include "styles/stylevocabulary.h"
#include "xml/xmlnode.h"

namespace {

const char* const kDefaultNumberStyle = "1, 2, 3, 4...";

// A style of db's document was added or changed.
void styles_changed(IDataBase* db)
{
	if (cdocument* doc = db ? db->get_document() : nullptr)
		doc->styles_changed();
}

// The integer value of an attribute that the XML reader typed as integer.
long int_attr(XMLNode* node, const char* name, long def)
{
	attribute* a = node ? node->find_attr(name) : nullptr;
	return a && a->type == attribute::kLong ? static_cast<long>(a->Long) : def;
}

// One copy of a style with the styles its links bring along. The styles are
// copied one after the other from a work list, so a long chain needs no deep
// recursion, and a style met again (a cycle of links) maps to its copy.
class StyleCopy {
public:
	StyleCopy(cstyle* org, cstyle* copy)
	{
		IDataBase* fromDB = org->fUIDRef.fDB;
		fIntoDB = copy->fUIDRef.fDB;
		fFrom = fromDB ? fromDB->get_document() : nullptr;
		fInto = fIntoDB ? fIntoDB->get_document() : nullptr;
		fCopies[org] = copy;
		fPending.emplace_back(org, copy);
	}

	void run()
	{
		while (!fPending.empty()) {
			auto [org, copy] = fPending.back();
			fPending.pop_back();
			copy_one(org, copy);
		}
	}

private:
	IDataBase* fIntoDB;
	cdocument* fFrom;
	cdocument* fInto;
	std::unordered_map<const cstyle*, cstyle*> fCopies;
	std::vector<std::pair<cstyle*, cstyle*>> fPending;

	void copy_one(cstyle* org, cstyle* copy)
	{
		// The copy may sit in a list already.
		if (copy->fName != org->fName || copy->fIsRoot != org->fIsRoot)
			cstyles::styles_renamed();
		copy->fName = org->fName;
		copy->fIsRoot = org->fIsRoot;
		copy->fIsDefault = org->fIsDefault;
		copy->fExporting = org->fExporting;
		copy->fAcrossStories = org->fAcrossStories;
		copy->fAcrossDocuments = org->fAcrossDocuments;
		for (int i = 0; i < 10; ++i) {
			copy->fListNumber[i] = org->fListNumber[i];
			copy->fListNumberStart[i] = org->fListNumberStart[i];
			copy->fListNumberStyle[i] = org->fListNumberStyle[i];
		}
		// As a new style of the list: the counters start again.
		copy->set_exporting(org->fExporting);
		copy->fLastLevelSet = org->fLastLevelSet;
		if (!fInto)
			return;
		clist_iterator<cproperty> it(&org->fProperties);
		for (cproperty* p = it.first(); p; p = it.next())
			copy->fProperties.insert(p->duplicate(org->fUIDRef.fDB, fIntoDB), kNoPosition, false);
		if (!fFrom)
			return;
		// Links hold UIDs of the source document: each is mapped to the
		// style of the same name in the target.
		copy->fBasedOn = link(org->fBasedOn, org->fInterfaceID, nullptr);
		copy->fNext = link(org->fNext, org->fInterfaceID, org);
		copy->fCharstyle = link(org->fCharstyle, IID_ICHARSTYLE, nullptr);
	}

	// The target UID for the source link uid in the list listID; 0 when the
	// source has no such style or it is named like notNamedAs.
	UID link(const UID& uid, PMIID listID, const cstyle* notNamedAs)
	{
		cstyle* src = uid.uid ? fFrom->find_style(uid, listID) : nullptr;
		if (!src || (notNamedAs && src->fName == notNamedAs->fName))
			return UID();
		cstyle* target = fInto->find_style(src->fName, listID);
		if (!target) {
			auto it = fCopies.find(src);
			target = it == fCopies.end() ? nullptr : it->second;
		}
		if (!target) {
			cstyles* list = fInto->find_style_list(listID);
			if (!list)
				return UID();
			target = new cstyle(UIDRef(fIntoDB, fIntoDB->get_next_uid()), src->fName, src->fInterfaceID);
			list->insert(target);
			fCopies[src] = target;
			fPending.emplace_back(src, target);
		}
		return target->fUIDRef.fUID;
	}
};

}  // namespace

cstyle::cstyle(const UIDRef& uidref, const cstring& name, PMIID interfaceID)
	: cdocobject(uidref, interfaceID, false), fName(name)
{
	set_exporting(false);
}

cstyle::cstyle(const UIDRef& uidref, cstyle* org, const cstring& name, cstyles* appendToThis)
	: cstyle(uidref, name, org ? org->fInterfaceID : IID_IUNDEF)
{
	if (appendToThis)
		appendToThis->insert(this);
	if (!org)
		return;
	StyleCopy copy(org, this);
	copy.run();
	// The copy and the styles its links brought along.
	styles_changed(uidref.fDB);
}

cstyle::~cstyle()
{
	fDuplicatedProps.clear(false);
	fProperties.clear(true);
}

cdocobject* cstyle::QueryInterface(PMIID id) { return fProperties.find(id); }

cproperty* cstyle::FindProperty(PMIID id, PMIID styleListID)
{
	cstyles* list = nullptr;
	bool listLooked = false;
	// A cycle of based-on links is caught by comparing each step with a
	// style further back, taken anew at every power of two steps: it is met
	// again within twice the length of chain and cycle, and no memory is
	// needed for the styles already visited.
	const cstyle* anchor = this;
	SInt64 power = 1, steps = 0;
	for (cstyle* current = this; current;) {
		if (current->fBasedOn.uid == 0 && styleListID == IID_ITABLESTYLE &&
			(id == IID_ICELL_FILLCOLOR || id == IID_ICELL_FILLTINT))
			return nullptr;
		if (cproperty* p = current->fProperties.find(id))
			return p;
		if (current->fIsRoot || current->fBasedOn.uid == 0)
			return nullptr;
		if (!listLooked) {
			listLooked = true;
			cdocument* doc = fUIDRef.fDB ? fUIDRef.fDB->get_document() : nullptr;
			list = doc ? doc->find_style_list(styleListID) : nullptr;
		}
		current = list ? list->find(current->fBasedOn) : nullptr;
		if (current == anchor)
			return nullptr;
		if (++steps == power) {
			anchor = current;
			power *= 2;
			steps = 0;
		}
	}
	return nullptr;
}

void cstyle::add_property(attribute* attr)
{
	if (!attr)
		return;
	fChanged = true;
	fDuplicatedProps.clear(false);
	cproperty* made[2] = {nullptr, nullptr};
	const int32 n = stylevocabulary::make_properties(attr->key, attr->String, fUIDRef.fDB, made);
	for (int32 i = 0; i < n; ++i)
		fProperties.insert(made[i], kNoPosition, false);
	styles_changed(fUIDRef.fDB);
}

cstyle* cstyle::duplicate(IDataBase* toDB)
{
	cdocument* from = fUIDRef.fDB ? fUIDRef.fDB->get_document() : nullptr;
	cdocument* into = toDB ? toDB->get_document() : nullptr;
	if (!from || !into)
		return nullptr;
	if (cstyle* there = into->find_style(fName, fInterfaceID))
		return there;
	cstyles* list = into->find_style_list(fInterfaceID);
	if (!list)
		return nullptr;
	// Into the list only when complete: links of the styles copied on the
	// way that lead back here find this copy through the copy's own map.
	auto* made = new cstyle(UIDRef(toDB, toDB->get_next_uid()), this, fName, nullptr);
	list->insert(made);
	into->styles_changed();
	return made;
}

cstyle* cstyle::duplicate(const cstring& name, const PMIID& interfaceID, IDataBase* fromDB, IDataBase* toDB)
{
	if (!fromDB || !toDB || name.empty())
		return nullptr;
	cstring plain = name;
	replace_id_escapes(plain);
	cdocument* from = fromDB->get_document();
	if (cstyle* org = from ? from->find_style(plain, interfaceID) : nullptr)
		return org->duplicate(toDB);
	cdocument* into = toDB->get_document();
	return into ? into->find_style(plain, interfaceID) : nullptr;
}

cstring cstyle::get_name(bool) const { return fName; }

void cstyle::set_is_root(bool16 b)
{
	if (b != fIsRoot)
		cstyles::styles_renamed();
	fIsRoot = b;
}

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
	} else {
		// A list counted across stories goes on however far it has come
		// from its start.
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
	// Most names hold neither a backslash nor the stand-in: nothing to do.
	const std::string& n = name;
	if (n.find('\\') == std::string::npos && n.find("__backbackbackback__") == std::string::npos)
		return;
	name.replace_all("\\\\", "__backbackbackback__");
	name.replace_all("\\", "");
	name.replace_all("__backbackbackback__", "\\");
}

// --- cstyles ---

namespace {

// Every attribute of the element props, in document order, to the style.
void add_properties(cstyle* style, XMLNode* props)
{
	clist_iterator<XMLNode> it(props->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (!c->write_as_attribute)
			continue;
		if (c->attr_pending) {
			// Not typed yet: made here from the text, as find_attr would,
			// without keeping it in the tree.
			attribute a(c->fName, c->content);
			style->add_property(&a);
		} else {
			style->add_property(props->find_attr(c->fName));
		}
	}
}

}  // namespace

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
		// The root flag before the style joins the list, whose index reads it.
		if (interfaceID != IID_INUMBERINGTABLE)
			style->fIsRoot = int_attr(child, "is_root", 0) != 0;
		insert(style);
		if (interfaceID == IID_INUMBERINGTABLE) {
			style->fIsDefault = name == "[Standard]";
			style->fAcrossStories = int_attr(child, "acrossStories", 0) != 0;
			style->fAcrossDocuments = int_attr(child, "acrossDocuments", 0) != 0;
			continue;
		}
		style->fIsDefault = int_attr(child, "is_default", 0) != 0;
		if (XMLNode* n = child->find_subnode("based_on"))
			style->fBasedOn = UID(int_attr(n, "uid", 0));
		if (XMLNode* n = child->find_subnode("next"))
			style->fNext = UID(int_attr(n, "uid", 0));
		if (XMLNode* n = child->find_subnode("charstyle"))
			style->fCharstyle = UID(int_attr(n, "uid", 0));
		XMLNode* props = child->find_subnode("properties");
		if (props)
			add_properties(style, props);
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
				data.set_radius(i, r ? stylevocabulary::read_real(r->String) : 0.0);
			}
			style->fProperties.insert(new ccorner(data), kNoPosition, false);
		}
	}
	styles_changed(db);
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

// --- cstyles ---

namespace {

// The keys of the three indexes of a style list.
constexpr auto kStyleNameKeys = [](cstyle* s, const auto& add) {
	if (!s->fName.empty())
		add(s->fName);
};
constexpr auto kStyleUIDKeys = [](cstyle* s, const auto& add) { add(s->fUIDRef.fUID.uid); };
constexpr auto kStylePointerKeys = [](cstyle* s, const auto& add) { add(s); };
constexpr auto kStyleEmptyNameKeys = [](cstyle* s, const auto& add) {
	if (s->fIsRoot)
		add(0);
	if (s->fName.empty())
		add(1);
};

}  // namespace

UInt32 cstyles::sRenames = 0;

void cstyles::insert(cstyle* style, SInt32 pos)
{
	const UInt32 before = changes();
	cstylesInternal::insert(style, pos);
	if (pos != kNoPosition)
		return;
	fByName.appended(*this, sRenames, style, before, kStyleNameKeys);
	fByUID.appended(*this, sRenames, style, before, kStyleUIDKeys);
	fEmptyName.appended(*this, sRenames, style, before, kStyleEmptyNameKeys);
	fByPointer.appended(*this, 0, style, before, kStylePointerKeys);
}

cstyle* cstyles::find(const cstring& name)
{
	if (!name.empty())
		return fByName.find(*this, sRenames, name, kStyleNameKeys);
	cstyle* root = fEmptyName.find(*this, sRenames, 0, kStyleEmptyNameKeys);
	return root ? root : fEmptyName.find(*this, sRenames, 1, kStyleEmptyNameKeys);
}

cstyle* cstyles::find(const UID& uid)
{
	return fByUID.find(*this, sRenames, uid.uid, kStyleUIDKeys);
}

cstyle* cstyles::find_root() { return fEmptyName.find(*this, sRenames, 0, kStyleEmptyNameKeys); }

bool cstyles::contains(const cstyle* style)
{
	if (fByPointer.find(*this, 0, style, kStylePointerKeys))
		return true;
	// Past a null element only a walk finds it.
	return !fByPointer.whole(*this, 0, kStylePointerKeys) && get_pos(const_cast<cstyle*>(style)) != kNoPosition;
}
