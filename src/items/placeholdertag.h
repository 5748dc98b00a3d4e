#pragma once
// The placeholder tag: the record of placeholder attributes that every frame
// owns (passing itself as parent) and that a placeholder run of a story holds
// (through its ctag, without parent). It binds the frame or range to a
// placeholder definition and a data record, names the placeholder's actions,
// and keeps the build, layout-rule, grouping, repetition, page-break and
// geometry memory of the product builder, the story walkers and the layout
// rules.
//
// Documents store a frame's tag as one line of key=value pairs
// (WriteToString / ReadFromString, placeholdertag_string.cpp). The
// reorganization data, the Vomra groups, the watch flags derived from the
// layout rules, the comparisons and the unique ids live in
// placeholdertag_reorg.cpp; the values by slot number and the tag macros in a
// file of their own.
//
// What the tag needs of higher layers (a frame's bounding box, the current
// data pool, the tag a story holds at a position) is handed down at start-up
// through items::hooks (items/itemhooks.h); without them the tag works alone
// (box (0, 0, 0, 0), no data pool, only the tag itself changes).
//
// Ownership: the tag owns its texts, record ids and children list; it never
// owns its parent. Tags are unregistered document objects (null reference).
// Failure: no operation reports an error.
// Threads: main thread only; the unique-id state is unguarded.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "base/accessors.h"
#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "base/optionaltext.h"
#include "base/typedlists.h"
#include "document/cdocobject.h"
#include "sdk/pmmatrix.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/pmstring.h"

class statement;
class IDataLinkDataTagTextAttr;

// The attributes of the tag that are read and written as they are, one row
// each: the value type, the name of the Get/Set pair and where the value
// lives. VOMRA_TAG_FIELDS live in the tag itself; VOMRA_TAG_EXTRAS in its
// block of rarely set attributes (DataLinkDataTagTextAttr::tag_extras), made
// only when one of them gets a value other than its default, so a tag
// without them reads the defaults (empty texts, zero points and boxes).
#define VOMRA_TAG_FIELDS(X) \
	X(int32, PlaceholderID, numbers[kPlaceHolderID]) \
	X(int32, ClassID, numbers[kClassID]) \
	X(int32, SelectID, numbers[kSelect]) \
	X(int32, SyncID, numbers[kSync]) \
	X(int32, LovID, numbers[kLov]) \
	X(int32, StoreID, numbers[kUpdate]) \
	X(int32, RelatedToID, numbers[kRelatedTo]) \
	X(int32, ColorID, numbers[kColor]) \
	X(int32, SyncStateInvisible, numbers[kSyncStateInvisible]) \
	X(int32, LoadConstraint, numbers[kLoadConstraint]) \
	X(int32, Format, numbers[kFormat]) \
	X(int32, OldVomraGroup, fReservedID2.l1) \
	X(int32, OldVomraParentGroup, fReservedID2.l2) \
	X(int32, OldVomraGroupUID, fReservedID2.l3) \
	X(PMString, Name, name) \
	X(PMPoint, FrameSize, fSize) \
	X(hover_leantype, Lefthanded, fLefthanded) \
	X(int32, MyID, fMyID) \
	X(int32, GridID, fGridID) \
	X(int32, GridElementID, fGridElementID) \
	X(int32, PreRuleID, fPreRuleID) \
	X(int32, PostRuleID, fPostRuleID) \
	X(int32, PostScriptID, fPostScriptID) \
	X(int32, SequenceNr, fSequenceNr) \
	X(int32, ShowSequenceNr, fShowSequenceNr) \
	X(int32, TextflowType, fTextflowType) \
	X(int32, BuildUsage, fBuildUsage) \
	X(int32, TextflowUsage, fTextflowUsage) \
	X(int32, AdaptSequ, fAdaptSequ) \
	X(int32, PageitemID, fPageitemID) \
	X(int32, PrevPage, fPrevPage) \
	X(int32, NextPage, fNextPage) \
	X(int32, OldLayer, fOldLayer) \
	X(int32, OldLock, fOldLock) \
	X(idtype, BuildByID, fBuildByID) \
	X(int32, Chapter, fChapter) \
	X(int32, ChapterRule, fChapterRule) \
	X(int32, IsContinue, fIsContinue) \
	X(PMReal, HeightFromTemplate, fHeightFromTemplate) \
	X(int32, StaticLink, fStaticLink) \
	X(int32, RepetitionParent, fRepetitionParent) \
	X(int32, OriginalTemplate, fOriginalTemplate)

