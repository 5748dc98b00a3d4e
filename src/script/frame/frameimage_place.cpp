// Images in frames (frameimage_place.h): the image geometry rows, placing, embedding,
// removing and exporting images, PDF pages, and their script rows.

#include "script/frame/frameimage_place.h"

#include "items/frameimage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/cimage.h"
#include "base/corestate.h"
#include "base/embeddedpath.h"
#include "base/regularfile.h"
#include "document/iapplication.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/frametags.h"
#include "pdfkit/pdf_api.h"
#include "script/frame/frameref.h"
#include "script/frame/framerows.h"
#include "script/frame/framethread.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scripthooks.h"
#include "script/text/textcontext.h"
#include "script/text/textmodel_rows.h"
#include "sdk/lastloaded.h"

using namespace script;

namespace {

// The extension of a name, only when it is letters and digits.
cstring safe_extension(const cstring& ext)
{
	if (ext.empty() || ext.size() > 16)
		return cstring();
	for (char c : std::string(ext.c_str()))
		if (!std::isalnum(static_cast<unsigned char>(c)))
			return cstring();
	return ext;
}

// Returns the text after the last dot, without the dot, but only if that dot lies in the last path
// component. For "/a.b/file" the dot is at 2 and the slash at 4, so the result is empty;
// "x.tar.gz" gives "gz".
cstring extension_of(const cstring& path)
{
	const std::string s(path.c_str());
	const size_t slash = s.rfind('/');
	const size_t dot = s.rfind('.');
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
		return cstring();
	return cstring(s.substr(dot + 1).c_str());
}

// Copies src to the full path dest (its folder made when missing).
ErrorCode copy_file(const cstring& src, const cstring& dest)
{
	cfile from(src), to(dest);
	cfile folder(to.path());
	cfile made;
	return static_cast<ErrorCode>(from.duplicate(made, folder, to.name().c_str(), true));
}

}  // namespace

