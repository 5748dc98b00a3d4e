/*
 * Builds one PDF document as a qpdf object tree and writes it to an output file that is committed
 * at the very end. Drawing goes to the canvas of the innermost open template or else of the open
 * page; ending a page turns that canvas into dictionary and content. With compression, content
 * passes through a deflate queue and settles in page order, either into held pages or into qpdf
 * streams kept in memory or in a spill file. Held pages can move to qpdf at one point and do not
 * come back. Finishing settles what still waits, then deflates the remaining streams, and only
 * then writes. The kit object at the end owns the document, fonts and call log and checks the
 * scope of calls.
 */
#include "pdfkit/kit_document.h"

#include "pdfkit/kit_annot.h"
#include "pdfkit/kit_common.h"
#include "pdfkit/kit_deflate.h"
#include "pdfkit/kit_output.h"
#include "pdfkit/kit_writer.h"
#include "pdfkit/optlist.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace pdfkit {

namespace {

QPDFObjectHandle box_array(const std::vector<double>& v)
{
	QPDFObjectHandle a = QPDFObjectHandle::newArray();
	for (double d : v)
		a.appendItem(QPDFObjectHandle::newReal(num(d)));
	return a;
}

// A page box option: four numbers with the lower left corner below and left
// of the upper right one.
bool read_box(const optlist& opts, const char* key, QPDFObjectHandle& out, std::vector<double>* values = nullptr)
{
	// Without the option, out keeps its uninitialised handle, which end_page and page_text take to
	// mean that the page has no such box.
	std::vector<double> v;
	if (!opts.get_numbers(key, v, 4, 4))
		return false;
	// Written as a negated test so that a NaN fails too. {0 0 200 100} passes, {0 0 0 100} fails
	// because its width is zero.
	if (!(v[0] < v[2] && v[1] < v[3]))
		fail(kErrOptionValue, std::string("Option '") + key + "' needs llx < urx and lly < ury");
	out = box_array(v);
	if (values)
		*values = v;
	return true;
}

// A transparency group dictionary from {colorspace=... isolated knockout}.
QPDFObjectHandle transparency_group(const optlist& opts)
{
	// An absent option answers an uninitialised handle, and callers then write no /Group. An empty
	// list still makes a group, with just /Type and /S.
	optlist group;
	if (!opts.get_list("transparencygroup", group))
		return QPDFObjectHandle();
	QPDFObjectHandle g = QPDFObjectHandle::newDictionary();
	g.replaceKey("/Type", QPDFObjectHandle::newName("/Group"));
	g.replaceKey("/S", QPDFObjectHandle::newName("/Transparency"));
	int cs = 0;
	if (group.get_keyword("colorspace", { "DeviceGray", "DeviceRGB", "DeviceCMYK" }, cs)) {
		// Indexed by cs, so the order must match the keyword list above.
		static const char* kNames[] = { "/DeviceGray", "/DeviceRGB", "/DeviceCMYK" };
		g.replaceKey("/CS", QPDFObjectHandle::newName(kNames[cs]));
	}
	bool b = false;
	if (group.get_bool("isolated", b))
		g.replaceKey("/I", QPDFObjectHandle::newBool(b));
	if (group.get_bool("knockout", b))
		g.replaceKey("/K", QPDFObjectHandle::newBool(b));
	return g;
}

std::string pdf_date(bool fixed)
{
	if (fixed)
		return "D:20000101000000Z";
	// The time is taken in UTC, which is what the closing Z says. The text is 17 characters long,
	// for example D:20240131235959Z, so it fits the buffer with its end mark.
	time_t now = time(nullptr);
	struct tm t;
	gmtime_r(&now, &t);
	char buf[32];
	strftime(buf, sizeof(buf), "D:%Y%m%d%H%M%SZ", &t);
	return buf;
}

}  // namespace

