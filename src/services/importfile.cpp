/*
 * Places image files in frames and fits them by a numeric code, whose low byte selects the mode,
 * whose higher bits select a reference point and whose sign can ask for a frame fit. Do runs the
 * whole import: it stores the settings as text on the frame's tags, loads the file and then fits
 * it. place_content refits an image already placed and replaces just the code and size in that
 * text. Both end in apply_code, which does the scaling, frame resizing and alignment. The table
 * cell and clip settings pass from Do to the later steps through members, so they must be set
 * before the file is placed.
 */
#include "services/importfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/corestate.h"
#include "base/optquote.h"
#include "base/textconv.h"
#include "db/database.h"
#include "facades/itemref.h"
#include "items/frameimage.h"
#include "items/frametags.h"
#include "services/coreservices.h"

namespace {

// The attribute lets the compiler check the arguments against the format string.
cstring format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
cstring format(const char* fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	char* text = nullptr;
	const int n = vasprintf(&text, fmt, ap);
	va_end(ap);
	// vasprintf allocates the text, which is copied and then freed here. A failed call gives an
	// empty string.
	if (n < 0 || !text)
		return cstring();
	cstring out(text);
	free(text);
	return out;
}

// Lets a path stand between single quotes in the infos text: it's.tif becomes it''s.tif.
cstring doubled_quotes(const cstring& s)
{
	cstring out = s;
	out.replace_all("'", "''");
	return out;
}

// The fitting code with the exact multiples of 0x2000 up to 0x12000 turned
// into the reference points 1 to 9, sign kept.
int32 plain_code(int32 code)
{
	// 0xA000 is five times 0x2000 and becomes 5, and -0x4000 becomes -2. 0xA00C is no exact
	// multiple and stays as it is, because its low byte still carries a mode.
	const int32 a = code < 0 ? -code : code;
	if (a >= 0x2000 && a <= 0x12000 && a % 0x2000 == 0) {
		const int32 k = a / 0x2000;
		return code > 0 ? k : -k;
	}
	return code;
}

// The frame's path bounds in its own (untransformed) coordinates.
ErrorCode frame_bbox(chierarchy* item, double& l, double& t, double& r, double& b)
{
	if (!item)
		return -1;
	const PMRect_ box = item->get_bbox(chierarchy::kOuterPath, nullptr);
	l = ToDouble(box.left);
	t = ToDouble(box.top);
	r = ToDouble(box.right);
	b = ToDouble(box.bottom);
	return 0;
}

ErrorCode resize_frame(const UIDRef& frame, double w, double h)
{
	return frame::resize(frame, PMPoint(w, h), 0, frame::refpoint_data(), false, Geometry::PathBounds());
}

// "%ld %f" of the code and the size, written without printf (every placed
// or refitted image pays for it).
cstring code_and_size(int32 code, const PMReal& size)
{
	// Code 5 and size 12.5 give "5 12.500000". The reserve spares the string from growing while
	// the numbers are appended.
	cstring out;
	static_cast<std::string&>(out).reserve(96);
	append_decimal(out, code);
	out += ' ';
	append_fixed6(out, ToDouble(size));
	return out;
}

// An item without a tag is passed over, but its children are still visited, so the whole tree
// below the frame carries the same text.
void tag_tree(chierarchy* item, const cstring& infos)
{
	if (!item)
		return;
	if (item->fTag)
		item->fTag->SetImageInfos(infos);
	for (int32 i = 0; i < item->GetChildCount(); ++i)
		tag_tree(item->QueryChild(i), infos);
}

}  // namespace

cstring ImportFile::image_infos(int32 code, const PMReal& size, const PMRect_& cell, const clipinfo* clip)
{
	// "%ld %f %f %f %f %f" of the code, the size and the cell.
	cstring out = code_and_size(code, size);
	for (const double v : { ToDouble(cell.left), ToDouble(cell.top), ToDouble(cell.right), ToDouble(cell.bottom) }) {
		out += ' ';
		append_fixed6(out, v);
	}
	if (clip) {
		out += format(" '%s' %d %d %d %f %f %f", doubled_quotes(clip->pathname).c_str(),
			static_cast<int>(clip->pathindex), static_cast<int>(clip->flags), static_cast<int>(clip->cliptoFrame),
			clip->tolerance, clip->minPathSize, clip->inset);
		out += format(" '%s' %d %d", doubled_quotes(clip->alphaPath).c_str(), static_cast<int>(clip->alphaIndex),
			static_cast<int>(clip->alphaTreshold));
	}
	return out;
}

