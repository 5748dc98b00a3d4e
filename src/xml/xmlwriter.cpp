// Writing node trees and documents as XML text, and the escaping every writer
// uses (the members of XMLNode and cxml declared in xmlnode.h and cxml.h).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/corestate.h"
#include "base/safewrite.h"
#include "base/texthelpers.h"
#include "base/textconv.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

const char* const kCDATAOpen = "<![CDATA[";
const char* const kCDATAClose = "]]>";
const char* const kCDATAPlaceholder = "![[[CDATA[";
const char* const stNonSkipableSpace = "<nonskipablespace:>";

// The escape table, applied row by row in this order ("&" first, so that no
// reference made by a later row is escaped again).
struct escape_row {
	const char* name;
	char ch;
	const char* replacement;
};
const escape_row my_shortdict[] = {
	{"amp", '&', "&amp;"}, {"gt", '>', "&gt;"}, {"lt", '<', "&lt;"}, {"quot", '"', "&quot;"},
	{"apos", '\'', "&apos;"}, {"#x9", '\t', "&#x9;"}, {"#xA", '\n', "&#xA;"}, {"#xD", '\r', "&#xD;"},
};

// "&#" + the byte's decimal value + ";" for the bytes 128 to 255.
const cstring& gChTags(unsigned char c)
{
	static const std::vector<cstring> tags = [] {
		std::vector<cstring> t(256);
		for (int i = 128; i < 256; ++i)
			t[static_cast<size_t>(i)] = cstring("&#") + cstring(static_cast<SInt32>(i)) + ";";
		return t;
	}();
	return tags[c];
}

// Removes from text, in place, what an XML 1.0 document cannot hold: the C0
// controls other than tab, line feed and carriage return; with utf8 also
// every byte that is not part of a well-formed UTF-8 sequence (cut or
// overlong sequences, encoded surrogates, code points beyond U+10FFFF) and
// the non-characters U+FFFE and U+FFFF. Without utf8 the bytes from 128 on
// are the caller's single-byte text and stay. The number of characters (and
// stray bytes) removed.
size_t drop_non_xml_chars(std::string& text, bool utf8)
{
	size_t dropped = 0;
	size_t kept = 0;
	const size_t n = text.size();
	for (size_t i = 0; i < n;) {
		unsigned char c = static_cast<unsigned char>(text[i]);
		size_t len = 1;
		bool bad = false;
		if (c < 0x80) {
			bad = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
		} else if (utf8) {
			unsigned long cp = 0;
			unsigned long least = 0;
			if (c >= 0xC2 && c <= 0xDF) {
				len = 2;
				cp = c & 0x1Fu;
				least = 0x80;
			} else if (c >= 0xE0 && c <= 0xEF) {
				len = 3;
				cp = c & 0x0Fu;
				least = 0x800;
			} else if (c >= 0xF0 && c <= 0xF4) {
				len = 4;
				cp = c & 0x07u;
				least = 0x10000;
			} else
				bad = true;
			for (size_t k = 1; !bad && k < len; ++k) {
				unsigned char t = i + k < n ? static_cast<unsigned char>(text[i + k]) : 0;
				if ((t & 0xC0u) != 0x80u)
					bad = true;
				else
					cp = (cp << 6) | (t & 0x3Fu);
			}
			// A broken sequence loses its first byte only; what follows is
			// looked at on its own.
			if (bad)
				len = 1;
			else
				bad = cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE ||
					cp == 0xFFFF;
		}
		if (bad) {
			++dropped;
		} else {
			if (kept != i)
				text.replace(kept, len, text, i, len);
			kept += len;
		}
		i += len;
	}
	text.resize(kept);
	return dropped;
}

void log_dropped(size_t dropped, const std::string& where)
{
	if (dropped == 0)
		return;
	clogfile::write("# %lu characters that XML cannot hold were left out while writing %s\n",
		static_cast<unsigned long>(dropped), where.c_str());
}

