// Images in frames (frameimage_place.h): the image geometry, placing,
// embedding, removing and exporting images, PDF pages.

#include "edit/frame/frameimage_place.h"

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
#include "edit/edithooks.h"
#include "edit/frame/frameref.h"
#include "edit/frame/framethread.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/frametags.h"
#include "pdfkit/pdf_api.h"
#include "sdk/lastloaded.h"
#include "sdk/resultcodes.h"


namespace {

// The extension of a name, only when it is letters and digits.
cstring safe_extension(const cstring& ext)
{
	// An empty answer means no usable extension; more than 16 characters count as such.
	if (ext.empty() || ext.size() > 16)
		return cstring();
	// One bad character drops the whole extension rather than being stripped, so a separator or
	// dot cannot get into a file name built from it. The cast is needed because isalnum is
	// undefined for negative char values.
	for (char c : std::string(ext.c_str()))
		if (!std::isalnum(static_cast<unsigned char>(c)))
			return cstring();
	return ext;
}

cstring extension_of(const cstring& path)
{
	const std::string s(path.c_str());
	const size_t slash = s.rfind('/');
	const size_t dot = s.rfind('.');
	// A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while
	// "/a/x.tar.gz" gives "gz".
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
// A bit combined with a placement code, unlike kKeepTransform, which is compared as a whole value.
// With 0x500000, place_file checks the file, clears this bit and is left with kKeepTransform.
constexpr int32 kMustExist = 0x400000;
constexpr int32 kKeepTransform = 0x100000;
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
		// The absolute values find the longer side even when a side is negative, and the scaling
		// keeps each sign. A 300 x 200 image with size 150 becomes 150 x 100; an image rectangle
		// without extent is left alone, which avoids dividing by zero.
		const double longer = std::max(std::fabs(w), std::fabs(h));
		if (longer > 0)
			item->set_imagesize(PMPoint(w * size / longer, h * size / longer));
	}
	// The size is set before this, so the frame is fitted to the scaled image.
	if (align == 0)
		return item->fitframe();
	const int32 at = align < 0 ? -align : align;
	if (align < 0)
		item->fitframe();
	// Codes count from 1 and reference points from 0, so code 5 aligns at point 4. Other codes
	// leave the position as it is and answer 0.
	if (at >= 1 && at <= 9)
		return item->align_image(static_cast<PMRect_::ReferencePointPosition>(at - 1), 0);
	return 0;
}

// The stored image-info value: the placement code (an integer) and the
// size (a real number written with a decimal point); false when it does
// not read so.
bool scan_image_info(const std::string& info, int32& align, double& size)
{
	std::istringstream in(info);
	// Only the first two words are read and the rest is ignored: "5 120.0 x" gives code 5 and size
	// 120, while "5 120" is refused for its missing decimal point.
	std::string a, s;
	if (!(in >> a >> s))
		return false;
	if (a.empty() || a.find_first_not_of("-+0123456789") != std::string::npos || s.find('.') == std::string::npos)
		return false;
	char* end = nullptr;
	const long code = std::strtol(a.c_str(), &end, 10);
	// Text such as "+-5" passes the character test above but leaves unread characters here. The
	// range check matters where long is wider than int32.
	if (*end || code < INT32_MIN || code > INT32_MAX)
		return false;
	const double v = std::strtod(s.c_str(), &end);
	if (*end || !std::isfinite(v))
		return false;
	// The outputs are written only after both words have passed, so a refused value leaves the
	// caller's variables unchanged.
	align = static_cast<int32>(code);
	size = v;
	return true;
}

// The image object may exist without holding an image; callers that need one must check that
// themselves.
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
	// With the must-exist bit a missing file also takes the old image out of the frame; without
	// it, a missing file is left to set_image to answer.
	if (align != kKeepTransform && (align & kMustExist)) {
		align &= ~kMustExist;
		const cfile f(path);
		if (path.empty() || !f.exists() || f.is_folder()) {
			remove_image(frameRef);
			return kFileMissing;
		}
	}
	if (path.empty())
		return 0;
	// Keeping the transform needs an image that is already there. A frame without one falls
	// through to the placement below with code 5.
	const bool keep = align == kKeepTransform && item->fImageData && item->fImageData->has_image();
	// The old size is copied before set_image replaces the image. On success it is put back and
	// place_content is skipped, so align and size play no part.
	const PMPoint keptSize = keep ? item->fImageData->fSize : PMPoint();
	const ErrorCode r = item->set_image(cfile(path).fullpath(), PMPoint(0, 0), clip, pdfPage, cropTo);
	if (r != 0 || !item->fImageData || !item->fImageData->has_image())
		return r;
	if (keep) {
		item->fImageData->fSize = keptSize;
		return 0;
	}
	// Fitted as the file import fits: the size is the longer side in points,
	// and the image is not scaled above 100 %.
	return place_content(frameRef, align == kKeepTransform ? 5 : align, size, 1.0f);
}

