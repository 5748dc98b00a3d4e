/*
 * Turns an image file into a raster that describes it and, for loads that place the image, an
 * image XObject of the PDF. load_raster drives the work: it builds an image_key from the file's
 * stat data and the load options and answers from the imagestore when that key is known. Otherwise
 * it reads the file whole, tells the format by the first bytes and has a format reader fill a
 * raster_data. That raster_data is working state: masks are chosen, paths read and outlines traced
 * from it before build_xobject consumes its samples. The finished raster enters the store last, so
 * a load that fails leaves no entry behind.
 */
#include "pdfkit/kit_image.h"

#include "pdfkit/kit_color.h"
#include "pdfkit/kit_common.h"
#include "pdfkit/kit_deflate.h"
#include "pdfkit/optlist.h"
#include "pdfkit/pdf_api.h"

#include <qpdf/QPDF.hh>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <tuple>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace pdfkit {

namespace {

// The bytes are widened before the shift, so a top byte of 0x80 or more does not run into the sign
// bit of an int. The caller must have made sure that four bytes are there.
uint32_t be32(const unsigned char* p)
{
	return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

unsigned be16(const unsigned char* p)
{
	return (unsigned(p[0]) << 8) | p[1];
}

// An open image file, closed by the destructor.
struct image_file {
	int fd = -1;
	struct stat st {};
	explicit image_file(const std::string& path)
	{
		// Non-blocking, so that a FIFO does not wait here for a writer; it
		// is refused with the other files that are not regular ones below.
		fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
			fail(kErrFileOpen, "Cannot load image file '" + path + "': " + strerror(errno));
		// The descriptor is examined, not the path, so the size and the key built from st belong
		// to the file that is read, even if the path names another one by now.
		if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
			// fail throws out of the constructor, and the destructor does not run for an object
			// that was never completed, so the descriptor has to be closed here.
			close(fd);
			fail(kErrFileOpen, "Cannot load image file '" + path + "': not a readable file");
		}
		const int flags = fcntl(fd, F_GETFL);
		if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
			close(fd);
			fail(kErrFileOpen, "Cannot load image file '" + path + "': " + strerror(errno));
		}
	}
	~image_file() { close(fd); }
	image_file(const image_file&) = delete;
	image_file& operator=(const image_file&) = delete;
};

// Reads the file whole; throws kErrFileOpen or kErrImage.
std::string read_file(const std::string& path, const image_file& f)
{
	// Checked before the string is allocated. The cast also turns a negative size into one far
	// beyond the limit.
	if (static_cast<uint64_t>(f.st.st_size) > kMaxImageFileBytes)
		fail(kErrImage, "Cannot load image file '" + path + "': file is too large");
	std::string data(static_cast<size_t>(f.st.st_size), '\0');
	size_t got = 0;
	while (got < data.size()) {
		// read may deliver less than was asked for, so the loop goes on at got until the size told
		// by fstat is reached; bytes added to the file since then are not read.
		ssize_t n = read(f.fd, data.data() + got, data.size() - got);
		if (n < 0 && errno == EINTR)
			continue;
		// Zero means that the file has become shorter since fstat. The short count is reported as
		// a read error below.
		if (n <= 0)
			break;
		got += static_cast<size_t>(n);
	}
	if (got < data.size())
		fail(kErrFileOpen, "Cannot load image file '" + path + "': read error");
	return data;
}

}  // namespace

image_format sniff_image(const std::string& b)
{
	// The length is passed along because some signatures contain a zero byte, where strlen would
	// stop.
	auto starts = [&](const char* sig, size_t n) { return b.size() >= n && memcmp(b.data(), sig, n) == 0; };
	if (starts("\xFF\xD8\xFF", 3))
		return kJpeg;
	if (starts("\x89PNG\r\n\x1A\n", 8))
		return kPng;
	// Both byte orders, II for little-endian and MM for big-endian, of classic TIFF (the mark 42,
	// '*') and of BigTIFF (43, '+').
	if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
		return kTiff;
	if (starts("GIF87a", 6) || starts("GIF89a", 6))
		return kGif;
	return kUnknown;
}