// Parts of three reserved ids (DataLinkDataTagTextAttr::tag_reserved):
// the value type, the name of the Get/Set pair, the id and its part.
#define VOMRA_TAG_RESERVED(X) \
	X(int32, ObjectNameID, fReservedID1, l2) \
	X(int32, IsContinueAdornment, fReservedID1, l1) \
	X(int32, OrgPageitemID, fReservedID3, l3) \
	X(int32, WatchGeometry, fReservedID4, l1) \
	X(int32, TempID, fReservedID4, l2) \
	X(int32, ParentGroupID, fReservedID4, l3)
#define VOMRA_TAG_DECLARE_RESERVED(T, N, I, P) VOMRA_ACCESSOR_DECLARE(T, N, I)
#define VOMRA_TAG_DEFINE_RESERVED(T, N, I, P)               \
	T Get##N() const final { return reserved().I.P; } \
	void Set##N(accessor_arg<T> v) final { set_reserved(&tag_reserved::I, &idtype::P, v); }

#define VOMRA_TAG_EXTRAS(X) \
	X(PMString, PreRuleParams, fPreRuleParams) \
	X(PMString, PostRuleParams, fPostRuleParams) \
	X(PMString, AdParams, fAdParams) \
	X(PMString, Infos1, fInfo1) \
	X(PMString, Infos2, fInfo2) \
	X(PMString, AdaptGroup, fAdaptGroup) \
	X(cstring, FunctionVariables, fFunctionVariables) \
	X(cstring, ValueHashes, fValueHashes) \
	X(PMPoint, GroupRectLT, fGroupRectLT) \
	X(PMPoint, GroupRectLB, fGroupRectLB) \
	X(PMPoint, GroupRectRB, fGroupRectRB) \
	X(PMPoint, GroupRectRT, fGroupRectRT) \
	X(PMRect_, OriginBBox, fOriginBBox) \
	X(cstring, Prefix, fPrefix) \
	X(cstring, Postfix, fPostfix) \
	X(cstring, PrefixIfEmpty, fPrefixIfEmpty) \
	X(cstring, PostfixIfEmpty, fPostfixIfEmpty) \
	X(cstring, LastPPPStart, fLastPPPStart) \
	X(cstring, LastPPPEnd, fLastPPPEnd)

// The setter of a rarely set attribute makes the block only for a value
// other than the default.
#define VOMRA_TAG_DEFINE_EXTRA(T, N, M)                \
	T Get##N() const final { return extras().M; } \
	void Set##N(accessor_arg<T> v) final { set_extra(&tag_extras::M, v); }

class IDataLinkDataTagTextAttr : public cdocobject {
public:
	enum tagtype { kPlaceholder = 0, kTable = -2000, kHover = -2001, kMerger = -2002 };
	enum hover_leantype {
		kLeftHanded = 0,
		kRightHanded = 1,
		kInnerMarginRagged = 2,
		kInnerMargin = 3,
		kOuterMarginRagged = 4,
		kOuterMargin = 5
	};
	enum tag_value_type {
		kSelect = 0,
		kUpdate = 1,
		kLov = 2,
		kSync = 3,
		kRecordID = 4,
		kPlaceHolderID = 5,
		kColor = 6,
		kFormat = 7,
		kRelatedTo = 8,
		kClassID = 9,
		kRecordID2 = 10,
		kRecordID3 = 11,
		kSyncStateInvisible = 12,
		kLoadConstraint = 13
	};
	// The number of value slots (the last one has no name).
	static constexpr int kNumberCount = 15;
	typedef int attr_data_type[kNumberCount];

