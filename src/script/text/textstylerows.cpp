/*
 * Answers script queries about the style, font and size at a text index, and sets paragraph
 * styles. Each row first resolves its story from argument 0. Rows that must normalise an index put
 * that story into the host script's fTextModel around justify_index, then restore the previous
 * one. Run lengths and starts go back through output arguments, while the row's result carries the
 * value or an error.
 */
#include "script/text/textstylerows.h"

#include "document/cdocument.h"
#include "edit/textstyles.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "script/text/textcontext.h"
#include "sdk/calert.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"

namespace script {
namespace {

using textmodel::scriptable::story_arg;

// Results of the last paragraph and character style query. style_row empties the one it uses on
// entry, so a query that fails early leaves it empty.
cstring stStyleName, stStyleName2;

int64_t style_row(cinterpreter& ip, callargs& args, bool para)
{
	// Indexed by para: 0 holds the character style, 1 the paragraph style, so a script can use
	// both results side by side.
	static scvalues::text_holder holders[2];
	cstring& result = para ? stStyleName : stStyleName2;
	result = cstring();
	if (args.count() < 2)
		return 0;
	ctextmodel* story = story_arg(args, 0);
	if (!story)
		return 0;
	int32 pos = static_cast<int32>(args.integer(1)), len = 0;
	if (pos == textmodel::kSelection) {
		CAlert::WarningAlert(cstring(nullptr, "Please don't use kSelection as text index in %s of vomra_pdf.",
			para ? "get_parastyle" : "get_charstyle"));
		return 0;
	}
	if (cscript* cis = textmodel::scriptable::host_of(&ip)) {
		// justify_index receives the interpreter but no story, so the story is lent to the host
		// for this call. The previous one must go back, or later rows of the script would work on
		// the wrong text.
		ctextmodel* kept = cis->fTextModel;
		cis->fTextModel = story;
		textmodel::scriptable::justify_index(&ip, pos, len);
		cis->fTextModel = kept;
	}
	int32 begin = 0, length = 0;
	const bool full = args.integer(4) > 0;
	// Any result but 0 ends the row with arguments 2 and 3 unwritten.
	if (textmodel::get_style(story, pos, para, result, begin, length, full, true) != 0)
		return 0;
	args.put_int(2, begin);
	args.put_int(3, length);
	return scvalues::hold_text(ip, holders[para], result);
}

int64_t SI_get_parastyle(cinterpreter& ip, callargs& args) { return style_row(ip, args, true); }
int64_t SI_get_charstyle(cinterpreter& ip, callargs& args) { return style_row(ip, args, false); }

int64_t SI_get_fontsize(cinterpreter&, callargs& args)
{
	float result = -1.0f;
	if (args.count() == 0)
		return callargs::real_result(result);
	ctextmodel* story = story_arg(args, 0);
	int32 len = 0;
	if (story) {
		int32 start = 0;
		std::unique_ptr<crealval> v(
			story->get_property<crealval>(IID_IFONTSIZE, static_cast<int32>(args.integer(1)), false, start, len));
		if (v) {
			result = static_cast<float>(v->get_value());
			// A size that was found reports a length of at least 1, so a script loop stepping by
			// it moves forward; a length of 0 means no size was found, and the result is then -1.
			if (len == 0)
				len = 1;
		} else {
			len = 0;
		}
	}
	args.put_int(2, len);
	return callargs::real_result(result);
}

int64_t SI_get_font(cinterpreter&, callargs& args)
{
	if (args.count() == 0)
		return -1;
	ctextmodel* story = story_arg(args, 0);
	const int32 index = static_cast<int32>(args.integer(1));
	// The index must lie below the total length: in a story of length 10, index 9 is accepted and
	// 10 answers -1.
	if (!story || index >= story->TotalLength())
		return -1;
	int32 start = 0, flen = 0, slen = 0;
	std::unique_ptr<cstringval> font(story->get_property<cstringval>(IID_IFONTNAME, index, false, start, flen));
	if (font && args.count() > 2 && args.value(2))
		args.write_text(2, font->get_value());
	if (args.count() >= 4) {
		std::unique_ptr<cstringval> face(story->get_property<cstringval>(IID_IFONTFACE, index, false, start, slen));
		if (face && args.value(3))
			args.write_text(3, face->get_value());
	}
	// The shorter run is the stretch over which both font and face hold: a font run of 12 and a
	// face run of 5 give 5.
	args.put_int(4, flen < slen ? flen : slen);
	return 0;
}

int64_t SI_set_parastyle(cinterpreter& ip, callargs& args)
{
	ctextmodel* story = story_arg(args, 0);
	if (!story)
		return textmodel::kTextModelErr;
	int32 start = static_cast<int32>(args.integer(1)), len = static_cast<int32>(args.integer(2));
	// The range is checked as the script passed it, before justify_index may change start and len.
	if (textmodel::scriptable::check_selection(&ip, start, len) != 0)
		return -1;
	cscript* cis = textmodel::scriptable::host_of(&ip);
	if (!cis)
		return textmodel::kNoScriptParserErr;
	ctextmodel* kept = cis->fTextModel;
	cis->fTextModel = story;
	textmodel::scriptable::justify_index(&ip, start, len);
	cis->fTextModel = kept;
	std::string name;
	if (!args.text(3, name) || name.empty())
		return -1;
	// Replacing is the default: only an explicit 0 in argument 4 turns it off.
	const bool replace = args.integer(4, 1) != 0;
	return story->set_parastyle(start, len, cstring(name), replace, true);
}

int64_t SI_find_surrounding_paragraph(cinterpreter& ip, callargs& args)
{
	ctextmodel* story = story_arg(args, 0);
	if (!story)
		return -1;
	int32 pos = static_cast<int32>(args.integer(1)), len = 0;
	if (pos >= story->TotalLength() || textmodel::scriptable::check_selection(&ip, pos, len) != 0)
		return -1;
	// Without a host script the position is used as passed, whereas set_parastyle gives up with an
	// error in that case.
	if (cscript* cis = textmodel::scriptable::host_of(&ip)) {
		ctextmodel* kept = cis->fTextModel;
		cis->fTextModel = story;
		textmodel::scriptable::justify_index(&ip, pos, len);
		cis->fTextModel = kept;
	}
	int32 length = 0;
	const int32 first = story->FindSurroundingParagraph(pos, &length, false, true, nullptr);
	args.put_int(2, length);
	return first;
}

}  // namespace

#include "builtin_table_textstyles.inc"

}  // namespace script
