#pragma once
// The image content of a graphic frame: clipinfo (the clipping settings of an
// image) and cimg (the placed image: file path, natural and placed size,
// position inside the frame, rotation, skew, opacity and clipping).
//
// A cimg is a registered document object (IID_IIMAGE) owned by its page item
// (fImageData); building one with a page item as parent makes it that item's
// image content, replacing (and deleting) any other content of the item.
//
// cimg.cpp: placing a file (the path search: as given, relative to the
// document, in the image folders of the run settings, and PostScript files
// through substitutes beside them), measuring on the scratch canvas and the
// placed size. cimg_export.cpp: loading into the PDF kit and drawing in the
// frame, with the missing-image mark for a file that cannot be loaded.
//
// Threads: main thread only; the substitute list and the set of reported
// substitutions are process-wide.

#include <functional>
#include <vector>

#include <map>
#include <memory>
#include <string>

#include "document/cdocobject.h"
#include "items/exifreader.h"
#include "items/refpoint.h"
#include "sdk/pmrect.h"

class chierarchy;
class cfile;
class StringList;
struct stat;
typedef struct PDF_s PDF;

class clipinfo {
public:
	cstring pathname;
	// -1 and above: the clipping path is wanted; -2 none; -3 pathname is
	// not used.
	int32 pathindex = -2;
	int32 flags = 4;
	int32 cliptoFrame = 0;
	double tolerance = 0.0;
	double minPathSize = 0.0;
	double inset = 0.0;
	cstring alphaPath;
	// 0 and above: an alpha channel is wanted; -2 none; -3 alphaPath is not
	// used.
	int32 alphaIndex = -2;
	UInt32 alphaTreshold = 255;
};

class cimg : public cdocobject {
public:
	enum PathInfo { kPathFromClip = 0, kImageSize = 1, kPathBBox = 2, kCurrentSize = 3, kResolution = 4 };
	enum LoadMode { kInfoMode = 0, kDrawMode = 1 };

	chierarchy* fParent = nullptr;  // not owned
	// Natural size as the kit measures it; (0, 0) while not measured.
	PMPoint fImageSize;
	// Box of the clipping path (or of a PDF page's visible object).
	PMRect_ fPathBox;
	// Placed size, in the units of fImageSize.
	PMPoint fSize;
	// (-1, -1) for a PDF page.
	PMPoint fResolution;
	// Top left corner relative to the frame's bounding box.
	PMPoint fPos;
	PMReal fRotation;
	PMPoint fRotationFP;
	PMReal fSkew;
	PMPoint fSkewFP;
	// 0..1; -1 while the document gives none (drawn as 1).
	double fOpacity = -1.0;
	clipinfo fClipinfo;
	int32 fPDFPage = 1;
	// False paints an opaque white box under a placed PDF page.
	bool fPDFTransparent = true;
	// Page box of a placed PDF page: 0 and 1 the kit's default, 2 art,
	// 3 crop, 4 trim, 5 bleed, 6 media, 7 a cropped copy in the cache.
	int32 fPDFCropTo = 0;
	// Full path of the file placed, and the path as it was given.
	cstring fPath;
	cstring fOriginalPath;
	// Sign of the embedded profile as measured: -1 none, -2 not measured.
	int fICCProfileHandle = -2;
	// Colour components of a raster image as measured; 0 unknown.
	int32 fComponents = 0;
	// The file has no channel under the implicit alpha name: its own
	// transparency is asked for without a name.
	bool fNoNamedAlpha = false;
	// The file loads only without its clipping settings (told once).
	bool fClipUnusable = false;
	// Added to the kit's load options of a raster file while set: a text
	// wrap asks for the outline of the image's content this way.
	cstring fTraceOpts;

	// Registered under ref; with a page item as parent it becomes that
	// item's image content.
	cimg(const UIDRef& ref, chierarchy* parent, const clipinfo& clip);
	// A copy of org for parent under a new UID of parent's database
	// (measured sizes kept; the profile sign is measured afresh).
	cimg(const cimg* org, chierarchy* parent);

