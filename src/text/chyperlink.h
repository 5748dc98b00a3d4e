#pragma once
// chyperlink: the hyperlink of a page item (IID_IHYPERLINK_START), a free
// property owned by the item: the link's UID in the document, its name, the
// destination (name, type, info), the border appearance and the zoom of the
// target view.

#include "sdk/pmrect.h"
#include "styles/cproperty.h"

class chyperlink : public cproperty {
public:
	UIDRef fRef;
	cstring fName;
	cstring fDestName;
	cstring fDestType;
	cstring fDestInfo;
	int32 fVisible = 0;
	int32 fBorderWidth = 0;
	int32 fStyle = 0;
	int32 fHilite = 0;
	UID fColorUID;
	int32 fZoomType = 0;
	double fZoomPercent = 0.0;
	PMRect_ fZoomRect;

	chyperlink(const UIDRef& ref, const cstring& name, const cstring& destName, const cstring& destType,
		const cstring& destInfo, int32 visible, int32 borderwidth, int32 style, int32 hilite, const UID& colorUID,
		int32 zoomType, double zoomPercent, const PMRect_& zoomRect);

	cproperty* duplicate(IDataBase* from, IDataBase* into) override;
	// kName: "hyperlink"; otherwise the destination name.
	cstring write(info_type tp) const override;
};