// The kit's options give the starting values and the document's own options override them. Option
// values are checked before the output file object is made, so a bad one fails without touching
// the folder.
document::document(const std::string& path, const optlist& opts, const kit_options& kit)
	: fPath(path), fObjectStreams(kit.objectStreams), fStaticId(kit.staticId), fCompress(kit.compress)
{
	if (path.empty())
		fail(kErrParameter, "Output file name must not be empty");
	// The finished file takes this path only at the end of the work, so a folder standing there is
	// refused at once.
	struct stat st;
	if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
		fail(kErrFileOpen, "Couldn't open PDF file '" + path + "' for writing (it is a folder)");

	opts.get_bool("optimize", fOptimize);
	opts.get_bool("staticid", fStaticId);
	bool scratch = false;
	opts.get_bool("scratch", scratch);
	int mode = 0;
	// Any keyword but "none" turns object streams on; "all", "other" and "generate" have the same
	// effect here.
	if (opts.get_keyword("objectstreams", { "none", "all", "other", "generate" }, mode))
		fObjectStreams = mode != 0;
	long level = 0;
	if (opts.get_int("compress", level)) {
		if (level < 0 || level > 9)
			fail(kErrOptionValue, "Option 'compress' must lie between 0 and 9");
		fCompress = static_cast<int>(level);
	}

	long threshold = 0;
	// A negative value counts as not given and falls through to the environment variable. Zero is
	// accepted and makes place_content spill all content that is not empty.
	if (opts.get_int("spillthreshold", threshold) && threshold >= 0) {
		fSpillThreshold = static_cast<uint64_t>(threshold);
	} else if (const char* env = getenv("PDFKIT_SPILLTHRESHOLD")) {
		char* end = nullptr;
		unsigned long long v = strtoull(env, &end, 10);
		// The whole text must be a number: "1048576" is used, while "8M" or an empty text leaves
		// the default threshold.
		if (end != env && *end == '\0')
			fSpillThreshold = v;
	}

	fOut = std::make_unique<output_file>(path, scratch);
	fPdf = std::make_unique<QPDF>();
	fPdf->emptyPDF();
	// The colour spaces refer to the qpdf document and the scratch canvas to the colour spaces, so
	// the three are made in this order.
	fSpaces = std::make_unique<colorspaces>(*fPdf);
	fScratch = std::make_unique<canvas>(*fSpaces, false, 0, 0);
	fAnnots = std::make_unique<annotstore>();
	fInfo = fPdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
	fInfo.replaceKey("/Producer", QPDFObjectHandle::newString("vomra pdfkit"));
	std::string date = pdf_date(fStaticId);
	fInfo.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
	fInfo.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
	// fHeldPages and fDigest are made together and given up together. The code that feeds the
	// digest tests for a held page first and relies on the digest being there.
	if (fOptimize && !fObjectStreams) {
		fHeldPages = std::make_unique<held_pages>(fOut->folder(), fSpillThreshold);
		fDigest = QPDFCryptoProvider::getImpl();
		fDigest->MD5_init();
	}
}

namespace {

// Hands the spilled content streams to qpdf while it writes: each stream
// number names its bytes in the spill file.
class spill_provider : public QPDFObjectHandle::StreamDataProvider {
public:
	explicit spill_provider(const spill_file& file) : fFile(file) {}
	// Places are found by object number alone, without the generation. Adding the same number
	// again replaces its place.
	void add(QPDFObjGen og, uint64_t offset, size_t length) { fPlaces[og.getObj()] = { offset, length }; }
	void provideStreamData(QPDFObjGen const& og, Pipeline* pipeline) override
	{
		auto it = fPlaces.find(og.getObj());
		if (it == fPlaces.end())
			fail(kErrInternal, "Spilled content stream " + std::to_string(og.getObj()) + " is unknown");
		fFile.read(it->second.offset, it->second.length, *pipeline);
		pipeline->finish();
	}

private:
	struct place {
		uint64_t offset;
		size_t length;
	};
	// Borrowed from the document; it must still exist whenever qpdf asks for the data of a spilled
	// stream.
	const spill_file& fFile;
	std::unordered_map<int, place> fPlaces;
};

}  // namespace

// The spill file and the output file go with their members: both are removed
// unless the document was written.
document::~document() = default;

QPDFObjectHandle document::shared_direct(QPDFObjectHandle object)
{
	// A long document repeats a few page sizes and resource sets; each
	// distinct one is kept once (a direct object written in place at every
	// page), up to a bound.
	std::string key = object.unparse();
	// The key is the object's written form, so equal boxes made separately meet here. Several
	// pages then hold the same object, and a change made through one of them would show on the
	// others. Once the bound is reached, a new object is simply returned unshared.
	auto it = fShared.find(key);
	if (it != fShared.end())
		return it->second;
	if (fShared.size() < 64)
		fShared.emplace(key, object);
	return object;
}

// At level 0 the stream has its data on return. Otherwise it is still empty: the queue keeps a
// second handle to the same stream and settle_content fills it later, so it must not be written
// before that.
QPDFObjectHandle document::content_stream(std::string ops, deflate_content content)
{
	QPDFObjectHandle stream = QPDFObjectHandle::newStream(fPdf.get());
	if (fCompress == 0) {
		place_content(stream, ops, false);
		return stream;
	}
	queue_content(std::move(ops), content, stream, std::string());
	return stream;
}

