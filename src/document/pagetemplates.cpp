// Page element and page template records, the page-info object and the
// page slots of pages (see pagetemplates.h).

#include "document/pagetemplates.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/hookstore.h"
#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace pagetemplates {
void set_hooks(const hooks& h) { hook_store<hooks>() = h; }
const hooks& get_hooks() { return hook_store<hooks>(); }
}  // namespace pagetemplates

namespace {

// A text value of a tag string: quotes doubled, backslashes written as
// escapes so that the reader's escape rules give the text back.
cstring quoted(const cstring& s)
{
	cstring out("'");
	for (size_t i = 0; i < s.size(); ++i) {
		const char c = s.CharAt(i);
		if (c == '\'')
			out += "''";
		else if (c == '\\')
			out += "\\\\";
		else
			out += cstring(c);
	}
	out += "'";
	return out;
}

void put_text(cstring& out, const char* key, const cstring& v)
{
	out += " ";
	out += key;
	out += "=";
	out += quoted(v);
}

void put_int(cstring& out, const char* key, long v)
{
	out << ' ' << key << '=' << std::to_string(static_cast<int>(v)).c_str();
}

void put_real(cstring& out, const char* key, const PMReal& v)
{
	out << ' ' << key << '=';
	append_fixed6(out, static_cast<double>(static_cast<float>(v.fRealValue)));
}

// Walks the key=value pairs of a tag string; apply(key, token, scanner)
// handles one pair. Stops at a key without "=" and a value.
template <typename F>
void read_pairs(const cstring& str, F apply)
{
	const cstring text = str;
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	cstring key;
	int token = 0;
	while (sc.next_pair(key, token))
		apply(key, token, sc);
}

long number_of(int token, const cscanner& sc)
{
	if (token == cscanner::integer_)
		return sc.yylong;
	// A real value counts by its whole part; one beyond the range of
	// numbers (or no number at all) reads as 0.
	if (token == cscanner::real_ && std::isfinite(sc.yydouble) && std::fabs(sc.yydouble) < 2147483648.0)
		return static_cast<long>(sc.yydouble);
	return 0;
}

double real_of(int token, const cscanner& sc)
{
	if (token == cscanner::integer_)
		return sc.yylong;
	if (token == cscanner::real_ && std::isfinite(sc.yydouble))
		return sc.yydouble;
	return 0.0;
}

bool16 flag(long v) { return v != 0 ? 1 : 0; }

// The four pairs of an id: <prefix>ID, <prefix>ID2, <prefix>ID3 and
// <prefix>StringID.
void put_id(cstring& out, const char* prefix, const idtype& id)
{
	const cstring p(prefix);
	put_int(out, (p + "ID").c_str(), id.l1);
	put_int(out, (p + "ID2").c_str(), id.l2);
	put_int(out, (p + "ID3").c_str(), id.l3);
	put_text(out, (p + "StringID").c_str(), id.s1);
}

// Sets the part of id that key names (one of the four pairs of put_id);
// false for another key.
bool read_id(const cstring& key, const char* prefix, idtype& id, long n, const cstring& text)
{
	const cstring p(prefix);
	if (key == p + "ID")
		id.l1 = static_cast<SInt32>(n);
	else if (key == p + "ID2")
		id.l2 = static_cast<SInt32>(n);
	else if (key == p + "ID3")
		id.l3 = static_cast<SInt32>(n);
	else if (key == p + "StringID")
		id.s1 = text;
	else
		return false;
	return true;
}

// The pairs both records begin with: activation, record id and name.
void put_head(cstring& out, const PageTemplateRecord& rec)
{
	put_int(out, "Active", flag(rec.fActivated));
	put_id(out, "", rec.fID);
	put_text(out, "Name", rec.fName);
}

bool read_head(const cstring& key, PageTemplateRecord& rec, long n, const cstring& text)
{
	if (key == "Active")
		rec.fActivated = flag(n);
	else if (key == "Name")
		rec.fName = text;
	else
		return read_id(key, "", rec.fID, n, text);
	return true;
}

template <typename T>
T slot_or_zero(const T (&slots)[10], int32 i)
{
	return i >= 1 && i <= 10 ? slots[i - 1] : T();
}

// A field path: names of letters, digits and underscores joined by dots.
bool is_field_path(const cstring& attr)
{
	if (attr.empty())
		return false;
	bool atStart = true;
	for (size_t i = 0; i < attr.size(); ++i) {
		const unsigned char c = static_cast<unsigned char>(attr.CharAt(i));
		if (c == '.') {
			if (atStart)
				return false;
			atStart = true;
		} else if (std::isalnum(c) || c == '_') {
			atStart = false;
		} else {
			return false;
		}
	}
	return !atStart;
}

// ---------------------------------------------------------------- the element fields

// How an element field is kept. A flag is stored as 0 or 1 from any number
// and written so; a word is a 16-bit flag kept and written as it comes (the
// low 16 bits of a number); the box is written and read as four keys
// BBoxLeft, BBoxTop, BBoxRight and BBoxBottom.
enum class field_kind { flag, word, number, real, text, box };

struct element_field {
	const char* key;  // the tag-string key and the field of a "template" node
	PageInfoSlot slot;
	field_kind kind;
	int index;  // the 0-based generic slot of its kind
};

// The element fields past the head, in the order of the tag string.
constexpr element_field kElementFieldTable[] = {
	{"Sequ", kPageElementSequence, field_kind::number, 0},
	{"Type", kPageElementType, field_kind::number, 1},
	{"AutoLink", kPageElementLinkToNext, field_kind::flag, 0},
	{"VerticalJust", kPageElementVJ, field_kind::flag, 1},
	{"MinimumVJ", kPageElementMinimumVJ, field_kind::real, 0},
	{"StylesVJ", kPageElementStylesVJ, field_kind::text, 0},
	{"MinimumVJEnabled", kPageElementMinimumVJEnabled, field_kind::flag, 2},
	{"StylesVJEnabled", kPageElementStylesVJEnabled, field_kind::flag, 3},
	{"HasMoreObjects", kPageElementGridHasMoreObjects, field_kind::flag, 4},
	{"HasMoreFrames", kPageElementGridHasMoreFrames, field_kind::word, 5},
	{"BuildDirection", kPageElementGridBuildDirection, field_kind::number, 2},
	{"MinDistX", kPageElementGridDistanceX, field_kind::real, 1},
	{"MinDistY", kPageElementGridDistanceY, field_kind::real, 2},
	{"JustificationEnabled", kPageElementGridJustificationEnabled, field_kind::flag, 6},
	{"JustificationX", kPageElementGridJustificationX, field_kind::number, 3},
	{"JustificationY", kPageElementGridJustificationY, field_kind::number, 6},
	{"JustificationScript", kPageElementGridJustificationScriptID, field_kind::number, 4},
	{"ColorIndex", kPageElementColorIndex, field_kind::number, 5},
	{"BBox", kPageElementBBOx, field_kind::box, 0},
	{"UseInPlanning", kPageElementUseInPlanning, field_kind::flag, 7},
	{"LimitedByMargins", kPageElementLimitedByMargins, field_kind::flag, 8},
};

const char* const kBoxSides[] = {"Left", "Top", "Right", "Bottom"};
PMReal PMRect_::* const kBoxMembers[] = {&PMRect_::left, &PMRect_::top, &PMRect_::right, &PMRect_::bottom};

const element_field* field_of_slot(PageInfoSlot slot)
{
	for (const element_field& f : kElementFieldTable)
		if (f.slot == slot)
			return &f;
	return nullptr;
}

// The field a tag-string key names, with the box side for a BBox key
// (*side 0 to 3); null for another key.
const element_field* field_of_key(const cstring& key, int* side)
{
	for (const element_field& f : kElementFieldTable) {
		if (f.kind != field_kind::box) {
			if (key == f.key)
				return &f;
			continue;
		}
		for (int i = 0; i < 4; ++i) {
			if (key == cstring(f.key) + kBoxSides[i]) {
				*side = i;
				return &f;
			}
		}
	}
	return nullptr;
}

// One field's value in the carriers of GetValue: numbers and flags in id.l1.
void get_field(const PageTemplateRecord& e, const element_field& f, idtype& id, cstring& s, PMRect_& rc, PMReal& r)
{
	switch (f.kind) {
	case field_kind::flag:
	case field_kind::word: id.l1 = e.fBool[f.index]; break;
	case field_kind::number: id.l1 = static_cast<SInt32>(e.fInt[f.index]); break;
	case field_kind::real: r = e.fReal[f.index]; break;
	case field_kind::text: s = e.fString[f.index]; break;
	case field_kind::box: rc = e.fRect[f.index]; break;
	}
}

// Stores one field from a number n, a real r or a text, by its kind (the
// box from rc); asStored keeps a flag as it comes.
void set_field(PageTemplateRecord& e, const element_field& f, long n, double r, const cstring& text, const PMRect_& rc,
	bool asStored = false)
{
	switch (f.kind) {
	case field_kind::flag: e.fBool[f.index] = asStored ? static_cast<bool16>(n) : flag(n); break;
	case field_kind::word: e.fBool[f.index] = static_cast<bool16>(n & 0xFFFF); break;
	case field_kind::number: e.fInt[f.index] = static_cast<int32>(n); break;
	case field_kind::real: e.fReal[f.index] = r; break;
	case field_kind::text: e.fString[f.index] = text; break;
	case field_kind::box: e.fRect[f.index] = rc; break;
	}
}

// Copies one field as it is stored (a flag is not reduced).
void copy_field(PageTemplateRecord& e, const element_field& f, const PageTemplateRecord& from)
{
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	get_field(from, f, id, s, rc, r);
	set_field(e, f, id.l1, ToDouble(r), s, rc, true);
}

void put_field(cstring& out, const PageTemplateRecord& e, const element_field& f)
{
	switch (f.kind) {
	case field_kind::flag: put_int(out, f.key, flag(e.fBool[f.index])); break;
	case field_kind::word: put_int(out, f.key, e.fBool[f.index]); break;
	case field_kind::number: put_int(out, f.key, e.fInt[f.index]); break;
	case field_kind::real: put_real(out, f.key, e.fReal[f.index]); break;
	case field_kind::text: put_text(out, f.key, e.fString[f.index]); break;
	case field_kind::box:
		for (int i = 0; i < 4; ++i)
			put_real(out, (cstring(f.key) + kBoxSides[i]).c_str(), e.fRect[f.index].*kBoxMembers[i]);
		break;
	}
}

}  // namespace