namespace frame {

namespace {

constexpr ErrorCode kDocumentOpenErr = 118;
constexpr ErrorCode kFileMissing = -43;
// kMustExist is a bit combined with a placement code and cleared before the code is used, whereas
// kKeepTransform is compared as a whole value in place of a code.
constexpr int32 kMustExist = 0x400000;
constexpr int32 kKeepTransform = 0x100000;
// Upper bound for the loop in pdf_layer_names, whose count comes from the PDF itself.
constexpr int kMaxLayers = 10000;

// The item layer's placement: a size above 0 is the length of the image's
// longer side in points (the meaning the file import gives it), code 0
// fits the frame to it, 1 to 9 align it at that reference point, negative
// codes fit the frame first.
ErrorCode own_placement(chierarchy* item, int32 align, float size)
{
	if (!item->fImageData || !item->fImageData->has_image())
		return 0;
	if (size > 0) {
		const PMRect_ ir = item->get_imagerect();
		const double w = ToDouble(ir.Width()), h = ToDouble(ir.Height());
		// Both sides are scaled by size / longer, which keeps the proportions: a 200 x 100 image
		// with size 50 becomes 50 x 25. Absolute values pick the longer side whatever its sign,
		// and the sign itself survives the multiplication. A rectangle of 0 x 0 is skipped to
		// avoid dividing by zero.
		const double longer = std::max(std::fabs(w), std::fabs(h));
		if (longer > 0)
			item->set_imagesize(PMPoint(w * size / longer, h * size / longer));
	}
	if (align == 0)
		return item->fitframe();
	// Code -3 first fits the frame and then aligns the image as code 3 would.
	const int32 at = align < 0 ? -align : align;
	if (align < 0)
		item->fitframe();
	// Codes count from 1 but the enum from 0, so code 5 is passed on as position 4. A code whose
	// magnitude is above 9 aligns nothing and still returns 0.
	if (at >= 1 && at <= 9)
		return item->align_image(static_cast<PMRect_::ReferencePointPosition>(at - 1), 0);
	return 0;
}

// The stored image-info value: the placement code (an integer) and the
// size (a real number written with a decimal point); false when it does
// not read so.
bool scan_image_info(const std::string& info, int32& align, double& size)
{
	// Reads two tokens split by white space and ignores what follows them. "5 120.0" gives code 5
	// and size 120, while "5 120" is refused because its size has no decimal point.
	std::istringstream in(info);
	std::string a, s;
	if (!(in >> a >> s))
		return false;
	if (a.empty() || a.find_first_not_of("-+0123456789") != std::string::npos || s.find('.') == std::string::npos)
		return false;
	char* end = nullptr;
	// The character test above still lets through text such as "5-3"; strtol stops at the second
	// sign, so *end is not the terminator and the value is refused. The range test must come
	// before the narrowing to int32.
	const long code = std::strtol(a.c_str(), &end, 10);
	if (*end || code < INT32_MIN || code > INT32_MAX)
		return false;
	const double v = std::strtod(s.c_str(), &end);
	// Refuses trailing characters as well as sizes that overflow to infinity, such as "1.e999".
	if (*end || !std::isfinite(v))
		return false;
	// The outputs are written only after both values have passed, so on false the caller's
	// variables are unchanged.
	align = static_cast<int32>(code);
	size = v;
	return true;
}

// The pointer still belongs to the item. It is null when the reference is no page item or the item
// has no cimg; a non-null result does not yet mean that an image is loaded, which has_image()
// tells.
cimg* image_of(const UIDRef& ref)
{
	chierarchy* item = page_item(ref);
	return item ? item->fImageData : nullptr;
}

}  // namespace

// --- images in frames ---

ErrorCode place_file(const UIDRef& frameRef, const cstring& path, int32 align, float size, clipinfo* clip,
	int32 pdfPage, int32 cropTo)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return 602;
	if (align != kKeepTransform && (align & kMustExist)) {
		// A code such as 0x400005 goes on as 5 once the bit is cleared. When the file is missing
		// or is a folder, the frame's present image is removed too before the error is returned.
		align &= ~kMustExist;
		const cfile f(path);
		if (path.empty() || !f.exists() || f.is_folder()) {
			remove_image(frameRef);
			return kFileMissing;
		}
	}
	// Without the must-exist bit an empty path is a successful no-op and the present image stays.
	if (path.empty())
		return 0;
	// Worked out before set_image changes the cimg, since afterwards the old state could no longer
	// be read. An empty frame has nothing to keep, so kKeepTransform then ends as an ordinary
	// placement with code 5.
	const bool keep = align == kKeepTransform && item->fImageData && item->fImageData->has_image();
	const PMPoint keptSize = keep ? item->fImageData->fSize : PMPoint();
	const ErrorCode r = item->set_image(cfile(path).fullpath(), PMPoint(0, 0), clip, pdfPage, cropTo);
	// A result of 0 without a loaded image is passed on as success; the fitting below needs an
	// image.
	if (r != 0 || !item->fImageData || !item->fImageData->has_image())
		return r;
	if (keep) {
		// Putting the former fSize back takes the place of fitting, so align and size have no
		// effect on this path.
		item->fImageData->fSize = keptSize;
		return 0;
	}
	// Fitted as the file import fits: the size is the longer side in points,
	// and the image is not scaled above 100 %.
	return place_content(frameRef, align == kKeepTransform ? 5 : align, size, 1.0f);
}

ErrorCode place_content(const UIDRef& frameRef, int32 align, float size, float maxScale)
{
	// An installed hook takes over the whole placement, and its result is final. maxScale reaches
	// only the hook; own_placement has no such limit.
	if (const auto placer = script::get_hooks().content_placer)
		return placer(frameRef, align, size, maxScale);
	chierarchy* item = page_item(frameRef);
	if (!item)
		return -1;
	return own_placement(item, align, size);
}

ErrorCode place_again(const UIDRef& frameRef, bool given, int32 align, float size, float maxScale)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return framerows::kFrameNotFound;
	// An empty frame is success, tested before the stored values are read, so a missing tag is no
	// error there.
	if (!item->fImageData || !item->fImageData->has_image())
		return 0;
	// The stored code and size replace the caller's align and size, and the scale limit is set to
	// 1. A frame without a tag is read as empty text, which scan_image_info refuses, so it ends in
	// kParameterMissingErr.
	if (!given) {
		double stored = 0.0;
		if (!scan_image_info(item->fTag ? std::string(item->fTag->GetImageInfos().c_str()) : std::string(), align,
				stored))
			return kParameterMissingErr;
		size = static_cast<float>(stored);
		maxScale = 1.0f;
	}
	return place_content(frameRef, align, size, maxScale);
}

