#pragma once
// kit_image.h: raster images of the PDF kit (PDF_load_image and friends).
//
// A file is read whole (up to kMaxImageFileBytes) and handed to the reader
// of its format, which fills a `raster_data`: size, colour, resolution, the
// samples for the image stream (JPEG bytes are passed through untouched,
// other formats are decoded and Flate-compressed here), a soft mask or a
// colour-key mask, an embedded ICC profile and the Photoshop image resources
// that hold clipping paths and channel names. Every reader checks the sizes
// of the header against the limits below before it allocates anything, and
// never trusts a length read from the file.
//
// The decoding libraries are C libraries: libpng reports errors by longjmp,
// so its calls sit in small C-style functions whose frames hold no object
// with a destructor; libtiff and giflib get handlers that only record text.
//
// Ownership: the document owns the image XObjects (one per distinct file and
// options, however often it is loaded); `raster` values are shared between
// the handles of the same file. Failure: kit_failure kErrImage with a message
// naming the file and the reason, kErrFileOpen when the file cannot be read.

#include "pdfkit/kit_canvas.h"
#include "pdfkit/kit_common.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

class QPDF;
struct PDF_s;

namespace pdfkit {

class colorspaces;
class optlist;

// Limits checked from the header, before any allocation.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;
constexpr uint32_t kMaxImageDimension = 1u << 18;
constexpr size_t kMaxImageFileBytes = size_t(1) << 30;
// The most samples a pixel (colours and extra channels).
constexpr unsigned kMaxImageSamples = 16;
// The most bytes of decoded samples of one image (width x height x the bytes
// of a decoded pixel), checked from the header before the samples are
// allocated. On the way to the image stream the samples are split (colours,
// alpha) and compressed, and the pipeline holds about twice this at most.
constexpr uint64_t kMaxImageDecodedBytes = uint64_t(256) << 20;
// The most bytes of Photoshop resources or ICC profile data taken from a file.
constexpr size_t kMaxImageMetaBytes = size_t(16) << 20;

// A clipping path in pixel space (origin at the lower left corner, y up).
struct image_path {
	struct segment {
		char op;  // 'm', 'c', 'l' (line) or 'h' (close)
		double p[6];
	};
	std::string name;
	std::vector<segment> segs;
};

// What a format reader delivers.
struct raster_data {
	uint32_t width = 0, height = 0;
	int components = 0;  // colour components (1 for indexed)
	int bpc = 8;
	bool indexed = false;
	std::string palette;  // RGB triples for indexed images
	bool invert = false;  // /Decode [1 0 ...]
	bool dct = false;     // data is a JPEG file
	bool pngPredicted = false;  // data is PNG's zlib stream of predicted rows
	std::string data;     // samples (big-endian for 16 bpc) or the JPEG
	std::string smask;    // alpha samples, same bpc as smaskBpc
	int smaskBpc = 8;
	bool matte = false;   // colours premultiplied with the alpha (TIFF associated alpha)
	int colorKey = -1;    // palette index shown transparent
	std::string icc;
	double resx = 0, resy = 0;  // dots per inch, 0 when unknown
	int orientation = 1;        // 1..8 as in TIFF and Exif
	std::string resources;      // Photoshop image resources (8BIM blocks)
	// Extra channels that may serve as soft mask by name (8 or 16 bpc as bpc).
	std::vector<std::pair<std::string, std::string>> channels;
};

// Tracing the outline of an image's content (kit_image_trace.cpp): the
// load options tracecontour=alpha|edges, tracethreshold (0..255, default
// 0), tracegrid (cells along the longer side) and traceholes.
constexpr long kMinTraceGrid = 8;
constexpr long kMaxTraceGrid = 1024;
constexpr long kDefaultTraceGrid = 128;
// The most corners of a traced outline; a finer one is traced coarser.
constexpr size_t kMaxTracePoints = 2000;
struct trace_options {
	enum mode_t { kTraceNone, kTraceAlpha, kTraceEdges };
	mode_t mode = kTraceNone;
	long threshold = 0;  // content: alpha, or distance from the background colour, above it
	long grid = kDefaultTraceGrid;
	bool holes = false;  // keep holes of the content (else they are filled)
};

// Options of PDF_load_image that the readers see.
struct image_load_options {
	bool infoOnly = false;    // no samples wanted
	bool ignoreMask = false;
	bool plainSamples = false; // decoded samples, never the file's compressed rows
	std::string alphaChannel; // an extra channel by name as soft mask
	long page = 1;
};

// The format told by the first bytes.
enum image_format { kUnknown, kJpeg, kPng, kTiff, kGif };
image_format sniff_image(const std::string& bytes);

// Reads the file's format; each throws kit_failure kErrImage with the reason
// (without the file name).
void read_jpeg(const std::string& bytes, const image_load_options& o, raster_data& out);
void read_png(const std::string& bytes, const image_load_options& o, raster_data& out);
void read_tiff(const std::string& bytes, const image_load_options& o, raster_data& out);
void read_gif(const std::string& bytes, const image_load_options& o, raster_data& out);

// Checks width and height against the limits; throws kErrImage for an image
// without pixels, kErrLimit with pixel_limit_text for one beyond them.
void check_image_size(uint64_t width, uint64_t height);
// "image of W x H pixels is larger than the limit of N pixels, M a side".
std::string pixel_limit_text(uint64_t width, uint64_t height);
// The reason an image of width x height pixels of pixelBytes decoded bytes
// each is refused (more than kMaxImageDecodedBytes), or empty.
std::string decoded_size_problem(uint64_t width, uint64_t height, uint64_t pixelBytes);
// Throws kErrLimit with decoded_size_problem's reason, if any.
void check_decoded_size(uint64_t width, uint64_t height, uint64_t pixelBytes);

// Photoshop image resources: the paths (2000..2997) by name, the name of
// the designated clipping path (2999; empty when none), and the alpha
// channel names (1006).
struct photoshop_resources {
	std::vector<std::pair<std::string, std::string>> paths;  // name, path data
	std::string clipName;
	std::vector<std::string> channelNames;
};
photoshop_resources parse_photoshop(const std::string& resources);
// A path resource's records as a clipping path of an image of w x h pixels.
image_path parse_photoshop_path(const std::string& name, const std::string& data, double w, double h);

// The outline of d's content as closed polygons in pixel space (segments
// 'm', 'l' and 'h'); false (out empty) when d has nothing to trace: no
// alpha for kTraceAlpha, samples in a form not read here (JPEG), or no
// content at all.
bool trace_outline(const raster_data& d, const trace_options& o, image_path& out);

// A loaded image: what PDF_info_image answers and PDF_fit_image places.
struct raster {
	image_format format = kUnknown;  // the file's, by its first bytes
	uint32_t width = 0, height = 0;
	int components = 0;
	int bpc = 8;
	double resx = 0, resy = 0;
	int orientation = 1;
	int iccHandle = -1;  // the profile of the colour space, -1 for a device space
	QPDFObjectHandle xobject;  // uninitialised in info mode
	std::vector<image_path> paths;  // all paths of the file
	int clipIndex = -1;              // designated clipping path, or -1
	int traceIndex = -1;             // the traced outline (tracecontour), or -1
};

// One handle of a loaded image: the shared raster and what the load options
// chose for this handle.
struct image_handle {
	std::shared_ptr<const raster> r;
	int clipPath = -1;      // index into r->paths chosen by the options, or -1
	bool honorClip = false;
	int pathHandle = -1;    // kit path object of the clipping path, owned by the handle
};

// What tells one embedded image apart: the file's version (file_stamp) and
// every load option that changes the XObject. The trace settings count only
// for a load that traces.
struct image_key {
	file_stamp file;
	bool infoOnly = false, ignoreMask = false, honorIcc = true;
	long iccProfile = -1, page = 1;
	int traceMode = trace_options::kTraceNone;
	long traceThreshold = 0, traceGrid = 0;
	bool traceHoles = false;
	std::string alphaChannel;

