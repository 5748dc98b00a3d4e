// cxml::parse_deferring and build_deferred: a long document read with the
// element children of one container left in the file, each built again on
// request (the rules are in xml/cxml.h).

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "xml/cxml.h"
#include "xml/cxmlentities.h"
#include "xml/cxmlparse.h"
#include "xml/xmlnode.h"
#include "xml/xmlscan.h"

bool cxml::defer_children(const cstring& url_path, const deferral& how)
{
	if ((fEntities && fEntities->length() > 0) || !how.look)
		return false;
	// The attempt reports nothing: whatever it refuses, the whole parse
	// reports.
	const bool quiet = fQuiet;
	fQuiet = true;
	cxmlparse::begin_parse(*this, url_path, kParserOld, false);
	fQuiet = quiet;
	fi = cfile(url_path);
	if (fi.is_folder() || !fi.is_file())
		return false;
	fParsetime = fi.get_date(cfile::modified);
	// The checked read's open (base/regularfile.h): no FIFO or device is
	// opened for reading, and a file over the run's size limit is left to
	// the whole parse, which refuses it with its reason.
	size_t size = 0;
	const int fd = regular_file::open_sized(std::string(fi.fullpath()), limit_of(run_limit::xml_bytes), size);
	if (fd < 0)
		return false;
	void* map = MAP_FAILED;
	if (size >= 4)
		map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
	if (map == MAP_FAILED) {
		::close(fd);
		return false;
	}
	const char* const bytes = static_cast<const char*>(map);
	const unsigned char* const b = reinterpret_cast<const unsigned char*>(bytes);
	// Only UTF-8 reads the same in pieces: the other marks and the 16- and
	// 32-bit forms start with these bytes. A UTF-8 mark goes before the
	// parse, as it goes from the whole text (the rest of the document is
	// parsed with it, the children without).
	const size_t mark = b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
	bool ok = size >= mark + 2 && b[mark] != 0 && b[mark + 1] != 0 && b[mark] != 0xEF && b[mark] != 0xFE &&
		b[mark] != 0xFF;
	if (ok) {
		// A header has to name UTF-8 or nothing. The encoding is read from
		// the text up to the first "?>", as from the whole text.
		const std::string_view all(bytes + mark, size - mark);
		const size_t headerEnd = all.find("?>");
		const cstring declared = cxmlparse::declared_encoding(
			cstring(std::string(all.substr(0, headerEnd == std::string_view::npos ? 0 : headerEnd + 2))));
		ok = declared.empty() || cxmlparse::is_utf8_name(declared);
	}

	// The pages already scanned go back to the system as the scan goes on
	// (they are the file's: they read again from it), in steps of a few
	// megabytes.
	static const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	constexpr size_t kStep = 4 << 20;
	size_t givenBack = 0;
	auto give_back = [&](size_t upTo) {
		const size_t to = upTo & ~(kPage - 1);
		if (to >= givenBack + kStep) {
			madvise(const_cast<char*>(bytes) + givenBack, to - givenBack, MADV_DONTNEED);
			givenBack = to;
		}
	};
	XMLNode holder(how.containerName, XMLNode::kNormal);
	holder.encoding = kCFStringEncodingUTF8;
	holder.ucl = unicode_utf8;
	xml_container_scan found;
	size_t wholeBytes = 0, shortBytes = 0;
	if (ok) {
		ok = scan_container_children(bytes, size, how.rootName, how.containerName,
			[&](size_t offset, size_t length) {
				cstring piece;
				piece.reserve(length + 1);
				piece.append(bytes + offset, length);
				bool marked = false;
				// The first children are parsed once for look and for the
				// read (they are read first).
				whole_child whole;
				whole.position = fDeferred.size();
				const bool isShort = length < kWholeMinBytes;
				const bool keep = wholeBytes + length <= kWholeBudgetBytes &&
					(!isShort || shortBytes + length <= kWholeShortBytes);
				XMLNode* child = build_piece(piece, &holder, 3, &how, &marked, keep ? &whole : nullptr);
				if (whole.node) {
					fWhole.push_back(whole);
					wholeBytes += length;
					shortBytes += isShort ? length : 0;
				}
				fDeferred.emplace_back(offset, length);
				const bool taken = child && how.look(child, fDeferred.size() - 1, marked);
				delete child;
				give_back(offset + length);
				return taken;
			},
			found);
	}
	cstring skeleton;
	if (ok) {
		// The document without the children (and the white space between
		// them) gives the rest of the tree.
		skeleton.reserve(found.contentBegin + (size - found.contentEnd) + 1);
		skeleton.append(bytes, found.contentBegin);
		skeleton.append(bytes + found.contentEnd, size - found.contentEnd);
	}
	munmap(map, size);
	if (ok) {
		fErrorsUnlogged = true;
		ok = parse_working_text(skeleton, kParserOld, [](cstring&) { return false; });
		fErrorsUnlogged = false;
	}
	XMLNode* container = nullptr;
	if (ok) {
		// The container as the tree finds it: the first child of its name
		// of the first document element of the root name, and the first
		// node of that name in the whole tree.
		XMLNode* document = nullptr;
		clist_iterator<XMLNode> it(root ? root->fChildren : nullptr);
		for (XMLNode* n = it.first(); n && !document; n = it.next()) {
			if ((n->type == XMLNode::kNormal || n->type == XMLNode::kContent) && !n->write_as_cdata &&
				n->fName == how.rootName)
				document = n;
		}
		clist_iterator<XMLNode> cit(document ? document->fChildren : nullptr);
		for (XMLNode* n = cit.first(); n && !container; n = cit.next()) {
			if (!n->write_as_attribute && !n->write_as_cdata && n->fName == how.containerName)
				container = n;
		}
		ok = container && root->find_subnode(how.containerName) == container;
	}
	if (!ok) {
		fDeferred.clear();
		fDeferred.shrink_to_fit();
		drop_whole_children();
		::close(fd);
		return false;
	}
	// With its children the container is an element of element content.
	container->type = XMLNode::kNormal;
	fDeferredContainer = container;
	fDeferredFile = fd;
	fDeferred.shrink_to_fit();
	if (!fQuiet)
		clogfile::write(
			"# parsing xml file '%s' using %s xml parser\n", url_path.c_str(), cxmlparse::kind_name(kParserOld));
	return cxmlparse::end_parse(*this, true, true);
}