	// The owning document object (a frame) or null; not owned.
	cdocobject* fParent = nullptr;

	explicit IDataLinkDataTagTextAttr(cdocobject* parent)
		: cdocobject(UIDRef::gNull, IID_IDataLinkDATATAGTEXTATTR, false), fParent(parent)
	{
	}
	~IDataLinkDataTagTextAttr() override = default;

	cdocobject* get_parent() const override { return fParent; }

	virtual tagtype GetType() const = 0;
	virtual void CopyFrom(const IDataLinkDataTagTextAttr* org) = 0;
	// Registers the tag's values as translations of stmt; null does nothing.
	virtual void AddTrans(statement* stmt) const = 0;
	// Replaces the tag macros ("<Placeholder>", "<Name>" ...) in tmp.
	virtual void ReplaceValues(cstring& tmp) const = 0;

	virtual int32 GetState() const = 0;
	// Text form: the story's own tag at start follows.
	virtual void SetState(int32 st, const UIDRef& iTextModel, int32 start, int32 ilen, bool changeModified) = 0;
	// Frame form.
	virtual void SetState(int32 st, const UIDRef& ref, bool changeModified) = 0;

	virtual idtype GetID() const = 0;
	// The attributes read and written as they are (the tables above).
	VOMRA_TAG_FIELDS(VOMRA_ACCESSOR_DECLARE)
	VOMRA_TAG_RESERVED(VOMRA_TAG_DECLARE_RESERVED)
	VOMRA_TAG_EXTRAS(VOMRA_ACCESSOR_DECLARE)
	// Whether any of Prefix, Postfix, PrefixIfEmpty and PostfixIfEmpty is
	// set, asked without copying them.
	virtual bool has_outside_texts() const = 0;
	VOMRA_ACCESSOR_DECLARE(cstring, ImageInfos, fImageInfos)
	VOMRA_ACCESSOR_DECLARE(cstring, SmartItemInfos, fSmartItemInfos)
	virtual idlist& GetChildren() = 0;
	virtual bool IsLinked() const = 0;
	virtual void SetID(const idtype& id) = 0;
	// The attribute of slot (see the slot table); r is used by the held
	// frame slot only.
	virtual void ChangeValue(int slot, long value, const cstring& svalue, const PMRect_& r) = 0;
	virtual void GetValue(int slot, long& value, cstring& svalue) const = 0;
	// Copies the value slots into dest.
	virtual void CopyData(attr_data_type dest) const = 0;
	virtual PMString& GetTable() = 0;
	virtual void SetTable(const PMString& ws) = 0;
	virtual bool IsValid() const = 0;
	virtual cstring GetTitle() const = 0;
	virtual cstring GetTagStart() const = 0;
	virtual cstring GetTagStop() const = 0;
	virtual cstring WriteToString() = 0;
	virtual void ReadFromString(const cstring& str, bool textPlaceholder) = 0;
	virtual UID GetUID() const = 0;
	virtual void SetUID(UID uid) = 0;
	virtual UID GetControlUID() const = 0;
	virtual int32 GetLineBasement() const = 0;
	virtual void SetLineBasement(int32 b) = 0;
	virtual void HoldFramePos(const PMPoint& pm) = 0;
	virtual bool JumpingFrame(const PMPoint& pm) const = 0;
	virtual UID GetHoverBackchainUID() const = 0;
	virtual void SetHoverBackchainUID(UID u, bool doSet) = 0;
	// fTagID := now as local seconds since 1970.
	virtual void SetTagID() = 0;
	virtual SInt64& GetTagID() = 0;
	virtual datetime GetCreated() const = 0;
	virtual void SetCreated(const datetime& dt) = 0;
	virtual datetime GetModified() const = 0;
	virtual void SetModified(const datetime& dt) = 0;
	virtual int32 GetGroupID() const = 0;
	virtual void SetGroupID(long id, bool doHide) = 0;
	virtual int32 IsInternal() const = 0;
	virtual void SetIsInternal(int32 v) = 0;
	virtual void AppendGroupMember(long id) = 0;
	virtual void RemoveGroupMember(long id) = 0;
	virtual void RemoveAllGroupMembers() = 0;
	virtual cstring GetGroupMembers() const = 0;
	virtual bool IsGroupParent() const = 0;
	virtual bool IsMemberOf(long groupID) const = 0;
	virtual bool IsDirectMemberOf(long groupID) const = 0;
	// The head and its existing members: a new list the caller deletes; null
	// when the tag heads no group.
	virtual LongintList* GetGroupMemberList(bool unused) const = 0;
	virtual cstring GetLayoutRules() const = 0;
	virtual void SetLayoutRules(const cstring& rules) = 0;
	virtual void HoldFrame() = 0;
	virtual PMRect_ GetOldFrame() const = 0;
	virtual void HoldFrame2() = 0;
	virtual PMRect_ GetOldFrame2() const = 0;
	virtual void HoldFrame3() = 0;
	virtual PMRect_ GetOldFrame3() const = 0;
	virtual void HoldMatrix() = 0;
	virtual PMMatrix GetOldMatrix() const = 0;
	virtual void HoldMembers() = 0;
	virtual void HoldGroupID() = 0;
	virtual cstring GetHoldMembers() const = 0;
	virtual int32 GetHoldGroupID() const = 0;
	virtual void ResetHoldMembers(bool takeOld) = 0;
	virtual void ResetHoldGroupID(bool takeOld) = 0;
	virtual void GetPageBreakData(int32& ID, int32& templateID, int32& pagetype, cstring& bklayer) const = 0;
	virtual void SetPageBreakData(int32 ID, int32 templateID, int32 pagetype, const cstring& bklayer) = 0;
	virtual void DefineUniqueID() = 0;
	virtual void SetUniqueID(const cstring& v) = 0;
	virtual cstring GetUniqueID() const = 0;
	virtual void DefineUniqueTmpID() = 0;
	virtual void SetUniqueTmpID(const cstring& v) = 0;
	virtual cstring GetUniqueTmpID() const = 0;
	virtual cstring GetReorganizationData() = 0;
	virtual void SetReorganizationData(const cstring& str) = 0;