// ---------------------------------------------------------------- elements

PageTemplatesTagData::PageTemplatesTagData(const UID& uid, const idtype& id, bool active, const cstring& name,
	int32 seq, int32 type, bool link2next, bool vj, const PMReal& minvj, const cstring& stylesvj, bool vjenabled,
	bool vjstylesenabled, bool moreobj, bool16 moreframes, int32 direction, const PMReal& mindistx,
	const PMReal& mindisty, bool justenabled, int32 justx, int32 justy, int32 justscript, int32 col,
	const PMRect_& bbox, bool16 useInPlanning, bool16 limitedByMargins)
	: fFrameRef(nullptr, uid)
{
	fActivated = active ? 1 : 0;
	SetID(id);
	SetName(name);
	SetSequence(seq);
	SetType(type);
	SetLinkToNext(link2next);
	SetVerticalJustification(vj);
	SetMinimumVJ(minvj);
	SetStylesVJ(stylesvj);
	SetMinimumVJEnabled(vjenabled);
	SetStylesVJEnabled(vjstylesenabled);
	SetHasMoreObjects(moreobj);
	SetHasMoreFrames(moreframes);
	SetBuildDirection(direction);
	SetMinDistanceX(mindistx);
	SetMinDistanceY(mindisty);
	SetJustificationEnabled(justenabled);
	SetJustificationX(justx);
	SetJustificationY(justy);
	SetJustificationScriptID(justscript);
	SetColorIndex(col);
	SetBBox(bbox);
	SetUseInPlanning(useInPlanning);
	SetLimitedByMargins(limitedByMargins);
}

PageTemplatesTagData& PageTemplatesTagData::operator=(const PageTemplatesTagData& org)
{
	if (&org != this)
		static_cast<PageTemplateRecord&>(*this) = org;
	return *this;
}

