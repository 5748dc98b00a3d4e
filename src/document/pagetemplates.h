#pragma once
// Page templates as the document model keeps them: the element record
// (PageTemplatesTagData, one placement area of a template page), the page
// template record (PageTemplatesPageData, a template of the data pool's list
// or the template information a page carries) and the page-info object every
// page embeds (PageTemplatesPageInfos, IID_IPAGETEMPLATESMODELPAGEINFOS).
//
// Both records are generic stores (ten slots of each of six value kinds)
// with named accessors over them; values travel slot by slot (PageInfoSlot,
// GetValue / ChangeValue) or as a key=value tag string (WriteToString /
// ReadFromString). Text values are written between single quotes with
// quotes doubled and backslashes written as "\\", so that the reader, which
// interprets backslash escapes, gives back the text that was written.
//
// What the records need of the products layer (the loaded page-template
// list, the data pool's "pagetemplates.xml" and the preview images) is handed down at start-up through pagetemplates::hooks;
// without them the list is empty, file sources give no elements and previews
// stay empty.
//
// Ownership: a template record owns its elements XML (elementsXML) and its
// loaded element records; an element record does not own the frame its
// reference names. The page-info object is owned by its page.
//
// Failure: nothing throws and nothing reaches the user; lookups answer -1,
// false, 0 or null as written beside each.
//
// Threads: main thread only.

#include <memory>
#include <unordered_map>

#include "base/basetypes.h"
#include "base/cimage.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "db/datapool.h"
#include "document/cdocobject.h"
#include "sdk/iids.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class XMLNode;
class cxmltree;

// The slots of page templates (1 to 12, 1021, 1022) and of page elements
// (1000 to 1020, 1023, 1024).
enum PageInfoSlot : int32 {
	kPageInfoActivated = 1,
	kPageInfoID = 2,
	kPageInfoName = 3,
	kPageInfoPageType = 4,
	kPageInfoBarrierType = 5,
	kPageInfoSuccessorID = 6,
	kPageInfoMasterpages = 7,
	kPageInfoAutoOposite = 8,
	kPageInfoAutoSuccessor = 9,
	kPageInfoOpositeID = 10,
	kPageInfoDocu = 11,
	kPageInfoDirection = 12,
	kPageElementID = 1000,
	kPageElementName = 1001,
	kPageElementSequence = 1002,
	kPageElementType = 1003,
	kPageElementLinkToNext = 1004,
	kPageElementVJ = 1005,
	kPageElementMinimumVJ = 1006,
	kPageElementStylesVJ = 1007,
	kPageElementMinimumVJEnabled = 1008,
	kPageElementStylesVJEnabled = 1009,
	kPageElementGridHasMoreObjects = 1010,
	kPageElementGridHasMoreFrames = 1011,
	kPageElementGridBuildDirection = 1012,
	kPageElementGridDistanceX = 1013,
	kPageElementGridDistanceY = 1014,
	kPageElementGridJustificationEnabled = 1015,
	kPageElementGridJustificationX = 1016,
	kPageElementGridJustificationY = 1017,
	kPageElementGridJustificationScriptID = 1018,
	kPageElementColorIndex = 1019,
	kPageElementBBOx = 1020,
	kPageInfoIDs = 1021,
	kPageInfoBkLayers = 1022,
	kPageElementUseInPlanning = 1023,
	kPageElementLimitedByMargins = 1024,
	kPageInfoSlotUndef = 65535
};

// What both records keep: the activation, the record id and the name, and
// the generic store, slots 1 to 10 of each of six value kinds (index 0 is
// slot 1) read by number through GetMore*Data. Copying a record copies all
// of these.
struct PageTemplateRecord {
	bool16 fActivated = 0;
	idtype fID;
	cstring fName;
	bool16 fBool[10] = {};
	int32 fInt[10] = {};
	idtype fIDs[10];
	cstring fString[10];
	PMRect_ fRect[10];
	PMReal fReal[10];

