#include "pdfkit/kit_writer.h"

#include "pdfkit/kit_common.h"
#include "pdfkit/kit_deflate.h"
#include "pdfkit/kit_output.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFCryptoProvider.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>

namespace pdfkit {

// --- held_pages -------------------------------------------------------------------

held_pages::held_pages(const std::string& folder, uint64_t threshold) : fFolder(folder), fThreshold(threshold) {}

held_pages::~held_pages() = default;

void held_pages::add(const std::string& dict, const std::string& content)
{
	constexpr size_t kMax = std::numeric_limits<uint32_t>::max();
	if (dict.size() > kMax || content.size() > kMax)
		fail(kErrInternal, "Page content of " + std::to_string(content.size()) + " bytes is too long");
	page pg{ 0, static_cast<uint32_t>(dict.size()), static_cast<uint32_t>(content.size()) };
	if (!fSpill && fMemory.size() + dict.size() + content.size() <= fThreshold) {
		pg.at = fMemory.size();
		fMemory += dict;
		fMemory += content;
	} else {
		if (!fSpill) {
			fSpill = std::make_unique<spill_file>(fFolder);
			fSpillBase = fMemory.size();
		}
		pg.at = fSpillBase + fSpill->append(dict + content);
	}
	fPages.push_back(pg);
}

void held_pages::read(uint64_t at, size_t length, std::string& out) const
{
	if (at < fSpillBase || !fSpill)
		out.assign(fMemory, static_cast<size_t>(at), length);
	else
		fSpill->read(at - fSpillBase, length, out);
}

std::string held_pages::dict(size_t i) const
{
	std::string out;
	read(fPages[i].at, fPages[i].dictLength, out);
	return out;
}

std::string held_pages::content(size_t i) const
{
	std::string out;
	read(fPages[i].at + fPages[i].dictLength, fPages[i].contentLength, out);
	return out;
}

void held_pages::content(size_t i, Pipeline& p) const
{
	const uint64_t at = fPages[i].at + fPages[i].dictLength;
	if (at < fSpillBase || !fSpill)
		p.write(reinterpret_cast<const unsigned char*>(fMemory.data() + at), fPages[i].contentLength);
	else
		fSpill->read(at - fSpillBase, fPages[i].contentLength, p);
}

void held_pages::clear()
{
	fPages = {};
	fMemory = {};
	fSpill.reset();
	fSpillBase = 0;
}

// --- linear_writer ----------------------------------------------------------------

namespace {

// Where each object goes in a linearized file.
enum class part {
	unused,
	root,          // the catalogue, first of the document-level objects
	open,          // used to open the document (/OpenAction, /AcroForm, ...)
	firstPrivate,  // used by the first page alone
	firstShared,   // used by the first page and by something else
	pagePrivate,   // used by one other page alone
	shared,        // used by several other pages
	other,         // everything else (the page tree, /Info, ...)
};

// The keys of the catalogue whose objects open the document.
bool opens_document(const std::string& key)
{
	return key == "/ViewerPreferences" || key == "/PageMode" || key == "/Threads" || key == "/OpenAction" ||
		key == "/AcroForm";
}

size_t digits(uint64_t v)
{
	size_t n = 1;
	while (v >= 10) {
		v /= 10;
		++n;
	}
	return n;
}

// The bits needed for v (0 for 0).
int nbits(uint64_t v)
{
	int n = 0;
	for (; v != 0; v >>= 1)
		++n;
	return n;
}

// Bits most significant first; flush() fills the last byte with zeros.
class bit_writer {
public:
	explicit bit_writer(std::string& out) : fOut(out) {}
	void write(uint64_t v, int bits)
	{
		for (int b = bits - 1; b >= 0; --b) {
			fCur = static_cast<unsigned char>((fCur << 1) | ((v >> b) & 1));
			if (++fBits == 8) {
				fOut.push_back(static_cast<char>(fCur));
				fCur = 0;
				fBits = 0;
			}
		}
	}
	void flush()
	{
		if (fBits == 0)
			return;
		fOut.push_back(static_cast<char>(fCur << (8 - fBits)));
		fCur = 0;
		fBits = 0;
	}

private:
	std::string& fOut;
	unsigned char fCur = 0;
	int fBits = 0;
};

// "n 0 obj\n" + body + "\nendobj\n"
uint64_t object_length(uint64_t number, uint64_t body)
{
	return digits(number) + 7 + body + 8;
}

// "n 0 obj\n" + dict + "\nstream\n" + data + "endstream\nendobj\n"
uint64_t stream_length(uint64_t number, uint64_t dict, uint64_t data)
{
	return digits(number) + 7 + dict + 8 + data + 17;
}

constexpr std::string_view kContentDictHead = "<< /Filter /FlateDecode /Length ";
constexpr std::string_view kContentDictTail = " >>";

std::string content_dict(size_t length)
{
	std::string out(kContentDictHead);
	out += std::to_string(length);
	out += kContentDictTail;
	return out;
}

// content_dict(length).size()
size_t content_dict_size(size_t length)
{
	return kContentDictHead.size() + digits(length) + kContentDictTail.size();
}

std::string hex(const std::string& bytes)
{
	static const char kHex[] = "0123456789abcdef";
	std::string out;
	for (unsigned char c : bytes) {
		out += kHex[c >> 4];
		out += kHex[c & 15];
	}
	return out;
}

}  // namespace

struct linear_writer::layout {
	layout(QPDF& p, const held_pages& h, std::string d, int level) : pdf(p), pages(h), id(std::move(d)), compress(level)
	{
	}

