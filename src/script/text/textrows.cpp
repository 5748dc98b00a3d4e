/*
 * Reads texts from a script call's arguments, runs a text operation on a copy and writes the
 * outcome back into the caller's buffer. The replacement rows share replace_with and the two
 * normalising rows share normalised, so each row only supplies what differs. The font lookup
 * instead returns its text through a holder that outlives the call.
 */
#include "script/text/textrows.h"

#include <iterator>

#include "edit/fontdb.h"
#include "edit/fortune.h"
#include "edit/typografics.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "text/ctextmodel.h"
#include "text/texttempl2zarvel.h"

namespace script {
namespace {

// The text of argument i; false when there is none.

int64_t replace_with(callargs& args, const std::string& replacement)
{
	std::string str, search;
	args.text(0, str);
	args.text(1, search);
	cstring c(str);
	c.replace_all(cstring(search), cstring(replacement));
	// An unchanged text is not written back: replacing "x" in "abc" leaves the buffer of argument
	// 0 untouched.
	if (c != str)
		args.write_text(0, c);
	return 0;
}

int64_t SI_replace_all(cinterpreter&, callargs& args)
{
	std::string replacement;
	args.text(2, replacement);
	return replace_with(args, replacement);
}

// The replacement is argument 2 as decimal digits, so 42 puts "42" in place of each match.
int64_t SI_ireplace_all(cinterpreter&, callargs& args)
{
	return replace_with(args, std::to_string(static_cast<long>(args.integer(2))));
}

int64_t SI_unix_to_win(cinterpreter&, callargs& args)
{
	std::string str;
	args.text(0, str);
	cstring c(str);
	c.replace_all("\n", "\r\n");
	args.write_text(0, c);
	return 0;
}

// The XPress-tagged text of argument 0 as tagged text, written into the
// buffer of argument 1 (cut at its end); that buffer, or 0 without one.
int64_t SI_xpress_to_tagged(cinterpreter&, callargs& args)
{
	std::string xpress;
	args.text(0, xpress);
	const cxTexttempl2Zarvel converter{cstring(xpress)};
	if (args.value(1) == 0)
		return 0;
	args.write_text(1, converter.getTag());
	return args.value(1);
}

// A normaliser applied to the text of argument 0, written back; the argument.
int64_t normalised(callargs& args, void (*fn)(cstring&))
{
	// A null argument 0 ends the row before anything is read; otherwise the answer is that same
	// argument, now holding the normalised text.
	if (args.value(0) == 0)
		return 0;
	std::string str;
	args.text(0, str);
	cstring c(str);
	fn(c);
	args.write_text(0, c);
	return args.value(0);
}

int64_t SI_replace_typografics(cinterpreter&, callargs& args) { return normalised(args, text::replace_typografics); }
int64_t SI_replace_whitespaces(cinterpreter&, callargs& args) { return normalised(args, text::replace_whitespaces); }

int64_t SI_fortune(cinterpreter&, callargs& args)
{
	std::string db;
	args.text(1, db);
	// Without a third argument the seed is -1.
	const int32_t seed = args.count() > 2 ? static_cast<int32>(args.integer(2)) : -1;
	args.write_text(0, text::fortune(cstring(db), seed, false));
	return args.value(0);
}

int64_t SI_find_styled_font(cinterpreter& ip, callargs& args)
{
	static scvalues::text_holder holder;
	cstring face;
	if (args.count() >= 5) {
		std::string font, style;
		args.text(0, font);
		args.text(1, style);
		bool found = false;
		text::find_styled_font(cstring(font), cstring(style), static_cast<int32>(args.integer(2)),
			static_cast<int32>(args.integer(3)), static_cast<int32>(args.integer(4)), found, face);
		// A failed lookup answers empty text, whatever the search left in face, and argument 5
		// receives 0.
		if (!found)
			face = cstring();
		args.put_int(5, found ? 1 : 0);
	}
	return scvalues::hold_text(ip, holder, face);
}

}  // namespace

#include "builtin_table_textrows.inc"

}  // namespace script