namespace {

// The samples are released once they are compressed (or handed over).
QPDFObjectHandle image_stream(QPDF& pdf, std::string& data, bool dct, int compress)
{
	QPDFObjectHandle s;
	if (dct) {
		s = QPDFObjectHandle::newStream(&pdf, data);
		s.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
	} else if (compress > 0) {
		std::string packed = deflate_bytes(data, compress);
		// Freed here already, so that the samples are not held beside the packed bytes while the
		// stream is made.
		std::string().swap(data);
		s = QPDFObjectHandle::newStream(&pdf, packed);
		s.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
	} else {
		// No filter is set here. build_xobject relies on this for PNG data that is compressed
		// already and names the filter itself.
		s = QPDFObjectHandle::newStream(&pdf, data);
	}
	// Swapping with an empty string gives the memory back, which clear() need not do. The caller
	// finds data empty afterwards.
	std::string().swap(data);
	QPDFObjectHandle d = s.getDict();
	d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
	d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
	return s;
}

const char* device_space(int n)
{
	// Every count other than 1 and 3 ends up as CMYK, so the component count must be right before
	// it gets here.
	return n == 1 ? "/DeviceGray" : n == 3 ? "/DeviceRGB" : "/DeviceCMYK";
}

// The colour components of the image's colour space (of the palette for
// indexed images).
int base_components(const raster_data& d)
{
	return d.indexed ? 3 : d.components;
}

// The colour space of the image: an assigned or embedded profile, else the
// device space. An embedded profile that lcms2 refuses or that does not fit
// the image is left out.
QPDFObjectHandle color_space(colorspaces& spaces, const raster_data& d, int assigned, bool honorIcc,
		int& iccHandle)
{
	iccHandle = -1;
	color c;
	c.kind = color::kICC;
	std::string name;
	QPDFObjectHandle obj;
	// An assigned profile takes precedence. If no resource can be made for it, the device space is
	// used and the embedded profile is not tried.
	if (assigned >= 0) {
		c.handle = assigned;
		if (spaces.resource(c, name, obj)) {
			iccHandle = assigned;
			return obj;
		}
	} else if (honorIcc && !d.icc.empty()) {
		int h = spaces.add_icc(d.icc, false);
		// For an indexed image the profile has to describe the palette, not the index: components
		// is 1 there, yet a profile with 3 components is required and a grey one is left out.
		if (h >= 0 && spaces.icc_components(h) == base_components(d)) {
			c.handle = h;
			if (spaces.resource(c, name, obj)) {
				iccHandle = h;
				return obj;
			}
		}
	}
	return QPDFObjectHandle::newName(device_space(base_components(d)));
}

// One pair "1 0" for each component, which reverses its range: n = 3 gives [1 0 1 0 1 0], so the
// sample 0 is shown as full and the highest sample as none.
QPDFObjectHandle decode_array(int n)
{
	QPDFObjectHandle a = QPDFObjectHandle::newArray();
	for (int i = 0; i < n; ++i) {
		a.appendItem(QPDFObjectHandle::newInteger(1));
		a.appendItem(QPDFObjectHandle::newInteger(0));
	}
	return a;
}

// Empties d.data and d.smask while it builds the streams, so whatever needs the samples must run
// before it. iccHandle receives the profile in use, or -1.
QPDFObjectHandle build_xobject(QPDF& pdf, colorspaces& spaces, raster_data& d, int assignedIcc,
		bool honorIcc, int compress, int& iccHandle)
{
	QPDFObjectHandle s;
	if (d.pngPredicted) {
		// The data is a finished zlib stream, so it is passed on with compression 0; compressing
		// it again would not match the single filter set below.
		s = image_stream(pdf, d.data, false, 0);
		QPDFObjectHandle parms = QPDFObjectHandle::newDictionary();
		// 15 is PDF's value for PNG prediction, where every row begins with a byte for its own
		// filter. Colors, BitsPerComponent and Columns give the row length: 100 columns of 3
		// colours at 8 bits are 300 bytes plus that byte.
		parms.replaceKey("/Predictor", QPDFObjectHandle::newInteger(15));
		parms.replaceKey("/Colors", QPDFObjectHandle::newInteger(d.components));
		parms.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(d.bpc));
		parms.replaceKey("/Columns", QPDFObjectHandle::newInteger(d.width));
		s.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
		s.getDict().replaceKey("/DecodeParms", parms);
	} else {
		s = image_stream(pdf, d.data, d.dct, compress);
	}
	QPDFObjectHandle dict = s.getDict();
	dict.replaceKey("/Width", QPDFObjectHandle::newInteger(d.width));
	dict.replaceKey("/Height", QPDFObjectHandle::newInteger(d.height));
	dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(d.bpc));
	iccHandle = -1;
	if (d.indexed) {
		QPDFObjectHandle cs = QPDFObjectHandle::newArray();
		cs.appendItem(QPDFObjectHandle::newName("/Indexed"));
		cs.appendItem(color_space(spaces, d, assignedIcc, honorIcc, iccHandle));
		// PDF wants the highest index here, not the number of entries: a palette of 48 bytes has
		// 16 colours and gives 15.
		cs.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(d.palette.size() / 3) - 1));
		cs.appendItem(QPDFObjectHandle::newString(d.palette));
		dict.replaceKey("/ColorSpace", cs);
		if (d.colorKey >= 0) {
			// A colour-key mask is a range from lowest to highest; the same index twice makes
			// exactly one palette entry transparent.
			QPDFObjectHandle mask = QPDFObjectHandle::newArray();
			mask.appendItem(QPDFObjectHandle::newInteger(d.colorKey));
			mask.appendItem(QPDFObjectHandle::newInteger(d.colorKey));
			dict.replaceKey("/Mask", mask);
		}
	} else {
		dict.replaceKey("/ColorSpace", color_space(spaces, d, assignedIcc, honorIcc, iccHandle));
	}
	if (d.invert)
		dict.replaceKey("/Decode", decode_array(d.components));
	if (!d.smask.empty()) {
		QPDFObjectHandle m = image_stream(pdf, d.smask, false, compress);
		QPDFObjectHandle md = m.getDict();
		md.replaceKey("/Width", QPDFObjectHandle::newInteger(d.width));
		md.replaceKey("/Height", QPDFObjectHandle::newInteger(d.height));
		md.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(d.smaskBpc));
		md.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceGray"));
		// The colours were multiplied with the alpha, which amounts to blending against black.
		// Matte tells the viewer so, with one zero for each colour component, and lets it undo the
		// blending.
		if (d.matte) {
			QPDFObjectHandle matte = QPDFObjectHandle::newArray();
			for (int i = 0; i < d.components; ++i)
				matte.appendItem(QPDFObjectHandle::newInteger(0));
			md.replaceKey("/Matte", matte);
		}
		dict.replaceKey("/SMask", m);
	}
	return s;
}