	QPDF& pdf;
	const held_pages& pages;
	std::string id;
	int compress;

	struct object {
		mutable QPDFObjectHandle h;  // qpdf reads stream data through non-const calls
		std::vector<int> children;  // the indirect objects it names
		part where = part::unused;
		int page = -1;       // pagePrivate: the page; while counting: the one other page using it
		bool manyPages = false;
		bool firstPage = false;
		bool others = false;
		bool open = false;
		bool isRoot = false;
		uint32_t stamp = 0;
		int number = 0;        // in the file written
		int sharedIndex = -1;  // in the shared object hint table
		uint64_t length = 0;   // of the object in the file
	};
	std::vector<object> objects;  // by qpdf object number
	uint32_t stamp = 0;
	int rootObj = 0, infoObj = 0, pagesNode = 0;

	// The qpdf objects of each part, in the order written.
	std::vector<int> part4, part6, part8, part9;
	std::vector<std::pair<int, int>> privates;  // (page, object), by page
	// The objects each page's dictionary names, page after page: those of
	// page i from pageRefsAt[i] to pageRefsAt[i + 1].
	std::vector<int> pageRefs;
	std::vector<size_t> pageRefsAt;
	// Where the references of each page's dictionary stand (every one the
	// scan finds, the marks too), page after page as pageRefs, and the
	// length of each dictionary: the dictionaries are scanned once.
	struct ref_span {
		uint32_t begin, end;
		int32_t num;
	};
	std::vector<ref_span> refSpans;
	std::vector<size_t> refSpansAt;
	std::vector<size_t> dictLength;

	std::vector<uint32_t> pageNumber;  // each page's number; its content is the next
	std::vector<uint32_t> dictBody;    // the length of each page's dictionary as written
	int firstHalf = 0;                 // objects 1 .. firstHalf are listed by the main table
	int linNumber = 0, hintNumber = 0, total = 0;
	uint64_t pagesNodeBody = 0;

	// Places, as written.
	uint64_t linReserve = 0, xref1At = 0, hintAt = 0, part6At = 0, part6End = 0, mainXrefAt = 0, fileLength = 0;
	std::string hint;  // the hint stream's data, deflated
	uint64_t hintShared = 0;  // the offset of the shared object table in it
	uint64_t hintLength = 0;  // of the hint stream object
	std::vector<uint64_t> offsets;  // by number in the file

	// --- the object graph ---

	void children_of(QPDFObjectHandle h, bool top, std::vector<int>& out)
	{
		if (!top && h.isIndirect()) {
			out.push_back(h.getObjectID());
			return;
		}
		if (h.isStream()) {
			for (auto item : h.getDict().ditems())
				if (item.first != "/Length")
					children_of(item.second, false, out);
		} else if (h.isArray()) {
			for (auto item : h.aitems())
				children_of(item, false, out);
		} else if (h.isDictionary()) {
			for (auto item : h.ditems())
				children_of(item.second, false, out);
		}
	}

	bool known(long long obj) const
	{
		return obj > 0 && obj < static_cast<long long>(objects.size()) && objects[static_cast<size_t>(obj)].h.isInitialized();
	}

