// kit_pcos.cpp: the PDF object queries of pdistore (PDF_pcos_get_number and
// PDF_pcos_get_string). A path names an object from the trailer
// ("/Info/Title", "/Root/Pages/Count"), a page with its inherited
// attributes ("pages[0]/MediaBox[2]"), or a value about the document
// ("pdfversionstring", "encrypt/algorithm"); "length:" and "type:" in front
// ask for the size and the kind of what the path names.

#include "pdfkit/kit_pdi.h"

#include "pdfkit/kit_common.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pdfkit {

// A query passes through three stages: the public functions strip a "length:" or "type:" prefix,
// resolve turns the rest into this value, and the public function converts it to a number or a
// string. k tells which field holds the answer: obj for something found in the file, n or s for
// something computed. A path that names nothing still resolves, to a null object; it becomes an
// error only on conversion, so "type:" can report it as "null".
struct pdistore::value {
	enum kind { object, number, text } k = object;
	QPDFObjectHandle obj;  // null when the path names nothing
	double n = 0;
	std::string s;
};

namespace {

// The order is a contract: type_of returns indexes into this table, and the code for computed
// values uses 2 and 4 directly.
const char* const kTypeNames[] = { "null", "boolean", "number", "name", "string", "array", "dict", "stream" };

int type_of(QPDFObjectHandle& o)
{
	if (!o.isInitialized() || o.isNull())
		return 0;
	if (o.isBool())
		return 1;
	if (o.isNumber())
		return 2;
	if (o.isName())
		return 3;
	if (o.isString())
		return 4;
	if (o.isArray())
		return 5;
	if (o.isDictionary())
		return 6;
	if (o.isStream())
		return 7;
	return 0;
}

// Reads "[i]" at pos; answers false when there is none.
bool read_index(const std::string& seg, size_t& pos, long& index, const std::string& path)
{
	// On success pos moves past the closing bracket, so repeated calls read consecutive indexes.
	if (pos >= seg.size() || seg[pos] != '[')
		return false;
	size_t close = seg.find(']', pos);
	std::string digits = close == std::string::npos ? std::string() : seg.substr(pos + 1, close - pos - 1);
	char* end = nullptr;
	index = digits.empty() ? -1 : std::strtol(digits.c_str(), &end, 10);
	// A missing "]" and an empty "[]" both arrive here as empty digits. That test must come first,
	// because end is still null then and must not be dereferenced.
	if (digits.empty() || *end != '\0' || index < 0)
		fail(kErrParameter, "Path '" + path + "' has a bad index");
	pos = close + 1;
	return true;
}

// Steps from o along path segments [from, end) of "key[i][j]/key..." form.
QPDFObjectHandle walk(QPDFObjectHandle o, const std::vector<std::string>& segs, size_t from, const std::string& path)
{
	for (size_t i = from; i < segs.size(); ++i) {
		const std::string& seg = segs[i];
		size_t pos = seg.find('[');
		std::string key = seg.substr(0, pos);
		// An empty key leaves o unchanged. This lets "/" name the trailer itself, and lets resolve
		// pass a segment such as "[2]" that indexes an object already found.
		if (!key.empty()) {
			// Keys after a stream are looked up in its dictionary.
			if (o.isStream())
				o = o.getDict();
			if (!o.isDictionary())
				return QPDFObjectHandle::newNull();
			o = o.getKey("/" + key);
		}
		long index = 0;
		// For "Kids[0][1]" pos goes 4, 7, 10; at 10, the end of the segment, read_index answers
		// false and the loop stops.
		while (pos != std::string::npos && read_index(seg, pos, index, path)) {
			// An index past the end counts as a missing object, not as a bad path.
			if (!o.isArray() || index >= o.getArrayNItems())
				return QPDFObjectHandle::newNull();
			o = o.getArrayItem(static_cast<int>(index));
		}
		// Text after the last bracket ends up here: "Kids[0]x" stops with pos 7 of 8.
		if (pos != std::string::npos && pos < seg.size())
			fail(kErrParameter, "Path '" + path + "' is malformed");
	}
	return o;
}

std::vector<std::string> split(const std::string& path)
{
	std::vector<std::string> segs;
	size_t start = path[0] == '/' ? 1 : 0;
	// The test is <= so that a trailing slash gives a last, empty segment, which walk passes over.
	// "/Info/Title" gives "Info" and "Title".
	while (start <= path.size()) {
		size_t slash = path.find('/', start);
		if (slash == std::string::npos)
			slash = path.size();
		segs.push_back(path.substr(start, slash - start));
		start = slash + 1;
	}
	return segs;
}

}  // namespace