ErrorCode place_content(const UIDRef& frameRef, int32 align, float size, float maxScale)
{
	// An installed placer gets the reference unchecked; the page item test below covers only the
	// fallback.
	if (const auto placer = edit::get_hooks().content_placer)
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
		return rowcodes::kFrameNotFound;
	// This comes before the stored value is read, so a frame without image answers 0 even when its
	// stored value is unreadable.
	if (!item->fImageData || !item->fImageData->has_image())
		return 0;
	if (!given) {
		double stored = 0.0;
		// The arguments align, size and maxScale are replaced by the stored ones. A frame without
		// tag yields an empty string, which scan_image_info refuses.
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
	cimg* img = item->fImageData;
	// Besides dropping the image, the paths, sizes and PDF settings go back to their start values
	// (page 1, transparent, crop 0), so that the next image does not inherit them.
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

cstring embedded_folder() { return cache_path() + "/embedded"; }

cstring next_embedded_path(const cstring& ext) { return helpers::get_next_embedded_path(ext); }

std::string image_path(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	cimg* img = item ? item->fImageData : nullptr;
	std::string path = img && img->has_image() ? std::string(img->get_path().c_str()) : std::string();
	for (char& c : path)
		if (c == '\\')
			c = '/';
	return path;
}

ErrorCode export_embedded_image(const UIDRef& frameRef, const cstring& dest, std::optional<cstring>* chosen)
{
	if (!has_embedded_image(frameRef) || dest.empty())
		return -1;
	if (chosen)
		*chosen = cstring();
	// The pointers need no test: has_embedded_image has already used the same image object.
	cimg* img = page_item(frameRef)->fImageData;
	const cstring used = cfile(img->get_path()).fullpath();
	if (used.empty())
		return -1;
	cstring target(dest);
	const cstring ext = extension_of(used);
	// Only a caller that passes chosen gets the extension replaced. For dest "/out/pic.png" and an
	// image "3.jpg", base is "pic" and the target "/out/pic.jpg". When the image has no extension,
	// the copy goes to dest and chosen stays empty.
	if (chosen && !ext.empty()) {
		const cfile d(target);
		const cstring name = d.name();
		const cstring dext = extension_of(name);
		const cstring base = dext.empty() ? name : cstring(std::string(name.c_str(), name.size() - dext.size() - 1).c_str());
		target = d.path() + "/" + base + "." + safe_extension(ext);
		*chosen = target;
	}
	cfile out(target);
	// The test uses the final target, so in that example an existing "pic.jpg" is replaced and
	// "pic.png" is not touched.
	if (out.exists()) {
		if (out.is_folder())
			return -1;
		out.remove();
	}
	return copy_file(used, target);
}

bool has_embedded_image(const UIDRef& frameRef)
{
	if (!frameRef || !is_graphicframe(frameRef) || is_empty_graphicframe(frameRef))
		return false;
	cimg* img = image_of(frameRef);
	const std::string used(cfile(img->get_path()).fullpath().c_str());
	// The closing slash makes the prefix end at a folder name, so a file in a sibling folder
	// "embedded2" does not match.
	const std::string folder = std::string(embedded_folder().c_str()) + "/";
	return corestate::cache_path().size() > 0 && used.compare(0, folder.size(), folder) == 0;
}

ErrorCode embed_file(const UIDRef& frameRef, const cstring& path, int32 align, float size)
{
	const cfile src(path);
	if (!src.exists() || src.is_folder())
		return kFileMissing;
	const cstring dest = next_embedded_path(extension_of(src.fullpath()));
	// The frame is touched only after the copy has succeeded; a failed copy leaves its old image
	// in place.
	if (const ErrorCode e = copy_file(src.fullpath(), dest))
		return e;
	return place_file(frameRef, dest, align, size, nullptr, 1, 0);
}

std::vector<cstring> pdf_layer_names(const cstring& path)
{
	std::vector<cstring> names;
	// The deleter frees the PDF object on every way out, including the early returns and an
	// exception.
	std::unique_ptr<PDF, void (*)(PDF*)> p(PDF_new(), PDF_delete);
	if (!p)
		return names;
	try {
		// With this option a file that cannot be opened gives a negative handle instead of an
		// exception.
		PDF_set_option(p.get(), "errorpolicy=return");
		const int doc = PDF_open_pdi_document(p.get(), path.c_str(), 0, "");
		if (doc < 0)
			return names;
		const std::string groups = "/Root/OCProperties/OCGs";
		// In pCOS, type 5 is an array and type 4 a string. A file without layers fails this test
		// and gives an empty list; an entry whose name is no string is skipped, so positions in
		// the result can differ from those in the file.
		if (PDF_pcos_get_number(p.get(), doc, ("type:" + groups).c_str()) == 5) {
			const int n = static_cast<int>(PDF_pcos_get_number(p.get(), doc, ("length:" + groups).c_str()));
			for (int i = 0; i < n && i < kMaxLayers; ++i) {
				const std::string name = groups + "[" + std::to_string(i) + "]/Name";
				if (PDF_pcos_get_number(p.get(), doc, ("type:" + name).c_str()) == 4)
					names.emplace_back(PDF_pcos_get_string(p.get(), doc, name.c_str()));
			}
		}
		PDF_close_pdi_document(p.get(), doc);
	} catch (const pdfkit::error&) {
	}
	return names;
}

ErrorCode place_pdf(const UIDRef& frameRef, const cstring& path, uint32 page, int32 align, float size,
	bool transparent, int32 cropTo, const std::vector<cstring>& layers)
{
	const cfile f(path);
	if (path.empty() || !f.exists() || f.is_folder())
		return kDocumentOpenErr;
	// The page is drawn as the file shows it by default; the layers asked
	// for are only checked against the file's layers.
	if (!layers.empty()) {
		const std::vector<cstring> known = pdf_layer_names(f.fullpath());
		for (const cstring& name : layers)
			if (std::find(known.begin(), known.end(), name) == known.end())
				wlog("# Frame %d : PDF layer '%s' not found in '%s'\n", static_cast<int>(frameRef.fUID.uid),
					name.c_str(), f.fullpath().c_str());
	}
	const ErrorCode r = place_file(frameRef, f.fullpath(), align, size, nullptr, static_cast<int32>(page), cropTo);
	// place_file takes no transparency argument, so the flag is set on the image object
	// afterwards, and only when placing succeeded.
	if (r == 0)
		if (cimg* img = image_of(frameRef))
			img->fPDFTransparent = transparent;
	return r;
}

unsigned char* Embedded2Buffer(const UIDRef& frameRef, int32& cBytes, cstring& formatName)
{
	cBytes = 0;
	formatName = "";
	cimg* img = image_of(frameRef);
	if (!img || img->get_path().empty())
		return nullptr;
	const cstring path = cfile(img->get_path()).fullpath();
	// Set before the file is opened, so an extension can be present although null is answered;
	// callers must test the pointer. The frame's image need not lie in the embedded folder.
	formatName = extension_of(path);
	FILE* f = regular_file::fopen_read(std::string(path.c_str()));
	if (!f)
		return nullptr;
	long size = -1;
	if (std::fseek(f, 0, SEEK_END) == 0)
		size = std::ftell(f);
	std::rewind(f);
	// This catches a failed seek (size still -1), an empty file, and a length that cBytes could
	// not hold.
	if (size <= 0 || size > 0x7fffffffL) {
		std::fclose(f);
		return nullptr;
	}
	// At most the measured size is read; a short read is no image.
	std::unique_ptr<unsigned char[]> buf(new unsigned char[static_cast<size_t>(size)]);
	const size_t got = std::fread(buf.get(), 1, static_cast<size_t>(size), f);
	std::fclose(f);
	if (got != static_cast<size_t>(size))
		return nullptr;
	cBytes = static_cast<int32>(got);
	return buf.release();
}

}  // namespace frame