	// Comparisons of two tags; either may be null.
	// Placeholder id, record id or name differ (or exactly one is present).
	static bool tag_changed(const IDataLinkDataTagTextAttr* t1, const IDataLinkDataTagTextAttr* t2);
	// Placeholder id and record id equal (or both absent).
	static bool tag_equal(const IDataLinkDataTagTextAttr* t1, const IDataLinkDataTagTextAttr* t2);
	// Placeholder id equal (or both absent).
	static bool placeholder_equal(const IDataLinkDataTagTextAttr* t1, const IDataLinkDataTagTextAttr* t2);
};

class DataLinkDataTagTextAttr : public IDataLinkDataTagTextAttr {
public:
	// boss: the owning frame, or null for the tag of a text range.
	explicit DataLinkDataTagTextAttr(cdocobject* boss);
	~DataLinkDataTagTextAttr() override;

	tagtype GetType() const override;
	void CopyFrom(const IDataLinkDataTagTextAttr* org) override;
	void AddTrans(statement* stmt) const override;
	void ReplaceValues(cstring& tmp) const override;

	int32 GetState() const override { return state; }
	void SetState(int32 st, const UIDRef& iTextModel, int32 start, int32 ilen, bool changeModified) override;
	void SetState(int32 st, const UIDRef& ref, bool changeModified) override;