// Signed 8.24 fixed point.
double fixed824(const unsigned char* p)
{
	// The cast to int32_t restores the sign, and 16777216 is 2^24: 0x00800000 gives 0.5 and
	// 0xFF800000 gives -0.5. Negative values and values above 1 are points outside the image.
	return static_cast<int32_t>(be32(p)) / 16777216.0;
}

}  // namespace

std::string pixel_limit_text(uint64_t width, uint64_t height)
{
	return "image of " + std::to_string(width) + " x " + std::to_string(height) +
		" pixels is larger than the limit of " + std::to_string(kMaxImagePixels) + " pixels, " +
		std::to_string(kMaxImageDimension) + " a side";
}

void check_image_size(uint64_t width, uint64_t height)
{
	if (width == 0 || height == 0)
		fail(kErrImage, "image has no pixels");
	// The sides are tested first, so the product is at most 2^36 and cannot overflow. An image of
	// 20000 x 20000 passes the test of its sides but has 400,000,000 pixels, more than the
	// 268,435,456 allowed.
	if (width > kMaxImageDimension || height > kMaxImageDimension || width * height > kMaxImagePixels)
		fail(kErrLimit, pixel_limit_text(width, height));
}

std::string decoded_size_problem(uint64_t width, uint64_t height, uint64_t pixelBytes)
{
	// Within the pixel limit, so the product does not overflow.
	const uint64_t bytes = width * height * pixelBytes;
	if (bytes <= kMaxImageDecodedBytes)
		return {};
	// Megabytes are rounded up, so that an image one byte over the limit is reported as 257 MB
	// against 256 and not as 256 against 256.
	return "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels needs " +
			std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB decoded, more than the limit of " +
			std::to_string(kMaxImageDecodedBytes >> 20) + " MB";
}

void check_decoded_size(uint64_t width, uint64_t height, uint64_t pixelBytes)
{
	std::string why = decoded_size_problem(width, height, pixelBytes);
	if (!why.empty())
		fail(kErrLimit, why);
}

