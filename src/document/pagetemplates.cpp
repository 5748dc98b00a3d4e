// Page element and page template records, the page-info object and the
// page slots of pages (see pagetemplates.h).

#include "document/pagetemplates.h"

#include <cctype>
#include <cmath>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace pagetemplates {
namespace {
hooks stHooks;
}
void set_hooks(const hooks& h) { stHooks = h; }
const hooks& get_hooks() { return stHooks; }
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

void put_int(cstring& out, const char* key, long v) { out += cstring(nullptr, " %s=%d", key, static_cast<int>(v)); }

void put_real(cstring& out, const char* key, const PMReal& v)
{
	out += cstring(nullptr, " %s=%f", key, static_cast<double>(static_cast<float>(v.fRealValue)));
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

// The pairs both records begin with: activation, record id and name.
void put_head(cstring& out, bool16 active, const idtype& id, const cstring& name)
{
	put_int(out, "Active", flag(active));
	put_int(out, "ID", id.l1);
	put_int(out, "ID2", id.l2);
	put_int(out, "ID3", id.l3);
	put_text(out, "StringID", id.s1);
	put_text(out, "Name", name);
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

}  // namespace

// ---------------------------------------------------------------- elements

PageTemplatesTagData::PageTemplatesTagData(const UID& uid, const idtype& id, bool active, const cstring& name,
	int32 seq, int32 type, bool link2next, bool vj, const PMReal& minvj, const cstring& stylesvj, bool vjenabled,
	bool vjstylesenabled, bool moreobj, bool16 moreframes, int32 direction, const PMReal& mindistx,
	const PMReal& mindisty, bool justenabled, int32 justx, int32 justy, int32 justscript, int32 col,
	const PMRect_& bbox, bool16 useInPlanning, bool16 limitedByMargins)
	: fFrameRef(nullptr, uid), fActivated(active ? 1 : 0)
{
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
	if (&org == this)
		return *this;
	fActivated = org.fActivated;
	fID = org.fID;
	fName = org.fName;
	for (int i = 0; i < 10; ++i) {
		fBool[i] = org.fBool[i];
		fInt[i] = org.fInt[i];
		fIDs[i] = org.fIDs[i];
		fString[i] = org.fString[i];
		fRect[i] = org.fRect[i];
		fReal[i] = org.fReal[i];
	}
	return *this;
}

cstring PageTemplatesTagData::WriteToString() const
{
	cstring s;
	put_head(s, fActivated, fID, fName);
	put_int(s, "Sequ", GetSequence());
	put_int(s, "Type", GetType());
	put_int(s, "AutoLink", flag(GetLinkToNext()));
	put_int(s, "VerticalJust", flag(GetVerticalJustification()));
	put_real(s, "MinimumVJ", GetMinimumVJ());
	put_text(s, "StylesVJ", GetStylesVJ());
	put_int(s, "MinimumVJEnabled", flag(GetMinimumVJEnabled()));
	put_int(s, "StylesVJEnabled", flag(GetStylesVJEnabled()));
	put_int(s, "HasMoreObjects", flag(GetHasMoreObjects()));
	put_int(s, "HasMoreFrames", GetHasMoreFrames());
	put_int(s, "BuildDirection", GetBuildDirection());
	put_real(s, "MinDistX", GetMinDistanceX());
	put_real(s, "MinDistY", GetMinDistanceY());
	put_int(s, "JustificationEnabled", flag(GetJustificationEnabled()));
	put_int(s, "JustificationX", GetJustificationX());
	put_int(s, "JustificationY", GetJustificationY());
	put_int(s, "JustificationScript", GetJustificationScriptID());
	put_int(s, "ColorIndex", GetColorIndex());
	const PMRect_ box = GetBBox(UIDRef::gNull);
	put_real(s, "BBoxLeft", box.left);
	put_real(s, "BBoxTop", box.top);
	put_real(s, "BBoxRight", box.right);
	put_real(s, "BBoxBottom", box.bottom);
	put_int(s, "UseInPlanning", flag(GetUseInPlanning()));
	put_int(s, "LimitedByMargins", flag(GetLimitedByMargins()));
	return s;
}

void PageTemplatesTagData::ReadFromString(const cstring& str)
{
	read_pairs(str, [this](const cstring& key, int token, const cscanner& sc) {
		const long n = number_of(token, sc);
		const double r = real_of(token, sc);
		const cstring& t = sc.yytext;
		auto side = [&](PMReal PMRect_::*member) {
			PMRect_ box = GetBBox(UIDRef::gNull);
			box.*member = r;
			SetBBox(box);
		};
		if (key == "Active") Activate(flag(n));
		else if (key == "ID") fID.l1 = static_cast<SInt32>(n);
		else if (key == "ID2") fID.l2 = static_cast<SInt32>(n);
		else if (key == "ID3") fID.l3 = static_cast<SInt32>(n);
		else if (key == "StringID") fID.s1 = t;
		else if (key == "Name") fName = t;
		else if (key == "Sequ") SetSequence(n);
		else if (key == "Type") SetType(n);
		else if (key == "AutoLink") SetLinkToNext(flag(n));
		else if (key == "VerticalJust") SetVerticalJustification(flag(n));
		else if (key == "MinimumVJ") SetMinimumVJ(r);
		else if (key == "StylesVJ") SetStylesVJ(t);
		else if (key == "MinimumVJEnabled") SetMinimumVJEnabled(flag(n));
		else if (key == "StylesVJEnabled") SetStylesVJEnabled(flag(n));
		else if (key == "HasMoreObjects") SetHasMoreObjects(flag(n));
		else if (key == "HasMoreFrames") SetHasMoreFrames(static_cast<bool16>(n & 0xFFFF));
		else if (key == "BuildDirection") SetBuildDirection(n);
		else if (key == "MinDistX") SetMinDistanceX(r);
		else if (key == "MinDistY") SetMinDistanceY(r);
		else if (key == "JustificationEnabled") SetJustificationEnabled(flag(n));
		else if (key == "JustificationX") SetJustificationX(n);
		else if (key == "JustificationY") SetJustificationY(n);
		else if (key == "JustificationScript") SetJustificationScriptID(n);
		else if (key == "ColorIndex") SetColorIndex(n);
		else if (key == "BBoxLeft") side(&PMRect_::left);
		else if (key == "BBoxTop") side(&PMRect_::top);
		else if (key == "BBoxRight") side(&PMRect_::right);
		else if (key == "BBoxBottom") side(&PMRect_::bottom);
		else if (key == "UseInPlanning") SetUseInPlanning(flag(n));
		else if (key == "LimitedByMargins") SetLimitedByMargins(flag(n));
	});
}

ErrorCode PageTemplatesTagData::AddToXMLNode(XMLNode*, const UIDRef&) { return -1; }

ErrorCode PageTemplatesTagData::GetValue(PageInfoSlot slot, idtype& id, cstring& s, PMRect_& rc, PMReal& r) const
{
	auto num = [&](long v) { id.l1 = static_cast<SInt32>(v); };
	switch (slot) {
	case kPageElementID: id = fID; break;
	case kPageElementName: s = fName; break;
	case kPageElementSequence: num(GetSequence()); break;
	case kPageElementType: num(GetType()); break;
	case kPageElementLinkToNext: num(GetLinkToNext()); break;
	case kPageElementVJ: num(GetVerticalJustification()); break;
	case kPageElementMinimumVJ: r = GetMinimumVJ(); break;
	case kPageElementStylesVJ: s = GetStylesVJ(); break;
	case kPageElementMinimumVJEnabled: num(GetMinimumVJEnabled()); break;
	case kPageElementStylesVJEnabled: num(GetStylesVJEnabled()); break;
	case kPageElementGridHasMoreObjects: num(GetHasMoreObjects()); break;
	case kPageElementGridHasMoreFrames: num(GetHasMoreFrames()); break;
	case kPageElementGridBuildDirection: num(GetBuildDirection()); break;
	case kPageElementGridDistanceX: r = GetMinDistanceX(); break;
	case kPageElementGridDistanceY: r = GetMinDistanceY(); break;
	case kPageElementGridJustificationEnabled: num(GetJustificationEnabled()); break;
	case kPageElementGridJustificationX: num(GetJustificationX()); break;
	case kPageElementGridJustificationY: num(GetJustificationY()); break;
	case kPageElementGridJustificationScriptID: num(GetJustificationScriptID()); break;
	case kPageElementColorIndex: num(GetColorIndex()); break;
	case kPageElementBBOx: rc = GetBBox(UIDRef::gNull); break;
	case kPageElementUseInPlanning: num(GetUseInPlanning()); break;
	case kPageElementLimitedByMargins: num(GetLimitedByMargins()); break;
	default: return -1;
	}
	return 0;
}

void PageTemplatesTagData::ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_& rc,
	const PMReal& r)
{
	const long n = id.l1;
	switch (slot) {
	case kPageElementID: fID = id; break;
	case kPageElementName: fName = s; break;
	case kPageElementSequence: SetSequence(n); break;
	case kPageElementType: SetType(n); break;
	case kPageElementLinkToNext: SetLinkToNext(flag(n)); break;
	case kPageElementVJ: SetVerticalJustification(flag(n)); break;
	case kPageElementMinimumVJ: SetMinimumVJ(r); break;
	case kPageElementStylesVJ: SetStylesVJ(s); break;
	case kPageElementMinimumVJEnabled: SetMinimumVJEnabled(flag(n)); break;
	case kPageElementStylesVJEnabled: SetStylesVJEnabled(flag(n)); break;
	case kPageElementGridHasMoreObjects: SetHasMoreObjects(flag(n)); break;
	case kPageElementGridHasMoreFrames: SetHasMoreFrames(static_cast<bool16>(n & 0xFFFF)); break;
	case kPageElementGridBuildDirection: SetBuildDirection(n); break;
	case kPageElementGridDistanceX: SetMinDistanceX(r); break;
	case kPageElementGridDistanceY: SetMinDistanceY(r); break;
	case kPageElementGridJustificationEnabled: SetJustificationEnabled(flag(n)); break;
	case kPageElementGridJustificationX: SetJustificationX(n); break;
	case kPageElementGridJustificationY: SetJustificationY(n); break;
	case kPageElementGridJustificationScriptID: SetJustificationScriptID(n); break;
	case kPageElementColorIndex: SetColorIndex(n); break;
	case kPageElementBBOx: SetBBox(rc); break;
	case kPageElementUseInPlanning: SetUseInPlanning(flag(n)); break;
	case kPageElementLimitedByMargins: SetLimitedByMargins(flag(n)); break;
	default: break;
	}
}