cstring PageTemplatesTagData::WriteToString() const
{
	cstring s;
	put_head(s, *this);
	for (const element_field& f : kElementFieldTable)
		put_field(s, *this, f);
	return s;
}

void PageTemplatesTagData::ReadFromString(const cstring& str)
{
	read_pairs(str, [this](const cstring& key, int token, const cscanner& sc) {
		const long n = number_of(token, sc);
		if (read_head(key, *this, n, sc.yytext))
			return;
		int side = 0;
		const element_field* f = field_of_key(key, &side);
		if (!f)
			return;
		PMRect_ box = fRect[f->index];
		if (f->kind == field_kind::box)
			box.*kBoxMembers[side] = real_of(token, sc);
		set_field(*this, *f, n, real_of(token, sc), sc.yytext, box);
	});
}

ErrorCode PageTemplatesTagData::AddToXMLNode(XMLNode*, const UIDRef&) { return -1; }

ErrorCode PageTemplatesTagData::GetValue(PageInfoSlot slot, idtype& id, cstring& s, PMRect_& rc, PMReal& r) const
{
	if (slot == kPageElementID)
		id = fID;
	else if (slot == kPageElementName)
		s = fName;
	else if (const element_field* f = field_of_slot(slot))
		get_field(*this, *f, id, s, rc, r);
	else
		return -1;
	return 0;
}

void PageTemplatesTagData::ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_& rc,
	const PMReal& r)
{
	if (slot == kPageElementID)
		fID = id;
	else if (slot == kPageElementName)
		fName = s;
	else if (const element_field* f = field_of_slot(slot))
		set_field(*this, *f, id.l1, ToDouble(r), s, rc);
}

void PageTemplatesTagData::ChangeValue(PageInfoSlot slot, PageTemplatesTagData* newdata)
{
	if (!newdata)
		return;
	// Every value is copied as stored: flags are not reduced.
	if (slot == kPageElementID)
		fID = newdata->fID;
	else if (slot == kPageElementName)
		fName = newdata->fName;
	else if (const element_field* f = field_of_slot(slot))
		copy_field(*this, *f, *newdata);
}

bool16 PageTemplateRecord::GetMoreBoolData(int32 i) const { return slot_or_zero(fBool, i); }
int32 PageTemplateRecord::GetMoreInt32Data(int32 i) const { return slot_or_zero(fInt, i); }
idtype PageTemplateRecord::GetMoreIDData(int32 i) const { return slot_or_zero(fIDs, i); }
cstring PageTemplateRecord::GetMoreCStringData(int32 i) const { return slot_or_zero(fString, i); }
PMRect_ PageTemplateRecord::GetMoreRectData(int32 i) const { return slot_or_zero(fRect, i); }
PMReal PageTemplateRecord::GetMoreRealData(int32 i) const { return slot_or_zero(fReal, i); }

// ---------------------------------------------------------------- templates

PageTemplatesPageData::PageTemplatesPageData(const idtype& id, const cstring& name, const cstring& theDocName,
	int32 pagetype, const idtype& succID, const idtype& opoID, int thePageNum, int32, int32 active, int32 barrier,
	const cstring& masterpages, const cstring& elementsStr)
{
	ownerID_ = id.l1;
	docName = theDocName;
	pageNum = thePageNum;
	fActivated = active != 0 ? 1 : 0;
	SetID(id);
	SetName(name);
	SetPageType(pagetype);
	SetSuccessorID(succID);
	SetOpositeID(opoID);
	SetBarrierType(barrier);
	SetMasterpages(masterpages);
	if (elementsStr.empty())
		return;
	cstring text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<pagetemplates>\r<pagetemplate>\r");
	text += cstring(nullptr, "<ID><ID>%d</ID></ID>\r", static_cast<int>(fID.l1));
	text += elementsStr;
	text += "\r</pagetemplate>\r</pagetemplates>\r";
	cxml parser;
	if (parser.parse_text(text, "PageTemplatesPageData", cxml::kParserDefault) && parser.root) {
		elementsXML = parser.root;
		parser.root = nullptr;
	}
}

PageTemplatesPageData::~PageTemplatesPageData()
{
	delete elementsXML;
	clear_elements();
}

void PageTemplatesPageData::clear_elements()
{
	elements.clear(true);
	fBySequ.clear();
}

void PageTemplatesPageData::copy_generic(const PageTemplatesPageData& org)
{
	static_cast<PageTemplateRecord&>(*this) = org;
	static_cast<PageTemplatePageFields&>(*this) = org;
	ownerID_ = org.fID.l1;
	delete elementsXML;
	elementsXML = nullptr;
}

PageTemplatesPageData& PageTemplatesPageData::operator=(const PageTemplatesPageData& org)
{
	if (&org != this)
		CopyFrom(const_cast<PageTemplatesPageData*>(&org), true);
	return *this;
}

void PageTemplatesPageData::CopyFrom(PageTemplatesPageData* org, bool includingElements)
{
	if (!org)
		return;
	// The copies are made before the list is emptied, so that a record
	// copied onto itself ends with an empty list, not with freed records.
	std::vector<PageTemplatesTagData*> copies;
	if (includingElements && org != this) {
		PageTemplatesPageData::Elements walk(org->elements);
		for (PageTemplatesTagData* e = walk.first(); e; e = walk.next())
			copies.push_back(new PageTemplatesTagData(*e));
	}
	if (org != this)
		copy_generic(*org);
	else {
		delete elementsXML;
		elementsXML = nullptr;
	}
	clear_elements();
	for (PageTemplatesTagData* e : copies) {
		elements.insert(e, -1);
		fBySequ.emplace(e->GetSequence(), e);
	}
}

cstring PageTemplatesPageData::WriteToString() const
{
	cstring s;
	put_head(s, *this);
	put_int(s, "PageType", GetPageType());
	put_int(s, "Barrier", GetBarrierType());
	put_id(s, "Successor", fIDs[0]);
	put_id(s, "Oposite", fIDs[1]);
	put_text(s, "Masterpages", GetMasterpages());
	put_text(s, "Docu", GetDocu());
	put_int(s, "AutoOposite", flag(GetAutoOposite()));
	put_int(s, "AutoSuccessor", flag(GetAutoSuccessor()));
	put_text(s, "BkLayers", fString[3]);
	return s;
}

