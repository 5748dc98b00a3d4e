#pragma once
// ImportFile: brings an image file into a graphic frame and fits image and
// frame to each other by one integer fitting code. Every image that reaches a
// frame from outside the document passes through Do: it writes how the image
// is to be fitted into the placeholder tags of the frame (the image-infos
// text), loads the file (through the record/playback copy of the current
// data pool when that records or plays back), applies the fitting code and
// logs the outcome. place_content applies a fitting code to the image that is
// already in a frame.
//
// The fitting code is read from its absolute value, the sign kept apart:
//   mode      = |code| & 0xFF     (below)
//   flags     = |code| & 0xFF00   0x100 bottom right, 0x200 top right,
//                                 0x400 centre, 0x800 top left, 0x1000 bottom left
//   refpoint  = (|code| & 0x1E000) >> 13, 1..9 (1 top left ... 9 bottom right)
// Whole values: 0 fits the frame to its image; 0x100000 keeps the displayed
// size of the image the frame showed before; |code| of exactly 0x2000,
// 0x4000, ... 0x12000 stands for 1 ... 9 (sign kept).
// Modes: 1-9 and unlisted values scale proportionally by the size argument
// (longer side; 0 fits into the frame) and align at |code| when that is
// 1..9; 10 no scaling, top left then refpoint; 11 content fitted to the frame
// (not proportional); 12/13 frame height/width follows the image at the
// frame's width/height; 14-16 frame sized from the table cell; 17/18 image
// fills the frame (larger ratio), 18 then centred; 19/20 image scaled to the
// frame width/height. A negative code that survives the mode handling fits
// the frame to the image at the end.
//
// The image-infos text: "%ld %f %f %f %f %f" (code, size, cell rectangle
// left top right bottom), with clipping " '%s' %d %d %d %f %f %f '%s' %d %d"
// (path name, path index, flags, clip to frame, tolerance, min path size,
// inset, alpha path, alpha index, alpha threshold); single quotes in the
// two names are doubled.
//
// Results: 0, -1 (null frame, nothing done), 1244 (not a page item), -48
// (the path is a folder), -9 (no database), -14 (image without size), -21
// (image rectangle without size), -100 (image or frame size or scale not
// positive), -15 (alignment failed), 520 (fitting the frame failed), and the
// codes of the frame and image operations.
//
// Threads: main thread only; an ImportFile is a request object of one caller.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "items/cimg.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

class ImportFile {
public:
	enum SideToScale { kScaleMin = 0, kScaleWidth = 1, kScaleHeight = 2 };
	enum : int32 { kKeepImageSize = 0x100000 };

	ImportFile() = default;
	explicit ImportFile(const cstring& originalPath) : fOriginalPath(originalPath) {}
	virtual ~ImportFile() = default;

	// Imports fi into frame with the fitting code ialignment. size: the size
	// for proportional scaling (0: fit into the frame); cell: the rectangle of
	// the table cell holding the frame (modes 14-16); iclip: clipping of new
	// image content (not owned, may be null); pdf_page, pdf_cropto: page and
	// crop box of a PDF file. Images are never scaled above 100 % here.
	ErrorCode Do(cfile& fi, const UIDRef& frame, int32 ialignment, PMReal size, const PMRect_& cell,
		clipinfo* iclip, int32 pdf_page = 1, int32 pdf_cropto = 0);
	// Applies the fitting code to the image in frame; imaxScale caps the
	// absolute image scale (1.0 = 100 %, 0 or less: no cap).
	ErrorCode place_content(const UIDRef& frame, int32 alignment, const PMReal& siz, const PMReal& imaxScale);
	// Loads the file into the frame (through the record/playback copy);
	// relinked becomes true when code 0x100000 restored an earlier size.
	ErrorCode place_file(const UIDRef& frame, cfile& in_file, int32& alignment, bool& relinked, int32 pdf_page,
		int32 pdf_cropto);
	// After a failed load: a frame of code 0 or 10 and above with a positive
	// size becomes siz x siz. Always 0.
	ErrorCode place_failed_content(const UIDRef& frame, int32 alignment, const PMReal& siz);
	ErrorCode fitcontentprop(const UIDRef& frame, PMReal isiz, const PMPoint& imageSize, const PMReal& maxScale,
		SideToScale sideToScale);
	// Width and height of the frame's image rectangle; (0, 0) for none.
	static PMPoint get_imagesize(const UIDRef& frame);
	static ErrorCode align_content(const UIDRef& frame, PMRect_::ReferencePointPosition align);

	// The image-infos text of a call (format above).
	static cstring image_infos(int32 code, const PMReal& size, const PMRect_& cell, const clipinfo* clip);
	// The stored text with its first two tokens replaced by code ("%ld") and
	// size ("%lf"); the rest of old from its third token on is kept.
	static cstring rewrite_image_infos(const cstring& old, int32 code, const PMReal& size);
	// Writes infos into the placeholder tag of frame and of all its
	// sub-frames. 0, or -1 for no page item.
	static ErrorCode set_image_infos(const UIDRef& frame, const cstring& infos);
	static cstring get_image_infos(const UIDRef& frame);

	// Copies infi into destpath + "/" + its full path (":" as "_"); an
	// existing copy of the same size is kept. -43 no file, -48 a folder, 1116
	// an empty file, or the copy's result.
	static ErrorCode record_image(const cfile& infi, const cstring& destpath);
	// Where a playback run finds the copy of path under the records folder.
	static cstring playback_path(const cstring& recordsFolder, const cstring& path);

private:
	// place_content without the rewrite of the image infos; item is the page
	// item of frame (may be null).
	ErrorCode apply_code(const UIDRef& frame, chierarchy* item, int32 alignment, const PMReal& siz,
		const PMReal& imaxScale);

	PMRect_ fDefaultFrameForTableCells;
	clipinfo* fClipinfo = nullptr;  // not owned
	cstring fOriginalPath;
};