void PageTemplatesTagData::ChangeValue(PageInfoSlot slot, PageTemplatesTagData* newdata)
{
	if (!newdata)
		return;
	idtype id;
	cstring s;
	PMRect_ rc;
	PMReal r;
	if (newdata->GetValue(slot, id, s, rc, r) != 0)
		return;
	// Flags are copied as stored, not reduced.
	switch (slot) {
	case kPageElementLinkToNext: SetLinkToNext(newdata->GetLinkToNext()); return;
	case kPageElementVJ: SetVerticalJustification(newdata->GetVerticalJustification()); return;
	case kPageElementMinimumVJEnabled: SetMinimumVJEnabled(newdata->GetMinimumVJEnabled()); return;
	case kPageElementStylesVJEnabled: SetStylesVJEnabled(newdata->GetStylesVJEnabled()); return;
	case kPageElementGridHasMoreObjects: SetHasMoreObjects(newdata->GetHasMoreObjects()); return;
	case kPageElementGridJustificationEnabled: SetJustificationEnabled(newdata->GetJustificationEnabled()); return;
	case kPageElementUseInPlanning: SetUseInPlanning(newdata->GetUseInPlanning()); return;
	case kPageElementLimitedByMargins: SetLimitedByMargins(newdata->GetLimitedByMargins()); return;
	default: ChangeValue(slot, id, s, rc, r);
	}
}

