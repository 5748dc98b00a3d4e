// cinline: the inline frame property and the scanner of its tag text.
//
// The tag text is read with the system's tokenizer: no keywords, exact case,
// C-style identifiers, a sign belongs to the number behind it, comments
// skipped. A number without a decimal point is an integer, so a size
// written "100" is no real. Only the parts the anchoring needs are stored
// (size, anchor settings, text wrap); every other keyword is read with its
// values so that the list goes on behind it.

#include "text/cinline.h"

#include <cmath>

#include "base/cscanner.h"
#include "text/intexttokens.h"
#include "document/cpage.h"
#include "items/chierarchy.h"
#include "text/texthooks.h"

const char* const kInlineAnchor = "\xE2\x80\x8C";
const char* const kInlinePlaceholder = "\xE2\x80\x8B";

namespace {

constexpr ErrorCode kTagAttributesErr = 802;

using tag_tokens = intext_tokens;

int32 refpoint_of(const tag_tokens& t) { return intext_refpoint(t); }
int32 word_index(const tag_tokens& t, std::initializer_list<const char*> words) { return intext_word_index(t, words); }
int32 flag_of(const tag_tokens& t) { return intext_flag(t); }

// Keywords whose values are read and dropped: the kinds of their values in
// order (I integer, R real, N number, S string, W word, X integer or word).
// A value of another kind ends the scan.
struct value_pattern {
	const char* keyword;
	const char* kinds;
};
const value_pattern kEndingPatterns[] = {
	{ "fitframe", "" }, { "fitframe_hw", "" }, { "objectstyle", "S" }, { "cleartag", "" }, { "columns", "IR" },
	{ "oval", "" }, { "polygon", "I" }, { "star", "II" }, { "opacity", "RI" }, { "stroke_type", "IIR" },
	{ "stroke_tint", "R" }, { "vignette", "IRIRR" }, { "vjust", "W" }, { "definition", "IIIIIIIIII" },
	{ "anchor", "S" }, { "anchor_len", "I" }, { "side", "X" }, { "base", "X" }, { "xoffset", "N" },
	{ "table", "W" }, { "attribute", "W" }, { "ID", "I" }, { "pageitemID", "I" }, { "classID", "I" },
	{ "clippath", "S" }, { "clipindex", "I" }, { "clipflags", "I" }, { "cliptoframe", "" },
	{ "cliptolerance", "N" }, { "clipminpath", "N" }, { "clipinset", "N" }, { "alphachannel", "S" },
	{ "alphaindex", "I" }, { "prefix", "S" }, { "postfix", "S" }, { "prefixifempty", "S" },
	{ "postfixifempty", "S" }, { "rules", "S" }, { "valuehashes", "S" }, { "fitting", "IINNNNII" },
	{ "content", "S" },
};
// Keywords that take one value of any kind.
const char* const kOneValue[] = { "infos1", "infos2", "functionvariables", "apply_infos", "rmv_style_overrides",
	"embed_image", "i_pos_prio", "i_size_prio", "i_scale_prio", "i_rotate_prio", "i_skew_prio", "i_pos_x",
	"i_pos_y", "i_size_width", "i_size_height", "i_size_refx", "i_size_refy", "i_scale_width", "i_scale_height",
	"i_scale_refx", "i_scale_refy", "i_rotate", "i_rotate_refx", "i_rotate_refy", "i_skew", "i_skew_refx",
	"i_skew_refy", "i_size_refpoint", "i_scale_refpoint", "i_rotate_refpoint", "i_skew_refpoint", "i_final_align",
	"type", "spine", "keep", "lock", "zorder", "align", "object_reference", "anchor_reference", "anchor_relative_x",
	"anchor_relative_y", "above", "below", "anchor_offset_y" };

bool kind_matches(const tag_tokens& t, char kind)
{
	switch (kind) {
	case 'I': return t.is_int();
	case 'R': return t.is_real();
	case 'N': return t.is_num();
	case 'S': return t.is_str();
	case 'W': return t.is_word();
	case 'X': return t.is_int() || t.is_word();
	default: return false;
	}
}

// Reads the values of kinds; false when one does not match (the scan ends).
bool read_kinds(tag_tokens& t, const char* kinds)
{
	for (const char* k = kinds; *k; ++k)
		if (t.next(), !kind_matches(t, *k))
			return false;
	return true;
}

// "STRING or INT INT INT": false when neither follows.
bool read_colour(tag_tokens& t)
{
	t.next();
	if (t.is_str())
		return true;
	return t.is_int() && read_kinds(t, "II");
}

// The keyword at t.tok with its values into tg. Answers false when the scan
// ends here. handOver is set when the token after the values is already
// read (it then goes to the comma check).
bool read_keyword(tag_tokens& t, cinline::tag& tg, bool& handOver)
{
	handOver = false;
	const cstring kw = t.sc.yytext;
	cinline::anchor_v& a = tg.vanchor;
	for (const auto& p : kEndingPatterns) {
		if (kw == p.keyword) {
			return read_kinds(t, p.kinds);
		}
	}
	if (kw == "yoffset") {
		if (t.next(), !t.is_num())
			return false;
		a.yoff = a.yoff2 = t.num();
		return true;
	}
	if (kw == "anchor_offset_x") {
		if (t.next(), !t.is_num())
			return false;
		a.xoff = t.num();
		return true;
	}
	if (kw == "color")
		return read_colour(t);
	if (kw == "stroke")
		return read_colour(t) && read_kinds(t, "R");
	if (kw == "stroke_gap") {
		t.next();
		if (t.is_str())
			return read_kinds(t, "R");
		return t.is_int() && read_kinds(t, "II");
	}
	if (kw == "shadow")
		return read_colour(t) && read_kinds(t, "RIRRR");
	if (kw == "spline") {
		// Points: x y, or a marker and six reals of a curve point.
		for (;;) {
			t.next();
			if (!t.is_real()) {
				handOver = true;
				return true;
			}
			const float v = static_cast<float>(t.sc.yydouble);
			const int more = v == static_cast<float>(-1000000.1) || v == static_cast<float>(-1000000.2) ? 6 : 1;
			for (int i = 0; i < more; ++i)
				if (t.next(), !t.is_real())
					return false;
		}
	}
	if (kw == "wrap") {
		cinline::wrap_v& w = tg.vwrap;
		w.active = true;
		t.next();
		if (t.is_word("ignore")) {
			w.ignore = 0;
		} else if (t.is_int()) {
			w.ignore = 1;
			w.mode = static_cast<int32>(t.sc.yylong);
		}
		double* offsets[] = { &w.l, &w.t, &w.r, &w.b };
		for (double* o : offsets) {
			t.next();
			if (!t.is_real()) {
				handOver = true;
				return true;
			}
			*o = t.sc.yydouble;
		}
		return true;
	}
	for (const char* one : kOneValue) {
		if (kw != one)
			continue;
		t.next();
		if (kw == "type") {
			if (const int32 v = word_index(t, { "inline", "anchored", "above_line" }); v >= 0)
				a.type = v;
		} else if (kw == "spine") {
			if (const int32 v = flag_of(t); v >= 0)
				a.spine = v != 0;
		} else if (kw == "keep") {
			if (const int32 v = flag_of(t); v >= 0)
				a.keepWithin = v != 0;
		} else if (kw == "lock") {
			if (const int32 v = flag_of(t); v >= 0)
				a.locked = v != 0;
		} else if (kw == "zorder") {
			if (const int32 v = word_index(t, { "behind", "before" }); v >= 0)
				a.zorder = v;
		} else if (kw == "align") {
			intext_align(t, a.halign, a.spine2);
		} else if (kw == "object_reference" || kw == "anchor_reference") {
			if (const int32 v = refpoint_of(t); v >= 0)
				(kw == "object_reference" ? a.refpoint_obj : a.refpoint_pt) = v;
		} else if (kw == "anchor_relative_x") {
			const int32 v = t.is_int() ? static_cast<int32>(t.sc.yylong)
									   : word_index(t, { "column", "frame", "margin", "page", "anchor" });
			if (v >= 0)
				a.xrel = v;
		} else if (kw == "anchor_relative_y") {
			const int32 v = t.is_int() ? static_cast<int32>(t.sc.yylong)
									   : word_index(t, { "column", "frame", "margin", "page", "baseline", "X_height",
											 "cap_height", "ascent", "leading", "em_box_top", "em_box_middle",
											 "em_box_bottom" });
			if (v >= 0)
				a.yrel = v;
		} else if (t.is_num() && (kw == "above" || kw == "below" || kw == "anchor_offset_y")) {
			(kw == "above" ? a.above : kw == "below" ? a.below : a.yoff) = t.num();
		}
		return true;
	}
	// Any other word is passed over: a comma behind it goes on with the list.
	handOver = true;
	t.next();
	return true;
}

ErrorCode scan_frame_grammar(cinline::tag& tg, bool withSize)
{
	tg.width = tg.height = 0.0;
	tg.vanchor = cinline::anchor_v();
	tg.vwrap = cinline::wrap_v();
	tag_tokens t(tg.value);
	if (withSize) {
		if (t.next(), !t.is_real())
			return kTagAttributesErr;
		tg.width = t.sc.yydouble;
		if (t.next(), !t.is_comma())
			return kTagAttributesErr;
		if (t.next(), !t.is_real())
			return kTagAttributesErr;
		tg.height = t.sc.yydouble;
		if (t.next(), !t.is_comma())
			return 0;
	}
	// Positional items: record ids or an image path, an optional string id,
	// image position and size.
	t.next(false);
	while (t.is_int() || t.is_str()) {
		if (t.is_int()) {
			for (int i = 0; i < 3; ++i) {
				if (t.next(), !t.is_comma())
					return kTagAttributesErr;
				if (t.next(), !t.is_int())
					return kTagAttributesErr;
			}
		}
		if (t.next(), !t.is_comma())
			break;
		if (t.next(), t.is_str()) {
			if (t.next(), !t.is_comma())
				break;
			t.next();
		}
		if (!t.is_int())
			break;
		if (t.next(), !t.is_comma())
			break;
		if (t.next(), !t.is_real())
			break;
		// The token behind the image size is a separator, whatever it is.
		if (t.next() == cscanner::eof_)
			return 0;
		t.next(false);
	}
	// Keywords separated by commas.
	while (t.tok != cscanner::eof_) {
		if (!t.is_word())
			return 0;
		bool handOver = false;
		if (!read_keyword(t, tg, handOver))
			return 0;
		if (!handOver)
			t.next();
		if (!t.is_comma())
			return 0;
		t.next();
	}
	return 0;
}

}  // namespace

