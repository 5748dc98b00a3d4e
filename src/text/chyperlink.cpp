#include "text/chyperlink.h"

chyperlink::chyperlink(const UIDRef& ref, const cstring& name, const cstring& destName, const cstring& destType,
	const cstring& destInfo, int32 visible, int32 borderwidth, int32 style, int32 hilite, const UID& colorUID,
	int32 zoomType, double zoomPercent, const PMRect_& zoomRect)
	: cproperty(IID_IHYPERLINK_START),
	  fRef(ref),
	  fName(name),
	  fDestName(destName),
	  fDestType(destType),
	  fDestInfo(destInfo),
	  fVisible(visible),
	  fBorderWidth(borderwidth),
	  fStyle(style),
	  fHilite(hilite),
	  fColorUID(colorUID),
	  fZoomType(zoomType),
	  fZoomPercent(zoomPercent),
	  fZoomRect(zoomRect)
{
}

cproperty* chyperlink::duplicate(IDataBase* from, IDataBase* into)
{
	UIDRef ref = fRef;
	if (into && from != into)
		ref = UIDRef(into, fRef.fUID);
	return new chyperlink(ref, fName, fDestName, fDestType, fDestInfo, fVisible, fBorderWidth, fStyle, fHilite,
		fColorUID, fZoomType, fZoomPercent, fZoomRect);
}

cstring chyperlink::write(info_type tp) const { return tp == kName ? cstring("hyperlink") : fDestName; }
