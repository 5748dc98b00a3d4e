/*
 * Turns style and swatch data into what a report shows. style_path and attribute_pairs work on
 * text alone, reportAttribute2 asks the text model for a name and the property for its value, and
 * reported_swatch searches the document's swatches. The functions do not call each other, keep no
 * state and need no order.
 */
#include "batch/stylereport.h"

#include <cctype>

#include "document/cdocument.h"
#include "edit/color/cscolor.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "text/ctext.h"

namespace {

// U+E00B in UTF-8.
const char kGroupSeparator[] = "\xEE\x80\x8B";
const char kTintMark[] = "__TINT:";

}  // namespace

cstring style_path(const cstring& name)
{
	const std::string s(name.c_str());
	// The array's size includes its closing zero byte, which must not count: the separator is
	// three bytes wide.
	const size_t width = sizeof kGroupSeparator - 1;
	std::string out;
	size_t from = 0;
	for (size_t at = s.find(kGroupSeparator); at != std::string::npos; at = s.find(kGroupSeparator, from)) {
		out.append(s, from, at - from).append(":");
		from = at + width;
	}
	out.append(s, from, std::string::npos);
	return cstring(out.c_str());
}

ErrorCode reportAttribute2(ClassID id, cdocobject* property, IDataBase*, cproperties*, cstring& name,
	cstring& value)
{
	auto* p = dynamic_cast<cproperty*>(property);
	if (id == 0 || !p)
		return 0;
	name = ctext::get_attribute_name(id);
	value = p->write(cproperty::kContent);
	return 0;
}

// Reading stops without an error, keeping the pairs found so far: a="1" b=2 gives only the pair a
// and 1. A value ends at the next quote, as there is no escape for one.
std::vector<std::pair<std::string, std::string>> attribute_pairs(const std::string& text)
{
	std::vector<std::pair<std::string, std::string>> out;
	size_t at = 0;
	const auto blanks = [&] {
		while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
			++at;
	};
	for (;;) {
		blanks();
		const size_t start = at;
		while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
			++at;
		if (at == start || at >= text.size() || text[at] != '=')
			break;
		std::string key = text.substr(start, at - start);
		++at;
		if (at >= text.size() || text[at] != '"')
			break;
		const size_t close = text.find('"', at + 1);
		if (close == std::string::npos)
			break;
		out.emplace_back(std::move(key), text.substr(at + 1, close - at - 1));
		at = close + 1;
	}
	return out;
}

ccolor* reported_swatch(cdocument& doc, ccolor* c)
{
	if (!c)
		return c;
	const std::string name(c->fName.c_str());
	const size_t mark = name.find(kTintMark);
	if (mark == std::string::npos)
		return c;
	// The name is cut before the mark, so Red__TINT:50 searches for Red.
	const UIDRef base = cscolor::find_swatch(doc.fUIDRef, cstring(name.substr(0, mark).c_str()));
	auto* found = base ? dynamic_cast<ccolor*>(doc.fDB.get_object(base.fUID)) : nullptr;
	return found ? found : c;
}