	// Slot i (1 to 10) of a kind; zero values for other indexes.
	bool16 GetMoreBoolData(int32 i) const;
	int32 GetMoreInt32Data(int32 i) const;
	idtype GetMoreIDData(int32 i) const;
	cstring GetMoreCStringData(int32 i) const;
	PMRect_ GetMoreRectData(int32 i) const;
	PMReal GetMoreRealData(int32 i) const;

	bool16 IsActivated() const { return fActivated; }
	void Activate(bool16 state) { fActivated = state; }
	idtype GetID() const { return fID; }
	idtype& GetID() { return fID; }
	void SetID(const idtype& id) { fID = id; }
	cstring GetName() const { return fName; }
	void SetName(const cstring& s) { fName = s; }
};

// A named field over one generic slot: GetName() and SetName(v) of
// slots[index].
#define PAGETEMPLATE_FIELD(Type, Name, slots, index) \
	Type Get##Name() const { return slots[index]; } \
	void Set##Name(const Type& v) { slots[index] = v; }

// One placement area of a page template.
class PageTemplatesTagData : public PageTemplateRecord {
public:
	UIDRef fFrameRef;

	PageTemplatesTagData() = default;
	explicit PageTemplatesTagData(const UIDRef& frameRef) : fFrameRef(frameRef) {}
	// A record of the given fields: the frame
	// reference has no database and the UID uid.
	PageTemplatesTagData(const UID& uid, const idtype& id, bool active, const cstring& name, int32 seq, int32 type,
		bool link2next, bool vj, const PMReal& minvj, const cstring& stylesvj, bool vjenabled, bool vjstylesenabled,
		bool moreobj, bool16 moreframes, int32 direction, const PMReal& mindistx, const PMReal& mindisty,
		bool justenabled, int32 justx, int32 justy, int32 justscript, int32 col, const PMRect_& bbox,
		bool16 useInPlanning, bool16 limitedByMargins);
	PageTemplatesTagData(const PageTemplatesTagData& org) { *this = org; }
	virtual ~PageTemplatesTagData() = default;
	// Copies the active flag, the ID, the name and the generic slots; the
	// target keeps its own frame reference.
	PageTemplatesTagData& operator=(const PageTemplatesTagData& org);