// Walks the blocks one after the other: signature, id, name with a length byte, size, data. The
// first block that is damaged or cut off ends the walk without an error, and what was found before
// it is kept.
photoshop_resources parse_photoshop(const std::string& res)
{
	photoshop_resources out;
	const unsigned char* b = reinterpret_cast<const unsigned char*>(res.data());
	size_t n = res.size(), pos = 0;
	// 12 bytes are the smallest block: 4 of signature, 2 of id, 2 for an empty name with its
	// padding and 4 of size.
	while (pos + 12 <= n) {
		if (memcmp(b + pos, "8BIM", 4) != 0)
			break;
		unsigned id = be16(b + pos + 4);
		size_t nameLen = b[pos + 6];
		// The length byte and the name together are padded to an even size: a name of 3 characters
		// takes 4 bytes, one of 4 takes 6 and an empty one 2.
		size_t namePart = (1 + nameLen + 1) & ~size_t(1);
		if (pos + 6 + namePart + 4 > n)
			break;
		std::string name(reinterpret_cast<const char*>(b + pos + 7), nameLen);
		size_t sizePos = pos + 6 + namePart;
		size_t size = be32(b + sizePos);
		size_t dataPos = sizePos + 4;
		// Compared by subtraction, so that a huge size from the file cannot wrap around; the test
		// above guarantees that dataPos is not beyond n.
		if (size > n - dataPos)
			break;
		std::string data(reinterpret_cast<const char*>(b + dataPos), size);
		if (id >= 2000 && id <= 2997) {
			out.paths.emplace_back(name, data);
		} else if (id == 2999 && !data.empty()) {
			// The data starts with the length of the name. A length that runs past the data leaves
			// clipName empty, as if no clipping path were designated.
			size_t len = static_cast<unsigned char>(data[0]);
			if (len + 1 <= data.size())
				out.clipName = data.substr(1, len);
		} else if (id == 1006) {
			size_t q = 0;
			// Names follow each other, each behind its length byte: 1 'A' 2 'B' 'C' gives "A" and
			// "BC". An empty name is kept, so the later ones hold their place in the list.
			while (q < data.size()) {
				size_t len = static_cast<unsigned char>(data[q]);
				if (q + 1 + len > data.size())
					break;
				out.channelNames.push_back(data.substr(q + 1, len));
				q += 1 + len;
			}
		}
		// Data of odd size is followed by a padding byte that size does not count: 5 bytes of data
		// advance by 6.
		pos = dataPos + size + (size & 1);
	}
	return out;
}

image_path parse_photoshop_path(const std::string& name, const std::string& data, double w, double h)
{
	image_path path;
	path.name = name;
	const unsigned char* b = reinterpret_cast<const unsigned char*>(data.data());
	// A record has 26 bytes, a selector of 2 and up to three points of 8. An incomplete record at
	// the end is ignored.
	size_t records = data.size() / 26;
	struct knot {
		double in[2], at[2], out[2];
	};
	// A point of the record: vertical then horizontal, fractions of the
	// image measured from its top left corner.
	auto point = [&](const unsigned char* p, double* xy) {
		xy[0] = fixed824(p + 4) * w;
		// The file measures downwards from the top and the path upwards from the bottom: a
		// vertical fraction of 0.25 in an image 200 high gives y = 150.
		xy[1] = (1 - fixed824(p)) * h;
	};
	// Writes the gathered knots as one subpath. Three knots give two curves when open; when closed
	// they give a third one from the last knot back to the first, followed by 'h'.
	auto flush = [&](std::vector<knot>& knots, bool closed) {
		if (knots.empty())
			return;
		path.segs.push_back({ 'm', { knots[0].at[0], knots[0].at[1] } });
		size_t count = knots.size();
		for (size_t i = 1; i <= count; ++i) {
			if (i == count && !closed)
				break;
			const knot& a = knots[i - 1];
			const knot& z = knots[i % count];
			// A curve leaves a by its outgoing control point and reaches z by its incoming one.
			path.segs.push_back({ 'c', { a.out[0], a.out[1], z.in[0], z.in[1], z.at[0], z.at[1] } });
		}
		if (closed)
			path.segs.push_back({ 'h', {} });
		knots.clear();
	};
	std::vector<knot> knots;
	bool closed = false;
	size_t expected = 0;
	for (size_t r = 0; r < records; ++r) {
		const unsigned char* p = b + r * 26;
		unsigned sel = be16(p);
		// A length record, 0 for a closed subpath and 3 for an open one, begins a new subpath. The
		// gathered knots must be flushed before closed is overwritten, as they belong to the
		// subpath before.
		if (sel == 0 || sel == 3) {
			flush(knots, closed);
			closed = sel == 0;
			expected = be16(p + 2);
		} else if (sel == 1 || sel == 2 || sel == 4 || sel == 5) {
			// Knots beyond the announced number are dropped, and so are those before the first
			// length record, while expected is still 0.
			if (knots.size() >= expected)
				continue;
			knot k;
			point(p + 2, k.in);
			point(p + 10, k.at);
			point(p + 18, k.out);
			knots.push_back(k);
		}
	}
	// No further length record follows the last subpath, so it is written here.
	flush(knots, closed);
	return path;
}

