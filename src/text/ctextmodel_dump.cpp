// Story dumps: ctextmodel::dump and its variants, and the listing functions.

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/corestate.h"
#include "base/textconv.h"
#include "items/frametags.h"
#include "settings/args.h"
#include "text/ctextmodel.h"
#include "text/storydump.h"
#include "text/storytext.h"

namespace {

// One line to the main log and, when asked, to standard output.
void put_line(const cstring& line, bool doprintf, bool newline = true)
{
	// Ending the line here, before either write, gives the log and standard output the same bytes.
	const cstring text = newline ? line + "\n" : line;
	wlog(text);
	if (doprintf)
		std::fwrite(text.c_str(), 1, text.size(), stdout);
}

// The heading line of a dump from a printf-style message.
cstring heading(const char* format, va_list args)
{
	cstring message;
	// A null or empty format leaves the message empty, so the heading is just the two rows of
	// dashes.
	if (format && *format) {
		// Formatting uses up a va_list, so the length is measured on a copy and args stays fresh
		// for the real pass below. The caller must not read args again afterwards.
		va_list measure;
		va_copy(measure, args);
		const int n = std::vsnprintf(nullptr, 0, format, measure);
		va_end(measure);
		if (n < 0) {
			message = "Error while creating string buffer";
		} else {
			// One byte more than measured, for the terminator; the string is then built from n
			// bytes without it.
			std::vector<char> buf(static_cast<size_t>(n) + 1);
			std::vsnprintf(buf.data(), buf.size(), format, args);
			message = cstring(buf.data(), static_cast<UInt32>(n));
		}
	}
	return cstring("-------------- ") + message + " --------------";
}

cstring tagged(const cstring& text) { return cstring(s_UTF8Str2TaggedText(text.c_str())); }

bool verbose_has(const char* letter)
{
	return gArgs && std::strstr(static_cast<const char*>(gArgs->verbose), letter) != nullptr;
}

}  // namespace

bool dump_enabled(const char* flag)
{
	if (!flag)
		return false;
	// The flag "*" lists even when there are no arguments or verbose letters.
	if (flag[0] == '*' && flag[1] == '\0')
		return true;
	// Without verbose letters (the usual run) nothing is listed.
	if (!gArgs || gArgs->verbose.empty())
		return false;
	// The test of *flag matters because strstr finds an empty string in every text: an empty flag
	// would otherwise be switched on by any letters at all.
	return verbose_has("*") || (*flag && verbose_has(flag));
}

void convert_nls(cstring& txt)
{
	txt.replace_all("\n", "<NL>");
	txt.replace_all("\r", "<RET>");
	txt.replace_all("\t", "<TAB>");
	// replace_text stores this byte for a line feed that has no carriage return in front of it.
	txt.replace_all("\x06", "<snl:>");
	txt.replace_all("\xE2\x80\x8C", "<ZEROSPACE:>");
}

cstring get_info_value(ctext::style* st, const cstring& info)
{
	// An empty result means there is nothing to show for this run, and print_content then adds
	// nothing to its line.
	if (info.empty() || !st || !st->fProperty || !st->is_start() || st->get_name() != "qz")
		return cstring();
	// Stays "n/a" when the property does not offer the tag interface; an unknown key gives ''
	// instead.
	cstring value = "n/a";
	if (auto* tag = dynamic_cast<IDataLinkDataTagTextAttr*>(st->fProperty->QueryInterface(IID_IDataLinkDATATAGTEXTATTR))) {
		// Only the comparison ignores case. The result repeats info as it was passed: "id" with l1
		// of 7 gives <id=7>.
		const cstring key = info.toupper();
		const idtype id = tag->GetID();
		if (key == "ID")
			value = cstring(nullptr, "%ld", static_cast<long>(id.l1));
		else if (key == "ID2")
			value = cstring(nullptr, "%ld", static_cast<long>(id.l2));
		else if (key == "ID3")
			value = cstring(nullptr, "%ld", static_cast<long>(id.l3));
		else if (key == "PLACEHOLDER")
			value = cstring(nullptr, "%ld", static_cast<long>(tag->GetPlaceholderID()));
		else if (key == "STRINGID")
			value = cstring("'") + id.s1 + "'";
		else
			value = "''";
	}
	convert_nls(value);
	return cstring("<") + info + "=" + value + ">";
}