void document::queue_content(std::string ops, deflate_content content, QPDFObjectHandle stream, std::string dict)
{
	// A finished page's content is final: it is deflated once, on the
	// worker, while the next pages are laid out, and then held (or spilled)
	// compressed. A few pages at most wait for their data, and only while
	// the memory they take keeps within the spill threshold.
	if (!fDeflater)
		fDeflater = std::make_unique<deflate_queue>();
	// Read before ops is moved away. The uncompressed size is what counts against the threshold
	// while the page waits.
	const size_t bytes = ops.size();
	fWaitingBytes += bytes;
	fDeflater->push(std::move(ops), fCompress, content);
	// Results come back without a label and are matched to fWaiting by position, so each push
	// needs exactly one entry, in the same order.
	fWaiting.push_back({ stream, bytes, std::move(dict) });
	// With four pages in flight, a fifth entry settles the oldest one. Memory can settle more: 6
	// MB held and 3 MB waiting exceed a threshold of 8 MB, so pages settle until the sum fits or
	// none waits. fHeld grows in place_content alone, so for held pages just the waiting bytes
	// count.
	while (!fWaiting.empty() &&
		(fWaiting.size() > kPagesInFlight || fHeld + fWaitingBytes > fSpillThreshold))
		settle_content(1);
}

void document::settle_content(size_t count)
{
	// A count above the number of waiting pages is harmless, so passing fWaiting.size() empties
	// the queue.
	for (; count > 0 && !fWaiting.empty(); --count) {
		std::string packed = fDeflater->pop();
		waiting_page page = std::move(fWaiting.front());
		fWaitingBytes -= page.bytes;
		fWaiting.pop_front();
		// No stream means a held page. The digest takes the dictionary text and then the packed
		// data, in page order, so the file identifier depends on page order and compression as
		// well as on content.
		if (!page.stream.isInitialized()) {
			fHeldPages->add(page.dict, packed);
			fDigest->MD5_update(reinterpret_cast<const unsigned char*>(page.dict.data()), page.dict.size());
			fDigest->MD5_update(reinterpret_cast<const unsigned char*>(packed.data()), packed.size());
			continue;
		}
		place_content(page.stream, packed, true);
		keep_encoded(page.stream);
	}
}

std::string document::page_text(canvas& cv)
{
	// The dictionary as qpdf's writer puts one: its keys in order, each
	// followed by its value and a space; the content and parent references
	// are marks the writer fills in.
	std::string text = "<< ";
	// Adds one entry in the writer's spacing. The calls below must stay in the order of the keys'
	// names, since nothing sorts them afterwards.
	const auto put = [&](std::string_view key, std::string_view value) {
		text += key;
		text += ' ';
		text += value;
		text += ' ';
	};
	// Boxes and groups that were never set are left out instead of being written as null.
	const auto put_set = [&](std::string_view key, QPDFObjectHandle& value) {
		if (value.isInitialized())
			put(key, value.unparse());
	};
	put_set("/ArtBox", fPage->art);
	put_set("/BleedBox", fPage->bleed);
	// The value is the single mark character itself. pages_to_qpdf replaces each occurrence of it,
	// so neither mark may appear anywhere else in the text.
	put("/Contents", std::string_view(&kContentsMark, 1));
	put_set("/CropBox", fPage->crop);
	put_set("/Group", fPage->group);
	put("/MediaBox", fPage->media.unparse());
	put("/Parent", std::string_view(&kParentMark, 1));
	put("/Resources", cv.resources_text());
	put_set("/TrimBox", fPage->trim);
	put("/Type", "/Page");
	text += ">>";
	return text;
}

void document::pages_to_qpdf()
{
	// Does nothing once the pages are with qpdf, so callers that need page objects can call it
	// each time.
	if (!fHeldPages)
		return;
	// Waiting held pages are settled through fHeldPages and fDigest, so this must come before both
	// are given up. With fHeldPages null afterwards, end_page builds later pages as qpdf objects,
	// behind the ones added here.
	settle_content(fWaiting.size());
	std::unique_ptr<held_pages> held = std::move(fHeldPages);
	fDigest.reset();
	for (size_t i = 0; i < held->size(); ++i) {
		std::string text;
		for (char c : held->dict(i)) {
			// The marks are not PDF syntax, so null takes their place for parsing. The real
			// content stream is set further down, and qpdf sets the parent when the page is added.
			if (c == kContentsMark || c == kParentMark)
				text += "null";
			else
				text += c;
		}
		QPDFObjectHandle page = QPDFObjectHandle::parse(fPdf.get(), text, "page " + std::to_string(i + 1));
		page.removeKey("/Parent");
		page.replaceKey("/Type", fPageName);
		// Parsing made separate copies for each page; this brings equal ones back to one shared
		// object.
		for (const char* key : { "/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox", "/Resources" })
			if (page.hasKey(key))
				page.replaceKey(key, shared_direct(page.getKey(key)));
		QPDFObjectHandle stream = QPDFObjectHandle::newStream(fPdf.get());
		// The held data is deflated already, hence the fixed true, even when the level has been
		// set to 0 in the meantime. It counts against the threshold here for the first time and
		// may go to the spill file.
		place_content(stream, held->content(i), true);
		keep_encoded(stream);
		page.replaceKey("/Contents", stream);
		page = fPdf->makeIndirectObject(page);
		fPdf->addPage(page, false);
	}
}

