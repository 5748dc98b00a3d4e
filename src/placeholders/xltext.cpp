/*
 * Puts outside texts into a story next to a placeholder and carries out the styles and scripts
 * such a text can order. insert_xl_text hands on to create_new_xl, which either walks a command
 * list starting with "#" or turns the short escapes into tagged text. That text replaces the
 * "outqz" run found beside the position, or becomes a new run there. A command list calls
 * create_new_xl again for its strings and exec_xl_script and apply_style for its commands. Styles
 * from a command list and the next style of "/r+" go through set_parastyle, which resolves the
 * name first.
 */
#include "placeholders/xltext.h"

#include <cstring>

#include "base/cscanner.h"
#include "base/textconv.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/textstyles.h"
#include "items/placeholdertag.h"
#include "placeholders/prologs.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "script/runtime/globals.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "styles/cstyle.h"
#include "text/ctextmodel.h"

namespace xltext {

namespace {

// Each prefix is four characters long. create_new_xl relies on this when it looks for "/r" at
// index 4 and when it skips the prefix to place the run's tag.
const char* const kPrefixes[] = {"%!TT", "%!T+", "%!CC", "%!PP", "%!P+"};

bool starts(const cstring& s, const char* p) { return s.compare(0, std::strlen(p), p) == 0; }

bool has_text_prefix(const cstring& s)
{
	for (const char* p : kPrefixes)
		if (starts(s, p))
			return true;
	return false;
}

bool is_prefix_kind(tagtype t) { return t == kPrefix || t == kPrefixIfEmpty; }

cdocument* document_of(ctextmodel* textModel)
{
	return textModel && textModel->fDB ? textModel->fDB->get_document() : nullptr;
}

// The name of the style that follows the paragraph style at pos; empty
// when there is none.
cstring next_style_name(ctextmodel* textModel, int32 pos)
{
	cstring name;
	int32 begin = 0, len = 0;
	cdocument* doc = document_of(textModel);
	if (!doc || textmodel::get_style(textModel, pos, true, name, begin, len, true, false) != 0)
		return cstring();
	cstyle* style = doc->find_style(name, IID_IPARASTYLE);
	if (!style)
		return cstring();
	// A style that names no next style is followed by itself.
	if (style->get_next().uid == 0)
		return style->get_name();
	cstyle* next = doc->find_style(style->get_next(), IID_IPARASTYLE);
	return next ? next->get_name() : cstring();
}

}  // namespace

ErrorCode insert_xl_text(ctextmodel* textModel, int32 pos, int32, const cstring& txt, tagtype type,
	IDataLinkDataTagTextAttr* org, const cstring& paraStyle)
{
	if (!textModel || textModel->TotalLength() <= 0)
		return 0;
	// An older outside text is replaced by create_new_xl itself: the removal
	// step changes nothing, so pos needs no correction.
	return create_new_xl(textModel, pos, txt, type, org, paraStyle);
}

ErrorCode create_new_xl(ctextmodel* textModel, int32 ipos, const cstring& itxt, tagtype type,
	IDataLinkDataTagTextAttr* org, const cstring& paraStyle)
{
	if (!textModel || textModel->TotalLength() <= 0 || itxt.empty() || !org)
		return 0;
	cstring text = itxt;
	cstring nextStyle;
	if (text[0] == '#') {
		// The first token, which starts at the "#", is read and dropped. The list then runs until
		// a token that is neither a string nor a word, or until a command lacks its argument. An
		// unknown word is passed over. Commands already carried out stay in effect, and the answer
		// is 0 either way.
		cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
		sc.yylex(true, true);
		for (;;) {
			const int tk = sc.yylex(true, true);
			if (tk == cscanner::string_) {
				create_new_xl(textModel, ipos, sc.yytext, type, org, cstring());
				continue;
			}
			if (tk != cscanner::ident_)
				break;
			const cstring word = sc.yytext;
			if (word == "Script") {
				if (sc.yylex(true, true) != cscanner::integer_)
					break;
				if (sc.yylong >= 1)
					exec_xl_script(textModel, sc.yylong, org);
			} else if (word == "pStyle" || word == "pStyle1" || word == "cStyle") {
				if (sc.yylex(true, true) != cscanner::string_)
					break;
				apply_style(textModel, org, sc.yytext, word != "cStyle", word == "pStyle1");
			}
		}
		return 0;
	}
	if (text == "/r+") {
		// Read before the insertion, while ipos still refers to the paragraph whose next style is
		// wanted.
		nextStyle = next_style_name(textModel, ipos);
		text = "%!TT<ParaStyle:><ParaStyle:>";
	} else {
		// A "/r" at the very start, or right behind a prefix, becomes two paragraph tags, a later
		// one becomes a single tag. "/ra/rb" turns into "<ParaStyle:><ParaStyle:>a<ParaStyle:>b"
		// and then gets "%!TT" in front.
		if (starts(text, "/r")) {
			text.replace(0, 2, "<ParaStyle:><ParaStyle:>");
		} else {
			for (const char* p : kPrefixes)
				if (starts(text, p) && text.compare(4, 2, "/r") == 0) {
					text.replace(4, 2, "<ParaStyle:><ParaStyle:>");
					break;
				}
		}
		// Has to follow the leading case above, which would otherwise end up with one tag instead
		// of two.
		text.replace_all("/r", "<ParaStyle:>");
		text.replace_all("/t", "\t");
		text.replace_all("/n", "<0x000A>");
		if (!has_text_prefix(text))
			text = "%!TT" + text;
	}
	// Character escapes become UTF-8, forced line breaks stay escaped.
	text.replace_all("<0x000A>", "boAt_oN-tee.RIVer");
	// The break's escape is swapped for a marker word around the conversion, because the
	// conversion would decode it like other escapes. An outside text must not contain the marker
	// word itself, as it would come out as a line break.
	text = cstring(s_TaggedText2UTF8StrNoConv(text.c_str()));
	text.replace_all("boAt_oN-tee.RIVer", "<0x000A>");

	const bool prefix = is_prefix_kind(type);
	// A prefix stands left of the placeholder, so its older run is looked for one position before
	// ipos, that of a postfix at ipos itself.
	const int32 search = prefix ? ipos - 1 : ipos;
	const ctextmodel::Edge edge = prefix ? ctextmodel::kLeft : ctextmodel::kRight;
	int32 start = -1, length = 0;
	ctext::style* endRun = nullptr;
	textModel->find_style("outqz", search, start, length, endRun, ctextmodel::kForward);
	if (start < 0 || length < 1) {
		start = ipos;
		length = 0;
		// The opening tag goes behind the prefix and behind one leading paragraph tag. In
		// "%!TT<ParaStyle:><ParaStyle:>abc" that tag has 12 characters, so offset is 4 + 12 = 16:
		// the first paragraph tag stays in front of the run, the second lies inside it.
		size_t offset = starts(text, "%!") ? 4 : 0;
		int tagLen = 0;
		if (ctextmodel::search_next_tag(text, tagLen, 4) == 4 && text.compare(4, 11, "<ParaStyle:") == 0)
			offset += static_cast<size_t>(tagLen);
		text.insert(offset, "<outqz:type 2, color 0>");
		text += "<outqz:>";
	} else {
		// The range grows by one character on each side that reports the style. A run at 10 with
		// length 5 and both neighbours reporting it becomes start 9, length 7.
		if (textModel->is_outshining_style("outqz", start + length, ctextmodel::kForward))
			++length;
		if (textModel->is_outshining_style("outqz", start, ctextmodel::kBackward)) {
			--start;
			++length;
		}
	}
	textModel->dump("o", "Insert outqz at %ld", static_cast<long>(start));
	if (!paraStyle.empty())
		textModel->set_parastyle(prefix ? (start > 0 ? start - 1 : 0) : start, length, paraStyle, false, true);
	const ErrorCode r = textModel->replace_text(text, start, length, true, "qz", edge);
	if (!paraStyle.empty() && prefix)
		textModel->set_parastyle(start, length, paraStyle, false, true);
	textModel->dump("o", "Insert outqz at %ld done", static_cast<long>(start));
	// The break of a postfix is inserted at ipos, so its new paragraph begins at ipos + 1. A style
	// that cannot be set does not change the result, which stays that of the insertion.
	if (r == 0 && !nextStyle.empty())
		set_parastyle(textModel, (type == kPostfix || type == kPostfixIfEmpty) ? ipos + 1 : ipos, 1, nextStyle, 1, true);
	return r;
}

void exec_xl_script(ctextmodel* textModel, int32 aid, IDataLinkDataTagTextAttr* org)
{
	if (!textModel || textModel->TotalLength() <= 0 || !org)
		return;
	int32 start = -1199, length = 0;
	// A start left at its negative preset counts as not found, and a length of 1 or less as an
	// empty placeholder.
	if (ITagLinkServiceUtils::get_tagpos(org, textModel, start, length) != 0 || start < 0 || length <= 1)
		return;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return;
	const std::string text = script::load_script(aid, pool);
	if (text.empty())
		return;
	placeholders::prolog_values v;
	v.tag = org;
	v.actionID = aid;
	v.documentID = placeholders::document_id_of(textModel->get_uidref());
	const std::string script = placeholders::xl_script_prolog(v) + "#pragma _start_\n" + text;
	script::script_outdata out;
	script::exec_script_text(script, nullptr, textModel, start, length, org, UIDRef(), -2, &out, std::string(), aid);
}

ErrorCode apply_style(ctextmodel* textModel, IDataLinkDataTagTextAttr* org, const cstring& style, bool isPara,
	bool firstParaOnly)
{
	if (!textModel || textModel->TotalLength() <= 0 || !org)
		return -1;
	int32 start = -1199, length = -1;
	if (ITagLinkServiceUtils::get_tagpos(org, textModel, start, length) != 0)
		return -1;
	if (start < 0 || length <= 1)
		return -1;
	if (isPara)
		++start;
	// With firstParaOnly the range is a single character, so just the paragraph holding it is
	// restyled. Escapes in the name are decoded before the lookup.
	return set_parastyle(textModel, start, firstParaOnly ? 1 : length,
		cstring(s_TaggedText2UTF8StrNoConv(style.c_str())), 0, isPara);
}

ErrorCode set_parastyle(ctextmodel* textModel, int32 start, int32 len, const cstring& iname, short replaceOverrides,
	bool isPara)
{
	if (!textModel || textModel->TotalLength() <= 0)
		return 105;
	if (iname.empty())
		return 0;
	cstring name = iname;
	name.replace_all("\\", "");
	if (name.empty())
		return 0;
	cdocument* doc = document_of(textModel);
	if (!doc)
		return -1;
	const PMIID kind = isPara ? IID_IPARASTYLE : IID_ICHARSTYLE;
	if (!doc->find_style(name, kind)) {
		// A name that is no style may be a text global holding the style's
		// name.
		int32 type = -1;
		UInt64 value = 0;
		// The global is looked up under iname as given, backslashes included. Its content must
		// itself name a style of the wanted kind, since it is not resolved through a further
		// global.
		if (IDataPanelServiceUtils::value_of_global(iname, type, value) != 0 || type != 2)
			return -1;
		name = script::get_global(iname);
		if (name.empty() || !doc->find_style(name, kind))
			return -1;
	}
	return textModel->set_parastyle(start, len, name, replaceOverrides != 0, isPara);
}

}  // namespace xltext