image_key::image_key(const struct stat& st, const image_load_options& lo, bool honorIcc_, long iccProfile_,
		const trace_options& trace)
	: file(file_stamp::of(st)), infoOnly(lo.infoOnly), ignoreMask(lo.ignoreMask), honorIcc(honorIcc_),
	  iccProfile(iccProfile_), page(lo.page), traceMode(trace.mode), alphaChannel(lo.alphaChannel)
{
	if (trace.mode != trace_options::kTraceNone) {
		traceThreshold = trace.threshold;
		traceGrid = trace.grid;
		traceHoles = trace.holes;
	}
}

// Compares the fields in order through tuples of references. A new option that changes the result
// must join this list, or loads that differ in it would share one raster. plainSamples is absent
// because load_raster sets it exactly when traceMode tells of a trace.
bool image_key::operator<(const image_key& o) const
{
	auto fields = [](const image_key& k) {
		return std::tie(k.file, k.infoOnly, k.ignoreMask, k.honorIcc, k.iccProfile, k.page, k.traceMode,
			k.traceThreshold, k.traceGrid, k.traceHoles, k.alphaChannel);
	};
	return fields(*this) < fields(o);
}

namespace {

int plain_stat(const std::string& path, struct stat& st)
{
	return stat(path.c_str(), &st);
}

// The look of PDF_set_file_look.
std::atomic<PDF_file_look> stFileLook { plain_stat };

}  // namespace

// Makes no access check of its own; load_raster calls it after it has opened the file, which
// proves it readable.
std::shared_ptr<const raster> imagestore::find(const image_key& key) const
{
	auto it = fRasters.find(key);
	return it == fRasters.end() ? nullptr : it->second.r;
}

std::shared_ptr<const raster> imagestore::find_readable(const image_key& key, const std::string& path)
{
	auto it = fRasters.find(key);
	if (it == fRasters.end())
		return nullptr;
	entry& e = it->second;
	// With a change time of 100, a file shown to be readable at 103 is answered at once; one shown
	// at 102 is checked again, and the new time then spares later loads the check.
	if (e.readableAt - key.file.changeSeconds > kSettledSeconds)
		return e.r;
	// Taken before the check, so that a change of rights made during it is not taken for an older
	// one.
	const int64_t checked = now();
	// AT_EACCESS asks for the effective user and group, by which open decides too; plain access
	// would ask for the real ones.
	if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
		return nullptr;
	e.readableAt = checked;
	return e.r;
}

void imagestore::add(image_key key, std::shared_ptr<const raster> r, int64_t opened)
{
	fRasters[std::move(key)] = { std::move(r), opened };
}

int64_t imagestore::now()
{
	// The clock the kernel stamps file times with, in its steps.
	timespec t {};
	clock_gettime(CLOCK_REALTIME_COARSE, &t);
	return t.tv_sec;
}

