// The working icon list of a run and what the text output does with it
// (awesomeicons.h).

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/optquote.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "text/awesomeicons.h"
#include "xmldb/cxmltree.h"

namespace {

awesome_entry entry(const cstring& name, int code, bool builtin)
{
	awesome_entry e;
	e.name = name;
	e.upper = name.toupper();
	put_utf8(e.character, static_cast<unsigned long>(code));
	e.code = code;
	e.builtin = builtin;
	return e;
}

}  // namespace

bool is_awesome_font(const std::string& opts)
{
	// Looked at in place: every chunk of every story asks. An option list
	// that names no such font anywhere is answered at once (a capital F is
	// rare in option lists, a "fontname={" is in most).
	const std::string_view all(opts);
	if (all.find("FontAwesom") == std::string_view::npos)
		return false;
	for (size_t at = all.find("fontname={"); at != std::string_view::npos; at = all.find("fontname={", at + 1)) {
		const size_t end = all.find('}', at);
		std::string_view name = all.substr(at + 10, end == std::string_view::npos ? std::string_view::npos : end - at - 10);
		if (const size_t slash = name.rfind('/'); slash != std::string_view::npos)
			name.remove_prefix(slash + 1);
		if (name.substr(0, 10) == "FontAwesom")
			return true;
	}
	return false;
}

int read_awesome_file(const cstring& path, std::vector<awesome_entry>& out)
{
	if (!cfile(path).is_file())
		return -1;
	cxmltree t(path, cxml::kParserDefault);
	t.fQuiet = true;
	t.send("select key, value node awesomes.awesome");
	cstring key;
	SInt32 value = 0;
	t >> key >> value;
	if (!t.execute(false))
		return -1;
	while (t.fetch()) {
		// A code outside Unicode or an empty name names no icon.
		if (!key.empty() && value > 0 && value <= 0x10FFFF)
			out.push_back(entry(key, value, false));
	}
	return 0;
}

void sort_awesomes(std::vector<awesome_entry>& icons, bool byCode)
{
	std::stable_sort(icons.begin(), icons.end(), [byCode](const awesome_entry& a, const awesome_entry& b) {
		if (byCode)
			return a.code < b.code;
		return a.name.size() != b.name.size() ? a.name.size() > b.name.size() : a.name > b.name;
	});
}

const std::vector<awesome_entry>& awesome_list()
{
	static const std::vector<awesome_entry> list = [] {
		std::vector<awesome_entry> v;
		v.reserve(kAwesomeIconCount);
		for (size_t i = 0; i < kAwesomeIconCount; ++i)
			v.push_back(entry(kAwesomeIcons[i].name, kAwesomeIcons[i].code, true));
		if (gArgs && !gArgs->awesome.empty() && read_awesome_file(gArgs->awesome, v) != 0)
			CAlert::WarningAlert(cstring(nullptr, "Cannot read the icon names of '%s'.", gArgs->awesome.c_str()));
		sort_awesomes(v, gArgs && !gArgs->awesometest.empty());
		return v;
	}();
	return list;
}

cstring replace_awesome_names(const cstring& text)
{
	cstring out = text;
	for (const awesome_entry& e : awesome_list()) {
		if (out.find(e.name) != std::string::npos)
			out.replace_all(e.name, e.character);
		if (out.find(e.upper) != std::string::npos)
			out.replace_all(e.upper, e.character);
	}
	return out;
}

std::vector<awesome_piece> awesome_catalogue(const cstring& fontName, bool fontLoads)
{
	std::vector<awesome_piece> out;
	const std::vector<awesome_entry>& list = awesome_list();
	out.reserve(list.size() * 3);
	// A font that cannot be loaded, or whose name the option list cannot
	// hold, leaves the icons in the text's own font (told once a run).
	static bool warned = false;
	if (!fontLoads && !warned) {
		warned = true;
		CAlert::WarningAlert(cstring(nullptr, "Cannot load font '%s', the icons are shown in the font of the text.",
			fontName.c_str()));
	}
	const cstring quoted = fontLoads ? quoted_value(fontName) : cstring();
	const cstring font = quoted.empty() ? cstring() : " fontname=" + quoted;
	for (const awesome_entry& e : list) {
		const cstring colour = e.builtin ? cstring() : cstring(" fillcolor={#FF4488}");
		out.push_back({e.character, font + colour});
		out.push_back({cstring(nullptr, "\t0x%04X", e.code), cstring(" fontname={Courier-Bold} fontsize=7.0") + colour});
		out.push_back({" " + e.name + "\n", cstring(" fontname={Courier} fontsize=7.0") + colour});
	}
	return out;
}