// The body of a CDATA section for text: what XML cannot hold left out
// first (counted in dropped), then every "]]>" split so that the text cannot
// end its section. Leaving characters out only after the split could join a
// "]]" and a ">" that stood apart and end the section early. A carriage
// return (text may hold one from a character reference) would read back as a
// line feed inside a section: it stands between two sections as a reference.
std::string safe_cdata_body(std::string body, bool utf8, size_t& dropped)
{
	dropped += drop_non_xml_chars(body, utf8);
	size_t pos = 0;
	while ((pos = body.find(kCDATAClose, pos)) != std::string::npos) {
		body.replace(pos, 3, "]]]]><![CDATA[>");
		pos += 15;
	}
	pos = 0;
	while ((pos = body.find('\r', pos)) != std::string::npos) {
		body.replace(pos, 1, "]]>&#xD;<![CDATA[");
		pos += 17;
	}
	return body;
}

// The escaping of cxml::escape. With keepCDATA, CDATA sections in the text
// are kept (what XML cannot hold left out of them, as safe_cdata_body does);
// without it (attribute values, where a CDATA section means nothing and its
// quotes would end the value) everything is escaped. dropped counts what was
// left out of the sections.
cstring escape_text(const cstring& str, bool escapeAll, bool utf8str, bool keepCDATA, size_t& dropped)
{
	cstring work(str);

	// Protect CDATA sections.
	std::vector<std::string> sections;
	size_t from = 0;
	while (keepCDATA) {
		size_t open = work.find(kCDATAOpen, from);
		if (open == std::string::npos)
			break;
		size_t close = work.find(kCDATAClose, open + 9);
		if (close == std::string::npos)
			break;
		sections.push_back(kCDATAOpen + safe_cdata_body(work.substr(open + 9, close - open - 9), utf8str, dropped) +
			kCDATAClose);
		work.replace(open, close + 3 - open, kCDATAPlaceholder);
		from = open + 10;
	}

	// The table, row by row; one pass gives the same result since no
	// replacement holds a character of a later row.
	replace_bytes(work, my_shortdict, [](const escape_row& row) { return row.replacement; });

	if (escapeAll) {
		cstring out;
		out.reserve(work.size() + 32);
		for (char c : work) {
			unsigned char u = static_cast<unsigned char>(c);
			if (u < 0x20) {
				char buf[32];
				snprintf(buf, sizeof buf, "&lt;0x%.4X&gt;", static_cast<unsigned>(u));
				out += buf;
			} else if (u >= 128 && !utf8str) {
				out += gChTags(u);
			} else {
				out += c;
			}
		}
		work = out;
	}

	// Put the sections back, each in place of the first remaining
	// placeholder.
	size_t search = 0;
	for (const std::string& section : sections) {
		size_t pos = work.find(kCDATAPlaceholder, search);
		if (pos == std::string::npos)
			break;
		work.replace(pos, 10, section);
		search = pos + section.size();
	}
	return work;
}

// The node's content as the writers put it out: tagged text when the node is
// not UTF-8 or XML is written as tagged text, the content itself otherwise.
cstring text_form(const cstring& content, const XMLNode* node)
{
	if (node->ucl != unicode_utf8 || write_xml_as_tt()) {
		long len = 0;
		const char* tagged = s_UTF8Str2TaggedText(content.c_str(), &len, retain);
		return tagged ? cstring(tagged, static_cast<UInt32>(len)) : cstring();
	}
	return content;
}

cstring escaped_text_form(
	const cstring& content, const XMLNode* node, bool escapeAll, size_t& dropped, bool keepCDATA = true)
{
	return escape_text(text_form(content, node), escapeAll, node->ucl == unicode_utf8, keepCDATA, dropped);
}

// Removes the markers of every inner CDATA section, then makes the rest a
// safe section body (safe_cdata_body; everything written from a tree is
// UTF-8).
cstring cdata_body(const cstring& text, size_t& dropped)
{
	cstring body(text);
	size_t from = 0;
	for (;;) {
		size_t open = body.find(kCDATAOpen, from);
		if (open == std::string::npos)
			break;
		size_t close = body.find(kCDATAClose, open + 9);
		if (close == std::string::npos)
			break;
		body.erase(close, 3);
		body.erase(open, 9);
		from = close - 9;
	}
	return cstring(safe_cdata_body(body, true, dropped));
}

void indentation(cstring& out, int indent)
{
	if (indent > 0)
		out.append(static_cast<size_t>(indent), ' ');
}