pdistore::value pdistore::resolve(source& src, const std::string& path)
{
	value v;
	QPDF& q = *src.pdf;
	// Both lambdas fill the shared v and return a copy, so a field set earlier stays in the
	// result; "encrypt/algorithm" uses this to return a number together with its name.
	auto number = [&](double n) {
		v.k = value::number;
		v.n = n;
		return v;
	};
	auto text = [&](const std::string& s) {
		v.k = value::text;
		v.s = s;
		return v;
	};
	if (path == "pdfversionstring")
		return text(q.getPDFVersion());
	if (path == "pdfversion") {
		int major = 0, minor = 0;
		sscanf(q.getPDFVersion().c_str(), "%d.%d", &major, &minor);
		// Version "1.7" gives 17.
		return number(major * 10 + minor);
	}
	if (path == "filename")
		return text(src.filename);
	if (path.rfind("encrypt/", 0) == 0) {
		std::string key = path.substr(8);
		int R = 0, P = 0, V = 0;
		QPDF::encryption_method_e stream = QPDF::e_none, string = QPDF::e_none, file = QPDF::e_none;
		bool encrypted = q.isEncrypted(R, P, V, stream, string, file);
		if (key == "algorithm" || key == "description") {
			// 0 none, 1 RC4, 2 AES-128, 3 AES-256, 4 other.
			static const char* kNames[] = { "none", "RC4", "AES-128", "AES-256", "unknown" };
			// The method used for streams decides; those for strings and the file are not
			// consulted.
			int a = !encrypted ? 0 : stream == QPDF::e_rc4 ? 1 : stream == QPDF::e_aes ? 2 : stream == QPDF::e_aesv3 ? 3 : 4;
			// The number reads as its name through PDF_pcos_get_string.
			v.s = kNames[a];
			return key == "algorithm" ? number(a) : text(kNames[a]);
		}
		if (key == "keylength") {
			QPDFObjectHandle len = q.getTrailer().getKey("/Encrypt").getKey("/Length");
			// An integer /Length wins; without one the length follows from V: 256 from 5 up, 128
			// for 4, otherwise 40.
			double bits = !encrypted ? 0 : len.isInteger() ? static_cast<double>(len.getIntValue()) : V >= 5 ? 256 : V >= 4 ? 128 : 40;
			return number(bits);
		}
		if (key == "nocopy")
			return number(encrypted && !q.allowExtractAll());
		if (key == "noprint")
			return number(encrypted && !q.allowPrintLowRes());
		if (key == "nomodify")
			return number(encrypted && !q.allowModifyOther());
		// An unencrypted document answers 1, as if the owner password had been given.
		if (key == "master")
			return number(!encrypted || q.ownerPasswordMatched());
		fail(kErrParameter, "Unknown path '" + path + "' for PDF object queries");
	}
	if (path.rfind("pages[", 0) == 0) {
		std::vector<std::string> segs = split(path);
		size_t pos = 5;
		long index = 0;
		read_index(segs[0], pos, index, path);
		if (pos != segs[0].size())
			fail(kErrParameter, "Path '" + path + "' is malformed");
		// Pages count from 0 here, but from 1 in open_page. The cast is sound because read_index
		// has rejected negative indexes.
		if (static_cast<size_t>(index) >= src.pages.size())
			fail(kErrParameter, "Path '" + path + "' names page " + std::to_string(index) + " (from 0) of a document with " +
					std::to_string(src.pages.size()) + " page(s)");
		QPDFPageObjectHelper ph(src.pages[index]);
		if (segs.size() == 1) {
			v.obj = src.pages[index];
			return v;
		}
		const std::string& first = segs[1];
		std::string key = first.substr(0, first.find('['));
		QPDFObjectHandle o;
		// These are the crop box's plain dimensions. Unlike the width and height in
		// pdistore::info, they ignore /Rotate and /UserUnit.
		if (key == "width" || key == "height") {
			QPDFObjectHandle crop = ph.getCropBox(false, false);
			if (!crop.isRectangle())
				fail(kErrParameter, "Page " + std::to_string(index) + " of '" + src.filename + "' has no valid MediaBox");
			QPDFObjectHandle::Rectangle r = crop.getArrayAsRectangle();
			return number(std::fabs(key == "width" ? r.urx - r.llx : r.ury - r.lly));
		}
		if (key == "rotate") {
			QPDFObjectHandle rot = ph.getAttribute("/Rotate", false);
			// The remainder keeps its sign in C++, so -90 stays -90 and is lifted to 270 below;
			// 450 gives 90.
			long long r = rot.isInteger() ? rot.getIntValue() % 360 : 0;
			return number(static_cast<double>(r < 0 ? r + 360 : r));
		}
		if (key == "MediaBox")
			o = ph.getMediaBox(false);
		else if (key == "CropBox")
			o = ph.getCropBox(false, false);
		else if (key == "BleedBox")
			o = ph.getBleedBox(false, false);
		else if (key == "TrimBox")
			o = ph.getTrimBox(false, false);
		else if (key == "ArtBox")
			o = ph.getArtBox(false, false);
		else if (key == "Resources")
			o = ph.getAttribute("/Resources", false);
		// o is set only for the keys listed above. Any other key is read from the page's own
		// dictionary further down, without inheritance.
		if (o.isInitialized()) {
			// The key itself is resolved; what follows it is walked.
			std::vector<std::string> rest(segs.begin() + 1, segs.end());
			// "MediaBox[2]" becomes "[2]", whose empty key makes walk index the box directly.
			rest[0] = first.substr(key.size());
			v.obj = walk(o, rest, 0, path);
			return v;
		}
		v.obj = walk(src.pages[index], segs, 1, path);
		return v;
	}
	if (!path.empty() && path[0] == '/') {
		v.obj = walk(q.getTrailer(), split(path), 0, path);
		return v;
	}
	fail(kErrParameter, "Unknown path '" + path + "' for PDF object queries");
}