void print_content(const cstring& txt, ctext::styles* in_styles, const cstring& trail, const cstring& info1,
	const cstring& info2, const cstring& info3, const cstring& info4, bool doprintf)
{
	if (!trail.empty())
		put_line(trail, doprintf);
	cstring visible = txt;
	convert_nls(visible);
	put_line(visible, doprintf);
	// The byte table depends on the letter "t" alone, whatever flag let the caller through.
	if (verbose_has("t")) {
		// The character a byte belongs to: one more at every byte that is not
		// a continuation byte.
		long pos = -1;
		for (size_t i = 0; i < txt.size(); ++i) {
			const unsigned char c = static_cast<unsigned char>(txt[static_cast<unsigned int>(i)]);
			// For the bytes 61 C3 A9 pos runs 0, 1, 1. The test for pos < 0 makes a text that
			// begins with a continuation byte start at 0 too.
			if ((c & 0xC0) != 0x80 || pos < 0)
				++pos;
			cstring line = c == 0x07 ? cstring(nullptr, "%ld\tBELL\t[%02x], utf8pos : %ld\n ", static_cast<long>(i), c, pos)
									 : cstring(nullptr, "%ld\t%c\t[%02x], utf8pos : %ld\n ", static_cast<long>(i), c, c, pos);
			// The format already ends the line, so put_line must not add another break.
			put_line(line, doprintf, false);
		}
		put_line(cstring(), doprintf);
	}
	if (in_styles) {
		put_line("Style runes", doprintf);
		const std::vector<ctext::style*> all = storytext::runs(in_styles);
		for (size_t i = 0; i < all.size(); ++i) {
			ctext::style* run = all[i];
			if (!run)
				continue;
			ctext::style* next = nullptr;
			// Empty slots are passed over, so next is the nearest real run behind this one, or
			// null for the last.
			for (size_t j = i + 1; j < all.size() && !next; ++j)
				next = all[j];
			cstring tag = run->fProperty ? run->fProperty->write(cproperty::kAll) : cstring();
			if (run->is_para() && !run->outshining().empty()) {
				cstring para = cstring("Para_") + run->outshining();
				// The pilcrow stands in front of the name for direction 2 and behind it for
				// direction 1; other values show none.
				if (run->fOutshiningDirection == 2)
					para = cstring("\xC2\xB6") + para;
				else if (run->fOutshiningDirection == 1)
					para += "\xC2\xB6";
				tag.replace_all("ParaStyle", para);
			}
			convert_nls(tag);
			// 27 bytes and the three of "..>" fill the 30-byte column exactly. Shorter tags are
			// padded on the right below, which keeps them left-aligned despite %30s.
			if (tag.size() > 27)
				tag = cstring(tag, 0, 27) + "..>";
			while (tag.size() < 30)
				tag += " ";
			cstring excerpt;
			// Of several runs at one position only the last shows the text: with runs at 0, 0 and
			// 5 the first has no excerpt and the second shows characters 0 to 5. Run positions
			// count characters, hence utf8_length and not size for the last run.
			if (!next || next->get_pos() != run->get_pos())
				excerpt = tagged(storytext::chars(txt, run->get_pos(), next ? next->get_pos() : txt.utf8_length()));
			convert_nls(excerpt);
			if (excerpt.size() > 77)
				excerpt = cstring(excerpt, 0, 77) + "...";
			cstring line(nullptr, "\t%6ld : %30s\t", static_cast<long>(run->get_pos()), tag.c_str());
			if (!excerpt.empty())
				line += cstring("'") + excerpt + "'";
			for (const cstring* info : {&info1, &info2, &info3, &info4}) {
				const cstring v = get_info_value(run, *info);
				if (!v.empty())
					line += cstring(" ") + v;
			}
			put_line(line, doprintf);
		}
	}
	put_line(cstring(), doprintf);
}

void print_style(const cstring& trail, ctext::style* st)
{
	// Needs the letter "x", and writes to standard output only, not to the log.
	if (!verbose_has("x"))
		return;
	if (!st) {
		std::printf("\t%s : End of styles reached.\n", trail.c_str());
		return;
	}
	const cstring name = st->get_name();
	if (name != "qz")
		std::printf("\t%s%ld : <%s:%s>\n", trail.c_str(), static_cast<long>(st->get_pos()), name.c_str(),
			st->get_content().c_str());
}

namespace {

// The listing of txt with runs under the heading of the message, to standard
// output and the main log.
void listing(const cstring& txt, ctext::styles* runs, const char* format, va_list args)
{
	print_content(txt, runs, heading(format, args), "", "", "", "", true);
}

}  // namespace

void ctextmodel::dump(const char* flag, const char* format, ...)
{
	if (!fText || !dump_enabled(flag))
		return;
	va_list args;
	va_start(args, format);
	listing(fText->fText, &fText->fStyles, format, args);
	va_end(args);
}

void ctextmodel::dump_with_infos(const char*, const char* info1, const char* info2, const char* info3,
	const char* info4, const char* format, ...)
{
	// The flag parameter is not consulted: whenever there is a story the listing is made, and it
	// goes to the log only.
	if (!fText)
		return;
	va_list args;
	va_start(args, format);
	const cstring head = heading(format, args);
	va_end(args);
	// Null infos become empty strings, for which get_info_value returns nothing.
	auto str = [](const char* s) { return cstring(s ? s : ""); };
	print_content(fText->fText, &fText->fStyles, head, str(info1), str(info2), str(info3), str(info4), false);
}

void ctextmodel::dump_str(const cstring& txt, const char* flag, const char* format, ...)
{
	if (!dump_enabled(flag))
		return;
	va_list args;
	va_start(args, format);
	// The run positions belong to the story but the excerpts are cut from txt, so they line up
	// only as far as the two texts agree. Without a story only the text is listed.
	listing(txt, fText ? &fText->fStyles : nullptr, format, args);
	va_end(args);
}

void ctextmodel::dump_str_only(const cstring& txt, const char* flag, const char* format, ...)
{
	if (!dump_enabled(flag))
		return;
	va_list args;
	va_start(args, format);
	// Null runs leave out the whole run table, even when the model has a story.
	listing(txt, nullptr, format, args);
	va_end(args);
}
