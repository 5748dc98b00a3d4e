#pragma once
// The value types that carry the elements of an area build between the
// area-build service, the placeholder build and the scripts. An element is
// the set of frames one data record produced from one page-item template
// inside the layout frames of a master frame.
//
// BuiltElement: the element as the area build sees it (master frame, record
// id, template id, frames, element order number -1 for none); equality
// leaves the order number out. RepeatingElementData: one record of a
// repeating element as the placeholder build collects them, ordered by
// record id.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "sdk/uid.h"

class BuiltElement {
public:
	UIDRef fMasterFrame;
	idtype fID;
	int32 fPageItemID = -1;
	UIDList fFrames;
	int32 fOrderNumber = -1;

	BuiltElement() = default;
	BuiltElement(const UIDRef& master, const idtype& id, int32 pageItemID, const UIDList& frames, int32 order)
		: fMasterFrame(master), fID(id), fPageItemID(pageItemID), fFrames(frames), fOrderNumber(order)
	{
	}
	bool operator==(const BuiltElement& o) const
	{
		return fMasterFrame == o.fMasterFrame && fID == o.fID && fPageItemID == o.fPageItemID && fFrames == o.fFrames;
	}
	bool operator!=(const BuiltElement& o) const { return !(*this == o); }
};

class RepeatingElementData {
public:
	idtype fID;
	int32 fClassID = -1;
	int32 fPageItemID = -1;
	cstring fFormat;

	RepeatingElementData() = default;
	RepeatingElementData(const idtype& id, int32 classID, int32 pageItemID, const cstring& format)
		: fID(id), fClassID(classID), fPageItemID(pageItemID), fFormat(format)
	{
	}
	bool operator<(const RepeatingElementData& o) const { return fID < o.fID; }
};