	idtype GetID() const override;
	VOMRA_TAG_FIELDS(VOMRA_ACCESSOR_DEFINE)
	VOMRA_TAG_RESERVED(VOMRA_TAG_DEFINE_RESERVED)
	VOMRA_TAG_EXTRAS(VOMRA_TAG_DEFINE_EXTRA)
	bool has_outside_texts() const override
	{
		if (!fExtras)
			return false;
		const tag_extras& e = *fExtras;
		return !e.fPrefix.empty() || !e.fPostfix.empty() || !e.fPrefixIfEmpty.empty() || !e.fPostfixIfEmpty.empty();
	}
	cstring GetImageInfos() const override { return optional_text(fImageInfos); }
	void SetImageInfos(const cstring& v) override { set_optional_text(fImageInfos, v); }
	cstring GetSmartItemInfos() const override { return optional_text(fSmartItemInfos); }
	void SetSmartItemInfos(const cstring& v) override { set_optional_text(fSmartItemInfos, v); }
	idlist& GetChildren() override { return children; }
	bool IsLinked() const override { return numbers[kRecordID] > 0; }
	void SetID(const idtype& id) override;
	void ChangeValue(int slot, long value, const cstring& svalue, const PMRect_& r) override;
	void GetValue(int slot, long& value, cstring& svalue) const override;
	void CopyData(attr_data_type dest) const override;
	PMString& GetTable() override { return fTable; }
	void SetTable(const PMString& ws) override;
	bool IsValid() const override;
	cstring GetTitle() const override;
	cstring GetTagStart() const override { return "<"; }
	cstring GetTagStop() const override { return ">"; }
	cstring WriteToString() override;
	void ReadFromString(const cstring& str, bool textPlaceholder) override;
	UID GetUID() const override { return fUID; }
	void SetUID(UID uid) override;
	UID GetControlUID() const override { return fControlUID; }
	int32 GetLineBasement() const override { return fLineBasement; }
	void SetLineBasement(int32 b) override;
	void HoldFramePos(const PMPoint& pm) override;
	bool JumpingFrame(const PMPoint& pm) const override;
	UID GetHoverBackchainUID() const override { return fHoverBackchain; }
	void SetHoverBackchainUID(UID u, bool doSet) override
	{
		if (doSet)
			fHoverBackchain = u;
	}
	void SetTagID() override;
	SInt64& GetTagID() override { return fTagID; }
	datetime GetCreated() const override;
	void SetCreated(const datetime& dt) override;
	datetime GetModified() const override;
	void SetModified(const datetime& dt) override;
	int32 GetGroupID() const override { return fGroupID; }
	void SetGroupID(long id, bool doHide) override;
	int32 IsInternal() const override { return fInternal; }
	void SetIsInternal(int32 v) override { fInternal = v; }
	void AppendGroupMember(long id) override;
	void RemoveGroupMember(long id) override;
	void RemoveAllGroupMembers() override { fGroupMembers.clear(); }
	cstring GetGroupMembers() const override { return fGroupMembers; }
	bool IsGroupParent() const override;
	bool IsMemberOf(long groupID) const override;
	bool IsDirectMemberOf(long groupID) const override;
	LongintList* GetGroupMemberList(bool unused) const override;
	cstring GetLayoutRules() const override { return reserved().fReservedID4.s1; }
	void SetLayoutRules(const cstring& rules) override;
	void HoldFrame() override;
	PMRect_ GetOldFrame() const override;
	void HoldFrame2() override;
	PMRect_ GetOldFrame2() const override { return extras().fOldFrame2; }
	void HoldFrame3() override;
	PMRect_ GetOldFrame3() const override { return fOldFrame3 ? *fOldFrame3 : PMRect_(0, 0, 0, 0); }
	void HoldMatrix() override;
	PMMatrix GetOldMatrix() const override { return PMMatrix(); }
	void HoldMembers() override;
	void HoldGroupID() override;
	cstring GetHoldMembers() const override { return extras().fOldMembers; }
	int32 GetHoldGroupID() const override { return fOldGroupID; }
	void ResetHoldMembers(bool takeOld) override;
	void ResetHoldGroupID(bool takeOld) override;
	void GetPageBreakData(int32& ID, int32& templateID, int32& pagetype, cstring& bklayer) const override;
	void SetPageBreakData(int32 ID, int32 templateID, int32 pagetype, const cstring& bklayer) override;
	void DefineUniqueID() override;
	void SetUniqueID(const cstring& v) override;
	cstring GetUniqueID() const override { return fReservedID2.s1; }
	void DefineUniqueTmpID() override;
	void SetUniqueTmpID(const cstring& v) override;
	cstring GetUniqueTmpID() const override { return extras().fUniqueTmpID; }
	cstring GetReorganizationData() override;
	void SetReorganizationData(const cstring& str) override;