ErrorCode remove_image(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	if (!item)
		return kInvalidObjectErr;
	if (!item->fImageData)
		return 0;
	// The cimg stays attached to the item and its fields go back to their starting values. Page,
	// transparency and crop are reset with the paths, so settings of a removed PDF do not linger
	// in the empty frame.
	cimg* img = item->fImageData;
	img->rmv_image();
	img->fPath.clear();
	img->fOriginalPath.clear();
	img->fImageSize = PMPoint(0, 0);
	img->fSize = PMPoint(0, 0);
	img->fPathBox = PMRect_();
	img->fPDFPage = 1;
	img->fPDFTransparent = true;
	img->fPDFCropTo = 0;
	return 0;
}

// Has no trailing slash; has_embedded_image adds one for its prefix test.
cstring embedded_folder() { return cache_path() + "/embedded"; }

cstring next_embedded_path(const cstring& ext) { return helpers::get_next_embedded_path(ext); }

bool has_embedded_image(const UIDRef& frameRef)
{
	// These tests come first because the pointer from image_of is used below without a null check.
	if (!frameRef || !is_graphicframe(frameRef) || is_empty_graphicframe(frameRef))
		return false;
	cimg* img = image_of(frameRef);
	const std::string used(cfile(img->get_path()).fullpath().c_str());
	// The slash ends the folder name, so a file in a sibling folder such as "embedded2" does not
	// match. The comparison is on text only and does not ask whether the file exists.
	const std::string folder = std::string(embedded_folder().c_str()) + "/";
	// With an empty cache path the answer is false, whatever the prefix test would find.
	return corestate::cache_path().size() > 0 && used.compare(0, folder.size(), folder) == 0;
}

ErrorCode embed_file(const UIDRef& frameRef, const cstring& path, int32 align, float size)
{
	const cfile src(path);
	if (!src.exists() || src.is_folder())
		return kFileMissing;
	// The frame is given the path of the copy, so later changes to the source file do not reach
	// it. If copying fails, the frame has not been touched yet.
	const cstring dest = next_embedded_path(extension_of(src.fullpath()));
	if (const ErrorCode e = copy_file(src.fullpath(), dest))
		return e;
	return place_file(frameRef, dest, align, size, nullptr, 1, 0);
}

std::vector<cstring> pdf_layer_names(const cstring& path)
{
	std::vector<cstring> names;
	// The deleter frees the PDF object on each way out, including the early returns and an
	// exception.
	std::unique_ptr<PDF, void (*)(PDF*)> p(PDF_new(), PDF_delete);
	if (!p)
		return names;
	try {
		// Makes a failed open come back as a negative handle, which the test below relies on,
		// instead of as an exception.
		PDF_set_option(p.get(), "errorpolicy=return");
		const int doc = PDF_open_pdi_document(p.get(), path.c_str(), 0, "");
		if (doc < 0)
			return names;
		const std::string groups = "/Root/OCProperties/OCGs";
		// The type is asked for before the length and the elements, so a file without layer groups
		// simply yields no names.
		if (PDF_pcos_get_number(p.get(), doc, ("type:" + groups).c_str()) == 5) {
			const int n = static_cast<int>(PDF_pcos_get_number(p.get(), doc, ("length:" + groups).c_str()));
			for (int i = 0; i < n && i < kMaxLayers; ++i) {
				const std::string name = groups + "[" + std::to_string(i) + "]/Name";
				// Groups whose name has another type are skipped, so a position in the result need
				// not equal the group's index in the file.
				if (PDF_pcos_get_number(p.get(), doc, ("type:" + name).c_str()) == 4)
					names.emplace_back(PDF_pcos_get_string(p.get(), doc, name.c_str()));
			}
		}
		PDF_close_pdi_document(p.get(), doc);
	} catch (const pdfkit::error&) {
	}
	// After an exception the names collected so far are still returned. An empty result can
	// therefore mean no layers as well as a file that could not be opened.
	return names;
}