	// The thirty key=value pairs, each after one blank.
	virtual cstring WriteToString() const;
	// Sets the values of the keys it meets; stops at a key without "=" and
	// a value.
	virtual void ReadFromString(const cstring& str);
	// Adds nothing: -1.
	virtual ErrorCode AddToXMLNode(XMLNode* parent, const UIDRef& frameRef);
	// 0 and the value in its carrier for an element slot; -1 otherwise.
	virtual ErrorCode GetValue(PageInfoSlot slot, idtype& id, cstring& s, PMRect_& rc, PMReal& r) const;
	virtual void ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_& rc, const PMReal& r);
	virtual void ChangeValue(PageInfoSlot slot, PageTemplatesTagData* newdata);
	virtual void SetColorIndex(int32 st) { fInt[5] = st; }
	virtual int32 GetColorIndex() const { return fInt[5]; }
	virtual void SetBBox(const PMRect_& r) { fRect[0] = r; }
	virtual PMRect_ GetBBox() const { return fRect[0]; }
	// The stored box whatever the page.
	virtual PMRect_ GetBBox(const UIDRef&) const { return fRect[0]; }
	// The frame's text columns and gutter as children of parent (elementxml.cpp).
	virtual ErrorCode TextProperties(const UIDRef& frameRef, XMLNode* parent);
	// The frame's fill, wrap, opacity, blend mode, transformation, stroke,
	// gap, corner and line-end children of node.
	virtual ErrorCode FrameProperties(const UIDRef& itemRef, XMLNode* node);
	// The six colour children of one use of colour ("fill", "stroke", "gap");
	// always -1.
	virtual ErrorCode AddColorData(UIDRef frameRef, const cstring& what, XMLNode* node);

	// The named fields of the element slots (the table of pagetemplates.cpp
	// gives each its tag-string key and its PageInfoSlot).
	PAGETEMPLATE_FIELD(int32, Sequence, fInt, 0)
	PAGETEMPLATE_FIELD(int32, Type, fInt, 1)
	PAGETEMPLATE_FIELD(bool16, LinkToNext, fBool, 0)
	PAGETEMPLATE_FIELD(bool16, VerticalJustification, fBool, 1)
	PAGETEMPLATE_FIELD(PMReal, MinimumVJ, fReal, 0)
	PAGETEMPLATE_FIELD(cstring, StylesVJ, fString, 0)
	PAGETEMPLATE_FIELD(bool16, MinimumVJEnabled, fBool, 2)
	PAGETEMPLATE_FIELD(bool16, StylesVJEnabled, fBool, 3)
	PAGETEMPLATE_FIELD(bool16, HasMoreObjects, fBool, 4)
	PAGETEMPLATE_FIELD(bool16, HasMoreFrames, fBool, 5)
	PAGETEMPLATE_FIELD(int32, BuildDirection, fInt, 2)
	PAGETEMPLATE_FIELD(PMReal, MinDistanceX, fReal, 1)
	PAGETEMPLATE_FIELD(PMReal, MinDistanceY, fReal, 2)
	PAGETEMPLATE_FIELD(bool16, JustificationEnabled, fBool, 6)
	PAGETEMPLATE_FIELD(int32, JustificationX, fInt, 3)
	PAGETEMPLATE_FIELD(int32, JustificationY, fInt, 6)
	PAGETEMPLATE_FIELD(int32, JustificationScriptID, fInt, 4)
	PAGETEMPLATE_FIELD(bool16, UseInPlanning, fBool, 7)
	PAGETEMPLATE_FIELD(bool16, LimitedByMargins, fBool, 8)
	UID GetUID() const { return fFrameRef.fUID; }
	bool IsGridPlace() const { return GetType() == 0; }
	bool IsTextframe() const { return GetType() == 1; }
};

// The plain values of a page template besides its list record: they copy
// as they are, but a copy takes its owner from the original's record id.
struct PageTemplatePageFields {
	int32 ownerID_ = 0;
	cstring docName;
	int32 pageNum = 0;
	bool isNew = false;
	int32 bkType = -1;
	bool changed = false;
	cimage preview;
};

// A page template: an entry of the data pool's list, or the template
// information of one page.
class PageTemplatesPageData : public PageTemplateRecord, public PageTemplatePageFields {
public:
	class Elements : public typedlist<PageTemplatesTagData> {
	};

	XMLNode* elementsXML = nullptr;  // owned
	Elements elements;                // owned records, in sequence order

	PageTemplatesPageData() = default;
	// The data constructor of the page-template list: a non-empty elements
	// text is parsed into elementsXML.
	PageTemplatesPageData(const idtype& id, const cstring& name, const cstring& theDocName, int32 pagetype,
		const idtype& succID, const idtype& opoID, int thePageNum, int32 ownerID, int32 active, int32 barrier,
		const cstring& masterpages, const cstring& elementsStr);
	PageTemplatesPageData(const PageTemplatesPageData& org) { *this = org; }
	virtual ~PageTemplatesPageData();
	PageTemplatesPageData& operator=(const PageTemplatesPageData& org);