	image_key() = default;
	image_key(const struct stat& st, const image_load_options& lo, bool honorIcc, long iccProfile,
			const trace_options& trace);
	bool operator<(const image_key& o) const;
};

// The images of one document: loaded rasters by file identity and options,
// so that one file is embedded once.
class imagestore {
public:
	std::shared_ptr<const raster> find(const image_key& key) const;
	// The raster of key when the file at path is still readable, else
	// nullptr. The access check is left out where the file had not changed
	// for kSettledSeconds when it was last shown to be readable: a change
	// since (its mode, owner or access list) gave it another change time,
	// so another key.
	std::shared_ptr<const raster> find_readable(const image_key& key, const std::string& path);
	// Stores r for key, whose file was opened for reading at the time opened
	// (of now(), taken before the open).
	void add(image_key key, std::shared_ptr<const raster> r, int64_t opened);
	// The system clock in seconds, which the kernel stamps file times with.
	static int64_t now();

	// A file's change time is kept in steps of a clock tick (a second on
	// some file systems): a change within the same step as the one before
	// keeps it. Also the most the system clock may lead that of the file
	// system.
	static constexpr int64_t kSettledSeconds = 2;

private:
	struct entry {
		std::shared_ptr<const raster> r;
		// When the file was last shown to be readable (now(), taken before
		// the check).
		int64_t readableAt = 0;
	};
	std::map<image_key, entry> fRasters;
};

// Loads an image file. type is auto, jpeg, png, tiff or gif. spaces serve
// the ICC profiles. Answers the raster (shared through store).
std::shared_ptr<const raster> load_raster(QPDF& pdf, colorspaces& spaces, imagestore& store,
		const std::string& type, const std::string& path, const optlist& opts, int compress);

// The image's size in points at the resolution the options ask for (dpi) or
// its own (72 dpi when it has none).
void image_size(const raster& r, const optlist& opts, double& w, double& h);

// The entry points' work (kit_image_place.cpp). load_image answers the new
// image handle; info_image sets known to false for a keyword it does not know.
int load_image(PDF_s& p, const std::string& type, const std::string& name, const optlist& opts);
void fit_image(PDF_s& p, int handle, const image_handle& im, double x, double y, const optlist& opts);
double info_image(const image_handle& im, const std::string& key, const optlist& opts, bool& known);
// Closes the image handle and deletes its clipping path object.
void close_image(PDF_s& p, int handle);

}  // namespace pdfkit