ErrorCode place_pdf(const UIDRef& frameRef, const cstring& path, uint32 page, int32 align, float size,
	bool transparent, int32 cropTo, const std::vector<cstring>& layers)
{
	const cfile f(path);
	// Unlike the must-exist path of place_file, a missing file here leaves the frame's present
	// image alone.
	if (path.empty() || !f.exists() || f.is_folder())
		return kDocumentOpenErr;
	// The page is drawn as the file shows it by default; the layers asked
	// for are only checked against the file's layers.
	if (!layers.empty()) {
		// The file is opened for this check only when layers were asked for. An unknown name is
		// logged and does not stop the placement.
		const std::vector<cstring> known = pdf_layer_names(f.fullpath());
		for (const cstring& name : layers)
			if (std::find(known.begin(), known.end(), name) == known.end())
				wlog("# Frame %d : PDF layer '%s' not found in '%s'\n", static_cast<int>(frameRef.fUID.uid),
					name.c_str(), f.fullpath().c_str());
	}
	const ErrorCode r = place_file(frameRef, f.fullpath(), align, size, nullptr, static_cast<int32>(page), cropTo);
	// Set only after place_file has succeeded, so a failed call does not change the flag.
	if (r == 0)
		if (cimg* img = image_of(frameRef))
			img->fPDFTransparent = transparent;
	return r;
}

// On success the caller owns the returned array and must free it with delete[]. On failure the
// result is null and cBytes is 0, but formatName may already be filled, as it is set before the
// file is opened.
unsigned char* Embedded2Buffer(const UIDRef& frameRef, int32& cBytes, cstring& formatName)
{
	cBytes = 0;
	formatName = "";
	cimg* img = image_of(frameRef);
	if (!img || img->get_path().empty())
		return nullptr;
	const cstring path = cfile(img->get_path()).fullpath();
	formatName = extension_of(path);
	FILE* f = regular_file::fopen_read(std::string(path.c_str()));
	if (!f)
		return nullptr;
	// Stays -1 when seeking fails, and ftell also reports failure as -1, so one test below catches
	// both along with an empty file. The upper limit is there because cBytes is an int32.
	long size = -1;
	if (std::fseek(f, 0, SEEK_END) == 0)
		size = std::ftell(f);
	// The size was measured at the end of the file; without going back, fread would find nothing
	// to read.
	std::rewind(f);
	if (size <= 0 || size > 0x7fffffffL) {
		std::fclose(f);
		return nullptr;
	}
	// At most the measured size is read; a short read is no image.
	std::unique_ptr<unsigned char[]> buf(new unsigned char[static_cast<size_t>(size)]);
	const size_t got = std::fread(buf.get(), 1, static_cast<size_t>(size), f);
	std::fclose(f);
	// The early return frees the buffer through unique_ptr; only the full read below releases it
	// to the caller.
	if (got != static_cast<size_t>(size))
		return nullptr;
	cBytes = static_cast<int32>(got);
	return buf.release();
}

}  // namespace frame

namespace framerows {

namespace {

using frame::scriptable::query_frame;

// -1 with fewer than n arguments, -2 for a null frame address.
int64_t geometry_args(const callargs& a, int n)
{
	if (a.count() < n || a.count() == 0)
		return -1;
	if (!a.object<UIDRef>(0, kUIDRef))
		return -2;
	return 0;
}

int64_t SI_image_getpos(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 1))
		return e;
	float x = 0, y = 0;
	const ErrorCode r = frame::image_getpos(*a.object<UIDRef>(0, kUIDRef), &x, &y);
	// Written even when r reports an error, unlike in the scale and angle rows, so arguments 1 and
	// 2 are overwritten either way.
	put_floats(a, 1, {x, y});
	return r;
}

