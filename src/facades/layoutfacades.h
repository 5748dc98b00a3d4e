#pragma once
// Questions about pages and page items for SDK-style code: ILayoutUtils (the
// page of an item, the side of a page), IPageItemTypeUtils (the kind of item
// a reference names), IPathUtils (the shape kind of an item), and the
// parameter reader of one batch call, IScriptRequestData with its typed value
// ScriptData.
//
// Ownership: the facades hold nothing. ScriptData owns its list of items;
// IScriptRequestData points at the call's XML node without owning it.
//
// Failure: empty references and missing objects give 0, false, kLeftPage or
// kPMUnknownType; ExtractRequestData gives -1 without node or parameter, and
// its conversions never fail (text that is no number reads as 0).

#include <vector>

#include "base/order.h"
#include "document/cpage.h"
#include "document/interfaceptr.h"
#include "sdk/pmreal.h"
#include "sdk/pmstring.h"

class chierarchy;
class XMLNode;

class ILayoutUtils : public service {
public:
	virtual ~ILayoutUtils() = default;
	// 0 for an empty reference or no page item behind it; else the second
	// form.
	virtual UID GetOwnerPageUID(const UIDRef& item);
	// The UID of the item's drawing page, else of the nearest page ancestor;
	// 0 for an empty handle or an item on no page.
	virtual UID GetOwnerPageUID(InterfacePtr<chierarchy> item);
	// kLeftPage for an empty reference or a non-page; else the page's side.
	virtual PageType GetPageType(const UIDRef& page);
};

class IPageItemTypeUtils : public service {
public:
	// The parent is a story: the item is anchored in text.
	bool16 IsInline(const UIDRef& item);
	bool16 IsDirectInlineItem(const UIDRef& item) { return IsInline(item); }
	bool16 IsGroup(const UIDRef& item);
	// The first or a later frame of a story.
	bool16 IsTextFrame(const UIDRef& item);
	// A frame holding an image (and no group content).
	bool16 IsGraphicFrame(const UIDRef& item);
	// A text frame whose story runs on a path.
	bool16 IsTextOnAPath(const UIDRef& item);
	// The object answers for an image.
	bool16 IsGraphic(const UIDRef& item);
	// The document model has no guides, stand-offs, insets or media objects.
	bool16 IsGuide(const UIDRef&) { return false; }
	bool16 IsStandOff(const UIDRef&) { return false; }
	bool16 IsTextInset(const UIDRef&) { return false; }
	bool16 IsMedia(const UIDRef&) { return false; }
};

enum PMPageItemType : int32 {
	kIsPoint = 0,
	kIsLine = 1,
	kIsSquare = 2,
	kIsRectangle = 3,
	kIsCircle = 4,
	kIsOval = 5,
	kIsEllipse = 5,
	kIsPoly = 6,
	kIsPath = 7,
	kIsCompoundPath = 8,
	kPMUnknownType = 9
};

class IPathUtils : public service {
public:
	// The kind named exactly (case included) by the item's shape-type name;
	// kPMUnknownType for any other name and for an empty handle.
	PMPageItemType WhichKindOfPageItem(InterfacePtr<chierarchy> item);
};

class ScriptData;
typedef std::vector<ScriptData> ScriptListData;

// One typed value of a batch call parameter.
class ScriptData {
public:
	enum ScriptDataType : int32 {
		s_empty = 0,
		s_boolean = 1,
		s_string = 2,
		s_shortint = 3,
		s_longint = 4,
		s_longlongint = 5,
		s_double = 6,
		s_object = 7,
		s_objectlist = 8,
		s_list = 9,
		s_date = 10,
		s_file = 11,
		s_enumeration = 12,
		s_unit = 13,
		s_record = 14,
		s_stream = 15,
		s_function = 16
	};

	ScriptDataType fType = s_empty;
	bool16 fBool = false;
	PMString fPMString;
	int32 fInt32 = 0;
	PMReal fPMReal;
	ScriptListData fList;

	// Sets only the type.
	void SetType(ScriptDataType type) { fType = type; }
	ScriptDataType GetType() const { return fType; }
	// Store the value and set the matching type; the other fields stay.
	void SetBoolean(bool16 b) { set(&ScriptData::fBool, b, s_boolean); }
	void SetPMString(const PMString& s) { set(&ScriptData::fPMString, s, s_string); }
	void SetInt32(int32 n) { set(&ScriptData::fInt32, n, s_longint); }
	void SetPMReal(const PMReal& r) { set(&ScriptData::fPMReal, r, s_double); }
	// -1 for a null out; else fInt32 whatever the type, and 0.
	ErrorCode GetInt32(int32* out) const;
	bool16 GetBoolean() const { return fBool; }
	PMString GetPMString() const { return fPMString; }
	PMReal GetPMReal() const { return fPMReal; }
	ScriptListData* GetList() { return &fList; }

private:
	template <class T>
	void set(T ScriptData::*field, const T& value, ScriptDataType type)
	{
		this->*field = value;
		fType = type;
	}
};

// The parameters of one batch call, read from its XML element.
class IScriptRequestData {
public:
	XMLNode* fNode = nullptr;  // not owned

	IScriptRequestData() = default;
	explicit IScriptRequestData(XMLNode* node) : fNode(node) {}
	XMLNode* GetData() const { return fNode; }
	// Reads the first element named name below the call's node (depth-first)
	// into value according to the type value already has (see the source).
	// -1 (value unchanged) without node or such element; else 0.
	ErrorCode ExtractRequestData(const cstring& name, ScriptData& value);
	// Return values of batch calls are not kept: no effect.
	void AppendReturnData(long*, long, ScriptData&) {}
};
