// The start and end of every parse and the reading of an XML header, shared
// by the two ways of reading a document (see xml/cxmlparse.h).

#include "xml/cxmlparse.h"

#include "base/clogfile.h"
#include "base/datetime.h"
#include "base/wordvalues.h"

namespace cxmlparse {

bool is_xml_space(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

const char* kind_name(cxml::parse_type kind)
{
	static constexpr word_row<cxml::parse_type> kNames[] = {{"optimized", cxml::kParserFixed},
		{"fast", cxml::kParserRapid}, {"tinyxpath", cxml::kParserTinyXPath}, {"XPATH processor", cxml::kParserPugi}};
	return value_word(kind, kNames, "classical");
}

// The value of the encoding pseudo-attribute of a leading XML header, or
// empty. The header is read as the parser reads it: pseudo-attributes are a
// name, "=" and a quoted value, separated by white space; anything else ends
// the search without a result.
cstring declared_encoding(const cstring& text)
{
	auto at = [&text](size_t i) { return text[static_cast<unsigned>(i)]; };
	// White space before the header is passed over, as the parser does.
	size_t start = 0;
	while (start < text.size() && is_xml_space(at(start)))
		++start;
	// The parser takes the target "xml" in any case as the header.
	if (text.size() < start + 6 || at(start) != '<' || at(start + 1) != '?' || (at(start + 2) | ' ') != 'x'
		|| (at(start + 3) | ' ') != 'm' || (at(start + 4) | ' ') != 'l' || !is_xml_space(at(start + 5)))
		return cstring();
	size_t end = text.find("?>", start);
	if (end == std::string::npos)
		return cstring();
	size_t pos = start + 5;
	for (;;) {
		while (pos < end && is_xml_space(at(pos)))
			++pos;
		if (pos >= end)
			return cstring();
		size_t nameStart = pos;
		while (pos < end && !is_xml_space(at(pos)) && at(pos) != '=' && at(pos) != '"' && at(pos) != '\'')
			++pos;
		cstring name(text.substr(nameStart, pos - nameStart));
		while (pos < end && is_xml_space(at(pos)))
			++pos;
		if (name.empty() || pos >= end || at(pos) != '=')
			return cstring();
		++pos;
		while (pos < end && is_xml_space(at(pos)))
			++pos;
		if (pos >= end || (at(pos) != '"' && at(pos) != '\''))
			return cstring();
		size_t close = text.find(at(pos), pos + 1);
		if (close == std::string::npos || close > end)
			return cstring();
		if (name.toupper() == "ENCODING")
			return cstring(text.substr(pos + 1, close - pos - 1));
		pos = close + 1;
	}
}

bool is_utf8_name(const cstring& enc)
{
	cstring up = enc.toupper();
	return up == "UTF-8" || up == "UTF8";
}

// The common start of every parse: state of the last parse dropped.
void begin_parse(cxml& doc, const cstring& url_path, cxml::parse_type kind, bool download)
{
	if (!doc.fQuiet) {
		if (download)
			clogfile::write("# downloading and parsing xml file with id '%s' using %s xml parser\n",
				url_path.c_str(), kind_name(kind));
		else
			clogfile::write("# parsing xml file '%s' using %s xml parser\n", url_path.c_str(), kind_name(kind));
	}
	doc.reset_entities();
	doc.fPath = url_path;
	doc.hasEntities = -1;
	doc.hasDummies = -1;
	doc.nodeCounter = 0;
	doc.dummyCounter = 0;
	doc.yylineno = 0;
	doc.yypos = 0;
	doc.clean(true);
	doc.err = cstring();
	doc.errLine = 0;
	doc.fRapid = false;
}

bool end_parse(cxml& doc, bool ok, bool haveDate)
{
	if (!ok) {
		doc.err += "\n\nError while reading xml data\n";
		clogfile::write(cstring("#\tError while reading xml data\n"));
	} else if (!doc.fQuiet) {
		clogfile::write(cstring("- parsing XML done.\n"));
	}
	if (!haveDate)
		doc.fParsetime = datetime::now();
	return ok;
}

}  // namespace cxmlparse