int64_t SI_image_getsize(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 1))
		return e;
	float x = 0, y = 0;
	// The two results take arguments 1 and 2, which is why the optional flag is argument 3. The
	// call's own result is not passed on; the row returns 0 once the arguments are accepted.
	frame::image_getsize(*a.object<UIDRef>(0, kUIDRef), &x, &y, a.integer(3, 0) != 0);
	put_floats(a, 1, {x, y});
	return 0;
}

int64_t SI_image_getpath_bbox(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 1))
		return e;
	PMRect_ r;
	const ErrorCode e = frame::image_getpath_bbox(*a.object<UIDRef>(0, kUIDRef), r, false);
	// On an error the script's four variables keep their former values.
	if (e == 0)
		put_floats(a, 1, {r.left, r.top, r.right, r.bottom});
	return e;
}

int64_t SI_image_getscale(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 1))
		return e;
	float x = 0, y = 0;
	const ErrorCode e = frame::image_getscale(*a.object<UIDRef>(0, kUIDRef), &x, &y);
	if (e == 0)
		put_floats(a, 1, {x, y});
	return e;
}

// The image angle rows: get(frame, angle), the angle into argument 1 when
// get succeeds.
template <class Get>
int64_t image_angle(callargs& a, Get get)
{
	if (const int64_t e = geometry_args(a, 1))
		return e;
	float x = 0;
	const ErrorCode e = get(*a.object<UIDRef>(0, kUIDRef), &x);
	if (e == 0)
		put_floats(a, 1, {x});
	return e;
}

int64_t SI_image_getrotation(cinterpreter&, callargs& a)
{
	// The null pointer means that the rotation's reference point is not asked for; SI_embed_image
	// does ask for it, to restore the rotation later.
	return image_angle(a, [](const UIDRef& ref, float* x) { return frame::image_getrotation(ref, x, nullptr, false); });
}

int64_t SI_image_getskew(cinterpreter&, callargs& a)
{
	return image_angle(a, [](const UIDRef& ref, float* x) { return frame::image_getskew(ref, x, nullptr); });
}

int64_t SI_image_pos(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 3))
		return e;
	return frame::image_pos(*a.object<UIDRef>(0, kUIDRef), a.number(1), a.number(2));
}

int64_t SI_image_size(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 3))
		return e;
	// Only the frame and two sizes are required by the check above; the reference point in
	// arguments 3 to 5 is optional.
	const frame::refpoint_data rp(static_cast<int>(a.integer(3, 0)), a.number(4), a.number(5));
	return frame::image_size(*a.object<UIDRef>(0, kUIDRef), a.number(1), a.number(2), rp);
}

int64_t SI_image_scale(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 3))
		return e;
	const frame::refpoint_data rp(static_cast<int>(a.integer(3, 0)), a.number(4), a.number(5));
	return frame::image_scale(*a.object<UIDRef>(0, kUIDRef), a.number(1), a.number(2), rp, a.integer(6, 0) != 0);
}

int64_t SI_image_rotate(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 2))
		return e;
	return frame::image_rotate(*a.object<UIDRef>(0, kUIDRef), a.number(1), PMPoint(a.number(2), a.number(3)), Transform::CoordinateSpace(0));
}

int64_t SI_image_skew(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 2))
		return e;
	return frame::image_skew(*a.object<UIDRef>(0, kUIDRef), a.number(1), PMPoint(a.number(2), a.number(3)), a.number(4));
}

int64_t SI_image_getpath(cinterpreter& ip, callargs& a)
{
	// Done before the null check so that both returns carry the same type. The type changes only
	// when the script passed a cstring as its buffer.
	if (a.type(1) == cstring_)
		ip.override_return_type(cstring_);
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref)
		return a.value(1);
	cimg* img = frame::page_item(*ref) ? frame::page_item(*ref)->fImageData : nullptr;
	// A frame without a loaded image gives an empty path, even if its cimg still exists.
	std::string path = img && img->has_image() ? std::string(img->get_path().c_str()) : std::string();
	for (char& c : path)
		if (c == '\\')
			c = '/';
	a.write_text(1, path);
	return a.value(1);
}

