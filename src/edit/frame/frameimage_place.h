#pragma once
// Images in graphic frames (the image geometry: items/frameimage.h):
// placing, embedding and removing images, the embedded-image folder of the run's cache folder,
// fitting images and frames to each other, and URL-linked images.
//
// Embedded files are named by a run-wide counter ("1.jpg", "2", ...) in the
// folder "embedded" of the cache folder; an extension is used only when it
// consists of letters and digits, so no name leaves that folder.
//
// Failure: integer codes. Getters answer -1 for a frame without image (the
// position and size getters still write the image rectangle, zeros without
// image object); setters 1116 for the null reference, 1244 no page item,
// 101 no image object (-1 from image_scale for each).
//
// Threads: main thread only; the embedded-file counter is unguarded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/cstring.h"
#include "items/refpoint.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class clipinfo;

namespace frame {

// --- images in frames ---
// Places a local file with a placement code (1 to 9 align at a reference
// point, 0 fits the frame to the image, negative values fit the frame and
// align, higher values scale) and a size (the length of the image's longer
// side in points when above 0), fitted by place_content with the image
// scale capped at 100 %.
// -43 for a missing path with the must-exist bit (0x400000; the image is
// removed), 0 for an empty path.
ErrorCode place_file(const UIDRef& frameRef, const cstring& path, int32 align, float size, clipinfo* clip,
	int32 pdfPage, int32 cropTo);
// Applies a placement code and size to the image already in the frame
// (the codes of place_file), the image scale capped at maxScale (1.0 =
// 100 %; 0 or less: no cap). The file import of the services layer is
// handed down at start-up (edit::hooks); without it the item layer's own
// scaling and alignment are used and maxScale is ignored.
ErrorCode place_content(const UIDRef& frameRef, int32 align, float size, float maxScale);
// Method 5 of frame::fit_image: the image placed again with the given
// placement code, size and maximum scale, or (given false) with the code
// and size of the frame's stored image-info value ("<int> <real> ...")
// and the maximum scale 1.0. 1115 for a stored value that does not read
// so (the size needs a decimal point); 0 for a frame without image; 1244
// for no page item.
ErrorCode place_again(const UIDRef& frameRef, bool given, int32 align, float size, float maxScale);
// The image object is emptied; the frame stays a graphic frame. 1217 for no
// page item.
ErrorCode remove_image(const UIDRef& frameRef);
// The path of the next embedded file for an extension (only letters and
// digits count; anything else gives a name without extension).
cstring next_embedded_path(const cstring& ext);
// The embedded-image folder (cache folder + "/embedded").
cstring embedded_folder();
// The used path starts with the embedded folder.
bool has_embedded_image(const UIDRef& frameRef);
// The path of the frame's image with '/' for every '\\'; empty for no page
// item or no image.
std::string image_path(const UIDRef& frameRef);
// Copies the frame's embedded image to the file dest (replacing a file of
// that name); -1 for no embedded image, an empty dest, a folder at dest or
// an image without path, else the copy's answer. With chosen, the path
// written goes there: empty at first, with the image's extension in place
// of dest's own when the image has one (left unset when the frame has no
// embedded image or dest is empty).
ErrorCode export_embedded_image(const UIDRef& frameRef, const cstring& dest, std::optional<cstring>* chosen);
// Copies the file into the embedded folder and places the copy.
ErrorCode embed_file(const UIDRef& frameRef, const cstring& path, int32 align, float size);
// A page of a PDF file: 118 for a missing file or a folder. The layers
// named are not switched; each one the file does not have is logged.
ErrorCode place_pdf(const UIDRef& frameRef, const cstring& path, uint32 page, int32 align, float size,
	bool transparent, int32 cropTo, const std::vector<cstring>& layers = {});
// The names of the layers (optional content groups) of a PDF file, in the
// file's order; none for a file that cannot be read.
std::vector<cstring> pdf_layer_names(const cstring& path);
// The file of the frame's image in a new buffer (caller deletes[]), its
// length in cBytes and the extension in formatName; null when there is
// none or it cannot be read whole.
unsigned char* Embedded2Buffer(const UIDRef& frameRef, int32& cBytes, cstring& formatName);

// --- fitting ---
// The frame holds an image.
bool has_image(const UIDRef& frameRef);
bool fit_content(const UIDRef& frameRef, bool doFill, bool proportional, const PMRect_& cropAmounts);
bool fill_frame(const UIDRef& frameRef, bool prop);
bool fit_frame(const UIDRef& frameRef);
ErrorCode fit_frame_to_image(const UIDRef& frameRef);
// Stores the fitting options of the frame through the frame-content facade
// (Facade::IFrameContentFacade::SetFittingOptions), which with
// immediateApply also fits the image by them; its answer (-1 for no page
// item), -1 for the null reference.
ErrorCode set_fitting_options(const UIDRef& frameRef, int32 refPoint, int32 fitting, const PMRect_& cropRect,
	bool autoFit, bool immediateApply);
// Not available: 0.0, with an alert on the first call of the run.
double get_visible_area(const UIDRef& frameRef, uint32 flags, double* out_self_area);

}  // namespace frame