bool is_markup_child(const XMLNode* c)
{
	return !c->write_as_attribute && !c->write_as_cdata && !c->write_as_comment;
}

// Mixed content: text children standing among child elements. Such a node
// writes its children without line feeds or indentation, so that no white
// space is added to its text.
bool is_mixed(const XMLNode* n)
{
	bool text = false;
	bool markup = false;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (!c->writable)
			continue;
		if (c->write_as_cdata)
			text = true;
		else if (is_markup_child(c))
			markup = true;
	}
	return text && markup;
}

struct write_mode {
	bool toFile;       // file form, else string form
	bool escapeAll;
	bool compact;      // string form only
	size_t* dropped;   // counts what was left out while writing
};

void write_node(const XMLNode* n, cstring& out, int indent, const write_mode& mode, bool inlineMode)
{
	if (n->write_as_attribute || !n->writable)
		return;

	// 1. Text child or comment.
	if (n->write_as_cdata) {
		if (n->isCDATA) {
			out += kCDATAOpen;
			out += cdata_body(text_form(n->content, n), *mode.dropped);
			out += kCDATAClose;
		} else {
			out += escaped_text_form(n->content, n, mode.escapeAll, *mode.dropped);
		}
		return;
	}
	if (n->write_as_comment) {
		out += text_form(n->content, n);
		return;
	}

	const bool isRoot = n->fName == "-";
	// Line feeds and indentation: the file form always, the string form
	// unless compact; never inside mixed content.
	const bool layout = !inlineMode && (mode.toFile || !mode.compact);

	if (n->type == XMLNode::kProcessingInstruction) {
		// An instruction without a target (none given, or none left once
		// what XML cannot hold is left out) cannot be written: it is left
		// out, so that the text stays readable.
		std::string target(n->fName);
		drop_non_xml_chars(target, true);
		if (target.empty())
			return;
		// 2. The line feed comes from the indent alone, in both forms.
		if (!inlineMode && indent != 0)
			out += '\n';
		if (!inlineMode)
			indentation(out, indent);
		out += "<?";
		out += n->fName;
		out += ' ';
		out += n->pitarget();
		out += "?>";
	} else if (!isRoot) {
		// 3. Start tag, attributes from the attribute children, content.
		if (!inlineMode) {
			if (mode.toFile ? indent != 0 : (!out.empty() && !mode.compact))
				out += '\n';
			if (mode.toFile || !mode.compact)
				indentation(out, indent);
		}
		out += '<';
		out += n->fName;
		bool onlyAttributes = true;
		clist_iterator<XMLNode> ait(n->fChildren);
		for (XMLNode* c = ait.first(); c; c = ait.next()) {
			if (!c->write_as_attribute) {
				onlyAttributes = false;
				continue;
			}
			if (!c->writable)
				continue;
			out += ' ';
			out += c->fName;
			out += "=\"";
			out += escaped_text_form(c->content, n, mode.escapeAll, *mode.dropped, false);
			out += '"';
		}
		if (!mode.toFile && onlyAttributes && n->content.empty()) {
			out += "/>";
			return;
		}
		out += '>';
		if (n->isCDATA) {
			out += kCDATAOpen;
			out += cdata_body(text_form(n->content, n), *mode.dropped);
			out += kCDATAClose;
		} else if (!n->content.empty()) {
			out += escaped_text_form(n->content, n, mode.escapeAll, *mode.dropped);
		}
	}

	// 4. Children.
	const bool childInline = inlineMode || (!isRoot && is_mixed(n));
	write_mode childMode = mode;
	if (mode.toFile)
		childMode.compact = false;
	bool written = false;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->write_as_attribute)
			continue;
		write_node(c, out, indent + 1, childMode, childInline);
		if (mode.toFile || c->fName != "[!CDATA")
			written = true;
	}

	// 5. and 6. Line feed, indentation and the closing tag.
	if (isRoot || n->type == XMLNode::kProcessingInstruction)
		return;
	if (written && layout && !childInline) {
		out += '\n';
		indentation(out, indent);
	}
	out += "</";
	out += n->fName;
	out += '>';
}