// Needs the digest of the held pages and finalizes it, so it can be called just once, after the
// last page has settled.
std::string document::file_id()
{
	if (fStaticId) {
		// The fixed identifier of reproducible output.
		static const unsigned char kStatic[16] = { 0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x97, 0x93, 0x23, 0x84, 0x62,
			0x64, 0x33, 0x83, 0x27, 0x95 };
		return std::string(reinterpret_cast<const char*>(kStatic), sizeof(kStatic));
	}
	// Made from what the file holds, so the same document gets the same one.
	std::string info = fInfo.unparse();
	// The info dictionary goes in last. It carries the creation date to the second, so two runs
	// give the same identifier only when their dates agree too.
	fDigest->MD5_update(reinterpret_cast<const unsigned char*>(info.data()), info.size());
	fDigest->MD5_finalize();
	unsigned char digest[16];
	fDigest->MD5_digest(digest);
	return std::string(reinterpret_cast<const char*>(digest), sizeof(digest));
}

void document::place_content(QPDFObjectHandle& stream, const std::string& data, bool deflated)
{
	// A null filter leaves the stream without /Filter, which is how deflate_streams recognises
	// content that still has to be compressed.
	QPDFObjectHandle filter = deflated ? fFlateName : QPDFObjectHandle::newNull();
	// Spilled data does not add to fHeld. With 8,000,000 bytes held and a threshold of 8,388,608,
	// content of 500,000 bytes is spilled, yet a following one of 300,000 still stays in memory.
	if (fHeld + data.size() <= fSpillThreshold) {
		fHeld += data.size();
		stream.replaceStreamData(data, filter, QPDFObjectHandle::newNull());
		return;
	}
	// Made on first need, so a document below the threshold has no spill file. One provider serves
	// all spilled streams.
	if (!fSpill) {
		fSpill = std::make_unique<spill_file>(fOut->folder());
		fSpilled = std::make_shared<spill_provider>(*fSpill);
	}
	uint64_t offset = fSpill->append(data);
	stream.replaceStreamData(fSpilled, filter, QPDFObjectHandle::newNull());
	// The cast holds because fSpilled is set nowhere but above, to a spill_provider. The stream
	// must have its object number by now, as the provider finds the data by it.
	static_cast<spill_provider&>(*fSpilled).add(stream.getObjGen(), offset, data.size());
}

void document::deflate_streams()
{
	// Every stream still without a filter is deflated here, once; streams
	// that carry filters already (the kit's own images and page content,
	// streams of imported pages) are copied as they stand.
	for (QPDFObjectHandle& object : fPdf->getAllObjects()) {
		if (!object.isStream() || !object.getFilterOnWrite())
			continue;
		QPDFObjectHandle dict = object.getDict();
		if (dict.hasKey("/Filter") && !dict.getKey("/Filter").isNull()) {
			keep_encoded(object);
			continue;
		}
		// Without a filter the raw data is the plain data. Page content placed at level 0 also
		// comes through here if the level was raised later.
		std::shared_ptr<Buffer> raw = object.getRawStreamData();
		set_deflated(object,
			std::string_view(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()), fCompress);
	}
}

void document::set_info(const std::string& key, const std::string& value)
{
	if (key.empty())
		fail(kErrParameter, "Info key must not be empty");
	if (key == "Producer" || key == "CreationDate" || key == "ModDate")
		fail(kErrParameter, "Info key '" + key + "' is set by the kit");
	// Setting a key again replaces its earlier value.
	fInfo.replaceKey(pdf_name(key), QPDFObjectHandle::newUnicodeString(value));
}

// The pointer stays good while fImages grows, because each canvas is held by its own unique_ptr.
// It ends with end_page or end_template.
canvas* document::current()
{
	if (!fOpenTemplates.empty())
		return fImages[fOpenTemplates.back()].cv.get();
	return fPage ? fPage->cv.get() : nullptr;
}