void PageTemplatesPageData::ReadFromString(const cstring& str)
{
	read_pairs(str, [this](const cstring& key, int token, const cscanner& sc) {
		const SInt32 n = static_cast<SInt32>(number_of(token, sc));
		const cstring& t = sc.yytext;
		if (read_head(key, *this, n, t) || read_id(key, "Successor", fIDs[0], n, t) ||
			read_id(key, "Oposite", fIDs[1], n, t))
			return;
		if (key == "PageType") SetPageType(n);
		else if (key == "Barrier") SetBarrierType(n);
		else if (key == "Masterpages") SetMasterpages(t);
		else if (key == "AutoOposite") SetAutoOposite(flag(n));
		else if (key == "AutoSuccessor") SetAutoSuccessor(flag(n));
		else if (key == "Docu") SetDocu(t);
		else if (key == "BkLayers") fString[3] = t;
	});
}

namespace {

// A text the tag string gives back as it was written: printable ASCII
// without quotes or backslashes.
bool reads_back(const cstring& s)
{
	for (size_t i = 0; i < s.size(); ++i) {
		const unsigned char c = static_cast<unsigned char>(s.CharAt(i));
		if (c < 0x20 || c > 0x7E || c == '\'' || c == '\\')
			return false;
	}
	return true;
}

bool reads_back(const idtype& id) { return reads_back(id.s1); }

// A number as its pair gives it back: written as an int.
SInt32 written(long v) { return static_cast<int>(v); }

// The parts of an id its four pairs carry.
void take_written_id(idtype& to, const idtype& from)
{
	to.l1 = written(from.l1);
	to.l2 = written(from.l2);
	to.l3 = written(from.l3);
	to.s1 = from.s1;
}

}  // namespace

bool PageTemplatesPageData::TakeWrittenValues(const PageTemplatesPageData& rec)
{
	// A class of its own may write or read its string otherwise.
	if (typeid(*this) != typeid(PageTemplatesPageData) || typeid(rec) != typeid(PageTemplatesPageData))
		return false;
	if (!reads_back(rec.fName) || !reads_back(rec.fID) || !reads_back(rec.fIDs[0]) || !reads_back(rec.fIDs[1]) ||
		!reads_back(rec.GetMasterpages()) || !reads_back(rec.GetDocu()) || !reads_back(rec.fString[3]))
		return false;
	fActivated = flag(rec.fActivated);
	take_written_id(fID, rec.fID);
	fName = rec.fName;
	SetPageType(written(rec.GetPageType()));
	SetBarrierType(written(rec.GetBarrierType()));
	take_written_id(fIDs[0], rec.fIDs[0]);
	take_written_id(fIDs[1], rec.fIDs[1]);
	SetMasterpages(rec.GetMasterpages());
	SetDocu(rec.GetDocu());
	SetAutoOposite(flag(rec.GetAutoOposite()));
	SetAutoSuccessor(flag(rec.GetAutoSuccessor()));
	fString[3] = rec.fString[3];
	return true;
}

ErrorCode PageTemplatesPageData::GetValue(PageInfoSlot slot, idtype& id, cstring& s, PMRect_&, PMReal&) const
{
	switch (slot) {
	case kPageInfoActivated: id.l1 = fActivated; break;
	case kPageInfoID: id = fID; break;
	case kPageInfoName: s = fName; break;
	case kPageInfoPageType: id.l1 = static_cast<SInt32>(GetPageType()); break;
	case kPageInfoBarrierType: id.l1 = static_cast<SInt32>(GetBarrierType()); break;
	case kPageInfoSuccessorID: id = fIDs[0]; break;
	case kPageInfoMasterpages: s = GetMasterpages(); break;
	case kPageInfoAutoOposite: id.l1 = GetAutoOposite(); break;
	case kPageInfoAutoSuccessor: id.l1 = GetAutoSuccessor(); break;
	case kPageInfoOpositeID: id = fIDs[1]; break;
	case kPageInfoDocu: s = GetDocu(); break;
	case kPageInfoDirection: id.l1 = static_cast<SInt32>(GetDirection()); break;
	default: return -1;
	}
	return 0;
}

void PageTemplatesPageData::ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_&,
	const PMReal&)
{
	switch (slot) {
	case kPageInfoActivated: fActivated = flag(id.l1); break;
	case kPageInfoID: {
		fID = id;
		const auto find = pagetemplates::get_hooks().find;
		PageTemplatesPageData* rec = find ? find(id.l1) : nullptr;
		if (!rec)
			break;
		if (!TakeWrittenValues(*rec))
			ReadFromString(rec->WriteToString());
		// An id the list does not hold stays on the page (a document read
		// without its data pool keeps its template ids); the other values
		// are those of the blank record.
		if (rec->GetID().l1 != id.l1)
			fID = id;
		break;
	}
	case kPageInfoName: fName = s; break;
	case kPageInfoPageType: SetPageType(id.l1); break;
	case kPageInfoBarrierType: SetBarrierType(id.l1); break;
	case kPageInfoSuccessorID: fIDs[0] = id; break;
	case kPageInfoMasterpages: SetMasterpages(s); break;
	case kPageInfoAutoOposite: SetAutoOposite(flag(id.l1)); break;
	case kPageInfoAutoSuccessor: SetAutoSuccessor(flag(id.l1)); break;
	case kPageInfoOpositeID: fIDs[1] = id; break;
	case kPageInfoDocu: SetDocu(s); break;
	case kPageInfoDirection: SetDirection(id.l1); break;
	default: break;
	}
}