	// As the assignment; the elements only with includingElements (else the
	// list is emptied). A null org changes nothing.
	virtual void CopyFrom(PageTemplatesPageData* org, bool includingElements);
	virtual cstring WriteToString() const;
	virtual void ReadFromString(const cstring& str);
	// As ReadFromString(rec.WriteToString()), without the text, where both
	// records are of this class and each text of rec reads back as it is
	// written; false (nothing changed) otherwise.
	bool TakeWrittenValues(const PageTemplatesPageData& rec);
	// Adds a "pagetemplate" node describing the page pageRef; -1 for a null
	// parent or page.
	virtual ErrorCode AddToXMLNode(XMLNode* parent, const UIDRef& pageRef, const idtype& ownerID);
	// 0 and the value in its carrier for a page slot 1 to 12; -1 otherwise.
	virtual ErrorCode GetValue(PageInfoSlot slot, idtype& id, cstring& s, PMRect_& rc, PMReal& r) const;
	// Sets a page slot 1 to 12; the ID slot takes the list record's values.
	virtual void ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_& rc, const PMReal& r);
	virtual void ChangeValue(PageInfoSlot slot, int32 v);
	virtual void ChangeValue(PageInfoSlot slot, const idtype& v);
	virtual void ChangeValue(PageInfoSlot slot, const cstring& v);
	virtual void ChangeValue(PageInfoSlot slot, const PMRect_& v);
	virtual void ChangeValue(PageInfoSlot slot, const PMReal& v);
	virtual void GetBkLayers(StringList& layers) const;
	virtual void SetBkLayers(StringList& layers);
	// The preview image from the data pool (through the hooks).
	virtual void LoadPreview(datapool pool);
	// The name (or "Untitled"), with ", ID %d" when withID or unnamed.
	virtual cstring GetLabel(bool withID) const;
	// The number of "template" nodes of the element source.
	virtual int32 CountElements();
	// (Re)loads the element records in sequence order; always false.
	virtual bool LoadElements();
	// The loaded element with that sequence number (loading an empty list
	// first); null for none.
	virtual PageTemplatesTagData* GetElementBySequ(int32 seq);
	// The loaded element at 0-based position idx; null outside the list.
	virtual PageTemplatesTagData* GetElementByIndex(int32 idx);
	// One field (a path of names joined by dots) of the element with that
	// sequence number, as text; the last matching row wins.
	virtual bool GetElementInfoBySequ(int32 seq, const cstring& attr, cstring& value);
	// One field of the element at position idx in document order.
	virtual bool GetElementInfoByIndex(int32 idx, const cstring& attr, cstring& value);

	// The named fields of the page slots; the two ids also as references.
	PAGETEMPLATE_FIELD(int32, PageType, fInt, 0)
	PAGETEMPLATE_FIELD(int32, BarrierType, fInt, 1)
	PAGETEMPLATE_FIELD(int32, Direction, fInt, 3)
	PAGETEMPLATE_FIELD(idtype, SuccessorID, fIDs, 0)
	PAGETEMPLATE_FIELD(idtype, OpositeID, fIDs, 1)
	PAGETEMPLATE_FIELD(cstring, Masterpages, fString, 1)
	PAGETEMPLATE_FIELD(cstring, Docu, fString, 2)
	PAGETEMPLATE_FIELD(bool16, AutoOposite, fBool, 0)
	PAGETEMPLATE_FIELD(bool16, AutoSuccessor, fBool, 1)
	idtype& GetSuccessorID() { return fIDs[0]; }
	idtype& GetOpositeID() { return fIDs[1]; }

private:
	// Sequence number -> first loaded element with it.
	std::unordered_map<int32, PageTemplatesTagData*> fBySequ;
	void clear_elements();
	void copy_generic(const PageTemplatesPageData& org);
	// The engine the element statements run on (tree; null without a
	// source): over elementsXML; or over this template's own "pagetemplate"
	// node of the data folder's "pagetemplates.xml" (scoped; file keeps the
	// file's engine, whose tree it is); or, when the file has no single node
	// of the template's id, over the file itself.
	struct element_engine {
		std::unique_ptr<cxmltree> file;
		std::unique_ptr<cxmltree> own;
		cxmltree* tree = nullptr;
		bool scoped = false;
	};
	element_engine element_source() const;
	// The statement tail that selects this template's "template" nodes.
	cstring element_nodes(const element_engine& source) const;
	// One field of the element with the sequence number *seq (the last
	// match), or without seq of the element at position idx.
	bool element_info(const int32* seq, int32 idx, const cstring& attr, cstring& value);
};

#undef PAGETEMPLATE_FIELD

