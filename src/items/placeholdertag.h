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
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "base/idtype.h"
#include "base/typedlists.h"
#include "document/cdocobject.h"
#include "sdk/pmmatrix.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/pmstring.h"

class statement;
class IDataLinkDataTagTextAttr;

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
	virtual int32 GetPlaceholderID() const = 0;
	virtual int32 GetClassID() const = 0;
	virtual int32 GetSelectID() const = 0;
	virtual int32 GetSyncID() const = 0;
	virtual int32 GetLovID() const = 0;
	virtual int32 GetStoreID() const = 0;
	virtual int32 GetRelatedToID() const = 0;
	virtual int32 GetColorID() const = 0;
	virtual int32 GetSyncStateInvisible() const = 0;
	virtual int32 GetLoadConstraint() const = 0;
	virtual int32 GetFormat() const = 0;
	virtual idlist& GetChildren() = 0;
	virtual bool IsLinked() const = 0;
	virtual int32 GetObjectNameID() const = 0;
	virtual cstring GetFunctionVariables() const = 0;
	virtual cstring GetValueHashes() const = 0;
	virtual void SetID(const idtype& id) = 0;
	virtual void SetPlaceholderID(int32 v) = 0;
	virtual void SetClassID(int32 v) = 0;
	virtual void SetSelectID(int32 v) = 0;
	virtual void SetSyncID(int32 v) = 0;
	virtual void SetLovID(int32 v) = 0;
	virtual void SetStoreID(int32 v) = 0;
	virtual void SetRelatedToID(int32 v) = 0;
	virtual void SetColorID(int32 v) = 0;
	virtual void SetSyncStateInvisible(int32 v) = 0;
	virtual void SetLoadConstraint(int32 v) = 0;
	virtual void SetFormat(int32 v) = 0;
	virtual void SetObjectNameID(int32 v) = 0;
	virtual void SetFunctionVariables(const cstring& v) = 0;
	virtual void SetValueHashes(const cstring& v) = 0;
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
	virtual void SetName(const PMString& n) = 0;
	virtual PMString GetName() const = 0;
	virtual cstring WriteToString() = 0;
	virtual void ReadFromString(const cstring& str, bool textPlaceholder) = 0;
	virtual PMPoint GetFrameSize() const = 0;
	virtual void SetFrameSize(const PMPoint& s) = 0;
	virtual UID GetUID() const = 0;
	virtual void SetUID(UID uid) = 0;
	virtual UID GetControlUID() const = 0;
	virtual hover_leantype GetLefthanded() const = 0;
	virtual void SetLefthanded(hover_leantype v) = 0;
	virtual int32 GetLineBasement() const = 0;
	virtual void SetLineBasement(int32 b) = 0;
	virtual void HoldFramePos(const PMPoint& pm) = 0;
	virtual bool JumpingFrame(const PMPoint& pm) const = 0;
	virtual UID GetHoverBackchainUID() const = 0;
	virtual void SetHoverBackchainUID(UID u, bool doSet) = 0;
	virtual int32 GetMyID() const = 0;
	virtual void SetMyID(int32 v) = 0;
	// fTagID := now as local seconds since 1970.
	virtual void SetTagID() = 0;
	virtual SInt64& GetTagID() = 0;
	virtual datetime GetCreated() const = 0;
	virtual void SetCreated(const datetime& dt) = 0;
	virtual datetime GetModified() const = 0;
	virtual void SetModified(const datetime& dt) = 0;
	virtual int32 GetGridID() const = 0;
	virtual void SetGridID(int32 v) = 0;
	virtual int32 GetGridElementID() const = 0;
	virtual void SetGridElementID(int32 v) = 0;
	virtual int32 GetGroupID() const = 0;
	virtual void SetGroupID(long id, bool doHide) = 0;
	virtual int32 GetPreRuleID() const = 0;
	virtual void SetPreRuleID(int32 v) = 0;
	virtual PMString& GetPreRuleParams() = 0;
	virtual void SetPreRuleParams(const PMString& v) = 0;
	virtual int32 GetPostRuleID() const = 0;
	virtual void SetPostRuleID(int32 v) = 0;
	virtual PMString& GetPostRuleParams() = 0;
	virtual void SetPostRuleParams(const PMString& v) = 0;
	virtual PMString& GetAdParams() = 0;
	virtual void SetAdParams(const PMString& v) = 0;
	virtual PMString& GetInfos1() = 0;
	virtual void SetInfos1(const PMString& v) = 0;
	virtual PMString& GetInfos2() = 0;
	virtual void SetInfos2(const PMString& v) = 0;
	virtual int32 GetPostScriptID() const = 0;
	virtual void SetPostScriptID(int32 v) = 0;
	virtual int32 GetSequenceNr() const = 0;
	virtual void SetSequenceNr(int32 v) = 0;
	virtual int32 GetShowSequenceNr() const = 0;
	virtual void SetShowSequenceNr(int32 v) = 0;
	virtual int32 IsInternal() const = 0;
	virtual void SetIsInternal(int32 v) = 0;
	virtual int32 GetTextflowType() const = 0;
	virtual void SetTextflowType(int32 v) = 0;
	virtual int32 GetBuildUsage() const = 0;
	virtual void SetBuildUsage(int32 v) = 0;
	virtual int32 GetTextflowUsage() const = 0;
	virtual void SetTextflowUsage(int32 v) = 0;
	virtual int32 GetAdaptSequ() const = 0;
	virtual void SetAdaptSequ(int32 v) = 0;
	virtual PMString GetAdaptGroup() const = 0;
	virtual void SetAdaptGroup(const PMString& v) = 0;
	virtual int32 GetPageitemID() const = 0;
	virtual void SetPageitemID(int32 v) = 0;
	virtual int32 GetOrgPageitemID() const = 0;
	virtual void SetOrgPageitemID(int32 v) = 0;
	virtual void SetGroupRectLT(const PMPoint& p) = 0;
	virtual void SetGroupRectLB(const PMPoint& p) = 0;
	virtual void SetGroupRectRB(const PMPoint& p) = 0;
	virtual void SetGroupRectRT(const PMPoint& p) = 0;
	virtual PMPoint GetGroupRectLT() const = 0;
	virtual PMPoint GetGroupRectLB() const = 0;
	virtual PMPoint GetGroupRectRB() const = 0;
	virtual PMPoint GetGroupRectRT() const = 0;
	virtual void AppendGroupMember(long id) = 0;
	virtual void RemoveGroupMember(long id) = 0;
	virtual void RemoveAllGroupMembers() = 0;
	virtual cstring GetGroupMembers() const = 0;
	virtual bool IsGroupParent() const = 0;
	virtual int32 GetParentGroupID() const = 0;
	virtual void SetParentGroupID(int32 v) = 0;
	virtual bool IsMemberOf(long groupID) const = 0;
	virtual bool IsDirectMemberOf(long groupID) const = 0;
	// The head and its existing members: a new list the caller deletes; null
	// when the tag heads no group.
	virtual LongintList* GetGroupMemberList(bool unused) const = 0;
	virtual void SetImageInfos(const cstring& v) = 0;
	virtual cstring GetImageInfos() const = 0;
	virtual void SetSmartItemInfos(const cstring& v) = 0;
	virtual cstring GetSmartItemInfos() const = 0;
	virtual int32 GetWatchGeometry() const = 0;
	virtual void SetWatchGeometry(int32 v) = 0;
	virtual cstring GetLayoutRules() const = 0;
	virtual void SetLayoutRules(const cstring& rules) = 0;
	virtual int32 GetTempID() const = 0;
	virtual void SetTempID(int32 v) = 0;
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
	virtual int32 GetOldVomraGroup() const = 0;
	virtual void SetOldVomraGroup(int32 v) = 0;
	virtual int32 GetOldVomraParentGroup() const = 0;
	virtual void SetOldVomraParentGroup(int32 v) = 0;
	virtual int32 GetOldVomraGroupUID() const = 0;
	virtual void SetOldVomraGroupUID(int32 v) = 0;
	virtual void SetPrevPage(int32 v) = 0;
	virtual int32 GetPrevPage() const = 0;
	virtual void SetNextPage(int32 v) = 0;
	virtual int32 GetNextPage() const = 0;
	virtual void SetIsContinueAdornment(int32 v) = 0;
	virtual int32 GetIsContinueAdornment() const = 0;
	virtual idtype GetBuildByID() const = 0;
	virtual void SetBuildByID(const idtype& id) = 0;
	virtual int32 GetChapter() const = 0;
	virtual void SetChapter(int32 v) = 0;
	virtual int32 GetChapterRule() const = 0;
	virtual void SetChapterRule(int32 v) = 0;
	virtual int32 GetIsContinue() const = 0;
	virtual void SetIsContinue(int32 v) = 0;
	virtual PMReal GetHeightFromTemplate() const = 0;
	virtual void SetHeightFromTemplate(const PMReal& v) = 0;
	virtual void GetPageBreakData(int32& ID, int32& templateID, int32& pagetype, cstring& bklayer) const = 0;
	virtual int32 GetStaticLink() const = 0;
	virtual void SetStaticLink(int32 v) = 0;
	virtual void SetPageBreakData(int32 ID, int32 templateID, int32 pagetype, const cstring& bklayer) = 0;
	virtual int32 GetOldLayer() const = 0;
	virtual void SetOldLayer(int32 v) = 0;
	virtual int32 GetOldLock() const = 0;
	virtual void SetOldLock(int32 v) = 0;
	virtual void DefineUniqueID() = 0;
	virtual void SetUniqueID(const cstring& v) = 0;
	virtual cstring GetUniqueID() const = 0;
	virtual void DefineUniqueTmpID() = 0;
	virtual void SetUniqueTmpID(const cstring& v) = 0;
	virtual cstring GetUniqueTmpID() const = 0;
	virtual cstring GetReorganizationData() = 0;
	virtual void SetReorganizationData(const cstring& str) = 0;
	virtual PMRect_ GetOriginBBox() const = 0;
	virtual void SetOriginBBox(const PMRect_& r) = 0;
	virtual cstring GetPrefix() const = 0;
	virtual void SetPrefix(const cstring& v) = 0;
	virtual cstring GetPostfix() const = 0;
	virtual void SetPostfix(const cstring& v) = 0;
	virtual cstring GetPrefixIfEmpty() const = 0;
	virtual void SetPrefixIfEmpty(const cstring& v) = 0;
	virtual cstring GetPostfixIfEmpty() const = 0;
	virtual void SetPostfixIfEmpty(const cstring& v) = 0;
	virtual int32 GetRepetitionParent() const = 0;
	virtual void SetRepetitionParent(int32 v) = 0;
	virtual int32 GetOriginalTemplate() const = 0;
	virtual void SetOriginalTemplate(int32 v) = 0;
	virtual cstring GetLastPPPStart() const = 0;
	virtual void SetLastPPPStart(const cstring& v) = 0;
	virtual cstring GetLastPPPEnd() const = 0;
	virtual void SetLastPPPEnd(const cstring& v) = 0;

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
	int32 GetPlaceholderID() const override { return numbers[kPlaceHolderID]; }
	int32 GetClassID() const override { return numbers[kClassID]; }
	int32 GetSelectID() const override { return numbers[kSelect]; }
	int32 GetSyncID() const override { return numbers[kSync]; }
	int32 GetLovID() const override { return numbers[kLov]; }
	int32 GetStoreID() const override { return numbers[kUpdate]; }
	int32 GetRelatedToID() const override { return numbers[kRelatedTo]; }
	int32 GetColorID() const override { return numbers[kColor]; }
	int32 GetSyncStateInvisible() const override { return numbers[kSyncStateInvisible]; }
	int32 GetLoadConstraint() const override { return numbers[kLoadConstraint]; }
	int32 GetFormat() const override { return numbers[kFormat]; }
	idlist& GetChildren() override { return children; }
	bool IsLinked() const override { return numbers[kRecordID] > 0; }
	int32 GetObjectNameID() const override { return fReservedID1.l2; }
	cstring GetFunctionVariables() const override { return fFunctionVariables; }
	cstring GetValueHashes() const override { return fValueHashes; }
	void SetID(const idtype& id) override;
	void SetPlaceholderID(int32 v) override { SetNumber(kPlaceHolderID, v); }
	void SetClassID(int32 v) override { SetNumber(kClassID, v); }
	void SetSelectID(int32 v) override { SetNumber(kSelect, v); }
	void SetSyncID(int32 v) override { SetNumber(kSync, v); }
	void SetLovID(int32 v) override { SetNumber(kLov, v); }
	void SetStoreID(int32 v) override { SetNumber(kUpdate, v); }
	void SetRelatedToID(int32 v) override { SetNumber(kRelatedTo, v); }
	void SetColorID(int32 v) override { SetNumber(kColor, v); }
	void SetSyncStateInvisible(int32 v) override { SetNumber(kSyncStateInvisible, v); }
	void SetLoadConstraint(int32 v) override { SetNumber(kLoadConstraint, v); }
	void SetFormat(int32 v) override { SetNumber(kFormat, v); }
	void SetObjectNameID(int32 v) override { fReservedID1.l2 = v; }
	void SetFunctionVariables(const cstring& v) override;
	void SetValueHashes(const cstring& v) override;
	void ChangeValue(int slot, long value, const cstring& svalue, const PMRect_& r) override;
	void GetValue(int slot, long& value, cstring& svalue) const override;
	void CopyData(attr_data_type dest) const override;
	PMString& GetTable() override { return fTable; }
	void SetTable(const PMString& ws) override;
	bool IsValid() const override;
	cstring GetTitle() const override;
	cstring GetTagStart() const override { return "<"; }
	cstring GetTagStop() const override { return ">"; }
	void SetName(const PMString& n) override { name = n; }
	PMString GetName() const override { return name; }
	cstring WriteToString() override;
	void ReadFromString(const cstring& str, bool textPlaceholder) override;
	PMPoint GetFrameSize() const override { return fSize; }
	void SetFrameSize(const PMPoint& s) override { fSize = s; }
	UID GetUID() const override { return fUID; }
	void SetUID(UID uid) override;
	UID GetControlUID() const override { return fControlUID; }
	hover_leantype GetLefthanded() const override { return fLefthanded; }
	void SetLefthanded(hover_leantype v) override { fLefthanded = v; }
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
	int32 GetMyID() const override { return fMyID; }
	void SetMyID(int32 v) override { fMyID = v; }
	void SetTagID() override;
	SInt64& GetTagID() override { return fTagID; }
	datetime GetCreated() const override;
	void SetCreated(const datetime& dt) override;
	datetime GetModified() const override;
	void SetModified(const datetime& dt) override;
	int32 GetGridID() const override { return fGridID; }
	void SetGridID(int32 v) override { fGridID = v; }
	int32 GetGridElementID() const override { return fGridElementID; }
	void SetGridElementID(int32 v) override { fGridElementID = v; }
	int32 GetGroupID() const override { return fGroupID; }
	void SetGroupID(long id, bool doHide) override;
	int32 GetPreRuleID() const override { return fPreRuleID; }
	void SetPreRuleID(int32 v) override { fPreRuleID = v; }
	PMString& GetPreRuleParams() override { return fPreRuleParams; }
	void SetPreRuleParams(const PMString& v) override { fPreRuleParams = v; }
	int32 GetPostRuleID() const override { return fPostRuleID; }
	void SetPostRuleID(int32 v) override { fPostRuleID = v; }
	PMString& GetPostRuleParams() override { return fPostRuleParams; }
	void SetPostRuleParams(const PMString& v) override { fPostRuleParams = v; }
	PMString& GetAdParams() override { return fAdParams; }
	void SetAdParams(const PMString& v) override { fAdParams = v; }
	PMString& GetInfos1() override { return fInfo1; }
	void SetInfos1(const PMString& v) override { fInfo1 = v; }
	PMString& GetInfos2() override { return fInfo2; }
	void SetInfos2(const PMString& v) override { fInfo2 = v; }
	int32 GetPostScriptID() const override { return fPostScriptID; }
	void SetPostScriptID(int32 v) override { fPostScriptID = v; }
	int32 GetSequenceNr() const override { return fSequenceNr; }
	void SetSequenceNr(int32 v) override { fSequenceNr = v; }
	int32 GetShowSequenceNr() const override { return fShowSequenceNr; }
	void SetShowSequenceNr(int32 v) override { fShowSequenceNr = v; }
	int32 IsInternal() const override { return fInternal; }
	void SetIsInternal(int32 v) override { fInternal = v; }
	int32 GetTextflowType() const override { return fTextflowType; }
	void SetTextflowType(int32 v) override { fTextflowType = v; }
	int32 GetBuildUsage() const override { return fBuildUsage; }
	void SetBuildUsage(int32 v) override { fBuildUsage = v; }
	int32 GetTextflowUsage() const override { return fTextflowUsage; }
	void SetTextflowUsage(int32 v) override { fTextflowUsage = v; }
	int32 GetAdaptSequ() const override { return fAdaptSequ; }
	void SetAdaptSequ(int32 v) override { fAdaptSequ = v; }
	PMString GetAdaptGroup() const override { return PMString(fAdaptGroup); }
	void SetAdaptGroup(const PMString& v) override { fAdaptGroup = v; }
	int32 GetPageitemID() const override { return fPageitemID; }
	void SetPageitemID(int32 v) override { fPageitemID = v; }
	int32 GetOrgPageitemID() const override { return fReservedID3.l3; }
	void SetOrgPageitemID(int32 v) override { fReservedID3.l3 = v; }
	void SetGroupRectLT(const PMPoint& p) override { fGroupRectLT = p; }
	void SetGroupRectLB(const PMPoint& p) override { fGroupRectLB = p; }
	void SetGroupRectRB(const PMPoint& p) override { fGroupRectRB = p; }
	void SetGroupRectRT(const PMPoint& p) override { fGroupRectRT = p; }
	PMPoint GetGroupRectLT() const override { return fGroupRectLT; }
	PMPoint GetGroupRectLB() const override { return fGroupRectLB; }
	PMPoint GetGroupRectRB() const override { return fGroupRectRB; }
	PMPoint GetGroupRectRT() const override { return fGroupRectRT; }
	void AppendGroupMember(long id) override;
	void RemoveGroupMember(long id) override;
	void RemoveAllGroupMembers() override { fGroupMembers.clear(); }
	cstring GetGroupMembers() const override { return fGroupMembers; }
	bool IsGroupParent() const override;
	int32 GetParentGroupID() const override { return fReservedID4.l3; }
	void SetParentGroupID(int32 v) override { fReservedID4.l3 = v; }
	bool IsMemberOf(long groupID) const override;
	bool IsDirectMemberOf(long groupID) const override;
	LongintList* GetGroupMemberList(bool unused) const override;
	void SetImageInfos(const cstring& v) override { fImageInfos = v; }
	cstring GetImageInfos() const override { return fImageInfos; }
	void SetSmartItemInfos(const cstring& v) override { fSmartItemInfos = v; }
	cstring GetSmartItemInfos() const override { return fSmartItemInfos; }
	int32 GetWatchGeometry() const override { return fReservedID4.l1; }
	void SetWatchGeometry(int32 v) override { fReservedID4.l1 = v; }
	cstring GetLayoutRules() const override { return fReservedID4.s1; }
	void SetLayoutRules(const cstring& rules) override;
	int32 GetTempID() const override { return fReservedID4.l2; }
	void SetTempID(int32 v) override { fReservedID4.l2 = v; }
	void HoldFrame() override;
	PMRect_ GetOldFrame() const override;
	void HoldFrame2() override;
	PMRect_ GetOldFrame2() const override { return fOldFrame2; }
	void HoldFrame3() override;
	PMRect_ GetOldFrame3() const override { return fOldFrame3; }
	void HoldMatrix() override;
	PMMatrix GetOldMatrix() const override { return fOldMatrix; }
	void HoldMembers() override;
	void HoldGroupID() override;
	cstring GetHoldMembers() const override { return fOldMembers; }
	int32 GetHoldGroupID() const override { return fOldGroupID; }
	void ResetHoldMembers(bool takeOld) override;
	void ResetHoldGroupID(bool takeOld) override;
	int32 GetOldVomraGroup() const override { return fReservedID2.l1; }
	void SetOldVomraGroup(int32 v) override { fReservedID2.l1 = v; }
	int32 GetOldVomraParentGroup() const override { return fReservedID2.l2; }
	void SetOldVomraParentGroup(int32 v) override { fReservedID2.l2 = v; }
	int32 GetOldVomraGroupUID() const override { return fReservedID2.l3; }
	void SetOldVomraGroupUID(int32 v) override { fReservedID2.l3 = v; }
	void SetPrevPage(int32 v) override { fPrevPage = v; }
	int32 GetPrevPage() const override { return fPrevPage; }
	void SetNextPage(int32 v) override { fNextPage = v; }
	int32 GetNextPage() const override { return fNextPage; }
	void SetIsContinueAdornment(int32 v) override { fReservedID1.l1 = v; }
	int32 GetIsContinueAdornment() const override { return fReservedID1.l1; }
	idtype GetBuildByID() const override { return fBuildByID; }
	void SetBuildByID(const idtype& id) override;
	int32 GetChapter() const override { return fChapter; }
	void SetChapter(int32 v) override;
	int32 GetChapterRule() const override { return fChapterRule; }
	void SetChapterRule(int32 v) override;
	int32 GetIsContinue() const override { return fIsContinue; }
	void SetIsContinue(int32 v) override;
	PMReal GetHeightFromTemplate() const override { return fHeightFromTemplate; }
	void SetHeightFromTemplate(const PMReal& v) override;
	void GetPageBreakData(int32& ID, int32& templateID, int32& pagetype, cstring& bklayer) const override;
	int32 GetStaticLink() const override { return fStaticLink; }
	void SetStaticLink(int32 v) override;
	void SetPageBreakData(int32 ID, int32 templateID, int32 pagetype, const cstring& bklayer) override;
	int32 GetOldLayer() const override { return fOldLayer; }
	void SetOldLayer(int32 v) override { fOldLayer = v; }
	int32 GetOldLock() const override { return fOldLock; }
	void SetOldLock(int32 v) override { fOldLock = v; }
	void DefineUniqueID() override;
	void SetUniqueID(const cstring& v) override;
	cstring GetUniqueID() const override { return fReservedID2.s1; }
	void DefineUniqueTmpID() override;
	void SetUniqueTmpID(const cstring& v) override;
	cstring GetUniqueTmpID() const override { return fUniqueTmpID; }
	cstring GetReorganizationData() override;
	void SetReorganizationData(const cstring& str) override;
	PMRect_ GetOriginBBox() const override { return fOriginBBox; }
	void SetOriginBBox(const PMRect_& r) override;
	cstring GetPrefix() const override { return fPrefix; }
	void SetPrefix(const cstring& v) override;
	cstring GetPostfix() const override { return fPostfix; }
	void SetPostfix(const cstring& v) override;
	cstring GetPrefixIfEmpty() const override { return fPrefixIfEmpty; }
	void SetPrefixIfEmpty(const cstring& v) override;
	cstring GetPostfixIfEmpty() const override { return fPostfixIfEmpty; }
	void SetPostfixIfEmpty(const cstring& v) override;
	int32 GetRepetitionParent() const override { return fRepetitionParent; }
	void SetRepetitionParent(int32 v) override;
	int32 GetOriginalTemplate() const override { return fOriginalTemplate; }
	void SetOriginalTemplate(int32 v) override;
	cstring GetLastPPPStart() const override { return fLastPPPStart; }
	void SetLastPPPStart(const cstring& v) override { fLastPPPStart = v; }
	cstring GetLastPPPEnd() const override { return fLastPPPEnd; }
	void SetLastPPPEnd(const cstring& v) override { fLastPPPEnd = v; }

	// Resets one group of attributes (1 to 9), or all of them for 0.
	void Init(int32 onlyThis);
	// Slots above 14 are ignored by the setter and read 0.
	void SetNumber(int32 type, int32 v);
	int32 GetNumber(int32 type) const;
	// The owning object's reference; the null reference without owner.
	UIDRef GetMyUIDRef() const;

	// Packs the reorganization data into the string of fReservedID3 (only
	// when it changed); caller only tells the calling place apart.
	void WriteReorganizationData(long caller);
	// Sets the attributes the stored reorganization data carries.
	void ReadReorganizationData();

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
	PMPoint fLastPos[6];
	UID fHoverBackchain = kInvalidUID;
	int fMyID = 0;
	int fCreated_Lo = 0, fCreated_Hi = 0;
	int fModified_Lo = 0, fModified_Hi = 0;
	int fGridID = 0;
	int fGridElementID = 0;
	int fGroupID = 0;
	int fPreRuleID = 0;
	PMString fPreRuleParams;
	int fPostRuleID = 0;
	PMString fPostRuleParams;
	PMString fAdParams;
	PMString fStringID;
	PMString fInfo1;
	PMString fInfo2;
	int fPostScriptID = 0;
	int fSequenceNr = 0;
	int fShowSequenceNr = 0;
	int fInternal = 0;
	int fTextflowType = 0;
	int fBuildUsage = 0;
	int fTextflowUsage = 0;
	int fAdaptSequ = 0;
	int fPageitemID = 0;
	cstring fFunctionVariables;
	cstring fValueHashes;
	idtype fReservedID1;
	idtype fReservedID2;
	idtype fReservedID3;
	idtype fReservedID4;
	cstring fAdaptGroup;
	cstring fImageInfos;
	cstring fSmartItemInfos;
	UInt32 fTmpID = 0;
	cstring fUniqueTmpID;
	PMPoint fGroupRectLT, fGroupRectLB, fGroupRectRB, fGroupRectRT;
	cstring fGroupMembers;
	int fNextPage = -1, fPrevPage = -1;
	PMRect_ fOldFrame2;
	PMRect_ fOldFrame3;
	PMMatrix fOldMatrix;
	cstring fOldMembers;
	int fOldGroupID = 0;
	idtype fBuildByID;
	int fChapter = -1;
	int fChapterRule = 0;
	int fIsContinue = 0;
	PMReal fHeightFromTemplate;
	int fPageBreakID = 0, fPageBreakTemplateID = 0, fPageBreakType = 0;
	cstring fPageBreakBkLayer;
	int fStaticLink = 0;
	int fOldLayer = 0, fOldLock = 0;
	PMRect_ fOriginBBox;
	cstring fPrefix, fPostfix, fPrefixIfEmpty, fPostfixIfEmpty;
	int fRepetitionParent = 0;
	int fOriginalTemplate = 0;
	cstring fLastPPPStart, fLastPPPEnd;

private:
	// The tag of the frame with UID uid in the tag's own database; null when
	// there is none.
	DataLinkDataTagTextAttr* frame_tag(long uid) const;
	bool member_of(long groupID, std::vector<long>& asked) const;
	// The held frame box of the owner (HoldFrame*): (0, 0, 0, 0) without one.
	PMRect_ owner_bbox() const;
};