ErrorCode cinline::tag::scan()
{
	if (fScanned && fScannedName == fName && fScannedValue == value)
		return 0;
	fScanned = false;
	ErrorCode result = -1;
	if (fName == "in" || fName == "floating")
		result = scan_frame_grammar(*this, true);
	else if (fName == "graphiccell")
		result = scan_frame_grammar(*this, false);
	if (result == 0) {
		fScanned = true;
		fScannedName = fName;
		fScannedValue = value;
	}
	return result;
}

cinline::cinline(const cstring& str, const cstring* content, ctextmodel* story, int32 pos)
	: cproperty(IID_IINLINE_FRAME)
{
	const size_t colon = str.find(':');
	mytag.fName = colon == std::string::npos ? str : cstring(str, 0, static_cast<UInt32>(colon));
	if (colon != std::string::npos)
		mytag.value = cstring(str, static_cast<UInt32>(colon + 1), static_cast<UInt32>(-1));
	if (content)
		mytag.content = *content;
	read_and_create(story, pos);
}

cinline::~cinline() { clean(); }

ErrorCode cinline::read_and_create(ctextmodel* story, int32 pos)
{
	clean();
	fOwner = story;
	if (mytag.value.empty() || mytag.value == "##undef##")
		return 0;
	mytag.fName = "in";
	mytag.set_scanned(false);
	if (const ErrorCode r = mytag.scan(); r != 0)
		return r;
	const auto make_frame = text::get_hooks().make_frame;
	if (!story || !make_frame)
		return 0;
	return make_frame(story, this, pos);
}