// The 1-based number of a page in its document; -1 for anything else.
int32 GetPageNum(const UIDRef& pageRef);

// The frame's opacity property (IID_IFRAMEOPACITY) and blend mode
// (IID_IBLENDMODE); -1 for a null reference or a frame without it.
PMReal get_opacity(const UIDRef& frameRef);
int32 get_blendmode(const UIDRef& frameRef);

// Adds the default child dName (text value) to every node named pName that
// has children but no child dName.
void insert_dummies(XMLNode* p, const cstring& pName, const cstring& dName, const cstring& value);

// The page-template information of one page.
class IPageTemplatesPageInfos : public cdocobject {
public:
	cdocobject* fParent = nullptr;  // the page; not owned
	explicit IPageTemplatesPageInfos(cdocobject* parent)
		: cdocobject(UIDRef::gNull, IID_IPAGETEMPLATESMODELPAGEINFOS, false), fParent(parent)
	{
	}
	cdocobject* get_parent() const override { return fParent; }
	virtual PageTemplatesPageData* GetData() = 0;
};

// The record of a page is shared between the pages that hold the same
// values (a build gives every page of a template the same id, activation
// and background layers): the page points at an immutable block and copies
// it only when one of its own values changes; after a change it takes an
// equal block another page holds when there is one. Every getter answers
// from the block the page points at.
class PageTemplatesPageInfos : public IPageTemplatesPageInfos {
public:
	explicit PageTemplatesPageInfos(cdocobject* boss);
	// The page's values, read only (the block may be shared).
	const PageTemplatesPageData& data() const { return *fData; }
	// The page's own record, for changing it directly: the page stops
	// sharing its block for good (the caller may keep the pointer).
	PageTemplatesPageData* GetData() override;
	void CopyFrom(IPageTemplatesPageInfos* org, bool includingElements)
	{
		if (org)
			CopyFrom(org->GetData(), includingElements);
	}
	void CopyFrom(PageTemplatesPageData* org, bool includingElements);
	cstring WriteToString() const { return fData->WriteToString(); }
	void ReadFromString(const cstring& str, bool);
	// The node of the record for the page this object belongs to.
	ErrorCode AddToXMLNode(XMLNode* parent, const idtype& ownerID)
	{
		return fData->AddToXMLNode(parent, fParent ? fParent->get_uidref() : UIDRef::gNull, ownerID);
	}
	void ChangeValue(PageInfoSlot slot, const idtype& id, const cstring& s, const PMRect_& rc, const PMReal& r);
	ErrorCode GetValue(PageInfoSlot slot, idtype& id, cstring& s, PMRect_& rc, PMReal& r) const
	{
		return fData->GetValue(slot, id, s, rc, r);
	}
	void GetBkLayers(StringList& layers) const { fData->GetBkLayers(layers); }
	void SetBkLayers(StringList& layers);
	// Whether both pages point at the same block.
	bool shares_with(const PageTemplatesPageInfos& other) const { return fData == other.fData; }

private:
	// Never changed while another page points at it; mutable only through
	// writable().
	std::shared_ptr<PageTemplatesPageData> fData;
	// Set by GetData(): the block is this page's alone from then on.
	bool fPrivate = false;
	// The block to change: fData itself when no other page holds it, else a
	// copy of it that fData then points at.
	PageTemplatesPageData& writable();
	// After a change: an equal block of another page replaces fData.
	void share();
};

