#pragma once
// The image content of a graphic frame: clipinfo (the clipping settings of an
// image) and cimg (the placed image: file path, size and position inside the
// frame, rotation, skew, opacity and clipping).
//
// A cimg is a registered document object (IID_IIMAGE) owned by its page item
// (fImageData); building one with a page item as parent makes it that item's
// image content, replacing (and deleting) any other content of the item.
// Loading the image data and drawing it belong to the image code; here the
// image holds what the document says.

#include <map>
#include <memory>
#include <string>

#include "document/cdocobject.h"
#include "items/exifreader.h"
#include "sdk/pmrect.h"

class chierarchy;

class clipinfo {
public:
	cstring pathname;
	int32 pathindex = -2;
	int32 flags = 4;
	int32 cliptoFrame = 0;
	double tolerance = 0.0;
	double minPathSize = 0.0;
	double inset = 0.0;
	cstring alphaPath;
	int32 alphaIndex = -2;
	UInt32 alphaTreshold = 255;
};

class cimg : public cdocobject {
public:
	chierarchy* fParent = nullptr;  // not owned
	cstring fPath;
	int32 fPDFPage = 1;
	int32 fCropMode = 0;
	PMPoint fSize;
	PMPoint fPos;
	PMReal fRotation;
	PMPoint fRotationFP;
	PMReal fSkew;
	PMPoint fSkewFP;
	// 0..1; -1 while the document gives none.
	double fOpacity = -1.0;
	clipinfo fClipinfo;

	// Registered under ref; with a page item as parent it becomes that
	// item's image content.
	cimg(const UIDRef& ref, chierarchy* parent, const clipinfo& clip);
	// A copy of org for parent under a new UID of parent's database.
	cimg(const cimg* org, chierarchy* parent);

	cdocobject* get_parent() const override;
	void set_path(const cstring& path, int32 pdfPage, int32 cropMode);
	cstring get_path() const { return fPath; }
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
};

