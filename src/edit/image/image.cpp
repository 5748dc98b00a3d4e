// The clip settings of a frame's image (image.h).

#include "edit/image/image.h"

#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/cimg.h"

namespace image {

namespace {

constexpr int32 kCannotChangePathGeometryErr = 1226;
constexpr int32 kWrongAlphaChannelIndexErr = 1286;

// The frame's image content; null without one.
cimg* content(const UIDRef& frameRef)
{
	if (!frameRef)
		return nullptr;
	chierarchy* item = frame::page_item(frameRef);
	if (!item || !item->fImageData || item->fImageData->get_path().empty())
		return nullptr;
	return item->fImageData;
}

// The settings clipping paths and alpha channels share.
void store_shared(cimg* img, double tolerance, double minPathSize, double inset, uint32 flags, bool clipToFrame)
{
	clipinfo& c = img->fClipinfo;
	c.tolerance = tolerance;
	c.minPathSize = minPathSize;
	c.inset = inset;
	c.flags = static_cast<int32>(flags);
	c.cliptoFrame = clipToFrame ? 1 : 0;
	img->fClipUnusable = false;
}

}  // namespace

cstring pathname(const UIDRef& frameRef, int32 index)
{
	const cimg* img = index < 0 ? nullptr : content(frameRef);
	return img ? img->fClipinfo.pathname : cstring();
}

int32 clipindex(const UIDRef& frameRef)
{
	const cimg* img = content(frameRef);
	return img ? img->fClipinfo.pathindex : -1;
}

cstring alpha_pathname(const UIDRef& frameRef)
{
	const cimg* img = content(frameRef);
	return img ? img->fClipinfo.alphaPath : cstring();
}

int32 alphaindex(const UIDRef& frameRef)
{
	const cimg* img = content(frameRef);
	return img ? img->fClipinfo.alphaIndex : -1;
}

int32 setclip(const UIDRef& frameRef, int32 index, const cstring& name, double tolerance, double minPathSize,
	double inset, uint32 flags, bool clipToFrame)
{
	if (index < -4)
		return kCannotChangePathGeometryErr;
	if (index == -2)
		return 0;
	cimg* img = content(frameRef);
	if (!img)
		return -1;
	if (index == -3 || index == -4)
		index = 0;
	img->fClipinfo.pathname = name;
	img->fClipinfo.pathindex = index;
	store_shared(img, tolerance, minPathSize, inset, flags, clipToFrame);
	return 0;
}

int32 set_alpha_channel(const UIDRef& frameRef, int32 index, const cstring& name, double tolerance, double minPathSize,
	double inset, uint32 flags, int64_t threshold, bool clipToFrame)
{
	if (index == -2)
		return 0;
	if (index < -3)
		return kCannotChangePathGeometryErr;
	cimg* img = content(frameRef);
	if (!img)
		return -1;
	if (index >= 0 && name.empty())
		return kWrongAlphaChannelIndexErr;
	img->fClipinfo.alphaIndex = index;
	img->fClipinfo.alphaPath = name;
	img->fClipinfo.alphaTreshold = static_cast<UInt32>(threshold);
	store_shared(img, tolerance, minPathSize, inset, flags, clipToFrame);
	return 0;
}

}  // namespace image
