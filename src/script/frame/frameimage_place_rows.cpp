// The script rows of images in frames (geometry, placing, embedding,
// removing and exporting images, PDF pages), on the operations of
// edit/frame/frameimage_place.h.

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
#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framethread.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/frameimage.h"
#include "items/frametags.h"
#include "pdfkit/pdf_api.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/framequery.h"
#include "script/text/textcontext.h"
#include "script/text/textmodel_rows.h"
#include "sdk/lastloaded.h"

using namespace script;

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
	put_floats(a, 1, {x, y});
	return r;
}

int64_t SI_image_getsize(cinterpreter&, callargs& a)
{
	if (const int64_t e = geometry_args(a, 1))
		return e;
	float x = 0, y = 0;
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
	if (a.type(1) == cstring_)
		ip.override_return_type(cstring_);
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref)
		return a.value(1);
	a.write_text(1, frame::image_path(*ref));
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
	for (int i = 1; i < a.count(); ++i) {
		values.push_back(a.value(i));
		types.push_back(a.type(i));
	}
	callargs rest(ip, values, types, a.name());
	cscript* host = textmodel::scriptable::host_of(&ip);
	if (!host)
		return textmodel::scriptable::image(ip, rest);  // its answer without a script host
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
	const bool keep = align == 0x100000 && frame::is_graphicframe(ref);
	float px = 0, py = 0, sx = 1, sy = 1, rot = 0, skew = 0;
	PMPoint rotAt, skewAt;
	if (keep) {
		frame::image_getpos(ref, &px, &py);
		frame::image_getscale(ref, &sx, &sy);
		frame::image_getrotation(ref, &rot, &rotAt, false);
		frame::image_getskew(ref, &skew, &skewAt);
	}
	const cstring path = frame::next_embedded_path(a.str(4).c_str());
	cfile::make_path(frame::embedded_folder());
	if (const OSStatus_ e = (*img) >> path)
		return e;
	const ErrorCode r = frame::place_file(ref, path, keep ? 5 : align, a.number(3), nullptr, 1, 0);
	if (r != 0)
		return r;
	if (keep) {
		frame::image_pos(ref, 0, 0);
		frame::image_scale(ref, sx, sy, frame::refpoint_data(), false);
		frame::image_rotate(ref, rot, rotAt, Transform::CoordinateSpace(0));
		frame::image_skew(ref, skew, skewAt, 0);
		frame::image_pos(ref, px, py);
	}
	frame::remove_script_tag(ref, "dovant_URL");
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
	if (!ref)
		return -1;
	const bool wantPath = a.count() > 2 && a.value(2);
	std::optional<cstring> chosen;
	const ErrorCode r = frame::export_embedded_image(*ref, cstring(a.str(1).c_str()), wantPath ? &chosen : nullptr);
	// The path goes through the script's buffer: cut and logged when it
	// does not fit.
	if (chosen)
		a.write_text(2, chosen->c_str());
	return r;
}

int64_t place_pdf_row(cinterpreter& ip, callargs& a, bool withCrop)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const int32 crop = withCrop ? static_cast<int32>(a.integer(6, -1)) : -1;
	// Every further non-empty text names a layer.
	std::vector<cstring> layers;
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
	return a.object<UIDRef>(0, kUIDRef) ? 0 : -50;
}

// All frames of the front document with their group members. Frames
// beside the pages are not listed by page, so the pasteboard argument
// changes nothing here. An empty document gives an empty list (0).
int64_t SI_reimport_all(cinterpreter&, callargs&)
{
	std::unique_ptr<UIDList> frames(itemlist::allframes(true, false, -3, 0, UIDRef::gNull));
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
	return a.object(0, kCLList) ? 0 : -50;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_frameimage_place.inc"