void document::begin_page(double width, double height, const optlist& opts, bool topdown)
{
	if (fPage)
		fail(kErrScope, "A page is open already");
	if (!fOpenTemplates.empty())
		fail(kErrScope, "Function must not be called in 'template' scope");
	double v = 0;
	if (opts.get_number("width", v))
		width = v;
	if (opts.get_number("height", v))
		height = v;
	// Filled in as a local and moved to fPage at the end, so a bad option leaves no half-made page
	// open.
	auto page = std::make_unique<page_state>();
	std::vector<double> media;
	// A media box replaces the page size altogether; width and height are then not checked.
	if (!read_box(opts, "mediabox", page->media, &media)) {
		if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height))
			fail(kErrParameter, "Page size " + num(width) + " x " + num(height) + " is not valid");
		media = { 0, 0, width, height };
		page->media = box_array(media);
	}
	read_box(opts, "cropbox", page->crop);
	read_box(opts, "bleedbox", page->bleed);
	read_box(opts, "trimbox", page->trim);
	read_box(opts, "artbox", page->art);
	page->group = transparency_group(opts);
	// The canvas gets the left and the upper edge of the media box. For {10 20 605 862} these are
	// 10 and 862, not the page height of 842.
	page->cv = std::make_unique<canvas>(*fSpaces, topdown, media[0], media[3]);
	fPage = std::move(page);
}

void document::end_page()
{
	if (!fPage)
		fail(kErrScope, "No page is open");
	if (!fOpenTemplates.empty())
		fail(kErrScope, "A template is still open");
	canvas& cv = *fPage->cv;
	// The checks come before any change, so after a failure here the page is still open.
	if (cv.in_path())
		fail(kErrScope, "Page ended in the middle of a path");
	if (cv.depth() != 0)
		fail(kErrGraphics, "Page ended with " + std::to_string(cv.depth()) + " unmatched save(s)");
	// The level can drop to 0 while the document is open. The held pages then move to qpdf first,
	// which keeps the page order, and this page takes the qpdf path below.
	if (fHeldPages && fCompress == 0)
		pages_to_qpdf();
	// Told before the content is moved out of the canvas.
	const deflate_content content = cv.mostly_paths() ? deflate_content::paths : deflate_content::any;
	if (fHeldPages) {
		// The dictionary text reads the boxes of fPage and the canvas's resources, so it is made
		// before the page is dropped. No annotations need handling here: asking for the annotation
		// store would have moved the pages to qpdf.
		std::string text = page_text(cv);
		queue_content(std::move(cv.ops()), content, QPDFObjectHandle(), std::move(text));
		fPage.reset();
		return;
	}
	QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
	page.replaceKey("/Type", fPageName);
	page.replaceKey("/MediaBox", shared_direct(fPage->media));
	if (fPage->crop.isInitialized())
		page.replaceKey("/CropBox", shared_direct(fPage->crop));
	if (fPage->bleed.isInitialized())
		page.replaceKey("/BleedBox", shared_direct(fPage->bleed));
	if (fPage->trim.isInitialized())
		page.replaceKey("/TrimBox", shared_direct(fPage->trim));
	if (fPage->art.isInitialized())
		page.replaceKey("/ArtBox", shared_direct(fPage->art));
	if (fPage->group.isInitialized())
		page.replaceKey("/Group", fPage->group);
	page.replaceKey("/Resources", shared_direct(cv.resources()));
	page.replaceKey("/Contents", content_stream(std::move(cv.ops()), content));
	// Made indirect before the annotation store sees it, so that annotations and actions can refer
	// to the page.
	page = fPdf->makeIndirectObject(page);
	fAnnots->end_page(page);
	fPdf->addPage(page, false);
	fPage.reset();
}

int document::begin_template(double width, double height, const optlist& opts, bool topdown)
{
	if (!(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height))
		fail(kErrParameter, "Template size " + num(width) + " x " + num(height) + " is not valid");
	image im;
	im.width = width;
	im.height = height;
	im.group = transparency_group(opts);
	im.cv = std::make_unique<canvas>(*fSpaces, topdown, 0, height);
	// Templates and raster images share this vector, and the handle is the index. Growing it
	// invalidates references to its elements, such as those from get_image.
	fImages.push_back(std::move(im));
	int handle = static_cast<int>(fImages.size() - 1);
	// Templates can be nested: the newest takes the drawing until its end_template.
	fOpenTemplates.push_back(handle);
	return handle;
}