void PageTemplatesPageData::ChangeValue(PageInfoSlot slot, int32 v)
{
	ChangeValue(slot, idtype(static_cast<SInt32>(v), 0, 0, ""), cstring(), PMRect_(), PMReal(0));
}
void PageTemplatesPageData::ChangeValue(PageInfoSlot slot, const idtype& v)
{
	ChangeValue(slot, v, cstring(), PMRect_(), PMReal(0));
}
void PageTemplatesPageData::ChangeValue(PageInfoSlot slot, const cstring& v)
{
	ChangeValue(slot, idtype(0, 0, 0, ""), v, PMRect_(), PMReal(0));
}
void PageTemplatesPageData::ChangeValue(PageInfoSlot slot, const PMRect_& v)
{
	ChangeValue(slot, idtype(0, 0, 0, ""), cstring(), v, PMReal(0));
}
void PageTemplatesPageData::ChangeValue(PageInfoSlot slot, const PMReal& v)
{
	ChangeValue(slot, idtype(0, 0, 0, ""), cstring(), PMRect_(), v);
}

void PageTemplatesPageData::GetBkLayers(StringList& layers) const
{
	layers.clear(true);
	const cstring text = fString[3];
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	while (sc.yylex(true, true) == cscanner::string_)
		layers.insert(new cstring(sc.yytext), -1);
}

void PageTemplatesPageData::SetBkLayers(StringList& layers)
{
	cstring text;
	StringList walk(layers);
	bool first = true;
	for (cstring* s = walk.first(); s; s = walk.next()) {
		if (!first)
			text += " ";
		first = false;
		cstring name = *s;
		name.replace_all("\"", "\"\"");
		text += "\"";
		text += name;
		text += "\"";
	}
	fString[3] = text;
}

void PageTemplatesPageData::LoadPreview(datapool pool)
{
	if (const auto load = pagetemplates::get_hooks().load_preview)
		load(pool, fID.l1, preview);
}

cstring PageTemplatesPageData::GetLabel(bool withID) const
{
	cstring label = fName;
	const bool unnamed = label.empty();
	if (unnamed)
		label = "Untitled";
	if (withID || unnamed)
		label = cstring(nullptr, "%s, ID %d", label.c_str(), static_cast<int>(fID.l1));
	return label;
}

// ---------------------------------------------------------------- elements of a template

namespace {

// The one "pagetemplate" node of template id in the data folder's file,
// looked up in an index of the file's template ids that lives with the
// parsed file (made at the first question after each parse, so that a
// template does not walk all the others); null when the file has none or
// several of that id.
XMLNode* template_node(cxmltree& file, XMLNode* root, SInt32 id)
{
	static const cstring kPath("pagetemplates.pagetemplate.ID.ID");
	XMLNode* list = root ? root->find_child("pagetemplates") : nullptr;
	if (!list || !list->fChildren)
		return nullptr;
	if (!file.find_index(kPath)) {
		cxmlindex::entry e(datapool(), cstring(), cstring(), false);
		e.nodePath = kPath;
		const bool quiet = file.fQuiet;
		file.fQuiet = true;
		file.create_index(&e);
		file.fQuiet = quiet;
	}
	XMLNodes hits = file.find_in_index(kPath, cstring(nullptr, "%d", static_cast<int>(id)));
	if (hits.length() != 1)
		return nullptr;
	XMLNode* idNode = hits.first()->parent;
	XMLNode* t = idNode ? idNode->parent : nullptr;
	return t && t->parent == list && t->name() == "pagetemplate" ? t : nullptr;
}

}  // namespace

PageTemplatesPageData::element_engine PageTemplatesPageData::element_source() const
{
	element_engine e;
	if (elementsXML) {
		e.own = std::make_unique<cxmltree>(elementsXML);
		e.tree = e.own.get();
		return e;
	}
	const auto open = pagetemplates::get_hooks().open_file;
	e.file.reset(open ? open() : nullptr);
	e.tree = e.file.get();
	if (!e.file)
		return e;
	cstring err;
	if (XMLNode* node = template_node(*e.file, e.file->parse(err), fID.l1)) {
		e.own = std::make_unique<cxmltree>(node);
		e.tree = e.own.get();
		e.scoped = true;
	}
	return e;
}

cstring PageTemplatesPageData::element_nodes(const element_engine& source) const
{
	if (source.scoped)
		return " node templates.template";
	if (elementsXML)
		return " node pagetemplates.pagetemplate.templates.template";
	return cstring(nullptr, " node pagetemplates.pagetemplate where ID.ID = %d node templates.template",
		static_cast<int>(fID.l1));
}

void insert_dummies(XMLNode* p, const cstring& pName, const cstring& dName, const cstring& value)
{
	if (!p || !p->fChildren)
		return;
	const bool isParent = p->name() == pName;
	bool found = false;
	XMLNodes walk(*p->fChildren);
	for (XMLNode* child = walk.first(); child; child = walk.next()) {
		if (isParent && child->name() == dName) {
			found = true;
			break;
		}
		insert_dummies(child, pName, dName, value);
	}
	if (isParent && !found)
		p->add_child(dName, value);
}

namespace {

// The fields a "template" node is read with besides those of the table,
// and the value a missing one reads as (a text field of the table reads as
// "", any other as 0). The statement engine leaves out a node that lacks a
// selected field, so each template node gets the missing ones (in the parsed
// tree only) before it is read: an element without, say, a colour index
// still loads, with 0.
const char* const kNodeHeadFields[][2] = {{"Name", ""}, {"UID", "0"}, {"Active", "0"}};

XMLNode* last_child(XMLNode* p) { return p->fChildren ? p->fChildren->get_object(p->fChildren->length() - 1, false) : nullptr; }

void complete_templates(XMLNode* p)
{
	if (!p || !p->fChildren)
		return;
	if (p->name() != "template") {
		XMLNodes walk(*p->fChildren);
		for (XMLNode* child = walk.first(); child; child = walk.next())
			complete_templates(child);
		return;
	}
	for (const auto& field : kNodeHeadFields)
		if (!p->find_child(field[0]))
			p->add_child(field[0], field[1]);
	for (const element_field& f : kElementFieldTable) {
		if (f.kind != field_kind::box) {
			if (!p->find_child(f.key))
				p->add_child(f.key, f.kind == field_kind::text ? "" : "0");
			continue;
		}
		XMLNode* box = p->find_child(f.key);
		if (!box) {
			p->add_child(f.key, "");
			box = last_child(p);
		}
		for (const char* side : kBoxSides)
			if (box && !box->find_child(side))
				box->add_child(side, "0");
	}
}

// The "pagetemplate" node of template id under the root of
// "pagetemplates.xml" (the data folder's file holds all templates); the root
// itself when there is none, so that the defaults still go everywhere.
XMLNode* own_template(XMLNode* root, SInt32 id)
{
	XMLNode* list = root ? root->find_child("pagetemplates") : nullptr;
	if (!list || !list->fChildren)
		return root;
	XMLNodes walk(*list->fChildren);
	for (XMLNode* t = walk.first(); t; t = walk.next()) {
		XMLNode* idNode = t->name() == "pagetemplate" ? t->find_child("ID") : nullptr;
		XMLNode* number = idNode ? idNode->find_child("ID") : nullptr;
		if (number && static_cast<SInt32>(number->content) == id)
			return t;
	}
	return root;
}

}  // namespace