cstring ImportFile::rewrite_image_infos(const cstring& old, int32 code, const PMReal& size)
{
	cstring head = code_and_size(code, size);
	// Skip two blank-separated tokens; the rest keeps its leading blank.
	const std::string_view s(old.c_str());
	// Each round skips blanks and then one token, so pos ends on the blank before the third. "5
	// 12.500000 0.000000" with code 3 and size 0 becomes "3 0.000000 0.000000"; an old text of two
	// tokens or fewer leaves just the new head. The casts are needed because isspace is undefined
	// for negative char values.
	size_t pos = 0;
	for (int token = 0; token < 2; ++token) {
		while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos])))
			++pos;
		while (pos < s.size() && !std::isspace(static_cast<unsigned char>(s[pos])))
			++pos;
	}
	if (pos < s.size())
		static_cast<std::string&>(head).append(s.substr(pos));
	return head;
}

ErrorCode ImportFile::set_image_infos(const UIDRef& frame, const cstring& infos)
{
	chierarchy* item = item_of(frame);
	if (!item)
		return -1;
	tag_tree(item, infos);
	return 0;
}

// Reads the frame's own tag and not those of its children; without an item or a tag the text is
// empty.
cstring ImportFile::get_image_infos(const UIDRef& frame)
{
	chierarchy* item = item_of(frame);
	return item && item->fTag ? item->fTag->GetImageInfos() : cstring();
}

ErrorCode ImportFile::Do(cfile& fi, const UIDRef& frame, int32 ialignment, PMReal size, const PMRect_& cell,
	clipinfo* iclip, int32 pdf_page, int32 pdf_cropto)
{
	// place_file reads the clip settings and apply_code the cell from these members, so both are
	// set before either runs.
	fDefaultFrameForTableCells = cell;
	fClipinfo = iclip;
	int32 alignment = ialignment;
	// Written ahead of the import, so the step does not depend on how placing the file turns out.
	set_image_infos(frame, image_infos(ialignment, size, cell, iclip));

	bool relinked = false;
	ErrorCode status = place_file(frame, fi, alignment, relinked, pdf_page, pdf_cropto);
	// A failed import may still resize the frame, but the error remains the answer. A relinked
	// image has got its old size back and is not fitted again. Otherwise the code is applied with
	// a largest scale of 1.0.
	if (status != 0)
		place_failed_content(frame, alignment, size);
	else if (!relinked)
		// The infos written above already hold this code and size: only the
		// fitting is left to do.
		status = apply_code(frame, item_of(frame), alignment, size, PMReal(1.0));

	const int uid = static_cast<int>(frame.fUID.uid);
	if (status != 0)
		wlog("# Frame %d : Error %d while importing image '%s'\n", uid, static_cast<int>(status),
			fi.fullpath_ref().c_str());
	else
		wlog("# Frame %d : Importing image '%s' successfully done\n", uid, fi.fullpath_ref().c_str());
	fDefaultFrameForTableCells = PMRect_();
	return status;
}

cstring ImportFile::playback_path(const cstring& recordsFolder, const cstring& path)
{
	// Folder "/rec" and path "/a:b/c.tif" give "/rec/_images//a_b/c.tif". record_image replaces
	// the colons in the same way, and the two must stay alike for playback to find a recorded
	// copy.
	cstring tail = path;
	tail.replace_all(":", "_");
	return recordsFolder + "/_images/" + tail;
}

ErrorCode ImportFile::place_file(const UIDRef& frame, cfile& in_file, int32& alignment, bool& relinked,
	int32 pdf_page, int32 pdf_cropto)
{
	relinked = false;
	chierarchy* item = item_of(frame);
	if (!item)
		return 1244;
	const cstring& given = in_file.fullpath_ref();
	const char* plain = s_TaggedText2UTF8StrNoConv(given.c_str());
	cstring path(plain ? plain : "");

	// A recording run copies the image aside and still places the original; the copy's result does
	// not affect the import. A playback run places the recorded copy instead.
	if (database* dbc = ICoreServiceUtils::check_datapool(false, true)) {
		if (dbc->is_recording())
			record_image(cfile(path), dbc->get_records_folder() + "/_images");
		else if (dbc->is_playback())
			path = playback_path(dbc->get_records_folder(), path);
	}

	const int uid = static_cast<int>(frame.fUID.uid);
	wlog("# Frame %d : Importing image '%s'\n", uid, given.c_str());
	if (path != given)
		wlog("#  Localized path : '%s'\n", path.c_str());

	// The size has to be read before set_image puts in the new file. It is restored if at least
	// one side is not zero, and relinked then tells Do to skip the fitting; with no earlier size
	// the normal fitting runs.
	PMPoint keptSize;
	if (alignment == kKeepImageSize && item->fImageData)
		keptSize = item->fImageData->fSize;
	const ErrorCode result = item->set_image(path, PMPoint(), fClipinfo, pdf_page, pdf_cropto);
	if (alignment == kKeepImageSize && item->fImageData && (keptSize.x != PMReal(0.0) || keptSize.y != PMReal(0.0))) {
		item->fImageData->fSize = keptSize;
		relinked = true;
	}
	return result;
}

