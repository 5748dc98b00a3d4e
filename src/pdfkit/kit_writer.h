#pragma once
// kit_writer.h: the kit's own writer of linearized (optimized) files, for
// documents whose finished pages the kit holds itself instead of in qpdf.
//
// A page ends as two records in a held_pages store: its dictionary as PDF
// text, in which the content and parent references are left as marks, and
// its content stream, deflated once. The store keeps them in memory up to a
// threshold and in a spill file beside the output after it, so what a written
// page leaves in memory is 16 bytes of place. The other objects of the
// document (catalogue, fonts, images, templates, graphics states, Info) stay
// in qpdf, where later calls still change them.
//
// write_linearized lays out the whole file before it writes a byte: every
// object is numbered in the order of a linearized file (first-page section,
// then the other pages one by one with the objects only they use, then the
// objects several pages share, then the rest), the hint stream (page offset
// and shared object tables) is computed from those places, and the file is
// then written in one pass through the output pipeline. Stream data is copied
// as it stands: content from the store, qpdf's streams raw.
//
// The writer serves documents without object streams, annotations, fields,
// imported pages, outlines or encryption; the document chooses it and keeps
// qpdf's writer for the others (kit_document.h).
//
// Failure: kit_failure (kErrFileWrite when the store cannot be written or read
// back, kErrInternal when a page record passes 4 GB or the file written
// differs from its layout). A document the writer cannot serve, or a file the
// hint tables' 32-bit places cannot describe, is refused by plan() before a
// byte is written. Threads: one document per thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Pipeline;
class QPDF;

namespace pdfkit {

class spill_file;

// The marks a held page's dictionary text carries where the writer puts the
// references it alone knows: the page's content stream and the page tree.
constexpr char kContentsMark = '\x01';
constexpr char kParentMark = '\x02';

class held_pages {
public:
	// Records up to threshold bytes stay in memory; later ones go to a spill
	// file made in folder.
	held_pages(const std::string& folder, uint64_t threshold);
	~held_pages();
	held_pages(const held_pages&) = delete;
	held_pages& operator=(const held_pages&) = delete;

	// Appends a page: its dictionary text and its deflated content.
	// Throws kErrFileWrite.
	void add(const std::string& dict, const std::string& content);
	size_t size() const { return fPages.size(); }
	// The dictionary text of page i (from 0). Throws kErrFileWrite.
	std::string dict(size_t i) const;
	size_t content_length(size_t i) const { return fPages[i].contentLength; }
	// Writes the content of page i to p. Throws kErrFileWrite.
	void content(size_t i, Pipeline& p) const;
	// The content of page i. Throws kErrFileWrite.
	std::string content(size_t i) const;
	// Frees everything held (after the pages went into qpdf).
	void clear();

private:
	struct page {
		uint64_t at;  // the dictionary, the content right after it
		uint32_t dictLength;
		uint32_t contentLength;
	};
	void read(uint64_t at, size_t length, std::string& out) const;
	std::string fFolder;
	uint64_t fThreshold;
	std::vector<page> fPages;
	std::string fMemory;  // the records below the threshold
	std::unique_ptr<spill_file> fSpill;
	uint64_t fSpillBase = 0;  // the place of the spill file's first byte
};

// Calls found(begin, end, number) for each indirect reference "number 0 R"
// of text and found(begin, end, -1) / (..., -2) for the contents and parent
// marks, in order, skipping strings.
template <class F>
void scan_references(std::string_view text, F&& found);

class linear_writer {
public:
	// pdf: the document's objects (its trailer names /Root and /Info, the
	// root's /Pages node stands for the page tree); pages: the held pages,
	// in order. id: the 16 bytes of the file identifier. compress: the level
	// of the hint stream (1 to 9).
	linear_writer(QPDF& pdf, const held_pages& pages, std::string id, int compress);
	~linear_writer();
	linear_writer(const linear_writer&) = delete;
	linear_writer& operator=(const linear_writer&) = delete;

	// Numbers the objects and lays the file out; false when the writer
	// cannot serve the document (a kind of object it does not write, or a
	// file too long for the hint tables). Reads the held pages.
	bool plan();
	// Writes the planned file to out. Only after plan() answered true.
	void write(Pipeline& out);

private:
	struct layout;
	std::unique_ptr<layout> fLayout;
};

// The number of files linear_writer wrote in this process (for tests that
// prove which writer served a document).
uint64_t linear_files_written();

// --- scan_references ------------------------------------------------------------

namespace detail {
inline bool pdf_space(char c)
{
	return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
inline bool pdf_delimiter(char c)
{
	return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
		c == '/' || c == '%';
}
}  // namespace detail

template <class F>
void scan_references(std::string_view text, F&& found)
{
	// The last two tokens, when they were unsigned integers: where the
	// first began and its value (-1 when not an integer).
	size_t start1 = 0, start2 = 0;
	long long v1 = -1, v2 = -1;
	auto shift = [&](size_t start, long long v) {
		start2 = start1;
		v2 = v1;
		start1 = start;
		v1 = v;
	};
	size_t i = 0;
	const size_t n = text.size();
	while (i < n) {
		char c = text[i];
		if (detail::pdf_space(c)) {
			++i;
			continue;
		}
		size_t start = i;
		if (c == kContentsMark || c == kParentMark) {
			found(i, i + 1, c == kContentsMark ? -1 : -2);
			++i;
			shift(start, -1);
		} else if (c == '(') {
			// A literal string: balanced parentheses, backslash escapes.
			int depth = 0;
			for (; i < n; ++i) {
				if (text[i] == '\\') {
					++i;
				} else if (text[i] == '(') {
					++depth;
				} else if (text[i] == ')' && --depth == 0) {
					++i;
					break;
				}
			}
			shift(start, -1);
		} else if (c == '<' && i + 1 < n && text[i + 1] != '<') {
			size_t close = text.find('>', i);
			i = close == std::string_view::npos ? n : close + 1;
			shift(start, -1);
		} else if (c == '<' || c == '>') {
			i += (i + 1 < n && text[i + 1] == c) ? 2 : 1;
			shift(start, -1);
		} else if (c == '%') {
			while (i < n && text[i] != '\n' && text[i] != '\r')
				++i;
		} else if (detail::pdf_delimiter(c) && c != '/') {
			++i;
			shift(start, -1);
		} else {
			// A name or a regular token.
			++i;
			while (i < n && !detail::pdf_space(text[i]) && !detail::pdf_delimiter(text[i]) && text[i] != kContentsMark &&
				text[i] != kParentMark)
				++i;
			std::string_view token = text.substr(start, i - start);
			if (token == "R" && v1 >= 0 && v2 >= 0) {
				found(start2, i, v2);
				v1 = v2 = -1;
				continue;
			}
			// (at most ten digits: the value fits)
			long long v = -1;
			if (c != '/' && token.size() <= 10 && token.find_first_not_of("0123456789") == std::string_view::npos) {
				v = 0;
				for (char d : token)
					v = v * 10 + (d - '0');
			}
			shift(start, v);
		}
	}
}

}  // namespace pdfkit
