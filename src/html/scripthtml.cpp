// HTML tools of scripts (here, above the script layer, beside the converter;
// the run adds their rows to the host's table): cleaning HTML into XHTML with
// HTML Tidy and HTML to tagged text; their rows.
//
// html::tidy writes one "Tidying:" log line per call and Tidy's
// diagnostics and result to standard output; a script sees only the text.
// Failures show as an empty (or partial) text, never as a code. Tags nested
// deeper than tidy_nesting (base/runlimits.h) are dropped before Tidy sees
// the text (their content stays), with one warning, so deep nesting costs no
// more than flat tags.

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <cstdio>
#include <string>

#include "base/asciicase.h"
#include "base/corestate.h"
#include "base/runlimits.h"
#include "sdk/calert.h"
#include "html/scripthtml.h"

#include "html/html2tagged.h"
#include "script/interpreter/cinterpreter.h"

using namespace script;

namespace html {

namespace {

bool is_name_char(char c)
{
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' ||
		c == '_';
}

// Elements that never hold content, so never nest.
bool is_void_element(std::string name)
{
	ascii_lower_in_place(name);
	static const char* const kVoid[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
		"param", "source", "track", "wbr"};
	for (const char* v : kVoid)
		if (name == v)
			return true;
	return false;
}

// The text with every start tag deeper than limit open elements, and the end
// tags that close them, left out; the number left out in dropped. One pass.
std::string bounded_nesting(const std::string& in, size_t limit, size_t& dropped)
{
	std::string out;
	out.reserve(in.size());
	size_t depth = 0;   // open elements kept
	size_t excess = 0;  // open elements left out
	dropped = 0;
	size_t i = 0;
	while (i < in.size()) {
		const size_t lt = in.find('<', i);
		if (lt == std::string::npos) {
			out.append(in, i, std::string::npos);
			break;
		}
		out.append(in, i, lt - i);
		const size_t gt = in.find('>', lt + 1);
		if (gt == std::string::npos) {
			out.append(in, lt, std::string::npos);
			break;
		}
		const bool closing = lt + 1 < in.size() && in[lt + 1] == '/';
		size_t n = lt + (closing ? 2 : 1);
		const size_t nameStart = n;
		while (n < gt && is_name_char(in[n]))
			++n;
		const std::string name = in.substr(nameStart, n - nameStart);
		bool keep = true;
		if (!name.empty() && !closing && in[gt - 1] != '/' && !is_void_element(name)) {
			if (depth < limit)
				++depth;
			else {
				++excess;
				keep = false;
			}
		} else if (!name.empty() && closing) {
			if (excess > 0) {
				--excess;
				keep = false;
			} else if (depth > 0)
				--depth;
		}
		if (keep)
			out.append(in, lt, gt + 1 - lt);
		else
			++dropped;
		i = gt + 1;
	}
	return out;
}

}  // namespace

cstring tidy(const cstring& given)
{
	size_t dropped = 0;
	const size_t limit = static_cast<size_t>(limit_of(run_limit::tidy_nesting));
	const cstring input(bounded_nesting(std::string(given.c_str()), limit, dropped));
	if (dropped > 0)
		CAlert::WarningAlert(cstring(nullptr, "html::tidy: %zu tags nested deeper than %zu elements left out (%s).",
			dropped, limit, limit_variable(run_limit::tidy_nesting)));
	wlog("Tidying:\t%s\n", input.c_str());
	TidyBuffer output = {};
	TidyBuffer errbuf = {};
	const TidyDoc tdoc = tidyCreate();
	int rc = -1;
	if (tidyOptSetBool(tdoc, TidyXhtmlOut, yes) && tidyOptSetInt(tdoc, TidyWrapLen, 0) &&
		tidyOptSetValue(tdoc, TidyInCharEncoding, "utf8") && tidyOptSetBool(tdoc, TidyDropEmptyParas, no))
		rc = tidySetErrorBuffer(tdoc, &errbuf);
	if (rc >= 0)
		rc = tidyParseString(tdoc, input.c_str());
	if (rc >= 0)
		rc = tidyCleanAndRepair(tdoc);
	if (rc >= 0)
		rc = tidyRunDiagnostics(tdoc);
	if (rc > 1 && !tidyOptSetBool(tdoc, TidyForceOutput, yes))
		rc = -1;
	if (rc >= 0)
		rc = tidySaveBuffer(tdoc, &output);
	const std::string result = output.bp ? std::string(reinterpret_cast<const char*>(output.bp), output.size) : std::string();
	if (rc < 0) {
		std::printf("The sever error %d occurred.\n", rc);
	} else {
		if (rc > 0)
			std::printf("\nDiagnostics:\n\n%s", errbuf.bp ? reinterpret_cast<const char*>(errbuf.bp) : "");
		std::printf("\nAnd here is the result:\n\n%s", result.c_str());
	}
	tidyBufFree(&output);
	tidyBufFree(&errbuf);
	tidyRelease(tdoc);
	return cstring(result.c_str());
}

}  // namespace html

namespace htmlrows {

namespace {

int64_t SI_tidy(cinterpreter& ip, callargs& a)
{
	std::string in;
	if (a.count() == 0 || !a.text(0, in))
		return ip.own_string(a, std::string());
	return ip.own_string(a, html::tidy(in.c_str()).c_str());
}

int64_t SI_to_tagged(cinterpreter& ip, callargs& a)
{
	std::string in;
	if (a.count() == 0 || !a.text(0, in))
		return ip.own_string(a, std::string());
	HTML2TT::Options options;
	// Pairs while a key slot exists; a key that is no text ends the call
	// with the empty text, a last key without value is ignored.
	for (int i = 1; i < a.count(); i += 2) {
		std::string key;
		if (!a.text(i, key))
			return ip.own_string(a, std::string());
		if (i + 1 >= a.count())
			break;
		if (key == "kCSSUnescapeMode") {
			options.fCSSUnescapeMode = static_cast<int32_t>(a.value(i + 1));
		} else if (key == "kPrefix") {
			std::string prefix;
			a.text(i + 1, prefix);
			options.fPrefix = prefix.c_str();
		}
	}
	cstring out;
	if (html::to_tagged(in.c_str(), out, options) != 0)
		out = cstring();
	return ip.own_string(a, out.c_str());
}

// Exporting a frame's text as HTML is not available: an empty text.
int64_t SI_export_frame(cinterpreter& ip, callargs& a) { return ip.own_string(a, std::string()); }

const INTRINSIC kRows[] = {
	{"html::tidy", SI_tidy, cstring_},
	{"html_tools::tidy", SI_tidy, cstring_},
	{"html::to_tagged", SI_to_tagged, cstring_},
	{"html_tools::to_tagged", SI_to_tagged, cstring_},
	{"html::export_frame", SI_export_frame, cstring_},
};

}  // namespace

}  // namespace htmlrows

namespace html {
const rowtable kScriptRows = {htmlrows::kRows, std::size(htmlrows::kRows)};
}  // namespace html