ErrorCode ImportFile::place_failed_content(const UIDRef& frame, int32 alignment, const PMReal& siz)
{
	// Size 100 with code 12 asks for a 100 by 100 frame, while codes 1 to 9, negative codes and a
	// size of 0 leave the frame alone. The code is tested as given, without plain_code.
	if (siz > PMReal(0.0) && (alignment == 0 || alignment >= 10))
		frame::resize(frame, PMPoint(siz, siz), 0, frame::refpoint_data(), false, Geometry::OuterStrokeBounds());
	return 0;
}

PMPoint ImportFile::get_imagesize(const UIDRef& frame)
{
	chierarchy* item = item_of(frame);
	if (!item)
		return PMPoint();
	const PMRect_ r = item->get_imagerect();
	return PMPoint(r.Width(), r.Height());
}

ErrorCode ImportFile::align_content(const UIDRef& frame, PMRect_::ReferencePointPosition align)
{
	chierarchy* item = item_of(frame);
	return item ? item->align_image(align, PMReal(0.0)) : -1;
}

// Works out one factor for both sides, so the proportions are kept, and applies it to the image's
// present size. imageSize must not have a zero side, as it is divided by; apply_code checks that
// before calling.
ErrorCode ImportFile::fitcontentprop(const UIDRef& frame, PMReal isiz, const PMPoint& imageSize,
	const PMReal& maxScale, SideToScale sideToScale)
{
	chierarchy* item = item_of(frame);
	if (!item)
		return -1;
	double l, t, r, b;
	if (const ErrorCode e = frame_bbox(item, l, t, r, b))
		return e;
	const double fw = r - l, fh = b - t;
	const double ix = ToDouble(imageSize.x), iy = ToDouble(imageSize.y);
	double scale = 1.0;
	const double s = std::fabs(ToDouble(isiz));
	if (s == 0.0) {
		// Without a size the whole image is fitted into the frame by the smaller of the two
		// ratios: a 400 by 100 image in a 200 by 100 frame gets 0.5.
		scale = fw / fh < ix / iy ? fw / ix : fh / iy;
	} else if (sideToScale == kScaleMin) {
		// The longer side becomes s: an image of 400 by 200 with size 100 gets 0.25 and ends at
		// 100 by 50.
		scale = ix > iy ? s / ix : s / iy;
	} else if (sideToScale == kScaleWidth) {
		scale = s / ix;
	} else if (sideToScale == kScaleHeight) {
		scale = s / iy;
	}
	const double cap = ToDouble(maxScale);
	// The factor multiplies a scale the image already has, so the product is what must stay within
	// the cap: at a present scale of 0.5, a factor of 3 and a cap of 1 the factor becomes 2. The
	// second test uses the factor left by the first, so both axes end within the cap. A cap of 0
	// means no limit.
	if (cap > 0.0 && item->fImageData) {
		const PMPoint cur = item->fImageData->get_scale();
		const double sx = ToDouble(cur.x), sy = ToDouble(cur.y);
		if (scale * sx > cap)
			scale = cap / sx;
		if (scale * sy > cap)
			scale = cap / sy;
	}
	const PMRect_ ir = item->get_imagerect();
	return item->set_imagesize(PMPoint(ToDouble(ir.Width()) * scale, ToDouble(ir.Height()) * scale));
}

ErrorCode ImportFile::place_content(const UIDRef& frame, int32 alignment, const PMReal& siz,
	const PMReal& imaxScale)
{
	chierarchy* item = item_of(frame);
	if (item && item->fTag) {
		// The old text is copied first, because set_image_infos overwrites the tag it comes from.
		const cstring old = item->fTag->GetImageInfos();
		set_image_infos(frame, rewrite_image_infos(old, alignment, siz));
	}
	return apply_code(frame, item, alignment, siz, imaxScale);
}