bool PageTemplatesPageData::LoadElements()
{
	clear_elements();
	element_engine source = element_source();
	cxmltree* tree = source.tree;
	if (!tree)
		return false;
	XMLNode* root = elementsXML;
	if (!root) {
		cstring err;
		root = tree->parse(err);
		if (!root)
			return false;
	}
	// Only this template's nodes are read: the defaults go there (a file
	// of many templates is not walked whole for each of them).
	XMLNode* own = elementsXML || source.scoped ? root : own_template(root, fID.l1);
	insert_dummies(own, "template", "UseInPlanning", "0");
	insert_dummies(own, "template", "LimitedByMargins", "0");
	complete_templates(own);
	// The head columns, then one a field (four for the box) in table order.
	cstring stmt("select Name, UID, Active");
	for (const element_field& f : kElementFieldTable) {
		if (f.kind != field_kind::box) {
			stmt += cstring(nullptr, ", %s", f.key);
			continue;
		}
		for (const char* side : kBoxSides)
			stmt += cstring(nullptr, ", %s.%s", f.key, side);
	}
	if (source.scoped) {
		stmt += " node templates.template orderby Sequ";
		tree->send(stmt);
	} else {
		stmt += " node pagetemplates.pagetemplate where ID.ID = ? node templates.template orderby Sequ";
		tree->send(stmt);
		*tree << static_cast<SInt32>(fID.l1);
	}
	// The columns the rows are fetched into (bound by reference, so the
	// vector is not resized after this).
	struct column {
		SInt32 number = 0;
		double real[4] = {};
		cstring text;
	};
	std::vector<column> columns(std::size(kElementFieldTable));
	cstring name;
	SInt32 uid = 0, active = 0;
	*tree >> name >> uid >> active;
	for (size_t i = 0; i < columns.size(); ++i) {
		column& c = columns[i];
		switch (kElementFieldTable[i].kind) {
		case field_kind::text: *tree >> c.text; break;
		case field_kind::real: *tree >> c.real[0]; break;
		case field_kind::box: *tree >> c.real[0] >> c.real[1] >> c.real[2] >> c.real[3]; break;
		default: *tree >> c.number; break;
		}
	}
	if (!tree->execute(false))
		return false;
	while (tree->fetch()) {
		auto* e = new PageTemplatesTagData(UIDRef(nullptr, UID(static_cast<uint32>(uid))));
		e->fActivated = flag(active);
		e->fName = name;
		for (size_t i = 0; i < columns.size(); ++i) {
			const column& c = columns[i];
			set_field(*e, kElementFieldTable[i], c.number, c.real[0], c.text,
				PMRect_(c.real[0], c.real[1], c.real[2], c.real[3]));
		}
		e->fID = idtype(e->GetSequence(), 0, 0, "");
		elements.insert(e, -1);
		fBySequ.emplace(e->GetSequence(), e);
	}
	return false;
}

int32 PageTemplatesPageData::CountElements()
{
	element_engine source = element_source();
	cxmltree* tree = source.tree;
	if (!tree)
		return 0;
	const bool quiet = tree->fQuiet;
	tree->fQuiet = true;
	// Every template node counts, with or without its frame's UID.
	cstring err;
	XMLNode* root = elementsXML ? elementsXML : tree->parse(err);
	insert_dummies(elementsXML || source.scoped ? root : own_template(root, fID.l1), "template", "UID", "0");
	cstring stmt("select UID");
	stmt += element_nodes(source);
	tree->send(stmt);
	int32 count = 0;
	if (tree->execute(false)) {
		while (tree->fetch())
			++count;
	}
	tree->fQuiet = quiet;
	return count;
}

bool PageTemplatesPageData::element_info(const int32* seq, int32 idx, const cstring& attr, cstring& value)
{
	if (!is_field_path(attr))
		return false;
	element_engine source = element_source();
	cxmltree* tree = source.tree;
	if (!tree)
		return false;
	tree->fQuiet = true;
	cstring stmt("select ");
	stmt += attr;
	stmt += element_nodes(source);
	if (seq)
		stmt += " where Sequ = ?";
	tree->send(stmt);
	if (seq)
		*tree << static_cast<SInt32>(*seq);
	cstring v;
	*tree >> v;
	if (!tree->execute(false))
		return false;
	bool found = false;
	for (int32 row = 0; tree->fetch(); ++row) {
		value = v;
		found = seq != nullptr;
		if (!seq && row == idx)
			return true;
	}
	return found;
}

bool PageTemplatesPageData::GetElementInfoBySequ(int32 seq, const cstring& attr, cstring& value)
{
	return element_info(&seq, 0, attr, value);
}

bool PageTemplatesPageData::GetElementInfoByIndex(int32 idx, const cstring& attr, cstring& value)
{
	return element_info(nullptr, idx, attr, value);
}

PageTemplatesTagData* PageTemplatesPageData::GetElementBySequ(int32 seq)
{
	if (elements.length() == 0)
		LoadElements();
	const auto it = fBySequ.find(seq);
	return it == fBySequ.end() ? nullptr : it->second;
}

PageTemplatesTagData* PageTemplatesPageData::GetElementByIndex(int32 idx)
{
	if (elements.length() == 0)
		LoadElements();
	if (idx < 0 || idx >= elements.length())
		return nullptr;
	return elements.get_object(static_cast<SInt32>(idx), false);
}

// ---------------------------------------------------------------- XML export and page numbers