bool16 PageTemplatesTagData::GetMoreBoolData(int32 i) const { return slot_or_zero(fBool, i); }
int32 PageTemplatesTagData::GetMoreInt32Data(int32 i) const { return slot_or_zero(fInt, i); }
idtype PageTemplatesTagData::GetMoreIDData(int32 i) const { return slot_or_zero(fIDs, i); }
cstring PageTemplatesTagData::GetMoreCStringData(int32 i) const { return slot_or_zero(fString, i); }
PMRect_ PageTemplatesTagData::GetMoreRectData(int32 i) const { return slot_or_zero(fRect, i); }
PMReal PageTemplatesTagData::GetMoreRealData(int32 i) const { return slot_or_zero(fReal, i); }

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
	fActivated = org.fActivated;
	fID = org.fID;
	fName = org.fName;
	ownerID_ = org.fID.l1;
	docName = org.docName;
	pageNum = org.pageNum;
	isNew = org.isNew;
	bkType = org.bkType;
	changed = org.changed;
	preview = org.preview;
	delete elementsXML;
	elementsXML = nullptr;
	for (int i = 0; i < 10; ++i) {
		fBool[i] = org.fBool[i];
		fInt[i] = org.fInt[i];
		fIDs[i] = org.fIDs[i];
		fString[i] = org.fString[i];
		fRect[i] = org.fRect[i];
		fReal[i] = org.fReal[i];
	}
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
	put_head(s, fActivated, fID, fName);
	put_int(s, "PageType", GetPageType());
	put_int(s, "Barrier", GetBarrierType());
	const idtype& succ = fIDs[0];
	const idtype& opo = fIDs[1];
	put_int(s, "SuccessorID", succ.l1);
	put_int(s, "SuccessorID2", succ.l2);
	put_int(s, "SuccessorID3", succ.l3);
	put_text(s, "SuccessorStringID", succ.s1);
	put_int(s, "OpositeID", opo.l1);
	put_int(s, "OpositeID2", opo.l2);
	put_int(s, "OpositeID3", opo.l3);
	put_text(s, "OpositeStringID", opo.s1);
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
		idtype& succ = fIDs[0];
		idtype& opo = fIDs[1];
		if (key == "Active") fActivated = flag(n);
		else if (key == "ID") fID.l1 = n;
		else if (key == "ID2") fID.l2 = n;
		else if (key == "ID3") fID.l3 = n;
		else if (key == "StringID") fID.s1 = t;
		else if (key == "Name") fName = t;
		else if (key == "PageType") SetPageType(n);
		else if (key == "Barrier") SetBarrierType(n);
		else if (key == "OpositeID") opo.l1 = n;
		else if (key == "OpositeID2") opo.l2 = n;
		else if (key == "OpositeID3") opo.l3 = n;
		else if (key == "OpositeStringID") opo.s1 = t;
		else if (key == "SuccessorID") succ.l1 = n;
		else if (key == "SuccessorID2") succ.l2 = n;
		else if (key == "SuccessorID3") succ.l3 = n;
		else if (key == "SuccessorStringID") succ.s1 = t;
		else if (key == "Masterpages") SetMasterpages(t);
		else if (key == "AutoOposite") SetAutoOposite(flag(n));
		else if (key == "AutoSuccessor") SetAutoSuccessor(flag(n));
		else if (key == "Docu") SetDocu(t);
		else if (key == "BkLayers") fString[3] = t;
	});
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

