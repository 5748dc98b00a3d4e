// The document level of the HTML export: the file, its head with the
// metadata, the swatch variables, the style sheet, the head material of
// --htmlhead, the page walk and the end of the file.

#include "html/htmlexport.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/typedlists.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pdfsetup.h"
#include "html/htmlhead.h"
#include "html/htmlout.h"
#include "html/htmlstyles.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "styles/ccolor.h"

namespace html {

namespace {

constexpr UInt32 kAdornCapture = 0x800;  // -a P

cstring now_text(short fmt) { return cstring(datetime(), fmt); }

struct head_value {
	std::string_view name;
	cstring value;
};

// text with every placeholder of values replaced by its value in one walk
// from the start: the text a value brings in is never looked at again, so a
// description holding "$KEYS$" or "$HTML2CANVAS" stays as written.
cstring replaced_once(const cstring& text, const std::vector<head_value>& values)
{
	const std::string& in = text;
	std::string out;
	out.reserve(in.size());
	size_t at = 0;
	for (size_t dollar = in.find('$'); dollar != std::string::npos; dollar = in.find('$', at)) {
		out.append(in, at, dollar - at);
		at = dollar + 1;
		const std::string_view rest = std::string_view(in).substr(dollar);
		for (const head_value& v : values) {
			if (rest.starts_with(v.name)) {
				out += static_cast<const std::string&>(v.value);
				at = dollar + v.name.size();
				break;
			}
		}
		if (at == dollar + 1)
			out += '$';
	}
	out.append(in, at, std::string::npos);
	return cstring(out);
}

// The head with its placeholders filled.
cstring filled_head(cdocument& doc)
{
	cstring capture;
	if (gArgs && (gArgs->adornments & kAdornCapture)) {
		cpage* first = doc.get_page(0);
		const double width = first ? ToDouble(first->fSize.x) : ToDouble(doc.fPageSize.x);
		capture = kHtml2Canvas;
		capture.replace_all("$WIDTH", fmt4(width * 1.3333));
	}
	// The values stand in a title and in quoted attributes: all of "&", "<",
	// ">" and the quotes are written as entities, so no value ends its
	// element or runs as script.
	const std::vector<head_value> values = {
		{"$JQUERY$", escape_text(gArgs ? gArgs->fHTMLOptions.fJQueryAddress
									   : cstring(args::html_options::kDefaultJQueryAddress))},
		{"$GENERATOR$", helpers::creator_text()},
		{"$COPYRIGHT$", "Copyright (c) vomra publishing systems"},
		{"$TITLE$", escape_text(doc.fMeta_title)},
		{"$DESCR$", escape_text(doc.fMeta_descr)},
		{"$KEYS$", escape_text(doc.fMeta_keys)},
		{"$AUTHOR$", escape_text(doc.fMeta_author)},
		{"$REVISED$", now_text(static_cast<short>(iso_date_time_colon))},
		{"$DESIGNER$", escape_text(csystem::getlogin() + "@" + csystem::gethostname())},
		{"$HTML2CANVAS", capture},
	};
	return replaced_once(cstring(kHtmlOpen), values);
}

// The bytes of the --htmlhead file up to its first zero byte; empty (with
// the error shown) when it is missing or unreadable.
cstring customer_data()
{
	if (!gArgs || gArgs->htmlhead.empty())
		return cstring();
	const cstring path = gArgs->htmlhead;
	cfile f(path);
	if (!f.exists()) {
		CAlert::ErrorAlert(cstring(nullptr, "HTML Header file not exists : '%s'", path.c_str()));
		return cstring();
	}
	// The checked read (base/regularfile.h): a FIFO or device is refused
	// before it is opened, a file over the run's size limit unread.
	std::string bytes;
	if (const int e = regular_file::read_all(std::string(f.fullpath().c_str()), bytes); e != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot open HTML header file, error %d : '%s' (%s)", e, path.c_str(),
			regular_file::reason(e).c_str()));
		return cstring();
	}
	const size_t zero = bytes.find('\0');
	if (zero != std::string::npos)
		bytes.resize(zero);
	return cstring(bytes);
}

// The pages of a spread in the export pass; -1 for a spread without pages
// (the walk stops there) or the first page that fails.
ErrorCode export_spread(htmlout& out, cdocument& doc, cspread& spread, LongintList* pages)
{
	ErrorCode result = -1;
	clist_iterator<cpage> it(&spread.fPages);
	for (cpage* page = it.first(); page; page = it.next()) {
		if (pages) {
			const int32 num = doc.get_page_num(page);
			if (num > 0 && pages->get_pos(static_cast<SInt64>(num)) == static_cast<SInt32>(kNoPosition)) {
				result = 0;
				continue;
			}
		}
		result = export_page(out, *page);
		if (result != 0)
			break;
	}
	return result;
}

}  // namespace

ErrorCode export_swatches(htmlout& out, cdocument& doc)
{
	out << "\t<style>\n\t\t:root\n\t\t{\n";
	int stock = 0;
	clist_iterator<ccolor> it(&doc.fColors);
	for (ccolor* c = it.first(); c; c = it.next()) {
		if (c->fSwatchUID.uid == 0)
			continue;
		out.printf("\t\t\t--swatch-%d : %s;", static_cast<int>(c->fSwatchUID.uid),
			c->get_definition(100.0, doc.fUIDRef.fDB, false, false).c_str());
		if (!c->fName.empty())
			out.printf(" /* %s */", css_comment_text(c->fName).c_str());
		else if (c->isUIColor)
			out.printf(" /* stock color %d */", stock++);
		else
			out.printf(" /* unnamed color %d */", static_cast<int>(c->fSwatchUID.uid));
		out << "\n";
	}
	out << "\t\t}\n\t</style>\n";
	return 0;
}

ErrorCode export_to_file(cdocument& doc, const cfile& file, LongintList* pages)
{
	const cstring fullPath = file.fullpath();
	const time_t start = time(nullptr);
	const cstring stamp = now_text(static_cast<short>(ddmmyyyy_hhmmss));
	clogfile::write("# %s : ", stamp.c_str());
	clogfile::write("Begin exporting document '%s'\n", fullPath.c_str());

	const cstring folder = file.path();
	if (!folder.empty()) {
		const OSStatus_ err = cfile::make_path(folder);
		if (err != 0)
			return err;
	}
	// The new file is made beside the old one and takes its place only when
	// it is complete.
	htmlout out;
	if (int err = out.open(fullPath); err != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot write HTML file '%s' : %s", fullPath.c_str(), std::strerror(err)));
		return -1;
	}

	gPage = 1;
	gPages = doc.count_pages();

	out << filled_head(doc) << border_definitions() << "\n" << "\t<!-- Styles of document -->\n";
	if (ErrorCode e = export_swatches(out, doc); e != 0)
		return e;
	if (ErrorCode e = export_styles(out, doc); e != 0)
		return e;
	cstring body(kHtmlBodyStart);
	body.replace_all("$CUSTOMERDATA", customer_data());
	out << body;

	clist_iterator<cspread> it(&doc.fSpreads);
	for (cspread* sp = it.first(); sp; sp = it.next())
		if (export_spread(out, doc, *sp, pages) != 0)
			break;
	out << kHtmlClose;

	if (int err = out.commit(); err != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot write HTML file '%s' : %s", fullPath.c_str(), std::strerror(err)));
		return -1;
	}
	clogfile::write("# %s : ", stamp.c_str());
	clogfile::write("Export done in %d seconds\n", static_cast<int>(time(nullptr) - start));
	return 0;
}

}  // namespace html