int32 GetPageNum(const UIDRef& pageRef)
{
	if (!pageRef || !pageRef.fDB)
		return -1;
	cdocument* doc = pageRef.fDB->get_document();
	if (!doc || !dynamic_cast<cpage*>(pageRef.get_data()))
		return -1;
	return doc->get_page_num(pageRef);
}

ErrorCode PageTemplatesPageData::AddToXMLNode(XMLNode* parent, const UIDRef& pageRef, const idtype&)
{
	if (!parent || !pageRef)
		return -1;
	wlog("# Adding page template %d\n", static_cast<int>(fID.l1));
	parent->add_child("pagetemplate", "");
	XMLNode* node = parent->fChildren ? parent->fChildren->get_object(parent->fChildren->length() - 1, false) : nullptr;
	if (!node || !pageRef.fDB)
		return 0;
	cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	cdocument* doc = pageRef.fDB->get_document();
	auto real = [](const PMReal& v) { return cstring(nullptr, "%f", static_cast<double>(static_cast<float>(v.fRealValue))); };
	auto num = [](long v) { return cstring(nullptr, "%d", static_cast<int>(v)); };
	auto id_node = [&](const char* name, const idtype& id) {
		node->add_child(name, "");
		XMLNode* n = node->fChildren->get_object(node->fChildren->length() - 1, false);
		n->add_child("ID", num(id.l1));
		n->add_child("ID2", num(id.l2));
		n->add_child("ID3", num(id.l3));
		n->add_child("StringID", id.s1);
	};
	PMString docName;
	if (doc)
		doc->GetName(docName);
	node->add_child("DocName", cstring(docName));
	node->add_child("OwnerID", "0");
	const PMPoint size = page ? page->fSize : PMPoint();
	const PMRect_ margins = page ? page->fMargins : PMRect_();
	node->add_child("PageWidth", real(size.x));
	node->add_child("PageHeight", real(size.y));
	node->add_child("PageNum", num(GetPageNum(pageRef)));
	node->add_child("MarginLeft", real(margins.left));
	node->add_child("MarginTop", real(margins.top));
	node->add_child("MarginRight", real(margins.right));
	node->add_child("MarginBottom", real(margins.bottom));
	node->add_child("Active", fActivated ? "1" : "0");
	id_node("ID", fID);
	node->add_child("Name", fName);
	node->add_child("PageType", num(GetPageType()));
	node->add_child("Barrier", num(GetBarrierType()));
	node->add_child("StringID", fID.s1);
	id_node("Oposite", fIDs[1]);
	id_node("Successor", fIDs[0]);
	node->add_child("Masterpages", GetMasterpages());
	node->add_child("AutoOposite", GetAutoOposite() ? "1" : "0");
	node->add_child("AutoSuccessor", GetAutoSuccessor() ? "1" : "0");
	// No page item of this system carries a page-element tag, so
	// "templates" stays empty.
	node->add_child("templates", "");
	return 0;
}

// ---------------------------------------------------------------- shared page records

namespace {

bool same_real(const PMReal& a, const PMReal& b) { return a.fRealValue == b.fRealValue; }

bool same_rect(const PMRect_& a, const PMRect_& b)
{
	return same_real(a.left, b.left) && same_real(a.top, b.top) && same_real(a.right, b.right) &&
		same_real(a.bottom, b.bottom);
}

bool same_id(const idtype& a, const idtype& b)
{
	return a.l1 == b.l1 && a.l2 == b.l2 && a.l3 == b.l3 && a.l4 == b.l4 && a.compares == b.compares &&
		a.s1 == b.s1;
}

// Whether a block can be shared at all: no elements, no element source and
// no preview, which a page only gets through its own record.
bool shareable(const PageTemplatesPageData& d)
{
	return d.elements.length() == 0 && !d.elementsXML && !d.preview.handle && !d.preview.file;
}

// Exactly the same values, slot by slot (the tolerant comparisons of the
// number types would let two different values pass).
bool same_values(const PageTemplatesPageData& a, const PageTemplatesPageData& b)
{
	if (a.fActivated != b.fActivated || !same_id(a.fID, b.fID) || a.fName != b.fName ||
		a.ownerID_ != b.ownerID_ || a.docName != b.docName || a.pageNum != b.pageNum || a.isNew != b.isNew ||
		a.bkType != b.bkType || a.changed != b.changed)
		return false;
	for (int i = 0; i < 10; i++)
		if (a.fBool[i] != b.fBool[i] || a.fInt[i] != b.fInt[i] || !same_id(a.fIDs[i], b.fIDs[i]) ||
			a.fString[i] != b.fString[i] || !same_rect(a.fRect[i], b.fRect[i]) || !same_real(a.fReal[i], b.fReal[i]))
			return false;
	return true;
}

// The blank record every new page starts with.
const std::shared_ptr<PageTemplatesPageData>& blank_record()
{
	static const std::shared_ptr<PageTemplatesPageData> blank = std::make_shared<PageTemplatesPageData>();
	return blank;
}

// The blocks changed last, for the next changed page to share; weak, so a
// block dies with the last page that holds it.
constexpr size_t kRecentRecords = 8;
std::weak_ptr<PageTemplatesPageData> gRecent[kRecentRecords];
size_t gNextRecent = 0;

}  // namespace

PageTemplatesPageInfos::PageTemplatesPageInfos(cdocobject* boss) : IPageTemplatesPageInfos(boss), fData(blank_record())
{
}

PageTemplatesPageData* PageTemplatesPageInfos::GetData()
{
	PageTemplatesPageData& own = writable();
	if (!fPrivate) {
		// Leave the list of blocks to share: a copy nobody else can take.
		for (auto& recent : gRecent)
			if (recent.lock() == fData)
				recent.reset();
		fPrivate = true;
	}
	return &own;
}

PageTemplatesPageData& PageTemplatesPageInfos::writable()
{
	if (fData.use_count() > 1) {
		auto copy = std::make_shared<PageTemplatesPageData>(*fData);
		copy->ownerID_ = fData->ownerID_;  // the copy constructor takes it from the id
		fData = std::move(copy);
	}
	return *fData;
}