	cdocobject* get_parent() const override;
	// Places the file p (searched as the header says); the same file again
	// changes nothing, another one starts at its natural size. 0, -48 for a
	// folder. A file found nowhere stays placed unmeasured (has_image
	// false) and is drawn as missing.
	int32 set_path(const cstring& p, int32 pdfPage, int32 pdfCropTo);
	// The cached size of info, measured on the scratch canvas when still
	// (0, 0).
	PMPoint get_size(PathInfo info);
	// Placed size over natural size; (1, 1) without a measured image.
	PMPoint get_scale();
	// fSize = natural size * sc, keeping the reference point refpoint.pos
	// of the image in place (refpoint.point is not used). 0, -1 without a
	// measured image or for a zero factor.
	int32 scale(const PMPoint& sc, const frame::refpoint_data& refpoint);
	// Forgets the file (placement, clipping and profile sign stay). 0.
	int32 rmv_image();
	bool has_image() const;
	cstring get_path() const { return fPath; }
	cstring get_original_path() const { return fOriginalPath; }
	void set_pos(const PMPoint& p) { fPos = p; }
	PMPoint get_pos() const { return fPos; }
	// ---- metadata of the placed file (imgmeta.cpp) ----
	// Read once per placed file by read_exif_data; reset_exif (when a new
	// file is placed) makes the next call read again. The get_exif_*
	// readers give "<" + the language's word for unknown + ">" for what
	// cannot be read, and before read_exif_data.
	enum EXIFReader { kEXIFReaderUnknown = 0, kEXIFInfo = 1, kEXIFTool = 2, kEXIFReset = 3 };
	EXIFReader fExifReader = kEXIFReaderUnknown;
	std::map<std::string, cstring> fExifData;  // tag name to value (external reader)
	std::unique_ptr<tag_ExifInfo> fExifInfo;   // built-in reader's record
	// 0 when metadata are present or were asked for before; -1 when nothing
	// could be read. Both arguments are not used.
	int32 read_exif_data(EXIFReader reader, cstring const& language);
	void reset_exif();
	cstring get_exif_capturedate(cstring const& language);
	cstring get_exif_image_description(cstring const& language);
	cstring get_exif_camera(cstring const& language);
	cstring get_exif_aperture(cstring const& language);
	cstring get_exif_focal_length(cstring const& language);
	cstring get_exif_software(cstring const& language);
	cstring get_exif_iso(cstring const& language);
	cstring get_exif_shutter(cstring const& language);
	cstring get_exif_keywords(cstring const& language);
	cstring get_exif_country(cstring const& language);
	cstring get_exif_city(cstring const& language);
	cstring get_exif_location(cstring const& language);
	cstring get_exif_title(cstring const& language);
	cstring get_exif_credit(cstring const& language);
	cstring get_exif_artist(cstring const& language);
	cstring get_exif_headline(cstring const& language);
	cstring get_exif_rating(cstring const& language);
	cstring get_exif_lens(cstring const& language);
	cstring get_exif_color_depth(cstring const& language);
	cstring get_exif_icc_profile(cstring const& language);
	cstring get_exif_color_space(cstring const& language);
	cstring get_exif_filetype(cstring const& language);
	// ---- end of metadata ----

	// --- loading and drawing (cimg_export.cpp) ---
	// The option list part of the clipping settings for the kit's image
	// loader; names are brace-quoted so that no character of a name can
	// end the value.
	static cstring get_opts(const clipinfo* clip, PathInfo info);
	// Loads the placed file into p: a raster image (image) or an imported
	// PDF page (indoc, inpage). usedPath receives the file opened. 0, -1
	// when nothing could be loaded (a missing file is counted in the
	// document's missing-image list).
	int32 get_image(PDF* p, int& image, int& indoc, int& inpage, LoadMode mode, cstring& usedPath);
	// Closes the handles that are not -1 and sets them to -1. 0, -1 without p.
	static int32 clean_image(PDF* p, int& image, int& indoc, int& inpage);
	// Draws the image in its frame (state kExport only); an image that
	// cannot be loaded is drawn as the missing-image mark and answers 0.
	// Without doDraw nothing is painted: createdImage (when given) receives
	// the loaded image handle (the caller closes it), ipos its fitting
	// point.
	int32 export_(PDF* p, ExportState state, bool doDraw, int* createdImage, PMPoint* ipos);
	using cdocobject::export_;

	// The substitutes tried for a PostScript file, from the EPS escapes
	// file path (an XML file of eps_escape rows with ext and seq; empty or
	// unreadable: the built-in list).
	static void read_eps_escapes(const cstring& path);
	// The PostScript converter, the external metadata reader and the hook told
	// of a placed file come through items::hooks (items/itemhooks.h).
	// The substitutes in the order they are tried (extensions, and
	// "ps2pdf" for the conversion).
	static const std::vector<cstring>& substitute_formats();

private:
	// get_size, the file's stamp taken from look when it is that of
	// lookedPath (null: the file is looked at now).
	PMPoint measure(PathInfo info, const struct stat* look, const cstring& lookedPath);
	// The drawing part of export_ for a frame: result is the loader's.
	int32 draw(PDF* p, bool doDraw, int32 result, int image, int inpage, const cstring& usedPath, PMPoint* ipos);
};

// ext in lower case, as cstring::tolower gives it; an ASCII text (every
// extension met in practice) is folded without the Unicode case mapping.
cstring lowered_extension(const cstring& ext);
// "ps" or "eps", in any case.
bool is_postscript(const cstring& ext);
// True when fi is the file name (exactly, an existing file) or, for a
// PostScript name, when a substitute of it lies beside fi.
bool image_exists(const cfile& fi, const cstring& name);
// Depth-first search of the folder tree fo for the image name; result
// receives the first full path found (a file directly in a folder wins over
// its sub-folders). Folders met twice (links) and trees deeper than a fixed
// limit are not walked.
void search_recursive(const cfile& fo, const cstring& name, cstring& result);