	// Visits every object reachable from the count given ones at from once
	// for this user.
	template <class F>
	bool reach(const int* from, size_t count, F&& mark)
	{
		++stamp;
		std::vector<int> stack(std::make_reverse_iterator(from + count), std::make_reverse_iterator(from));
		while (!stack.empty()) {
			int obj = stack.back();
			stack.pop_back();
			if (!known(obj))
				return false;
			object& o = objects[static_cast<size_t>(obj)];
			if (o.stamp == stamp)
				continue;
			o.stamp = stamp;
			mark(o);
			stack.insert(stack.end(), o.children.rbegin(), o.children.rend());
		}
		return true;
	}

	bool page_refs(size_t i, std::vector<int>& out)
	{
		out.clear();
		bool ok = true;
		const std::string text = pages.dict(i);
		dictLength[i] = text.size();
		scan_references(text, [&](size_t b, size_t e, long long num) {
			if (num >= 0) {
				if (known(num))
					out.push_back(static_cast<int>(num));
				else
					ok = false;
			}
			refSpans.push_back({ static_cast<uint32_t>(b), static_cast<uint32_t>(e), static_cast<int32_t>(num) });
		});
		refSpansAt[i + 1] = refSpans.size();
		return ok && text.size() <= UINT32_MAX;
	}

	// The number a reference of a page dictionary is written with: -1 the
	// page's contents, -2 its parent, else the object's new number.
	uint64_t target(long long num, uint32_t contents, int parent) const
	{
		return num == -1 ? contents
			: num == -2  ? static_cast<uint64_t>(parent)
						 : static_cast<uint64_t>(objects[static_cast<size_t>(num)].number);
	}
	static constexpr std::string_view kRefTail = " 0 R";

	// The dictionary text of page i with its references renumbered.
	std::string renumber(size_t i, std::string_view text, uint32_t contents, int parent) const
	{
		std::string out;
		out.reserve(text.size() + 16);
		size_t at = 0;
		for (size_t k = refSpansAt[i]; k < refSpansAt[i + 1]; ++k) {
			const ref_span& r = refSpans[k];
			out.append(text.substr(at, r.begin - at));
			out += std::to_string(target(r.num, contents, parent));
			out += kRefTail;
			at = r.end;
		}
		out.append(text.substr(at));
		return out;
	}

	// renumber(i, text, contents, parent).size()
	size_t renumbered_size(size_t i, uint32_t contents, int parent) const
	{
		size_t size = dictLength[i];
		for (size_t k = refSpansAt[i]; k < refSpansAt[i + 1]; ++k) {
			const ref_span& r = refSpans[k];
			size = size - (r.end - r.begin) + digits(target(r.num, contents, parent)) + kRefTail.size();
		}
		return size;
	}

	// --- serialization of qpdf's objects, as qpdf's writer puts them ---

	void put(std::string& out, QPDFObjectHandle h, bool top) const
	{
		if (!top && h.isIndirect()) {
			out += std::to_string(objects[static_cast<size_t>(h.getObjectID())].number);
			out += " 0 R";
		} else if (h.isArray()) {
			out += "[ ";
			for (auto item : h.aitems()) {
				put(out, item, false);
				out += ' ';
			}
			out += ']';
		} else if (h.isDictionary()) {
			put_dict(out, h, nullptr);
		} else {
			out += h.unparse();
		}
	}

	// A stream's dictionary ends with its /Length.
	void put_dict(std::string& out, QPDFObjectHandle dict, const size_t* streamLength) const
	{
		out += "<< ";
		for (auto item : dict.ditems()) {
			if ((streamLength && item.first == "/Length") || item.second.isNull())
				continue;
			out += QPDFObjectHandle::newName(item.first).unparse();
			out += ' ';
			put(out, item.second, false);
			out += ' ';
		}
		if (streamLength) {
			out += "/Length ";
			out += std::to_string(*streamLength);
			out += ' ';
		}
		out += ">>";
	}

	// The body of a qpdf object (a stream's dictionary without its data).
	std::string body(int obj, size_t* dataLength) const
	{
		const object& o = objects[static_cast<size_t>(obj)];
		std::string out;
		if (obj == pagesNode) {
			out = pages_node();
		} else if (o.h.isStream()) {
			std::shared_ptr<Buffer> raw = o.h.getRawStreamData();
			*dataLength = raw->getSize();
			put_dict(out, o.h.getDict(), dataLength);
		} else {
			put(out, o.h, true);
		}
		return out;
	}

	std::string pages_node() const
	{
		std::string out = "<< /Count " + std::to_string(pages.size()) + " /Kids [ ";
		for (uint32_t n : pageNumber) {
			out += std::to_string(n);
			out += " 0 R ";
		}
		out += "] /Type /Pages >>";
		return out;
	}