std::shared_ptr<const raster> load_raster(QPDF& pdf, colorspaces& spaces, imagestore& store,
		const std::string& type, const std::string& path, const optlist& opts, int compress)
{
	// The order must match the enum image_format, since the index is cast to it: "png" is at 2,
	// which is kPng, and "auto" at 0 falls on kUnknown.
	static const char* const kTypes[] = { "auto", "jpeg", "png", "tiff", "gif" };
	// auto (the first) leaves the format to the file's first bytes.
	size_t named = 0;
	while (named < std::size(kTypes) && strcasecmp(type.c_str(), kTypes[named]) != 0)
		++named;
	const image_format want = named < std::size(kTypes) ? static_cast<image_format>(named) : kUnknown;
	if (named == std::size(kTypes))
		fail(kErrParameter, "Image type '" + type + "' is not auto, jpeg, png, tiff or gif");

	image_load_options lo;
	opts.get_bool("infomode", lo.infoOnly);
	opts.get_bool("ignoremask", lo.ignoreMask);
	opts.get_string("alphachannelname", lo.alphaChannel);
	// A load that traces the content's outline reads every sample with the
	// image's transparency, and builds no image to place.
	trace_options trace;
	int traceMode = 0;
	if (opts.get_keyword("tracecontour", { "alpha", "edges" }, traceMode)) {
		trace.mode = traceMode == 0 ? trace_options::kTraceAlpha : trace_options::kTraceEdges;
		if (opts.get_int("tracethreshold", trace.threshold) && (trace.threshold < 0 || trace.threshold > 255))
			fail(kErrOptionValue, "Option 'tracethreshold' must lie between 0 and 255");
		if (opts.get_int("tracegrid", trace.grid) && trace.grid < 1)
			fail(kErrOptionValue, "Option 'tracegrid' must be 1 or more");
		opts.get_bool("traceholes", trace.holes);
		// Overrides infomode and ignoremask read above. This has to happen before key_of is used,
		// as the key is built from lo.
		lo.infoOnly = false;
		lo.ignoreMask = false;
		lo.plainSamples = true;
	}
	const bool buildImage = !lo.infoOnly && trace.mode == trace_options::kTraceNone;
	if (opts.get_int("page", lo.page) && lo.page < 1)
		fail(kErrOptionValue, "Option 'page' must be 1 or more");
	bool honorIcc = true;
	opts.get_bool("honoriccprofile", honorIcc);
	long assigned = -1;
	if (opts.get_int("iccprofile", assigned) && !spaces.valid_icc(static_cast<int>(assigned)))
		fail(kErrHandle, "ICC profile handle " + std::to_string(assigned) + " is not valid");

	// One file with the same options is embedded once.
	auto key_of = [&](const struct stat& st) { return image_key(st, lo, honorIcc, assigned, trace); };
	// A file embedded already is refused for a type that is not its format
	// as the first load of it would be.
	auto check_type = [&](image_format f) {
		// kUnknown stands for auto here and accepts each format.
		if (want != kUnknown && f != want)
			fail(kErrImage, "Cannot load image file '" + path + "': not a " + std::string(kTypes[want]) + " file");
	};
	auto of_type = [&](std::shared_ptr<const raster> r) {
		check_type(r->format);
		return r;
	};
	// A readable regular file embedded already (as the look of
	// PDF_set_file_look sees it) is not opened again. Anything else is
	// opened, which refuses it as before.
	struct stat look {};
	// Relaxed order is enough, since the pointer is the whole of what is exchanged between
	// threads.
	if (stFileLook.load(std::memory_order_relaxed)(path, look) == 0 && S_ISREG(look.st_mode)) {
		if (auto known = store.find_readable(key_of(look), path))
			return of_type(known);
	}
	const int64_t opened = imagestore::now();
	image_file file(path);
	// Built anew from the opened file, because the path may have come to name another file since
	// the look.
	image_key key = key_of(file.st);
	// Reached with a known file when the look or the access check did not vouch for it; the
	// successful open now does.
	if (auto known = store.find(key))
		return of_type(known);
	std::string bytes = read_file(path, file);

	image_format f = sniff_image(bytes);
	if (f == kUnknown)
		fail(kErrImage, "Cannot load image file '" + path + "': unknown image format");
	check_type(f);

	raster_data d;
	try {
		switch (f) {
		case kJpeg:
			read_jpeg(bytes, lo, d);
			break;
		case kPng:
			read_png(bytes, lo, d);
			break;
		case kTiff:
			read_tiff(bytes, lo, d);
			break;
		default:
			read_gif(bytes, lo, d);
			break;
		}
	} catch (const kit_failure& e) {
		// The readers do not know the file name, so it is added here for these two kinds of error.
		// Others pass unchanged.
		if (e.errnum != kErrImage && e.errnum != kErrLimit)
			throw;
		fail(e.errnum, "Cannot load image file '" + path + "': " + e.message);
	}
	// A JPEG goes into the PDF as it stands, so the file's bytes become the stream data. They are
	// moved after the reader is done with them, and not at all when no image is built.
	if (d.dct && buildImage)
		d.data = std::move(bytes);
	bytes.clear();
	bytes.shrink_to_fit();

	photoshop_resources ps = parse_photoshop(d.resources);
	if (!lo.alphaChannel.empty()) {
		bool found = false;
		for (auto& [name, samples] : d.channels) {
			if (name == lo.alphaChannel) {
				// The named channel takes the place of the image's own transparency. The colours
				// were not multiplied with this channel, so matte is switched off. Of several
				// channels with the same name the first is taken.
				d.smask = std::move(samples);
				d.smaskBpc = d.bpc;
				d.matte = false;
				found = true;
				break;
			}
		}
		// The image's own transparency answers to the name "Alpha".
		if (!found && strcasecmp(lo.alphaChannel.c_str(), "Alpha") == 0 && !d.smask.empty())
			found = true;
		if (!found)
			fail(kErrImage, "Cannot load image file '" + path + "': it has no alpha channel named '" +
					lo.alphaChannel + "'");
	}
	// The channels that were not chosen are freed before the samples are compressed.
	d.channels.clear();
	if (assigned >= 0 && spaces.icc_components(static_cast<int>(assigned)) != base_components(d))
		fail(kErrIccProfile, "Cannot load image file '" + path +
				"': the ICC profile has another number of colour components than the image");

	auto r = std::make_shared<raster>();
	r->format = f;
	r->width = d.width;
	r->height = d.height;
	r->components = d.components;
	r->bpc = d.bpc;
	r->resx = d.resx;
	r->resy = d.resy;
	r->orientation = d.orientation;
	for (auto& [name, data] : ps.paths) {
		r->paths.push_back(parse_photoshop_path(name, data, d.width, d.height));
		// Taken after push_back, so the index is that of the path just added. If several paths
		// bear the name, the last one wins.
		if (!ps.clipName.empty() && name == ps.clipName)
			r->clipIndex = static_cast<int>(r->paths.size() - 1);
	}
	if (trace.mode != trace_options::kTraceNone) {
		image_path traced;
		// Must come before build_xobject, which empties the samples. Without an outline traceIndex
		// stays -1, and the load still succeeds.
		if (trace_outline(d, trace, traced)) {
			r->paths.push_back(std::move(traced));
			r->traceIndex = static_cast<int>(r->paths.size() - 1);
		}
	}
	if (buildImage) {
		r->xobject = build_xobject(pdf, spaces, d, static_cast<int>(assigned), honorIcc, compress, r->iccHandle);
	} else {
		// The profile is made (and written only when an image uses it), so
		// that its handle can be told.
		color_space(spaces, d, static_cast<int>(assigned), honorIcc, r->iccHandle);
	}
	store.add(std::move(key), r, opened);
	return r;
}