void cinline::clean()
{
	if (fOwnsFrame && fFrame) {
		// An owned frame still on a page leaves the page before it goes.
		if (fFrame->fParent && fFrame->fParent->fInterfaceID == IID_IPAGE)
			static_cast<cpage*>(fFrame->fParent)->rmv_child(fFrame, false);
		delete fFrame;
	}
	fFrame = nullptr;
	fOwnsFrame = true;
	fOwner = nullptr;
}

void cinline::set_frame(chierarchy* item, bool owner)
{
	// Null forgets the frame: callers take it out (a frame leaving its
	// story, an inline taken out of the text) and keep it.
	if (fOwnsFrame && fFrame && item && fFrame != item)
		delete fFrame;
	fFrame = item;
	fOwnsFrame = item && owner;
}

bool16 cinline::is_valid() const { return mytag.value != "##undef##"; }

cstring cinline::write(info_type tp) const
{
	if (tp == kName)
		return mytag.fName;
	if (tp == kContent)
		return mytag.value;
	if (tp == kAll) {
		cstring v = mytag.value;
		v.replace_all("<", "\\<");
		v.replace_all(">", "\\>");
		return "<" + mytag.fName + ":" + v + ">";
	}
	return cstring();
}

cdocobject* cinline::QueryInterface(PMIID id)
{
	if (!fFrame)
		return nullptr;
	if (id == IID_IHIERARCHY)
		return fFrame;
	return fFrame->QueryInterface(id);
}

void cinline::anchor_of(cinline* in, int32& type, double& yoff2, double& above, double& below)
{
	anchor_v a;
	if (in) {
		// The attribute writer hands its own copy of the inline, whose name
		// may be unset.
		tag& t = in->mytag;
		if (t.fName.empty())
			t.fName = "in";
		if (t.value != "##undef##" && t.scan() == 0)
			a = t.vanchor;
	}
	type = a.type;
	yoff2 = a.yoff2;
	above = a.above;
	below = a.below;
}
