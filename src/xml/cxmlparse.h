#pragma once
// What the two ways of reading a document share (xml/cxml.cpp reads the
// whole tree, xml/cxmldefer.cpp leaves the children of one container in the
// file): the start and end of every parse and the reading of an XML header.
// Private to src/xml.
//
// Threads: as cxml.

#include "base/cstring.h"
#include "xml/cxml.h"

namespace pugi {
class xml_document;
}

namespace cxmlparse {

// The error of a document whose elements nest deeper than kMaxXMLDepth.
extern const cstring kTooDeep;
// Whether elements of a parsed document nest deeper than the tree builder
// takes them; the XPath kind, which builds no tree, is held to the same
// bound. Walks the document without recursion.
bool nests_too_deep(const pugi::xml_document& d);

// XML white space: blank, tab, line feed, carriage return.
bool is_xml_space(char c);
// The parser's name in the log ("classical" for the old kind and any other).
const char* kind_name(cxml::parse_type kind);
// The value of the encoding pseudo-attribute of a leading XML header, or
// empty.
cstring declared_encoding(const cstring& text);
// "UTF-8" or "UTF8" in any case.
bool is_utf8_name(const cstring& enc);
// The common start of every parse: the log line (unless doc is quiet), then
// the state of the last parse dropped.
void begin_parse(cxml& doc, const cstring& url_path, cxml::parse_type kind, bool download);
// The common end: ok, after the error text and log line of a failed parse;
// without haveDate the parse time is now.
bool end_parse(cxml& doc, bool ok, bool haveDate);

}  // namespace cxmlparse