	// Resets one group of attributes (1 to 9), or all of them for 0.
	void Init(int32 onlyThis);
	// Slots above 14 are ignored by the setter and read 0.
	void SetNumber(int32 type, int32 v);
	int32 GetNumber(int32 type) const;
	// The owning object's reference; the null reference without owner.
	UIDRef GetMyUIDRef() const;


	// The rarely set attributes: texts of rules, infos, prefixes and
	// postfixes, held geometry and members, the hover position history.
	// Equal to tag_extras() means "not set".
	struct tag_extras {
		tag_extras();
		bool operator==(const tag_extras&) const = default;

		PMPoint fLastPos[6];
		PMString fPreRuleParams;
		PMString fPostRuleParams;
		PMString fAdParams;
		PMString fInfo1;
		PMString fInfo2;
		cstring fFunctionVariables;
		cstring fValueHashes;
		cstring fAdaptGroup;
		cstring fUniqueTmpID;
		PMPoint fGroupRectLT, fGroupRectLB, fGroupRectRB, fGroupRectRT;
		PMRect_ fOldFrame2;
		cstring fOldMembers;
		cstring fPageBreakBkLayer;
		PMRect_ fOriginBBox;
		cstring fPrefix, fPostfix, fPrefixIfEmpty, fPostfixIfEmpty;
		cstring fLastPPPStart, fLastPPPEnd;
	};
	// The block of rarely set attributes, or the defaults without one.
	const tag_extras& extras() const { return fExtras ? *fExtras : no_extras(); }
	// Sets one of them; a default value makes no block.
	template <typename M, typename V>
	void set_extra(M tag_extras::*field, const V& v)
	{
		if (!fExtras) {
			if (no_extras().*field == v)
				return;
			fExtras = std::make_unique<tag_extras>();
		}
		(*fExtras).*field = v;
	}
	// Sets all of them (no block when e holds only defaults).
	void set_extras(const tag_extras& e);
	// Whether the block is made.
	bool has_extras() const { return fExtras != nullptr; }
	// The defaults (inline: every read of a tag without a block asks).
	[[gnu::always_inline]] static const tag_extras& no_extras()
	{
		static const tag_extras none;
		return none;
	}

	// Reserved ids 1, 3 and 4 (the second, which holds the unique id every
	// copy gets, is a member of its own): each of their integer and text
	// parts is an attribute of its own (the accessor tables); the text of
	// fReservedID3 is only the reorganization data as read last
	// (reorganization_text() gives the current one). Kept in a block made on
	// the first part set to a value other than 0 or the empty text; without
	// one every part reads so.
	struct tag_reserved {
		idtype fReservedID1;
		idtype fReservedID3;
		idtype fReservedID4;
	};
	const tag_reserved& reserved() const { return fReserved ? *fReserved : no_reserved(); }
	// Sets one part of one reserved id; 0 or the empty text makes no block,
	// and lets the block go once every part is so again.
	template <typename P, typename V>
	void set_reserved(idtype tag_reserved::*id, P idtype::*part, const V& v)
	{
		const bool none = no_reserved().*id.*part == v;
		if (!fReserved) {
			if (none)
				return;
			fReserved = std::make_unique<tag_reserved>();
		}
		(*fReserved).*id.*part = v;
		if (none && reserved_unset())
			fReserved.reset();
	}
	// Whether every part of the block is 0 or the empty text.
	bool reserved_unset() const;
	// Every part of every reserved id back to 0 and the empty text.
	void clear_reserved()
	{
		fReserved.reset();
		fReservedID2 = idtype(0, 0, 0, cstring());
	}
	// Whether the block of reserved ids 1, 3 and 4 is made.
	bool has_reserved() const { return fReserved != nullptr; }
	[[gnu::always_inline]] static const tag_reserved& no_reserved()
	{
		static const tag_reserved none;
		return none;
	}