// Writes data to path as base/safewrite.h replaces files (a link is written
// through, the old file's permissions are kept, a failed write leaves the old
// file); the folder of the file is made first. 0 or errno.
OSStatus_ write_file_atomically(const cstring& target, const cstring& data)
{
	std::string final;
	int r = safe_write_target(target, final);
	if (r != 0)
		return r;
	size_t slash = final.rfind('/');
	if (slash != std::string::npos && slash > 0) {
		std::error_code ec;
		std::filesystem::create_directories(std::filesystem::path(final.substr(0, slash)), ec);
		if (ec)
			return ec.value();
	}
	return safe_write_file(target, data);
}

// The document's text as written, with what XML cannot hold left out;
// dropped receives how much that was.
cstring document_text_of(cxml& doc, size_t& dropped)
{
	// Values are escaped as attribute values are, less what XML cannot
	// hold: reading resolves references and turns a carriage return into a
	// line feed, so a value holding "&lt;" or a carriage return (read from a
	// reference) must be written as references to read back as it was. A
	// value left empty is not written: reading ignores it, and the header
	// must read back as the one written.
	dropped = 0;
	cstring entries;
	clist_iterator<cxml::procinfo> it(&doc.processInfos);
	for (cxml::procinfo* p = it.first(); p; p = it.next()) {
		std::string value = p->value;
		dropped += drop_non_xml_chars(value, true);
		if (value.empty())
			continue;
		entries += ' ';
		entries += p->key;
		entries += "=\"";
		entries += escape_text(cstring(value), false, true, false, dropped);
		entries += '"';
	}
	cstring out;
	if (!entries.empty()) {
		out += "<?xml";
		out += entries;
		out += "?>\n";
	} else {
		out += "<?xml version=\"1.0\"?>";
	}

	const cxml::doctypeinfo& d = doc.doctypeInfo;
	if (!d.rootname.empty() || !d.systemID.empty() || !d.publicID.empty()) {
		cstring dt("<!");
		if (!d.rootname.empty()) {
			dt += "DOCTYPE ";
			dt += d.rootname;
		}
		if (!d.systemID.empty()) {
			if (dt.size() > 2)
				dt += ' ';
			dt += "SYSTEM \"";
			dt += d.systemID;
			dt += '"';
		}
		if (!d.publicID.empty()) {
			if (dt.size() > 2)
				dt += ' ';
			dt += "PUBLIC \"";
			dt += d.publicID;
			dt += '"';
		}
		dt += ">\n";
		out += dt;
	}

	if (doc.root)
		write_node(doc.root, out, -1, write_mode{true, true, false, &dropped}, false);
	// Everything written from a tree is UTF-8 (cxml.h).
	dropped += drop_non_xml_chars(out, true);
	return out;
}

}  // namespace

// --- node writers ---
// Both forms are UTF-8 (text that is not is written as tagged text first).

OSStatus_ XMLNode::write(cfile* fi, int indent, bool escapeAll, bool compactFormat)
{
	if (!fi)
		return 0;
	cstring out;
	size_t dropped = 0;
	write_node(this, out, indent, write_mode{true, escapeAll, compactFormat, &dropped}, false);
	dropped += drop_non_xml_chars(out, true);
	log_dropped(dropped, "'" + std::string(fi->fullpath()) + "'");
	if (!out.empty()) {
		ByteCount written = 0;
		fi->write(0, 0, out.size(), out.data(), &written);
	}
	return 0;
}

OSStatus_ XMLNode::write(cstring& target, int indent, bool escapeAll, bool compactFormat)
{
	size_t before = target.size();
	size_t inside = 0;
	write_node(this, target, indent, write_mode{false, escapeAll, compactFormat, &inside}, false);
	std::string added = target.substr(before);
	size_t dropped = drop_non_xml_chars(added, true);
	if (dropped) {
		target.erase(before);
		target += added;
	}
	log_dropped(inside + dropped, "an XML text");
	return 0;
}

// --- documents ---

cstring cxml::document_text()
{
	size_t dropped = 0;
	cstring out = document_text_of(*this, dropped);
	log_dropped(dropped, "an XML text");
	return out;
}