void document::end_template(double width, double height)
{
	if (fOpenTemplates.empty())
		fail(kErrScope, "No template is open");
	image& im = fImages[fOpenTemplates.back()];
	canvas& cv = *im.cv;
	if (cv.in_path())
		fail(kErrScope, "Template ended in the middle of a path");
	if (cv.depth() != 0)
		fail(kErrGraphics, "Template ended with " + std::to_string(cv.depth()) + " unmatched save(s)");
	// Zero or a negative value keeps the size given at the start. A template begun as 100 x 50 and
	// ended with 0 and 80 becomes 100 x 80.
	if (width > 0)
		im.width = width;
	if (height > 0)
		im.height = height;
	// The stream starts without a filter; deflate_streams compresses it when the document is
	// finished.
	QPDFObjectHandle xo = QPDFObjectHandle::newStream(fPdf.get(), cv.ops());
	QPDFObjectHandle dict = xo.getDict();
	dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
	dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
	dict.replaceKey("/BBox", box_array({ 0, 0, im.width, im.height }));
	dict.replaceKey("/Resources", cv.resources());
	if (im.group.isInitialized())
		dict.replaceKey("/Group", im.group);
	im.xobject = xo;
	im.finished = true;
	// The content and resources have been taken over by the XObject, so the canvas can go.
	im.cv.reset();
	fOpenTemplates.pop_back();
}

document::image& document::get_image(int handle)
{
	if (handle < 0 || handle >= static_cast<int>(fImages.size()) || fImages[handle].closed)
		fail(kErrHandle, "Image handle " + std::to_string(handle) + " is not valid");
	if (!fImages[handle].finished)
		fail(kErrHandle, "Template " + std::to_string(handle) + " is not finished yet");
	return fImages[handle];
}

void document::close_image(int handle)
{
	// Closing invalidates the handle without removing the XObject, which pages may still use. A
	// second close fails in get_image.
	get_image(handle).closed = true;
}

int document::create_gstate(const optlist& opts)
{
	gstate_object g;
	QPDFObjectHandle d = QPDFObjectHandle::newDictionary();
	d.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
	double v = 0;
	auto unit = [&](const char* key, const char* name) {
		if (opts.get_number(key, v)) {
			if (v < 0 || v > 1)
				fail(kErrOptionValue, std::string("Option '") + key + "' must lie between 0 and 1");
			d.replaceKey(name, QPDFObjectHandle::newReal(num(v)));
		}
	};
	unit("opacityfill", "/ca");
	unit("opacitystroke", "/CA");
	unit("smoothness", "/SM");
	static const std::vector<std::string_view> kBlend = { "Normal", "Multiply", "Screen", "Overlay",
		"Darken", "Lighten", "ColorDodge", "ColorBurn", "HardLight", "SoftLight", "Difference",
		"Exclusion", "Hue", "Saturation", "Color", "Luminosity" };
	int idx = 0;
	std::vector<std::string> items;
	if (opts.get_items("blendmode", items)) {
		if (items.empty())
			fail(kErrOptionValue, "Option 'blendmode' is empty");
		// A list of modes is allowed; PDF readers take the first they know,
		// and every mode named here is known, so the first one is written.
		optlist first = optlist::parse("blendmode={" + items[0] + "}");
		first.get_keyword("blendmode", kBlend, idx);
		std::string mode = "/";
		mode += kBlend[idx];
		d.replaceKey("/BM", QPDFObjectHandle::newName(mode));
	}
	bool b = false;
	auto flag = [&](const char* key, const char* name) {
		if (opts.get_bool(key, b))
			d.replaceKey(name, QPDFObjectHandle::newBool(b));
	};
	flag("overprintfill", "/op");
	flag("overprintstroke", "/OP");
	flag("alphaisshape", "/AIS");
	flag("textknockout", "/TK");
	flag("strokeadjust", "/SA");
	long mode = 0;
	if (opts.get_int("overprintmode", mode)) {
		if (mode != 0 && mode != 1)
			fail(kErrOptionValue, "Option 'overprintmode' must be 0 or 1");
		d.replaceKey("/OPM", QPDFObjectHandle::newInteger(mode));
	}
	if (opts.get_keyword("renderingintent", { "Auto", "AbsoluteColorimetric", "RelativeColorimetric",
				"Saturation", "Perceptual" }, idx)) {
		static const char* kIntent[] = { nullptr, "/AbsoluteColorimetric", "/RelativeColorimetric",
			"/Saturation", "/Perceptual" };
		// "Auto" has index 0 and writes no entry, which leaves the rendering intent as it is.
		if (idx > 0)
			d.replaceKey("/RI", QPDFObjectHandle::newName(kIntent[idx]));
	}
	// The mask tells which line options were given; only those become entries, so applying the
	// state leaves the other line settings alone.
	g.mask = parse_line_options(opts, g.line);
	if (g.mask & canvas::kWidth)
		d.replaceKey("/LW", QPDFObjectHandle::newReal(num(g.line.width)));
	if (g.mask & canvas::kCap)
		d.replaceKey("/LC", QPDFObjectHandle::newInteger(g.line.cap));
	if (g.mask & canvas::kJoin)
		d.replaceKey("/LJ", QPDFObjectHandle::newInteger(g.line.join));
	if (g.mask & canvas::kMiter)
		d.replaceKey("/ML", QPDFObjectHandle::newReal(num(g.line.miter)));
	if (g.mask & canvas::kDash) {
		// A dash pattern is an array inside an array: the lengths, then the phase.
		QPDFObjectHandle dash = QPDFObjectHandle::newArray();
		dash.appendItem(box_array(g.line.dash));
		dash.appendItem(QPDFObjectHandle::newReal(num(g.line.phase)));
		d.replaceKey("/D", dash);
	}
	if (g.mask & canvas::kFlatness)
		d.replaceKey("/FL", QPDFObjectHandle::newReal(num(g.line.flatness)));
	// Graphics states with the same entries share one handle and one
	// dictionary: callers ask for one per item, and a long document would
	// otherwise carry (and hold in memory) one dictionary per call.
	std::string key = d.unparse() + '#' + std::to_string(g.mask);
	auto known = fGstateIndex.find(key);
	if (known != fGstateIndex.end())
		return known->second;
	g.dict = fPdf->makeIndirectObject(d);
	const int handle = static_cast<int>(fGstates.size());
	// Handle and index agree, so the first state is GS0. The name identifies it in resource
	// dictionaries and must stay unique.
	g.name = "GS" + std::to_string(handle);
	fGstates.push_back(g);
	fGstateIndex.emplace(std::move(key), handle);
	return handle;
}