void image_size(const raster& r, const optlist& opts, double& w, double& h)
{
	double rx = r.resx, ry = r.resy;
	std::vector<std::string> items;
	if (opts.get_items("dpi", items)) {
		std::vector<double> v;
		// Asked before the numbers are parsed, as "none" is not one. It sets 72 dpi, where a pixel
		// is one point.
		if (items.size() == 1 && strcasecmp(items[0].c_str(), "none") == 0) {
			rx = ry = 72;
		} else if (opts.get_numbers("dpi", v, 1, 2)) {
			rx = v[0];
			ry = v.size() > 1 ? v[1] : v[0];
			if (rx < 0 || ry < 0)
				fail(kErrOptionValue, "Option 'dpi' must not be negative");
			// A zero on either axis sets both to 72, so "0 300" does not stretch the image.
			if (rx == 0 || ry == 0)
				rx = ry = 72;
		}
	}
	// The negated comparison also catches NaN. If the resolution is unknown on one axis, both fall
	// back to 72.
	if (!(rx > 0) || !(ry > 0))
		rx = ry = 72;
	// A point is 1/72 inch: 600 pixels at 300 dpi give 144 points, and at 72 dpi 600.
	w = r.width * 72.0 / rx;
	h = r.height * 72.0 / ry;
}

}  // namespace pdfkit

// An entry point of pdf_api.h, defined beside the look it sets, which only
// the image loads use.
void PDF_set_file_look(PDF_file_look look)
{
	// A null look brings back the plain stat, so the loads never find a null pointer to call.
	pdfkit::stFileLook.store(look ? look : pdfkit::plain_stat, std::memory_order_relaxed);
}