OSStatus_ cxml::write(const cstring& ifullpath, bool, database* soap_connection, const cstring& soap_id)
{
	cfile target(ifullpath);
	cstring path = target.fullpath();
	if (!fQuiet)
		clogfile::write("# Writing xml file '%s'\n", path.c_str());

	OSStatus_ result = kBadParameter;
	if (soap_connection) {
		// The document goes to the server under the file's name (the data
		// layer's hook knows the kinds of connection).
		const cstring name = target.name(cfile::delimiter);
		const cstring id = soap_id.empty() ? name : soap_id + "/" + name;
		const auto store = corestate::get_hooks().server_store;
		size_t dropped = 0;
		const cstring text = document_text_of(*this, dropped);
		log_dropped(dropped, "'" + std::string(id) + "'");
		result = store ? store(soap_connection, id, name, text) : corestate::kServerUploadFailed;
		if (result != 0 && result != corestate::kServerNoContent)
			clogfile::write("#Error %d while writing file.\n", result);
		return result;
	}
	if (path.empty()) {
		clogfile::write("#Error %d while writing file.\n", result);
		return result;
	}
	if (target.is_folder()) {
		result = kFileNotFolder;
	} else {
		// The existing file is replaced in one step by the rename, whatever
		// ioverride says, so a failed write never leaves half a file.
		size_t dropped = 0;
		cstring text = document_text_of(*this, dropped);
		log_dropped(dropped, "'" + std::string(path) + "'");
		result = write_file_atomically(path, text);
	}
	if (result != 0)
		clogfile::write("#Error %d while writing file.\n", result);
	return result;
}

// --- escaping ---

cstring cxml::escape(const cstring& str, bool escapeAll, bool, bool utf8str)
{
	size_t dropped = 0;
	cstring out = escape_text(str, escapeAll, utf8str, true, dropped);
	dropped += drop_non_xml_chars(out, utf8str);
	log_dropped(dropped, "an XML text");
	return out;
}

cstring cxml::cdata_section(const cstring& text)
{
	size_t dropped = 0;
	const std::string body = safe_cdata_body(text, true, dropped);
	log_dropped(dropped, "an XML text");
	return cstring(kCDATAOpen + body + kCDATAClose);
}

size_t cxml::leave_out_non_xml(std::string& text)
{
	return drop_non_xml_chars(text, true);
}

void cxml::set_non_skipable_spaces(cstring& str)
{
	if (str.find(' ') == std::string::npos)
		return;
	const size_t markerLen = 19;
	// ">" + blanks + "<": the blanks become markers; the search goes on after
	// that "<".
	cstring out;
	size_t i = 0;
	bool changed = false;
	while (i < str.size()) {
		char c = str[static_cast<unsigned>(i)];
		out += c;
		++i;
		if (c != '>')
			continue;
		size_t j = i;
		while (j < str.size() && str[static_cast<unsigned>(j)] == ' ')
			++j;
		if (j > i && j < str.size() && str[static_cast<unsigned>(j)] == '<') {
			for (size_t k = i; k < j; ++k)
				out.append(stNonSkipableSpace, markerLen);
			out += '<';
			i = j + 1;
			changed = true;
		}
	}
	if (changed)
		str = out;

	// Blanks directly before a tab become markers; the tab stays.
	out.clear();
	changed = false;
	i = 0;
	while (i < str.size()) {
		char c = str[static_cast<unsigned>(i)];
		if (c != ' ') {
			out += c;
			++i;
			continue;
		}
		size_t j = i;
		while (j < str.size() && str[static_cast<unsigned>(j)] == ' ')
			++j;
		if (j < str.size() && str[static_cast<unsigned>(j)] == '\t') {
			for (size_t k = i; k < j; ++k)
				out.append(stNonSkipableSpace, markerLen);
			changed = true;
		} else {
			out.append(j - i, ' ');
		}
		i = j;
	}
	if (changed)
		str = out;
}

void cxml::replace_non_skipable_spaces(cstring& str)
{
	// Few texts hold a marker: the search comes before the strings the
	// replacement makes (a search for the whole marker: a text of tags holds
	// its first byte everywhere).
	if (!memmem(str.data(), str.size(), stNonSkipableSpace, std::strlen(stNonSkipableSpace)))
		return;
	str.replace_all(stNonSkipableSpace, " ");
}