// Page slots of pages, by page reference or by document and page number
// (from 1). kPageInfoIDs is read and written as kPageInfoID.
class IPageTemplatesModelServiceUtils {
public:
	// The page-info object's GetValue; -1 for a reference that names no page.
	static ErrorCode get_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, idtype& id, cstring& s, PMRect_& rect,
		PMReal& real);
	// 0 after the page-info object's ChangeValue; -1 for no page.
	static ErrorCode set_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, const idtype& id, const cstring& s,
		const PMRect_& rect, const PMReal& real);
	static ErrorCode get_pageinfo(const UIDRef& docRef, int32 pageNum, PageInfoSlot slot, idtype& id, cstring& s,
		PMRect_& rect, PMReal& real);
	static ErrorCode set_pageinfo(const UIDRef& docRef, int32 pageNum, PageInfoSlot slot, const idtype& id,
		const cstring& s, const PMRect_& rect, const PMReal& real);
	// kPageInfoBkLayers only: the background layer names; -1 otherwise.
	static ErrorCode get_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, StringList& list);
	static ErrorCode set_pageinfo(const UIDRef& pageRef, PageInfoSlot slot, StringList& list);

	// The element display of a document: state -1 toggles it, any other
	// state is stored; a reference that names no document changes nothing.
	// Always 0; boldThis has no effect.
	static ErrorCode show_elements(const UIDRef& docRef, int state, int32 boldThis);
	static bool elements_shown(const UIDRef& docRef);

	// Operations of the interactive plug-ins: fixed answers, nothing read or
	// stored.
	static bool get_is_pagetemplate(const UIDRef&) { return false; }
	static bool get_elements_shown(const UIDRef&) { return false; }
	static bool get_is_from_pool(const UIDRef&) { return false; }
	static bool get_do_save_template(const UIDRef&) { return false; }
	static bool pageinfo_activated(const UIDRef&) { return false; }
	static ErrorCode set_is_pagetemplate(const UIDRef&, int32) { return 0; }
	static ErrorCode set_elements_shown(const UIDRef&, int32) { return 0; }
	static ErrorCode set_is_from_pool(const UIDRef&, int32) { return 0; }
	static ErrorCode set_do_save_template(const UIDRef&, int32) { return 0; }
	static ErrorCode activate_pageinfo(const UIDRef&, bool) { return 0; }
	static ErrorCode insert_tag(const UIDRef&) { return 0; }
	static ErrorCode hide_tag(const UIDRef&) { return 0; }
	static void repaint(const UIDRef&) {}
	static void clean_frames(UIDList&) {}
};

namespace pagetemplates {

struct hooks {
	// The list record of the id (the first one for 0 or less, the blank
	// safety record when none). Empty: null (a page's ID slot then changes
	// only the ID).
	PageTemplatesPageData* (*find)(long id) = nullptr;
	// A new statement tree over the current data pool's "pagetemplates.xml".
	// Empty: null (no elements from the file).
	cxmltree* (*open_file)() = nullptr;
	// The preview of a template id from pool. Empty: unchanged.
	void (*load_preview)(datapool pool, int32 id, cimage& preview) = nullptr;
	// Script access to the list (the page::templates rows): a property of a
	// template as text, the element count, a field of an element by
	// sequence number or position. Empty: false or 0.
	bool (*get_page_info)(long id, const cstring& attr, cstring& value) = nullptr;
	int32 (*count_page_elements)(long id) = nullptr;
	bool (*get_element_info_by_sequ)(long id, long sequ, const cstring& attr, cstring& value) = nullptr;
	bool (*get_element_info_by_index)(long id, long index, const cstring& attr, cstring& value) = nullptr;
	// The page-item list of the data pool (the datapool rows): the six ids
	// of a page item's group of variants (0, or -1 for an unknown id) and
	// a page item's name. Empty: -1 and "".
	ErrorCode (*smart_group)(long pid, long* ids) = nullptr;
	cstring (*pageitem_name)(long id) = nullptr;
};

void set_hooks(const hooks& h);
const hooks& get_hooks();

// The sequence number of the element of template pageTemplateID in which
// the point (x, y) of the page lies (its box grown by 1 point on every
// side), 0 for none. The elements are tried by sequence number from 1 up to
// the first missing one; without queryNearest the first match counts, with
// it the match whose left-top corner is nearest to the point. The page
// reference is not used: element boxes are the same on every page.
long find_element_sequence(long pageTemplateID, double x, double y, const UIDRef& pageRef, bool queryNearest);

}  // namespace pagetemplates