bool16 PageTemplatesPageData::GetMoreBoolData(int32 i) const { return slot_or_zero(fBool, i); }
int32 PageTemplatesPageData::GetMoreInt32Data(int32 i) const { return slot_or_zero(fInt, i); }
idtype PageTemplatesPageData::GetMoreIDData(int32 i) const { return slot_or_zero(fIDs, i); }
cstring PageTemplatesPageData::GetMoreCStringData(int32 i) const { return slot_or_zero(fString, i); }
PMRect_ PageTemplatesPageData::GetMoreRectData(int32 i) const { return slot_or_zero(fRect, i); }
PMReal PageTemplatesPageData::GetMoreRealData(int32 i) const { return slot_or_zero(fReal, i); }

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

// The fields a "template" node is read with, and the value a missing one
// reads as. The statement engine leaves out a node that lacks a selected
// field, so each template node gets the missing ones (in the parsed tree
// only) before it is read: an element without, say, a colour index still
// loads, with 0.
const char* const kElementFields[][2] = {{"Name", ""}, {"UID", "0"}, {"Active", "0"}, {"Sequ", "0"},
	{"ColorIndex", "0"}, {"Type", "0"}, {"AutoLink", "0"}, {"VerticalJust", "0"}, {"MinimumVJ", "0"},
	{"StylesVJ", ""}, {"MinimumVJEnabled", "0"}, {"StylesVJEnabled", "0"}, {"HasMoreObjects", "0"},
	{"HasMoreFrames", "0"}, {"BuildDirection", "0"}, {"MinDistX", "0"}, {"MinDistY", "0"},
	{"JustificationEnabled", "0"}, {"JustificationX", "0"}, {"JustificationY", "0"}, {"JustificationScript", "0"}};
