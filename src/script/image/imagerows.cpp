// The image rows of scripts: clip settings (on the operations of
// edit/image/image.h), Image objects and barcodes (edit/barcode.h).

#include "edit/image/image.h"

#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/cimage.h"
#include "base/corestate.h"
#include "edit/barcode.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "script/frame/framerows.h"
#include "script/image/rowtables.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/rowbind.h"
#include "script/runtime/framequery.h"

using namespace script;

namespace imagerows {

namespace {

constexpr int64_t kNoImageErr = 101;

int64_t SI_new(cinterpreter& ip, callargs& a)
{
	// At most one argument is accepted, the path; a call with more creates no object and answers
	// 0.
	if (a.count() >= 2)
		return 0;
	const std::string path = a.str(0);
	std::unique_ptr<cimage> img;
	if (path.empty()) {
		img = std::make_unique<cimage>();
	} else {
		img = std::make_unique<cimage>(cfile(cstring(path.c_str())), false);
		img->create(0, 7, 72.0, 1, cstring());
	}
	// The unique_ptr owns the image until here, so an exception while it is set up frees it; from
	// here on it is registered with the run.
	return ip.alloc(kImage, img.release());
}

int64_t SI_bytes(cinterpreter&, callargs& a)
{
	cimage* img = static_cast<cimage*>(a.object(0, kImage));
	if (!img)
		return kNoImageErr;
	// An image that has no handle counts as 0 bytes.
	return img->handle ? static_cast<int64_t>(GetHandleSize(img->handle)) : 0;
}

// The clip arguments after frame and index (first: the flags' slot).
struct clip_args {
	// The five values lie in consecutive slots from first on: flags, toFrame, tolerance, minSize,
	// inset. With first 2 that is slots 2 to 6, with first 3 slots 3 to 7. Flags left out count as
	// 4.
	uint32 flags;
	bool toFrame;
	double tolerance, minSize, inset;
	clip_args(const callargs& a, int first)
		: flags(static_cast<uint32>(a.integer(first, 4))), toFrame(a.integer(first + 1, 0) != 0),
		  tolerance(a.number(first + 2)), minSize(a.number(first + 3)), inset(a.number(first + 4))
	{
	}
};

// A clip row: the frame (kParameterMissingErr without one), the path index,
// with named the path name, then the clip arguments; set gets them with the
// position of the clip arguments.
template <class Set>
int64_t clip_call(cinterpreter& ip, callargs& a, bool named, Set set)
{
	const UIDRef ref = frame::scriptable::query_frame(ip, a, 0, frame::scriptable::frame_default::run_frame_strict);
	if (!ref)
		return kParameterMissingErr;
	// A path name takes slot 2 and moves the clip arguments one slot up.
	const int first = named ? 3 : 2;
	const std::string name = named ? a.str(2) : std::string();
	// The name and the clip arguments live until set returns, so set must not keep pointers to
	// them. An unnamed call passes an empty string, not null.
	return set(ref, static_cast<int32>(a.integer(1, 0)), name.c_str(), clip_args(a, first), first);
}

int64_t clip_row(cinterpreter& ip, callargs& a, bool named)
{
	// The last parameter is ignored because these rows read nothing behind the inset.
	return clip_call(ip, a, named, [](const UIDRef& ref, int32 index, const char* name, const clip_args& c, int) {
		return image::setclip(ref, index, name, c.tolerance, c.minSize, c.inset, c.flags, c.toFrame);
	});
}

int64_t alpha_row(cinterpreter& ip, callargs& a, bool named)
{
	return clip_call(ip, a, named,
		[&](const UIDRef& ref, int32 index, const char* name, const clip_args& c, int first) {
			// One more argument follows the inset, in slot 7 without a name and slot 8 with one;
			// left out, it counts as 255. This is why clip_call passes first on.
			return image::set_alpha_channel(ref, index, name, c.tolerance, c.minSize, c.inset, c.flags,
				a.integer(first + 5, 255), c.toFrame);
		});
}

int64_t SI_setclip(cinterpreter& ip, callargs& a) { return clip_row(ip, a, false); }
int64_t SI_setclip2(cinterpreter& ip, callargs& a) { return clip_row(ip, a, true); }
int64_t SI_set_alpha_channel(cinterpreter& ip, callargs& a) { return alpha_row(ip, a, false); }
int64_t SI_setalpha2(cinterpreter& ip, callargs& a) { return alpha_row(ip, a, true); }

int64_t SI_barcode(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = frame::scriptable::query_frame(ip, a, 0, frame::scriptable::frame_default::run_frame_strict);
	if (!ref)
		return rowcodes::kFrameNotFound;
	std::string text, type;
	// Both must be texts and neither may be empty; the arguments behind them have defaults.
	if (!a.text(1, text) || !a.text(2, type) || text.empty() || type.empty())
		return kItemEmptyErr;
	const int64_t width = a.integer(3, 144), height = a.integer(4, 92);
	const int64_t x = a.integer(5, 10), y = a.integer(6, 10);
	if (const int32 r = image::barcode_check(text, type))
		return r;
	// A reference can be set without a page item behind it, so this is checked before anything in
	// the frame changes.
	if (!frame::page_item(ref))
		return rowcodes::kFrameNotFound;
	// The options, two slots at a time while both exist.
	std::string options = "includetext ";
	// A key without a value is dropped: with ten arguments, slots 7 and 8 make a pair and slot 9
	// is not read. A pair whose key is not a text is passed over.
	for (int i = 7; i + 1 < a.count(); i += 2) {
		std::string key, value;
		if (!a.text(i, key))
			continue;
		const int kind = image::option_kind(key);
		// Only this kind takes its value as text. For the others value stays empty, and add_option
		// works from the numeric readings of the same slot.
		if (kind == 1)
			a.text(i + 1, value);
		const int32 r = image::add_option(options, key, value, a.integer(i + 1, 0), a.number(i + 1));
		if (r != 0)
			return r;
	}
	// Errors in the arguments and options checked so far have returned by now with the old image
	// still in place. A failure after this line returns with that image already removed.
	frame::remove_image(ref);
	std::string line;
	const int32 r = image::barcode_line(text, type, x, y, options, line);
	if (r != 0)
		return r;
	if (image::barcode_library().empty()) {
		wlog("# image::barcode error : this program was built without the barcode library.\n");
		return -1;
	}
	std::string path;
	if (image::write_barcode_file(image::barcode_program(width, height, line), path) != 0)
		return -1;
	// The path is the one write_barcode_file filled in, so the file must be written before it is
	// placed.
	const ErrorCode placed = frame::place_file(ref, path.c_str(), 1, 0.0f, nullptr, 1, 0);
	if (placed != 0)
		return placed;
	// A page the converter rejects (an encoder error) stays placed and is
	// drawn and reported as a missing image; the call fails.
	const chierarchy* item = frame::page_item(ref);
	// A zero from place_file does not show that the page can be drawn, so the image itself is
	// checked. The tests run left to right, so a missing item or missing image data ends the same
	// way.
	if (!item || !item->fImageData || !item->fImageData->has_image()) {
		wlog("# image::barcode error : the %s page of (%s) cannot be drawn ('%s').\n", type.c_str(), text.c_str(),
			path.c_str());
		return -1;
	}
	return 0;
}

}  // namespace

}  // namespace imagerows

#include "builtin_table_imagerows.inc"