// The frame becomes the script's current frame (no story) while the text
// module's image binding reads the other arguments, so a file and a URL
// take the same way: a URL is linked through the URL link service.
int64_t SI_image(cinterpreter& ip, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref)
		return kInvalidObjectErr;
	std::vector<int64_t> values;
	std::vector<uint8_t> types;
	// Drops the frame and moves the others down by one: argument 1 of this row becomes argument 0
	// of the text module's binding.
	for (int i = 1; i < a.count(); ++i) {
		values.push_back(a.value(i));
		types.push_back(a.type(i));
	}
	callargs rest(ip, values, types, a.name());
	cscript* host = textmodel::scriptable::host_of(&ip);
	if (!host)
		return textmodel::scriptable::image(ip, rest);  // its answer without a script host
	// The host is shared with the rest of the script, so its story and frame are saved here and
	// put back after the call. The result is held until then, so an error code also passes through
	// the restore.
	ctextmodel* const savedStory = host->fTextModel;
	const UIDRef savedFrame = host->fFrameUID;
	host->fTextModel = nullptr;
	host->fFrameUID = *ref;
	const int64_t result = textmodel::scriptable::image(ip, rest);
	host->fTextModel = savedStory;
	host->fFrameUID = savedFrame;
	return result;
}

int64_t SI_embed_image(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	cimage* img = static_cast<cimage*>(a.object(1, kImage));
	if (!ref || !img || !img->handle)
		return kInvalidObjectErr;
	const int32 align = static_cast<int32>(a.integer(2, 5));
	// Keeping the transform needs a graphic frame to read it from; otherwise the code is handed to
	// place_file as it is.
	const bool keep = align == 0x100000 && frame::is_graphicframe(ref);
	float px = 0, py = 0, sx = 1, sy = 1, rot = 0, skew = 0;
	PMPoint rotAt, skewAt;
	// Read before the new image is placed, because placing fits it and changes these values.
	if (keep) {
		frame::image_getpos(ref, &px, &py);
		frame::image_getscale(ref, &sx, &sy);
		frame::image_getrotation(ref, &rot, &rotAt, false);
		frame::image_getskew(ref, &skew, &skewAt);
	}
	const cstring path = frame::next_embedded_path(a.str(4).c_str());
	// The folder has to exist before the image is written into it.
	cfile::make_path(frame::embedded_folder());
	if (const OSStatus_ e = (*img) >> path)
		return e;
	// When keeping, place_file gets code 5 instead of the keep value: the image is placed normally
	// first, and the saved transform is applied afterwards.
	const ErrorCode r = frame::place_file(ref, path, keep ? 5 : align, a.number(3), nullptr, 1, 0);
	if (r != 0)
		return r;
	if (keep) {
		// The image starts from position 0, 0 and is scaled, rotated and skewed in turn. The saved
		// position comes last, so any shift caused by those steps does not remain.
		frame::image_pos(ref, 0, 0);
		frame::image_scale(ref, sx, sy, frame::refpoint_data(), false);
		frame::image_rotate(ref, rot, rotAt, Transform::CoordinateSpace(0));
		frame::image_skew(ref, skew, skewAt, 0);
		frame::image_pos(ref, px, py);
	}
	// Reached only after a successful placement; on an earlier error the tag stays.
	frame::remove_script_tag(ref, "dovant_URL");
	// Hands the resolved frame back to the script when argument 0 is a frame variable.
	if (UIDRef* out = static_cast<UIDRef*>(a.object(0, kUIDRef)))
		*out = ref;
	return r;
}

int64_t SI_embed_file(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	const std::string path = a.str(1);
	if (!ref || path.empty())
		return kInvalidObjectErr;
	return frame::embed_file(ref, path.c_str(), static_cast<int32>(a.integer(2, 5)), a.number(3));
}

int64_t SI_remove_image(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kInvalidObjectErr;
	return frame::remove_image(ref);
}

int64_t SI_has_image(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	// The address is tested before it is dereferenced, and the frame must be a graphic frame
	// before its emptiness is asked for.
	return ref && *ref && frame::is_graphicframe(*ref) && !frame::is_empty_graphicframe(*ref) ? 1 : 0;
}

int64_t SI_has_embedded_image(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	return ref && frame::has_embedded_image(*ref) ? 1 : 0;
}