const char* const kBoxSides[] = {"Left", "Top", "Right", "Bottom"};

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
	for (const auto& field : kElementFields)
		if (!p->find_child(field[0]))
			p->add_child(field[0], field[1]);
	XMLNode* box = p->find_child("BBox");
	if (!box) {
		p->add_child("BBox", "");
		box = last_child(p);
	}
	for (const char* side : kBoxSides)
		if (box && !box->find_child(side))
			box->add_child(side, "0");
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
	cstring stmt("select ");
	stmt += "Name, UID, Active, Sequ, ColorIndex, Type, AutoLink, VerticalJust, ";
	stmt += "MinimumVJ, StylesVJ, MinimumVJEnabled, StylesVJEnabled, HasMoreObjects, ";
	stmt += "HasMoreFrames, BuildDirection, MinDistX, MinDistY, JustificationEnabled, ";
	stmt += "JustificationX, JustificationY, JustificationScript, BBox.Left, BBox.Top, BBox.Right, BBox.Bottom, "
			"UseInPlanning, LimitedByMargins ";
	if (source.scoped) {
		stmt += "node templates.template orderby Sequ";
		tree->send(stmt);
	} else {
		stmt += "node pagetemplates.pagetemplate where ID.ID = ? node templates.template orderby Sequ";
		tree->send(stmt);
		*tree << static_cast<SInt32>(fID.l1);
	}
	cstring name, stylesVJ;
	SInt32 uid = 0, active = 0, sequ = 0, color = 0, type = 0, autoLink = 0, vj = 0, minVJEnabled = 0,
		   stylesVJEnabled = 0, moreObjects = 0, moreFrames = 0, direction = 0, justEnabled = 0, justX = 0, justY = 0,
		   justScript = 0, useInPlanning = 0, limited = 0;
	double minVJ = 0, distX = 0, distY = 0, left = 0, top = 0, right = 0, bottom = 0;
	*tree >> name >> uid >> active >> sequ >> color >> type >> autoLink >> vj >> minVJ >> stylesVJ >> minVJEnabled >>
		stylesVJEnabled >> moreObjects >> moreFrames >> direction >> distX >> distY >> justEnabled >> justX >> justY >>
		justScript >> left >> top >> right >> bottom >> useInPlanning >> limited;
	if (!tree->execute(false))
		return false;
	while (tree->fetch()) {
		auto* e = new PageTemplatesTagData(UID(static_cast<uint32>(uid)), idtype(sequ, 0, 0, ""), active != 0, name,
			sequ, type, autoLink != 0, vj != 0, minVJ, stylesVJ, minVJEnabled != 0, stylesVJEnabled != 0,
			moreObjects != 0, static_cast<bool16>(moreFrames & 0xFFFF), direction, distX, distY, justEnabled != 0,
			justX, justY, justScript, color, PMRect_(left, top, right, bottom), flag(useInPlanning), flag(limited));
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
	infos->fData.GetBkLayers(list);
	return 0;
}

ErrorCode IPageTemplatesModelServiceUtils::set_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, StringList& list)
{
	PageTemplatesPageInfos* infos = page_infos(pageRef);
	if (!infos || slot != kPageInfoBkLayers)
		return -1;
	infos->fData.SetBkLayers(list);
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
