// cxml::parse and cxml::parse_text: a document read from a file (through
// the checked read of base/regularfile.h), from the data pool's connection
// or from a text, up to the working text the tree parser takes.

#include "xml/cxml.h"

#include <cerrno>
#include <string>

#include <pugixml.hpp>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/regularfile.h"
#include "xml/cxmlparse.h"

namespace {

cxml::parse_type resolve_kind(cxml::parse_type kind)
{
	if (kind != cxml::kParserDefault)
		return kind;
	int resolved = get_parser_type();
	return (resolved >= 1 && resolved <= 3) ? static_cast<cxml::parse_type>(resolved) : cxml::kParserOld;
}

}  // namespace

bool cxml::load_pugi_text(const cstring& text)
{
	pugiDoc = new pugi::xml_document;
	pugi::xml_parse_result r = pugiDoc->load_buffer(text.data(), text.size());
	if (!r || cxmlparse::nests_too_deep(*pugiDoc)) {
		err += r ? cxmlparse::kTooDeep.c_str() : r.description();
		delete pugiDoc;
		pugiDoc = nullptr;
	}
	return pugiDoc != nullptr;
}

bool cxml::parse(const cstring& url_path, database* pDBC, const order&, const order&, const parse_type& parseType)
{
	parse_type kind = resolve_kind(parseType);
	cxmlparse::begin_parse(*this, url_path, kind, pDBC != nullptr);

	if (pDBC) {
		// The item comes through the connection (the data layer's hook).
		dbc = pDBC;
		fi = cfile();
		const auto download = corestate::get_hooks().server_text;
		cstring text;
		const int got = download ? download(pDBC, url_path, text) : corestate::kServerNotConnected;
		if (got == corestate::kServerNotConnected) {
			fail("\n\nService not connected.", "#\tService not connected\n");
			return cxmlparse::end_parse(*this, false, false);
		}
		if (got == corestate::kServerNoDownload) {
			fail("\n\nCannot download requested data.", "#\tCannot download requested data.\n");
			return cxmlparse::end_parse(*this, false, false);
		}
		if (got != corestate::kServerTextOkay || text.empty()) {
			fail("\n\nRequested data must be of mimetype text/xml or application/xml and must not be empty.",
				"#\tRequested data must be of mimetype text/xml or application/xml and must not be empty.\n");
			return cxmlparse::end_parse(*this, false, false);
		}
		if (kind == kParserPugi) {
			return cxmlparse::end_parse(*this, load_pugi_text(text), false);
		}
		const cstring received = text;
		return cxmlparse::end_parse(*this, parse_working_text(text, kind, [&](cstring& again) {
			again = received;
			return true;
		}), false);
	}

	fi = cfile(url_path);
	if (fi.is_folder()) {
		fail("\n\nPath must not point to a folder.", "#\tPath must not point to a folder.\n");
		return cxmlparse::end_parse(*this, false, false);
	}
	if (!fi.is_file()) {
		fail("\n\nFile not found.", "#\tFile not found.\n");
		return cxmlparse::end_parse(*this, false, false);
	}
	fParsetime = fi.get_date(cfile::modified);

	// The checked read (base/regularfile.h): a FIFO, a device or a link to
	// one is refused before it is opened for reading, and so is a file over
	// the run's size limit; only what the file held when it was opened is
	// read. A NUL byte is kept here and reported by the parser rather than
	// cutting the text short.
	const std::string full(fi.fullpath());
	auto read_checked = [&full](cstring& text) { return regular_file::read_all(full, text); };
	cstring text;
	if (const int e = read_checked(text); e != 0) {
		if (e == EINVAL || e == EFBIG) {
			const std::string why = "Cannot open file '" + full + "': " + regular_file::reason(e);
			fail(("\n\n" + why + ".").c_str(), ("#\t" + why + "\n").c_str());
		} else if (e == ENOENT || e == EACCES || e == EPERM || e == ELOOP || e == EMFILE || e == ENFILE) {
			fail("\n\nCannot open file.", "#\tCannot open file\n");
		} else {
			fail("\n\nError while reading file.", "#\tError while reading file\n");
		}
		return cxmlparse::end_parse(*this, false, true);
	}
	if (kind == kParserPugi)
		return cxmlparse::end_parse(*this, load_pugi_text(text), true);
	if (text.empty())
		return cxmlparse::end_parse(*this, false, true);
	return cxmlparse::end_parse(
		*this, parse_working_text(text, kind, [&](cstring& again) { return read_checked(again) == 0; }), true);
}

bool cxml::parse_text(const cstring& input, const cstring& url_path, const parse_type& parseType)
{
	parse_type kind = resolve_kind(parseType);
	cxmlparse::begin_parse(*this, url_path, kind, false);
	fi = url_path.empty() ? cfile() : cfile(url_path);
	if (kind == kParserPugi) {
		return cxmlparse::end_parse(*this, load_pugi_text(input), false);
	}
	if (input.empty())
		return cxmlparse::end_parse(*this, false, false);
	cstring text;
	text.reserve(input.size() + 1);
	text.append(input);
	return cxmlparse::end_parse(*this, parse_working_text(text, kind, [&](cstring& again) {
		again = input;
		return true;
	}), false);
}