int64_t SI_export_embedded_image(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref || !frame::has_embedded_image(*ref))
		return -1;
	const std::string dest = a.str(1);
	if (dest.empty())
		return -1;
	// The script asks for the final path with a non-zero third argument. Its buffer is emptied at
	// once, so a failure below does not leave old text in it.
	const bool wantPath = a.count() > 2 && a.value(2);
	if (wantPath)
		a.write_text(2, "");
	cimg* img = frame::page_item(*ref)->fImageData;
	const cstring used = cfile(img->get_path()).fullpath();
	if (used.empty())
		return -1;
	cstring target(dest.c_str());
	const cstring ext = extension_of(used);
	// Only when the path is reported back does the embedded file's extension replace the requested
	// one; otherwise the target is used exactly as given. A requested "logo.png" for an embedded
	// jpg becomes "logo.jpg".
	if (wantPath && !ext.empty()) {
		const cfile d(target);
		const cstring name = d.name();
		const cstring dext = extension_of(name);
		// Cuts off the extension and its dot: for "logo.png" 8 - 3 - 1 leaves the first 4
		// characters, "logo".
		const cstring base = dext.empty() ? name : cstring(std::string(name.c_str(), name.size() - dext.size() - 1).c_str());
		target = d.path() + "/" + base + "." + safe_extension(ext);
		// The path goes through the script's buffer: cut and logged when
		// it does not fit.
		a.write_text(2, target.c_str());
	}
	cfile out(target);
	// An existing folder is refused, while an existing file is deleted to make room for the copy.
	if (out.exists()) {
		if (out.is_folder())
			return -1;
		out.remove();
	}
	return copy_file(used, target);
}

int64_t place_pdf_row(cinterpreter& ip, callargs& a, bool withCrop)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const int32 crop = withCrop ? static_cast<int32>(a.integer(6, -1)) : -1;
	// Every further non-empty text names a layer.
	std::vector<cstring> layers;
	// Layer names follow the fixed arguments. Argument 6 is the crop value in the row with crop
	// and already the first layer in the row without it.
	for (int i = withCrop ? 7 : 6; i < a.count(); ++i)
		if (a.type(i) == char_ || a.type(i) == string_ || a.type(i) == cstring_)
			if (const std::string name = a.str(i); !name.empty())
				layers.emplace_back(name.c_str());
	return frame::place_pdf(ref, a.str(1).c_str(), static_cast<uint32>(a.integer(2, 1)),
		static_cast<int32>(a.integer(3, 5)), a.number(4), a.integer(5, 0) != 0, crop, layers);
}

int64_t SI_place_pdf(cinterpreter& ip, callargs& a) { return place_pdf_row(ip, a, false); }
int64_t SI_place_pdf_with_crop(cinterpreter& ip, callargs& a) { return place_pdf_row(ip, a, true); }

// Re-importing placed files is not available: the argument checks only,
// and for reimport_all / reimport_selected the frame list they would work
// on (-108 when it cannot be made).
constexpr int64_t kNoFrameList = -108;

int64_t SI_reimport(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	// The address is only tested for null; the frame behind it is not looked at.
	return a.object<UIDRef>(0, kUIDRef) ? 0 : -50;
}

// All frames of the front document with their group members. Frames
// beside the pages are not listed by page, so the pasteboard argument
// changes nothing here. An empty document gives an empty list (0).
int64_t SI_reimport_all(cinterpreter&, callargs&)
{
	std::unique_ptr<UIDList> frames(itemlist::allframes(true, false, -3, 0, UIDRef::gNull));
	// A null list is an error only if there is no front document either; with a document open it
	// counts as an empty list.
	if (!frames && !GetFrontDocument())
		return kNoFrameList;
	return 0;
}

// A run has no selection, so the list of selected frames cannot be made.
int64_t SI_reimport_selected(cinterpreter&, callargs&) { return kNoFrameList; }

int64_t SI_reimport_list(cinterpreter&, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	// Only the presence of a list object is tested, not what it holds.
	return a.object(0, kCLList) ? 0 : -50;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_frameimage_place.inc"