int document::create_gstate(std::string_view optionText)
{
	auto known = fGstateByText.find(optionText);
	if (known != fGstateByText.end())
		return known->second;
	const int handle = create_gstate(optlist::parse(optionText));
	// Texts beyond the bound still work but are parsed on each call; states with equal entries get
	// the same handle from the other overload.
	if (fGstateByText.size() < kGstateTexts)
		fGstateByText.emplace(optionText, handle);
	return handle;
}

document::gstate_object& document::get_gstate(int handle)
{
	if (handle < 0 || handle >= static_cast<int>(fGstates.size()))
		fail(kErrHandle, "Graphics state handle " + std::to_string(handle) + " is not valid");
	// The reference holds until create_gstate adds another state, which may move the vector.
	return fGstates[handle];
}

void document::finish(fontlist& fonts)
{
	if (fPage)
		fail(kErrScope, "A page is still open");
	if (!fOpenTemplates.empty())
		fail(kErrScope, "A template is still open");
	// Held pages still with the worker are not in fHeldPages yet, so both numbers are added.
	if (fHeldPages ? fHeldPages->size() + fWaiting.size() == 0 : fPdf->getAllPages().empty())
		fail(kErrScope, "Document has no pages");
	// Annotations, fonts and output intents add their objects before deflate_streams runs, so that
	// their streams are compressed as well.
	fAnnots->finish(*fPdf);
	for (size_t i = 0; i < fonts.size(); ++i)
		fonts.get(static_cast<int>(i)).write(*fPdf);
	QPDFObjectHandle intents = fSpaces->output_intents();
	if (intents.getArrayNItems() > 0)
		fPdf->getRoot().replaceKey("/OutputIntents", intents);
	fPdf->getTrailer().replaceKey("/Info", fInfo);

	if (fHeldPages && fCompress == 0)
		pages_to_qpdf();
	// Must come before the digest is finalized and before anything is written: until then the
	// waiting pages are missing from the held pages, or their streams have no data.
	settle_content(fWaiting.size());
	if (fCompress > 0)
		deflate_streams();
	if (fHeldPages) {
		linear_writer lw(*fPdf, *fHeldPages, file_id(), fCompress);
		// When the plan fails nothing has been written yet. The pages move to qpdf, their streams
		// already deflated and marked to be kept, and qpdf's writer does the work below.
		if (lw.plan()) {
			lw.write(fOut->pipeline());
			fOut->commit();
			return;
		}
		pages_to_qpdf();
	}

	QPDFWriter w(*fPdf);
	w.setOutputPipeline(&fOut->pipeline());
	w.setObjectStreamMode(fObjectStreams ? qpdf_o_generate : qpdf_o_disable);
	if (fCompress == 0) {
		w.setCompressStreams(false);
	} else {
		// Every stream is compressed and kept as it stands by now; qpdf's
		// own deflate is left only the object and cross-reference streams
		// it makes itself. The level is a process-wide setting of its
		// deflate pipeline.
		Pl_Flate::setCompressionLevel(fCompress);
		w.setCompressStreams(true);
	}
	w.setMinimumPDFVersion("1.7");
	if (fOptimize)
		w.setLinearization(true);
	if (fStaticId)
		w.setStaticID(true);
	else
		w.setDeterministicID(true);
	w.write();
	// Reached only when the write has not thrown; otherwise the output stays uncommitted.
	fOut->commit();
}

}  // namespace pdfkit