	// The text form of the reorganization data (see placeholdertag_reorg.cpp):
	// made from the attributes when asked for.
	cstring reorganization_text() const;
	// Sets the attributes the reorganization data text carries: the build-by
	// id starts from (0, 0, 0, ""), the others keep their values where the
	// text ends early or a value is not of its kind.
	void read_reorganization(const cstring& text);
	// Sets them as reading the text of org's gives them (read_reorganization
	// of org.reorganization_text()), directly where every value of org comes
	// back from its text as it is.
	void copy_reorganization(const DataLinkDataTagTextAttr& org);

	// --- attributes, in the order of their meaning ---
	PMString name;
	SInt64 fTagID = 0;
	attr_data_type numbers = {};
	int state = 1;
	PMPoint fSize;
	PMString fTable;
	idlist children;
	UID fUID = kInvalidUID;
	UID fControlUID = kInvalidUID;
	hover_leantype fLefthanded = kLeftHanded;
	int fLineBasement = 2;
	UID fHoverBackchain = kInvalidUID;
	int fMyID = 0;
	int fCreated_Lo = 0, fCreated_Hi = 0;
	int fModified_Lo = 0, fModified_Hi = 0;
	int fGridID = 0;
	int fGridElementID = 0;
	int fGroupID = 0;
	int fPreRuleID = 0;
	int fPostRuleID = 0;
	PMString fStringID;
	int fPostScriptID = 0;
	int fSequenceNr = 0;
	int fShowSequenceNr = 0;
	int fInternal = 0;
	int fTextflowType = 0;
	int fBuildUsage = 0;
	int fTextflowUsage = 0;
	int fAdaptSequ = 0;
	int fPageitemID = 0;
	// Reserved id 2: the old Vomra group numbers and the unique id.
	idtype fReservedID2;
	UInt32 fTmpID = 0;
	cstring fGroupMembers;
	int fNextPage = -1, fPrevPage = -1;
	int fOldGroupID = 0;
	idtype fBuildByID;
	int fChapter = -1;
	int fChapterRule = 0;
	int fIsContinue = 0;
	PMReal fHeightFromTemplate;
	int fPageBreakID = 0, fPageBreakTemplateID = 0, fPageBreakType = 0;
	int fStaticLink = 0;
	int fOldLayer = 0, fOldLock = 0;
	int fRepetitionParent = 0;
	int fOriginalTemplate = 0;

private:
	// The tag of the frame with UID uid in the tag's own database; null when
	// there is none.
	DataLinkDataTagTextAttr* frame_tag(long uid) const;
	bool member_of(long groupID, std::vector<long>& asked) const;

	std::unique_ptr<tag_extras> fExtras;
	std::unique_ptr<tag_reserved> fReserved;
	// The infos of the placed picture (SetImageInfos), the one rare text
	// every picture frame's tag gets: kept apart from the block of rarely set
	// attributes so that a picture frame does not make that block for it;
	// null for the empty text.
	std::unique_ptr<cstring> fImageInfos;
	// The same for the infos of a smart item (SetSmartItemInfos), which every
	// copy of such an item's frame gets, and the box the layout rules hold
	// (HoldFrame3) of every frame they apply to: null for the empty text and
	// for the box (0, 0, 0, 0).
	std::unique_ptr<cstring> fSmartItemInfos;
	std::unique_ptr<PMRect_> fOldFrame3;
	// The held frame box of the owner (HoldFrame*): (0, 0, 0, 0) without one.
	PMRect_ owner_bbox() const;
};