	// --- planning ---

	bool collect()
	{
		if (!pdf.getAllPages().empty() || pages.size() == 0)
			return false;
		int maxObj = 0;
		std::vector<QPDFObjectHandle> all = pdf.getAllObjects();
		for (QPDFObjectHandle& h : all) {
			if (h.getGeneration() != 0)
				return false;
			maxObj = std::max(maxObj, h.getObjectID());
		}
		objects.resize(static_cast<size_t>(maxObj) + 1);
		for (QPDFObjectHandle& h : all) {
			object& o = objects[static_cast<size_t>(h.getObjectID())];
			o.h = h;
			children_of(h, true, o.children);
		}
		QPDFObjectHandle trailer = pdf.getTrailer();
		QPDFObjectHandle root = pdf.getRoot();
		if (!root.isIndirect() || !root.isDictionary() || root.hasKey("/Outlines"))
			return false;
		rootObj = root.getObjectID();
		QPDFObjectHandle node = root.getKey("/Pages");
		if (!node.isIndirect() || !node.isDictionary())
			return false;
		pagesNode = node.getObjectID();
		for (auto item : trailer.ditems()) {
			if (item.first == "/Root" || item.first == "/Size")
				continue;
			if (item.first != "/Info" || !item.second.isIndirect())
				return false;
			infoObj = item.second.getObjectID();
		}
		if (!known(rootObj) || !known(pagesNode) || (infoObj != 0 && !known(infoObj)))
			return false;
		return true;
	}