// --- PDF_s --------------------------------------------------------------------

PDF_s::PDF_s() = default;

PDF_s::~PDF_s()
{
	// The fonts drop their objects of the document before the document goes.
	fFonts.reset_document();
	fDoc.reset();
	if (fLog)
		fclose(fLog);
}

void PDF_s::open_log(const std::string& path, bool remove, bool flush)
{
	// The old log is closed before the new one is tried, so a failure below leaves logging
	// switched off.
	if (fLog) {
		fclose(fLog);
		fLog = nullptr;
	}
	fLogFlush = flush;
	if (path.empty())
		return;
	// Opened without waiting (a FIFO without a reader fails at once rather
	// than blocking the export) and kept only when it is a regular file: a
	// device or FIFO is refused.
	const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (remove ? 0 : O_APPEND), 0666);
	struct stat st {};
	// Holds the first error met, or 0. Each later step runs only while it is still 0, so the
	// message names the step that failed first.
	int e = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
	if (e == 0 && remove && ::ftruncate(fd, 0) != 0)
		e = errno;
	if (e == 0) {
		// Non-blocking mode served the opening alone and is cleared before stdio takes over the
		// descriptor.
		const int flags = ::fcntl(fd, F_GETFL);
		if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
			e = errno;
	}
	if (e == 0 && !(fLog = ::fdopen(fd, remove ? "w" : "a")))
		e = errno;
	if (e != 0) {
		// On each failing path fLog is still null, so the descriptor has no other owner and is
		// closed here. The message uses e because close may change errno.
		if (fd >= 0)
			::close(fd);
		pdfkit::fail(pdfkit::kErrFileOpen, "Couldn't open log file '" + path + "' (" +
			(e == EINVAL ? std::string("it is not a regular file") : std::string(strerror(e))) + ")");
	}
}

void PDF_s::log_line(const std::string& line)
{
	if (!fLog)
		return;
	fputs(line.c_str(), fLog);
	fputc('\n', fLog);
	// Without flushing, lines wait in the stdio buffer until it fills or the log is closed.
	if (fLogFlush)
		fflush(fLog);
}

int PDF_s::intern(const std::string& text)
{
	auto it = fStringIndex.find(text);
	if (it != fStringIndex.end())
		return it->second;
	// Entries are added at the end, so an index handed out earlier keeps its meaning. Equal texts
	// share one index.
	fStrings.push_back(text);
	int idx = static_cast<int>(fStrings.size() - 1);
	fStringIndex[text] = idx;
	return idx;
}

pdfkit::document& PDF_s::doc()
{
	if (!fDoc)
		pdfkit::fail(pdfkit::kErrScope, "Function must not be called in 'object' scope (no document is open)");
	return *fDoc;
}

pdfkit::canvas& PDF_s::drawing(bool allowPath)
{
	pdfkit::canvas* cv = fDoc ? fDoc->current() : nullptr;
	if (!cv)
		pdfkit::fail(pdfkit::kErrScope, fDoc ? "Function must not be called in 'document' scope (no page is open)"
											 : "Function must not be called in 'object' scope (no page is open)");
	// Callers that cannot run between path construction and painting pass false.
	if (!allowPath && cv->in_path())
		pdfkit::fail(pdfkit::kErrScope, "Function must not be called in 'path' scope (paint or end the path first)");
	return *cv;
}

pdfkit::canvas& PDF_s::state_canvas()
{
	// doc() throws when no document is open, so fDoc can be used below without a test.
	pdfkit::canvas* cv = doc().current();
	if (cv)
		return *cv;
	// Content written in document scope is never used; keep it from growing.
	pdfkit::canvas& scratch = fDoc->scratch();
	scratch.ops().clear();
	return scratch;
}

pdfkit::text_context PDF_s::text_ctx()
{
	// The context borrows pointers into this object and its document, so it must not outlast
	// either. Without a document the colour pointers are null.
	return { &fFonts, fDoc ? &fDoc->spaces() : nullptr, fDoc ? fDoc->icc() : nullptr, &fOptions.searchPath };
}