bool cxml::parse_deferring(const cstring& url_path, const deferral& how)
{
	if (defer_children(url_path, how))
		return true;
	return parse(url_path, nullptr, order(), order(), kParserOld);
}

void cxml::drop_whole_children()
{
	for (whole_child& w : fWhole)
		delete w.node;
	fWhole.clear();
	fWhole.shrink_to_fit();
}

XMLNode* cxml::build_deferred(size_t position)
{
	if (position >= fDeferred.size() || fDeferredFile < 0 || !fDeferredContainer)
		return nullptr;
	// The kept children in the order of their positions; one handed over
	// leaves its entry empty.
	auto w = std::lower_bound(fWhole.begin(), fWhole.end(), position,
		[](const whole_child& c, size_t p) { return c.position < p; });
	if (w != fWhole.end() && w->position == position && w->node) {
		XMLNode* n = w->node;
		w->node = nullptr;
		// Built below a stand-in of the container, it reads as built below
		// the container when that has the stand-in's text mode.
		if (n->encoding == fDeferredContainer->encoding && n->ucl == fDeferredContainer->ucl) {
			nodeCounter += w->counts[0];
			yylineno += w->counts[1];
			yypos += w->counts[2];
			n->parent = fDeferredContainer;
			return n;
		}
		delete n;
	}
	const auto [offset, length] = fDeferred[position];
	cstring piece;
	piece.reserve(static_cast<size_t>(length) + 1);
	piece.resize(static_cast<size_t>(length));
	size_t got = 0;
	while (got < length) {
		const ssize_t r = pread(fDeferredFile, piece.data() + got, static_cast<size_t>(length) - got,
			static_cast<off_t>(offset + got));
		if (r <= 0)
			return nullptr;
		got += static_cast<size_t>(r);
	}
	return build_piece(piece, fDeferredContainer, 3);
}