ErrorCode ImportFile::apply_code(const UIDRef& frame, chierarchy* item, int32 alignment, const PMReal& siz,
	const PMReal& imaxScale)
{
	// Splits the code into its parts. 0xA00C has mode 12 in the low byte and 5 in bits 13 to 16,
	// which lign2 holds as a reference point; the sign is left out of all three parts.
	alignment = plain_code(alignment);
	const int32 a = alignment < 0 ? -alignment : alignment;
	const int32 ament = a & 0xFF;
	const int32 lign = a & 0xFF00;
	const int32 lign2 = (a & 0x1E000) >> 13;
	PMReal mySize = siz;
	SideToScale side = kScaleMin;
	bool placed = false;
	if (!item)
		return -1;

	if (alignment == 0)
		return item->fitframe();
	// Mode 10 moves the image without scaling it, and a reference point in lign2 is applied at the
	// end. Mode 11 is complete after fitcontent and uses neither size nor reference point.
	if (ament == 10 && item->align_image(PMRect_::kTopLeftReferencePoint, PMReal(0.0)) != 0)
		return -15;
	if (ament == 11)
		return item->fitcontent(false, PMReal(0.0));

	ErrorCode result = 0;
	if (ament >= 17 && ament <= 20) {
		if (align_content(frame, PMRect_::kTopLeftReferencePoint) != 0)
			return -15;
		double l, t, r, b;
		if (const ErrorCode e = frame_bbox(item, l, t, r, b))
			return e;
		float w = 0.0f, h = 0.0f, xs = 0.0f, ys = 0.0f;
		if (const ErrorCode e = frame::image_getsize(frame, &w, &h, true))
			return e;
		if (const ErrorCode e = frame::image_getscale(frame, &xs, &ys))
			return e;
		// Both the measured size and the scale are divided by or into below, so zero or negative
		// values stop here.
		if (w <= 0.0f || h <= 0.0f || xs <= 0.0f || ys <= 0.0f)
			return -100;
		// Takes the scale out of the measured size, as the new scale is absolute: 200 wide at
		// scale 0.5 is 400 unscaled, and a frame 100 wide then needs 0.25.
		const double uw = w / xs, uh = h / ys;
		const double fw = r - l, fh = b - t;
		if (fw <= 0.0 || fh <= 0.0)
			return -100;
		// Mode 19 fits the width and mode 20 the height. Modes 17 and 18 take the larger ratio, so
		// the image covers the frame unless the cap is lower: 400 by 200 in a 100 by 100 frame
		// gets 0.5 and becomes 200 by 100.
		double scale = ament == 19 ? fw / uw : ament == 20 ? fh / uh : std::max(fw / uw, fh / uh);
		const double cap = ToDouble(imaxScale);
		if (cap > 0.0 && scale > cap)
			scale = cap;
		if (const ErrorCode e = frame::image_scale(frame, static_cast<float>(scale), static_cast<float>(scale),
				frame::refpoint_data(), true))
			return e;
		placed = true;
		// A plain 18 goes to reference point 5. Other codes use lign2, where 0 leaves the image at
		// the top left.
		alignment = alignment == 18 ? 5 : lign2;
	}

	if (!placed) {
		if (ament == 10) {
			result = 0;
			alignment = lign2;
		} else {
			if (!frame.fDB)
				return -9;
			const PMPoint imageSize = get_imagesize(frame);
			if (imageSize.x <= PMReal(0.0) || imageSize.y <= PMReal(0.0))
				return -14;
			if (ament >= 12 && ament <= 16) {
				const PMRect_ I = item->get_imagerect();
				const PMRect_ O = item->get_bbox(chierarchy::kInnerPath, nullptr);
				const double ih = ToDouble(I.Height()), iw = ToDouble(I.Width());
				const double oh = ToDouble(O.Height()), ow = ToDouble(O.Width());
				if (ih <= 0.0 || iw <= 0.0)
					return -21;
				const double cw = ToDouble(fDefaultFrameForTableCells.Width());
				const double ch = ToDouble(fDefaultFrameForTableCells.Height());
				double target = 0.0, newH = 0.0, newW = 0.0;
				// Sets the target length, the side it applies to and the new frame size. Mode 12
				// keeps the frame's width: 200 wide with a 400 by 300 image gives height 150. Mode
				// 13 does the same from the height. Mode 14 takes the cell as the frame, while 15
				// and 16 keep the cell's width or height and derive the other side: a cell 300
				// wide gives that image height 225.
				switch (ament) {
				case 12:
					target = ow, side = kScaleWidth, newH = ow * ih / iw;
					break;
				case 13:
					target = oh, side = kScaleHeight, newW = oh * iw / ih;
					break;
				case 14:
					target = std::min(cw, ch), side = cw < ch ? kScaleWidth : kScaleHeight;
					newH = ch, newW = cw;
					break;
				case 15:
					target = std::min(cw, cw * ih / iw), side = cw < cw * ih / iw ? kScaleWidth : kScaleHeight;
					newH = cw * ih / iw, newW = cw;
					break;
				default:
					target = std::min(ch, ch * iw / ih), side = ch * iw / ih < ch ? kScaleWidth : kScaleHeight;
					newH = ch, newW = ch * iw / ih;
					break;
				}
				mySize = target;
				// A value still at 0 means the mode leaves that side alone: 12 changes the height,
				// 13 the width, and 14 to 16 may change both.
				if (newH > 0.0)
					if (const ErrorCode e = resize_frame(frame, -1.0, newH))
						return e;
				if (newW > 0.0)
					if (const ErrorCode e = resize_frame(frame, newW, -1.0))
						return e;
				if (ament >= 14)
					if (const ErrorCode e = item->align_image(PMRect_::kTopLeftReferencePoint, PMReal(0.0)))
						return e;
				alignment = lign2;
				// Particular values of the middle bits name a reference point directly: 0x40C is
				// mode 12 with 0x400 and gives 5. Values not listed keep the point from lign2.
				switch (lign) {
				case 0:
				case 0x800:
					alignment = 1;
					break;
				case 0x100:
					alignment = 9;
					break;
				case 0x200:
					alignment = 3;
					break;
				case 0x400:
					alignment = 5;
					break;
				case 0x1000:
					alignment = 7;
					break;
				default:
					break;
				}
			}
			if (const ErrorCode e = fitcontentprop(frame, mySize, imageSize, imaxScale, side))
				return e;
			// The scale cap can leave the image shorter than the frame made for it, and the frame
			// is then reduced to match. With a cap of 1.0, a 100 by 50 image at full scale in a
			// frame 200 wide first gets height 100, then the frame goes back to 50.
			if (ament == 12 || ament == 13) {
				double l, t, r, b;
				frame_bbox(item, l, t, r, b);
				const PMPoint now = get_imagesize(frame);
				if (ament == 12 && now.y > PMReal(0.0) && ToDouble(now.y) < b - t)
					resize_frame(frame, -1.0, ToDouble(now.y));
				if (ament == 13 && now.x > PMReal(0.0) && ToDouble(now.x) < r - l)
					resize_frame(frame, ToDouble(now.x), -1.0);
			}
		}
	}

	const int32 abs_al = alignment < 0 ? -alignment : alignment;
	// Codes count the points from 1 and the enum from 0, so 5 is passed as 4. A value of 0 or
	// above 9 leaves the image where it is.
	if (abs_al >= 1 && abs_al <= 9) {
		result = item->align_image(static_cast<PMRect_::ReferencePointPosition>(abs_al - 1), PMReal(0.0));
		if (result != 0)
			return -15;
	}
	// Modes 10 to 20 have replaced or returned their code by now, so a minus sign survives only
	// outside them: -5 scales the image, aligns it to point 5 and then calls fitframe.
	if (alignment < 0) {
		result = item->fitframe();
		if (result != 0)
			return 520;
	}
	return result;
}

ErrorCode ImportFile::record_image(const cfile& infi, const cstring& destpath)
{
	if (!infi.exists())
		return -43;
	if (infi.is_folder())
		return -48;
	const UInt64 size = infi.size();
	if (size == 0)
		return 1116;
	cstring tail = infi.fullpath();
	tail.replace_all(":", "_");
	const std::filesystem::path target(std::string((destpath + "/" + tail).c_str()));
	std::error_code ec;
	if (std::filesystem::exists(target, ec)) {
		// An existing copy of equal size counts as the same image and is kept, without comparing
		// contents. Any other is removed first, because copy_file without options fails on an
		// existing target.
		if (std::filesystem::file_size(target, ec) == size && !ec)
			return 0;
		std::filesystem::remove(target, ec);
	}
	// The image's own folders are part of the target path, so they are made below destpath.
	// Success is judged by ec, since the call also answers false when the folders already exist.
	std::filesystem::create_directories(target.parent_path(), ec);
	if (ec)
		return -43;
	if (!std::filesystem::copy_file(std::string(infi.fullpath().c_str()), target, ec) || ec)
		return ec ? ec.value() : -1;
	return 0;
}