namespace {

// Splits "length:" and "type:" off a path.
std::string prefix_of(std::string& path)
{
	for (const char* p : { "length:", "type:" }) {
		size_t n = strlen(p);
		if (path.compare(0, n, p) == 0) {
			path.erase(0, n);
			// The returned prefix drops its colon, and path is shortened in place. At most one
			// prefix is removed.
			return std::string(p, n - 1);
		}
	}
	return std::string();
}

}  // namespace

double pdistore::pcos_number(int doc, const std::string& fullPath)
{
	std::string path = fullPath;
	std::string prefix = prefix_of(path);
	source& src = get_source(doc);
	// This must precede resolve, which accepts "pages" only with an index.
	if (prefix == "length" && path == "pages")
		return static_cast<double>(src.pages.size());
	value v = resolve(src, path);
	std::string where = "Path '" + fullPath + "' of '" + src.filename + "'";
	if (prefix == "type")
		return v.k == value::number ? 2 : v.k == value::text ? 4 : type_of(v.obj);
	if (v.k == value::number && prefix.empty())
		return v.n;
	// Computed values have no length, and a computed text has no numeric form.
	if (v.k != value::object)
		fail(kErrParameter, where + " has no " + (prefix.empty() ? "number" : prefix.c_str()));
	QPDFObjectHandle& o = v.obj;
	int t = type_of(o);
	if (prefix == "length") {
		if (t == 5)
			return o.getArrayNItems();
		if (t == 6)
			return static_cast<double>(o.getKeys().size());
		// For a stream this counts dictionary keys, not bytes of data.
		if (t == 7)
			return static_cast<double>(o.getDict().getKeys().size());
		fail(kErrParameter, where + " is " + (t == 0 ? "missing" : std::string("a ") + kTypeNames[t]) + ", which has no length");
	}
	if (t == 0)
		fail(kErrParameter, where + " does not exist");
	if (t == 1)
		return o.getBoolValue() ? 1 : 0;
	if (t == 2)
		return o.getNumericValue();
	fail(kErrParameter, where + " is a " + kTypeNames[t] + ", not a number");
}

// The result points into fString, so a later call that changes fString invalidates it; callers
// must copy what they want to keep.
const char* pdistore::pcos_string(int doc, const std::string& fullPath)
{
	std::string path = fullPath;
	std::string prefix = prefix_of(path);
	source& src = get_source(doc);
	if (prefix == "length") {
		// The full path is passed on because pcos_number strips the prefix itself.
		fString = num(pcos_number(doc, fullPath), 0);
		return fString.c_str();
	}
	value v = resolve(src, path);
	std::string where = "Path '" + fullPath + "' of '" + src.filename + "'";
	if (prefix == "type") {
		fString = kTypeNames[v.k == value::number ? 2 : v.k == value::text ? 4 : type_of(v.obj)];
		return fString.c_str();
	}
	if (v.k == value::text) {
		fString = v.s;
	} else if (v.k == value::number) {
		// "encrypt/algorithm" carries its name in s and reads as "AES-128", say, while
		// "pdfversion" leaves s empty and is formatted from n.
		fString = v.s.empty() ? num(v.n, 6) : v.s;
	} else {
		QPDFObjectHandle& o = v.obj;
		int t = type_of(o);
		if (t == 0)
			fail(kErrParameter, where + " does not exist");
		// Names lose their leading slash, so /DeviceRGB reads as "DeviceRGB". Arrays, dictionaries
		// and streams have no string form and fail.
		if (t == 1)
			fString = o.getBoolValue() ? "true" : "false";
		else if (t == 2)
			fString = num(o.getNumericValue(), 6);
		else if (t == 3)
			fString = o.getName().substr(1);
		else if (t == 4)
			fString = o.getUTF8Value();  // text strings: PDFDocEncoding or UTF-16BE
		else
			fail(kErrParameter, where + " is a " + std::string(kTypeNames[t]) + ", not a string");
	}
	return fString.c_str();
}

}  // namespace pdfkit