void PageTemplatesPageInfos::share()
{
	if (fPrivate || !shareable(*fData))
		return;
	const std::shared_ptr<PageTemplatesPageData>& blank = blank_record();
	if (fData != blank && same_values(*fData, *blank)) {
		fData = blank;
		return;
	}
	bool listed = false;
	std::weak_ptr<PageTemplatesPageData>* freeSlot = nullptr;
	for (auto& recent : gRecent) {
		std::shared_ptr<PageTemplatesPageData> other = recent.lock();
		if (!other)
			freeSlot = freeSlot ? freeSlot : &recent;
		else if (other == fData)
			listed = true;
		else if (same_values(*other, *fData)) {
			fData = std::move(other);
			return;
		}
	}
	if (listed)
		return;
	// A block no page holds any more makes room first, so that the blocks
	// many pages share stay listed while single pages pass through.
	if (freeSlot) {
		*freeSlot = fData;
		return;
	}
	gRecent[gNextRecent] = fData;
	gNextRecent = (gNextRecent + 1) % kRecentRecords;
}

void PageTemplatesPageInfos::CopyFrom(PageTemplatesPageData* org, bool includingElements)
{
	if (!org)
		return;
	writable().CopyFrom(org, includingElements);
	share();
}

void PageTemplatesPageInfos::ReadFromString(const cstring& str, bool)
{
	writable().ReadFromString(str);
	share();
}

void PageTemplatesPageInfos::ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_& rc,
	const PMReal& r)
{
	writable().ChangeValue(slot, id, s, rc, r);
	share();
}

void PageTemplatesPageInfos::SetBkLayers(StringList& layers)
{
	writable().SetBkLayers(layers);
	share();
}

// ---------------------------------------------------------------- page slots of pages

namespace {

PageTemplatesPageInfos* page_infos(const UIDRef& pageRef)
{
	if (!pageRef)
		return nullptr;
	cpage* page = dynamic_cast<cpage*>(pageRef.get_data());
	return page ? &page->fPageData : nullptr;
}

UIDRef page_of(const UIDRef& docRef, int32 pageNum)
{
	if (!docRef || !docRef.fDB || pageNum < 1)
		return UIDRef();
	cdocument* doc = docRef.fDB->get_document();
	if (!doc || pageNum > doc->count_pages())
		return UIDRef();
	cpage* page = doc->get_page(static_cast<uint32>(pageNum - 1));
	return page ? page->fUIDRef : UIDRef();
}

PageInfoSlot stored(PageInfoSlot slot) { return slot == kPageInfoIDs ? kPageInfoID : slot; }

}  // namespace

ErrorCode IPageTemplatesModelServiceUtils::get_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, idtype& id,
	cstring& s, PMRect_& rect, PMReal& real)
{
	PageTemplatesPageInfos* infos = page_infos(pageRef);
	return infos ? infos->GetValue(stored(slot), id, s, rect, real) : -1;
}

ErrorCode IPageTemplatesModelServiceUtils::set_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, const idtype& id,
	const cstring& s, const PMRect_& rect, const PMReal& real)
{
	PageTemplatesPageInfos* infos = page_infos(pageRef);
	if (!infos)
		return -1;
	infos->ChangeValue(stored(slot), id, s, rect, real);
	return 0;
}

ErrorCode IPageTemplatesModelServiceUtils::get_pageinfo(const UIDRef& docRef, int32 pageNum, PageInfoSlot slot,
	idtype& id, cstring& s, PMRect_& rect, PMReal& real)
{
	return get_pageinfo(page_of(docRef, pageNum), slot, id, s, rect, real);
}

ErrorCode IPageTemplatesModelServiceUtils::set_pageinfo(const UIDRef& docRef, int32 pageNum, PageInfoSlot slot,
	const idtype& id, const cstring& s, const PMRect_& rect, const PMReal& real)
{
	return set_pageinfo(page_of(docRef, pageNum), slot, id, s, rect, real);
}

ErrorCode IPageTemplatesModelServiceUtils::get_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, StringList& list)
{
	PageTemplatesPageInfos* infos = page_infos(pageRef);
	if (!infos || slot != kPageInfoBkLayers)
		return -1;
	infos->GetBkLayers(list);
	return 0;
}

ErrorCode IPageTemplatesModelServiceUtils::set_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, StringList& list)
{
	PageTemplatesPageInfos* infos = page_infos(pageRef);
	if (!infos || slot != kPageInfoBkLayers)
		return -1;
	infos->SetBkLayers(list);
	return 0;
}

namespace {

cdocument* document_of(const UIDRef& docRef)
{
	return docRef ? dynamic_cast<cdocument*>(docRef.get_data()) : nullptr;
}

}  // namespace

ErrorCode IPageTemplatesModelServiceUtils::show_elements(const UIDRef& docRef, int state, int32)
{
	if (cdocument* doc = document_of(docRef))
		doc->fElementsShown = state == -1 ? (doc->fElementsShown == 0 ? 1 : 0) : static_cast<int32>(state);
	return 0;
}

bool IPageTemplatesModelServiceUtils::elements_shown(const UIDRef& docRef)
{
	cdocument* doc = document_of(docRef);
	return doc && doc->fElementsShown != 0;
}

long pagetemplates::find_element_sequence(long pageTemplateID, double x, double y, const UIDRef&, bool queryNearest)
{
	const auto find = get_hooks().find;
	PageTemplatesPageData* t = find ? find(pageTemplateID) : nullptr;
	if (!t || t->GetID().l1 != pageTemplateID)
		return 0;
	long best = 0;
	double bestDistance = 0;
	for (long sequ = 1;; ++sequ) {
		PageTemplatesTagData* e = t->GetElementBySequ(static_cast<int32>(sequ));
		if (!e)
			break;
		const PMRect_ r = e->GetBBox();
		const double l = ToDouble(r.Left()) - 1, tp = ToDouble(r.Top()) - 1;
		if (x < l || y < tp || x > ToDouble(r.Right()) + 1 || y > ToDouble(r.Bottom()) + 1)
			continue;
		if (!queryNearest)
			return sequ;
		const double d = std::hypot(x - ToDouble(r.Left()), y - ToDouble(r.Top()));
		if (best == 0 || d < bestDistance) {
			best = sequ;
			bestDistance = d;
		}
	}
	return best;
}