	bool classify()
	{
		std::vector<int> refs;
		pageRefsAt.assign(pages.size() + 1, 0);
		refSpans.clear();
		refSpansAt.assign(pages.size() + 1, 0);
		dictLength.assign(pages.size(), 0);
		for (size_t i = 0; i < pages.size(); ++i) {
			if (!page_refs(i, refs))
				return false;
			pageRefs.insert(pageRefs.end(), refs.begin(), refs.end());
			pageRefsAt[i + 1] = pageRefs.size();
			const int page = static_cast<int>(i);
			bool ok = reach(refs.data(), refs.size(), [&](object& o) {
				if (page == 0) {
					o.firstPage = true;
				} else if (o.page < 0) {
					o.page = page;
				} else if (o.page != page) {
					o.manyPages = true;
				}
			});
			if (!ok)
				return false;
		}
		if (infoObj != 0 && !reach(&infoObj, 1, [](object& o) { o.others = true; }))
			return false;
		for (auto item : objects[static_cast<size_t>(rootObj)].h.ditems()) {
			std::vector<int> from;
			children_of(item.second, false, from);
			const bool open = opens_document(item.first);
			if (!reach(from.data(), from.size(), [&](object& o) { (open ? o.open : o.others) = true; }))
				return false;
		}
		objects[static_cast<size_t>(rootObj)].isRoot = true;

		for (size_t obj = 1; obj < objects.size(); ++obj) {
			object& o = objects[obj];
			if (o.stamp == 0 && !o.isRoot)
				continue;  // not reachable: not written
			const int otherPages = o.page < 0 ? 0 : (o.manyPages ? 2 : 1);
			if (o.isRoot)
				o.where = part::root;
			else if (o.open)
				o.where = part::open;
			else if (o.firstPage && !o.others && otherPages == 0)
				o.where = part::firstPrivate;
			else if (o.firstPage)
				o.where = part::firstShared;
			else if (otherPages == 1 && !o.others)
				o.where = part::pagePrivate;
			else if (otherPages > 1)
				o.where = part::shared;
			else
				o.where = part::other;
		}
		if (objects[static_cast<size_t>(pagesNode)].where != part::other)
			return false;
		part4.push_back(rootObj);
		for (size_t obj = 1; obj < objects.size(); ++obj)
			if (objects[obj].where == part::open)
				part4.push_back(static_cast<int>(obj));
		for (part p : { part::firstPrivate, part::firstShared })
			for (size_t obj = 1; obj < objects.size(); ++obj)
				if (objects[obj].where == p)
					part6.push_back(static_cast<int>(obj));
		part9.push_back(pagesNode);
		for (size_t obj = 1; obj < objects.size(); ++obj) {
			const object& o = objects[obj];
			if (o.where == part::shared)
				part8.push_back(static_cast<int>(obj));
			else if (o.where == part::other && static_cast<int>(obj) != pagesNode)
				part9.push_back(static_cast<int>(obj));
			else if (o.where == part::pagePrivate)
				privates.emplace_back(o.page, static_cast<int>(obj));
		}
		std::stable_sort(privates.begin(), privates.end(),
			[](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
		return true;
	}

	void number()
	{
		const size_t n = pages.size();
		pageNumber.assign(n, 0);
		int next = 1;
		size_t priv = 0;
		for (size_t i = 1; i < n; ++i) {
			pageNumber[i] = static_cast<uint32_t>(next);
			next += 2;
			for (; priv < privates.size() && privates[priv].first == static_cast<int>(i); ++priv)
				objects[static_cast<size_t>(privates[priv].second)].number = next++;
		}
		for (int obj : part8)
			objects[static_cast<size_t>(obj)].number = next++;
		for (int obj : part9)
			objects[static_cast<size_t>(obj)].number = next++;
		firstHalf = next - 1;
		linNumber = next++;
		for (int obj : part4)
			objects[static_cast<size_t>(obj)].number = next++;
		hintNumber = next++;
		pageNumber[0] = static_cast<uint32_t>(next);
		next += 2;
		for (int obj : part6)
			objects[static_cast<size_t>(obj)].number = next++;
		total = next - 1;
		// The shared object hint table: the first page's section object by
		// object, then the shared objects of the other pages.
		int index = 2;
		for (int obj : part6)
			objects[static_cast<size_t>(obj)].sharedIndex = index++;
		for (int obj : part8)
			objects[static_cast<size_t>(obj)].sharedIndex = index++;
	}

	uint64_t page_object_length(size_t i) const
	{
		return object_length(pageNumber[i], dictBody[i]) +
			stream_length(pageNumber[i] + 1, content_dict_size(pages.content_length(i)), pages.content_length(i));
	}

	void measure()
	{
		for (size_t obj = 1; obj < objects.size(); ++obj) {
			object& o = objects[obj];
			if (o.where == part::unused)
				continue;
			size_t data = 0;
			const bool stream = o.h.isStream() && static_cast<int>(obj) != pagesNode;
			const size_t text = body(static_cast<int>(obj), &data).size();
			o.length = stream ? stream_length(static_cast<uint64_t>(o.number), text, data)
							  : object_length(static_cast<uint64_t>(o.number), text);
		}
		dictBody.assign(pages.size(), 0);
		const int parent = objects[static_cast<size_t>(pagesNode)].number;
		for (size_t i = 0; i < pages.size(); ++i)
			dictBody[i] = static_cast<uint32_t>(renumbered_size(i, pageNumber[i] + 1, parent));
	}

	// The qpdf objects of page i that the shared object table lists, in
	// object order (found: room kept between the pages).
	std::vector<std::pair<int, int>> found;  // (qpdf number, index)
	void shared_of(size_t i, std::vector<int>& out)
	{
		out.clear();
		found.clear();
		reach(pageRefs.data() + pageRefsAt[i], pageRefsAt[i + 1] - pageRefsAt[i], [&](object& o) {
			if (o.where == part::firstShared || o.where == part::shared)
				found.emplace_back(o.h.getObjectID(), o.sharedIndex);
		});
		std::sort(found.begin(), found.end());
		for (auto& f : found)
			out.push_back(f.second);
	}

	// The hint stream's data from the places the objects take when the
	// stream itself is left out (as the tables count them).
	void make_hints()
	{
		const size_t n = pages.size();
		std::vector<uint64_t> privLength(n, 0);
		std::vector<uint32_t> privCount(n, 0);
		for (auto& [page, obj] : privates) {
			privLength[static_cast<size_t>(page)] += objects[static_cast<size_t>(obj)].length;
			++privCount[static_cast<size_t>(page)];
		}
		uint64_t first = page_object_length(0);
		for (int obj : part6)
			first += objects[static_cast<size_t>(obj)].length;
		auto nobjects = [&](size_t i) -> uint64_t { return i == 0 ? 2 + part6.size() : 2 + privCount[i]; };
		auto length = [&](size_t i) -> uint64_t { return i == 0 ? first : page_object_length(i) + privLength[i]; };
		// The shared objects of the pages after the first, one after the
		// other (nshared[i] of page i), for both tables that list them.
		std::vector<int> shared, sharedAll;
		uint64_t minObjects = nobjects(0), maxObjects = minObjects, minLength = length(0), maxLength = minLength;
		uint64_t maxShared = 0;
		std::vector<uint32_t> nshared(n, 0);
		for (size_t i = 0; i < n; ++i) {
			minObjects = std::min(minObjects, nobjects(i));
			maxObjects = std::max(maxObjects, nobjects(i));
			minLength = std::min(minLength, length(i));
			maxLength = std::max(maxLength, length(i));
			if (i > 0) {
				shared_of(i, shared);
				nshared[i] = static_cast<uint32_t>(shared.size());
				maxShared = std::max<uint64_t>(maxShared, shared.size());
				sharedAll.insert(sharedAll.end(), shared.begin(), shared.end());
			}
		}
		const uint64_t nsharedTotal = 2 + part6.size() + part8.size();
		const int bitsObjects = nbits(maxObjects - minObjects);
		const int bitsLength = nbits(maxLength - minLength);
		const int bitsShared = nbits(maxShared);
		const int bitsIdentifier = nbits(nsharedTotal);

		std::string data;
		bit_writer w(data);
		// The page offset hint table: header, then each item for every page.
		w.write(minObjects, 32);
		w.write(part6At, 32);  // the first page's object (where the hint stream would start)
		w.write(static_cast<uint64_t>(bitsObjects), 16);
		w.write(minLength, 32);
		w.write(static_cast<uint64_t>(bitsLength), 16);
		w.write(0, 32);  // content offsets: 0 bits
		w.write(0, 16);
		w.write(minLength, 32);  // content lengths: the page lengths
		w.write(static_cast<uint64_t>(bitsLength), 16);
		w.write(static_cast<uint64_t>(bitsShared), 16);
		w.write(static_cast<uint64_t>(bitsIdentifier), 16);
		w.write(0, 16);  // fractional positions: 0 bits
		w.write(4, 16);
		for (size_t i = 0; i < n; ++i)
			w.write(nobjects(i) - minObjects, bitsObjects);
		w.flush();
		for (size_t i = 0; i < n; ++i)
			w.write(length(i) - minLength, bitsLength);
		w.flush();
		for (size_t i = 0; i < n; ++i)
			w.write(nshared[i], bitsShared);
		w.flush();
		for (int id : sharedAll)
			w.write(static_cast<uint64_t>(id), bitsIdentifier);
		w.flush();
		w.flush();  // the numerators: 0 bits
		for (size_t i = 0; i < n; ++i)
			w.write(length(i) - minLength, bitsLength);
		w.flush();
		hintShared = data.size();

		// The shared object hint table: one object a group.
		std::vector<uint64_t> groups;
		groups.push_back(object_length(pageNumber[0], dictBody[0]));
		groups.push_back(stream_length(pageNumber[0] + 1, content_dict_size(pages.content_length(0)),
			pages.content_length(0)));
		for (int obj : part6)
			groups.push_back(objects[static_cast<size_t>(obj)].length);
		for (int obj : part8)
			groups.push_back(objects[static_cast<size_t>(obj)].length);
		const uint64_t minGroup = *std::min_element(groups.begin(), groups.end());
		const uint64_t maxGroup = *std::max_element(groups.begin(), groups.end());
		uint64_t firstShared = 0, firstSharedAt = 0;
		if (!part8.empty()) {
			firstShared = static_cast<uint64_t>(objects[static_cast<size_t>(part8[0])].number);
			firstSharedAt = part6End;  // after the first page's section and the other pages
			for (size_t i = 1; i < n; ++i)
				firstSharedAt += length(i);
		}
		const int bitsGroup = nbits(maxGroup - minGroup);
		w.write(firstShared, 32);
		w.write(firstSharedAt, 32);
		w.write(2 + part6.size(), 32);
		w.write(nsharedTotal, 32);
		w.write(0, 16);
		w.write(minGroup, 32);
		w.write(static_cast<uint64_t>(bitsGroup), 16);
		for (uint64_t g : groups)
			w.write(g - minGroup, bitsGroup);
		w.flush();
		for (size_t i = 0; i < groups.size(); ++i)
			w.write(0, 1);  // no signatures
		w.flush();
		hint = deflate_table(data, compress);
	}

	std::string lin_dict(uint64_t l, uint64_t h0, uint64_t h1, uint64_t o, uint64_t e, uint64_t npages, uint64_t t) const
	{
		return "<< /Linearized 1 /L " + std::to_string(l) + " /H [ " + std::to_string(h0) + " " + std::to_string(h1) +
			" ] /O " + std::to_string(o) + " /E " + std::to_string(e) + " /N " + std::to_string(npages) + " /T " +
			std::to_string(t) + " >>";
	}

	std::string id_array() const { return "/ID [<" + hex(id) + "><" + hex(id) + ">]"; }

	std::string first_trailer(uint64_t prev) const
	{
		std::string out = "trailer << ";
		if (infoObj != 0)
			out += "/Info " + std::to_string(objects[static_cast<size_t>(infoObj)].number) + " 0 R ";
		out += "/Root " + std::to_string(objects[static_cast<size_t>(rootObj)].number) + " 0 R /Size " +
			std::to_string(total + 1) + " /Prev ";
		std::string p = std::to_string(prev);
		p.resize(21, ' ');  // the same length whatever the value
		out += p + " " + id_array() + " >>\nstartxref\n0\n%%EOF\n";
		return out;
	}

	std::string hint_dict() const
	{
		return "<< /Filter /FlateDecode /S " + std::to_string(hintShared) + " /Length " + std::to_string(hint.size()) +
			" >>";
	}

	static constexpr uint64_t kHeader = 15;  // "%PDF-1.7\n%" and four bytes above 127, "\n"

	bool lay_out()
	{
		// The parameter dictionary takes a fixed 200 bytes and a newline,
		// room for every value of a file the hint tables can describe.
		const uint64_t big = 9999999999ull;
		linReserve = std::max<uint64_t>(200,
						 object_length(static_cast<uint64_t>(linNumber), lin_dict(big, big, big, big, big, big, big).size())) +
			1;
		xref1At = kHeader + linReserve;
		const uint64_t k = static_cast<uint64_t>(total - firstHalf);
		uint64_t at = xref1At + 5 + digits(static_cast<uint64_t>(linNumber)) + 1 + digits(k) + 1 + 20 * k +
			first_trailer(0).size();
		offsets.assign(static_cast<size_t>(total) + 1, 0);
		for (int obj : part4) {
			offsets[static_cast<size_t>(objects[static_cast<size_t>(obj)].number)] = at;
			at += objects[static_cast<size_t>(obj)].length;
		}
		hintAt = at;
		// Places as the hint tables count them: without the hint stream.
		part6At = at;
		at += page_object_length(0);
		for (int obj : part6)
			at += objects[static_cast<size_t>(obj)].length;
		part6End = at;
		make_hints();
		// The hint stream's data ends with a newline of its own.
		hintLength = stream_length(static_cast<uint64_t>(hintNumber), hint_dict().size(), hint.size() + 1);
		offsets[static_cast<size_t>(hintNumber)] = hintAt;
		// The real places from here on.
		at = hintAt + hintLength;
		auto page_at = [&](size_t i) {
			offsets[pageNumber[i]] = at;
			at += object_length(pageNumber[i], dictBody[i]);
			offsets[pageNumber[i] + 1] = at;
			at += stream_length(pageNumber[i] + 1, content_dict_size(pages.content_length(i)), pages.content_length(i));
		};
		auto object_at = [&](int obj) {
			offsets[static_cast<size_t>(objects[static_cast<size_t>(obj)].number)] = at;
			at += objects[static_cast<size_t>(obj)].length;
		};
		page_at(0);
		for (int obj : part6)
			object_at(obj);
		part6End = at;
		size_t priv = 0;
		for (size_t i = 1; i < pages.size(); ++i) {
			page_at(i);
			for (; priv < privates.size() && privates[priv].first == static_cast<int>(i); ++priv)
				object_at(privates[priv].second);
		}
		for (int obj : part8)
			object_at(obj);
		for (int obj : part9)
			object_at(obj);
		mainXrefAt = at;
		at += 5 + 2 + digits(static_cast<uint64_t>(firstHalf) + 1) + 1 + 20 * (static_cast<uint64_t>(firstHalf) + 1);
		at += main_trailer().size();
		fileLength = at;
		offsets[static_cast<size_t>(linNumber)] = kHeader;
		// The hint tables and the xref hold 32-bit and 10-digit places.
		return fileLength < (uint64_t(1) << 32);
	}

	std::string main_trailer() const
	{
		return "trailer << /Size " + std::to_string(firstHalf + 1) + " " + id_array() + " >>\nstartxref\n" +
			std::to_string(xref1At) + "\n%%EOF\n";
	}

	// --- writing ---

	struct sink {
		Pipeline& p;
		uint64_t written = 0;
		void put(std::string_view s)
		{
			p.write(reinterpret_cast<const unsigned char*>(s.data()), s.size());
			written += s.size();
		}
	};

	void check_place(const sink& out, uint64_t expected) const
	{
		if (out.written != expected)
			fail(kErrInternal, "The linearized file lost its layout at byte " + std::to_string(out.written));
	}

	void put_xref_entries(sink& out, int from, int to) const
	{
		char line[32];
		for (int n = from; n <= to; ++n) {
			std::snprintf(line, sizeof(line), "%010llu 00000 n \n", static_cast<unsigned long long>(offsets[static_cast<size_t>(n)]));
			out.put(line);
		}
	}

	void put_object(sink& out, int obj) const
	{
		const object& o = objects[static_cast<size_t>(obj)];
		check_place(out, offsets[static_cast<size_t>(o.number)]);
		out.put(std::to_string(o.number) + " 0 obj\n");
		if (o.h.isStream() && obj != pagesNode) {
			std::shared_ptr<Buffer> raw = o.h.getRawStreamData();
			size_t length = raw->getSize();
			std::string dict;
			put_dict(dict, o.h.getDict(), &length);
			out.put(dict);
			out.put("\nstream\n");
			out.put(std::string_view(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()));
			out.put("endstream\nendobj\n");
		} else {
			size_t unused = 0;
			out.put(body(obj, &unused));
			out.put("\nendobj\n");
		}
	}

	void put_page(sink& out, size_t i, int parent) const
	{
		check_place(out, offsets[pageNumber[i]]);
		out.put(std::to_string(pageNumber[i]) + " 0 obj\n");
		out.put(renumber(i, pages.dict(i), pageNumber[i] + 1, parent));
		out.put("\nendobj\n");
		out.put(std::to_string(pageNumber[i] + 1) + " 0 obj\n");
		out.put(content_dict(pages.content_length(i)));
		out.put("\nstream\n");
		pages.content(i, out.p);
		out.written += pages.content_length(i);
		out.put("endstream\nendobj\n");
	}

	void write(Pipeline& p) const
	{
		sink out{ p };
		out.put(std::string_view("%PDF-1.7\n%\xbf\xf7\xa2\xfe\n", kHeader));
		std::string lin = std::to_string(linNumber) + " 0 obj\n" +
			lin_dict(fileLength, hintAt, hintLength, pageNumber[0], part6End, pages.size(),
				mainXrefAt + 5 + 2 + digits(static_cast<uint64_t>(firstHalf) + 1)) +
			"\nendobj\n";
		lin.resize(linReserve - 1, ' ');
		out.put(lin + "\n");
		check_place(out, xref1At);
		out.put("xref\n" + std::to_string(linNumber) + " " + std::to_string(total - firstHalf) + "\n");
		put_xref_entries(out, linNumber, total);
		out.put(first_trailer(mainXrefAt));
		for (int obj : part4)
			put_object(out, obj);
		check_place(out, hintAt);
		out.put(std::to_string(hintNumber) + " 0 obj\n" + hint_dict() + "\nstream\n");
		out.put(hint);
		out.put("\nendstream\nendobj\n");
		const int parent = objects[static_cast<size_t>(pagesNode)].number;
		put_page(out, 0, parent);
		for (int obj : part6)
			put_object(out, obj);
		size_t priv = 0;
		for (size_t i = 1; i < pages.size(); ++i) {
			put_page(out, i, parent);
			for (; priv < privates.size() && privates[priv].first == static_cast<int>(i); ++priv)
				put_object(out, privates[priv].second);
		}
		for (int obj : part8)
			put_object(out, obj);
		for (int obj : part9)
			put_object(out, obj);
		check_place(out, mainXrefAt);
		out.put("xref\n0 " + std::to_string(firstHalf + 1) + "\n0000000000 65535 f \n");
		put_xref_entries(out, 1, firstHalf);
		out.put(main_trailer());
		check_place(out, fileLength);
	}
};

linear_writer::linear_writer(QPDF& pdf, const held_pages& pages, std::string id, int compress)
	: fLayout(std::make_unique<layout>(pdf, pages, std::move(id), compress))
{
}

linear_writer::~linear_writer() = default;

bool linear_writer::plan()
{
	layout& l = *fLayout;
	if (!l.collect() || !l.classify())
		return false;
	l.number();
	l.measure();
	return l.lay_out();
}

namespace {
std::atomic<uint64_t> stFiles{ 0 };
}

void linear_writer::write(Pipeline& out)
{
	fLayout->write(out);
	stFiles.fetch_add(1, std::memory_order_relaxed);
}

uint64_t linear_files_written()
{
	return stFiles.load(std::memory_order_relaxed);
}

}  // namespace pdfkit
