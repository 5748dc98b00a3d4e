// mytag: the in-text tag record, its three scanners (placeholder link, frame,
// cross reference), the insertion of an inline frame and the application of
// content, image and frame attributes to the placed frames.

#include "edit/text/mytag.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/cscanner.h"
#include "base/textconv.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "edit/edithooks.h"
#include "edit/frame/framefit.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "edit/textmodel.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/frameimage.h"
#include "items/placeholdertag.h"
#include "items/tagslots.h"
#include "text/cinline.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"
#include "text/intexttokens.h"

namespace {

using toks = intext_tokens;

int32 word_index(const toks& t, std::initializer_list<const char*> words) { return intext_word_index(t, words); }
int32 refpoint(const toks& t) { return intext_refpoint(t); }
int32 flag(const toks& t) { return intext_flag(t); }

// A null result of the conversion becomes an empty string, so callers need no null test.
cstring tagged_to_utf8_noconv(const cstring& s)
{
	const char* u = s_TaggedText2UTF8StrNoConv(s.c_str());
	return cstring(u ? u : "");
}

// What a keyword leaves: the next token to read is the comma (kNext), the
// current token already is the one to check (kHand), or the scan ends.
enum step { kNext, kHand, kEnd };

// A colour: STRING, or INT INT INT; false when neither.
bool read_colour(toks& t, cstring& name, int32& r, int32& g, int32& b)
{
	// Moves to the first token of the colour itself. A name leaves the three numbers as they were,
	// while three numbers clear the name, so a non-empty name tells that the colour was given by
	// name.
	t.next();
	if (t.is_str()) {
		name = t.sc.yytext;
		return true;
	}
	if (!t.is_int())
		return false;
	r = t.i();
	if (!t.next_int())
		return false;
	g = t.i();
	if (!t.next_int())
		return false;
	b = t.i();
	name = cstring();
	return true;
}

}  // namespace

mytag::mytag(const cstring& name, const cstring& val, int32 start, int32 table)
	: fName(name), value(val), startPos(start), endPos(start), tableIndex(table)
{
	// -2 means that no index was given, as distinct from the -1 that named_path stores for a path
	// given by name.
	clip.pathindex = -2;
	clip.alphaIndex = -2;
}

// Picks the grammar by the tag's name; an unknown name gives -1. The value is parsed once: scanned
// is set on success alone, so later calls return 0 at once while a failed scan is tried again.
ErrorCode mytag::scan()
{
	if (scanned)
		return 0;
	ErrorCode r = -1;
	if (fName == "qz")
		r = scan_qz();
	else if (fName == "in" || fName == "floating" || fName == "graphiccell")
		r = scan_in();
	else if (fName == "qzcross")
		r = scan_qzcross();
	if (r == 0)
		scanned = true;
	return r;
}

// A floating tag without an anchor length takes up one character of its own; the others take none.
// The scan has to run first because anchorLen comes from the value, and a failed scan gives 0.
int32 mytag::insert_len()
{
	return fName == "floating" && scan() == 0 && floating.anchorLen <= 0 ? 1 : 0;
}

namespace {

// The keyword lists of the placeholder-link grammar: STRING values.
struct text_key {
	const char* word;
	// Pointers to members let one table serve both the reading of the keywords in scan_qz and the
	// clearing of the flags in reset_common.
	cstring mytag::*field;
	bool mytag::*has;
};
const text_key kTextKeys[] = {
	{ "infos1", &mytag::info1, &mytag::hasInfo1 }, { "infos2", &mytag::info2, &mytag::hasInfo2 },
	{ "functionvariables", &mytag::funcvars, &mytag::has_funcvars }, { "prefix", &mytag::prefix, &mytag::has_prefix },
	{ "postfix", &mytag::postfix, &mytag::has_postfix },
	{ "prefixifempty", &mytag::prefix_empty, &mytag::has_prefix_empty },
	{ "postfixifempty", &mytag::postfix_empty, &mytag::has_postfix_empty }, { "rules", &mytag::rules, &mytag::has_rules },
	{ "valuehashes", &mytag::valuehashes, &mytag::has_valuehashes },
};

const text_key* text_key_of(const cstring& w)
{
	for (const text_key& k : kTextKeys)
		if (w == k.word)
			return &k;
	return nullptr;
}

// "definition" and its ten INT; false for a missing one.
bool read_definition(toks& t, mytag::definitions_v& d)
{
	// The order of this array is the order of the numbers in the tag. active is set after the
	// tenth, so a shorter list leaves it as it was although the fields read so far have changed.
	int32* f[] = { &d.classid, &d.relatedto, &d.load, &d.store, &d.sync, &d.lov, &d.charStyle, &d.colorid,
		&d.syncstate, &d.loadConstraint };
	for (int32* p : f) {
		if (!t.next_int())
			return false;
		*p = t.i();
	}
	d.active = true;
	return true;
}

// The flags are cleared but the texts stay, so a text may be used only when its has-flag is set.
void reset_common(mytag& m)
{
	for (const text_key& k : kTextKeys)
		m.*(k.has) = false;
	m.applyInfos = m.rmvOverrides = m.embedImage = 0;
}

}  // namespace

// Two ids separated by a comma are required; from there on a value that does not come ends the
// scan with 0 and what was read so far is kept. For 12, 345, 7, prefix "Nr. " the placeholder is
// 12, the record ids are 345 and 7, and the word after the third comma starts the keywords.
ErrorCode mytag::scan_qz()
{
	placeHolderID = recordID = recordID2 = recordID3 = 0;
	recordSID = cstring();
	reset_common(*this);
	toks t(value);
	if (!t.next_int())
		return rowcodes::kTagAttributesErr;
	placeHolderID = t.i();
	// The comma operator moves to the next token first and then tests it; the conditions of this
	// form below work the same way.
	if (t.next(), !t.is_comma())
		return rowcodes::kTagAttributesErr;
	if (!t.next_int())
		return rowcodes::kTagAttributesErr;
	recordID = t.i();
	// Optional ids; a word starts the keyword list.
	bool inKeywords = false;
	if (t.next(), !t.is_comma())
		return 0;
	if (t.next(), t.is_int()) {
		recordID2 = t.i();
		if (t.next(), !t.is_comma())
			return 0;
		if (t.next(), t.is_int()) {
			recordID3 = t.i();
			t.next();
			// After the third id a keyword may follow directly, without a comma.
			if (t.is_word())
				inKeywords = true;
			else if (!t.is_comma())
				return 0;
			else if (t.next(), t.is_str()) {
				recordSID = tagged_to_utf8_noconv(t.sc.yytext);
				if (t.next(), !t.is_comma())
					return 0;
				t.next();
				inKeywords = true;
			} else {
				inKeywords = t.is_word();
			}
		} else {
			inKeywords = t.is_word();
		}
	} else {
		inKeywords = t.is_word();
	}
	// Each turn starts on a keyword and ends on the token behind the next comma; a token there
	// that is no word ends the loop.
	while (inKeywords && t.is_word()) {
		const cstring kw = t.sc.yytext;
		if (kw == "definition") {
			if (!read_definition(t, definitions))
				return rowcodes::kTagAttributesErr;
		} else if (const text_key* k = text_key_of(kw)) {
			if (!t.next_str())
				return 0;
			this->*(k->field) = t.sc.yytext;
			this->*(k->has) = true;
		} else if (kw == "apply_infos") {
			if (!t.next_int())
				return 0;
			applyInfos = t.i();
		} else {
			// An unknown keyword is taken to have exactly one value, which is skipped, so that foo
			// 3, prefix "x" still reaches prefix.
			t.next();
		}
		if (t.next(), !t.is_comma())
			return 0;
		t.next();
	}
	return 0;
}

// The values stand in a fixed order without commas. The record is reset first and a value that
// does not come ends the scan with 0, so the fields behind it keep the defaults of hyperlink_v.
ErrorCode mytag::scan_qzcross()
{
	vhyperlink = hyperlink_v();
	reset_common(*this);
	hyperlink_v& h = vhyperlink;
	toks t(value);
	t.next();
	if (!t.is_str() && !t.is_word())
		return 0;
	h.name = t.sc.yytext;
	// The four numbers follow the name in exactly this order.
	int32* ints[] = { &h.classid, &h.id_l1, &h.id_l2, &h.id_l3 };
	for (int32* p : ints) {
		if (!t.next_int())
			return 0;
		*p = t.i();
	}
	t.next();
	if (!t.is_str() && !t.is_word())
		return 0;
	h.id_s1 = t.sc.yytext;
	if (!t.next_int())
		return 0;
	h.len = t.i();
	if (!t.next_int())
		return 0;
	h.borderVisible = t.i() != 0;
	if (!t.next_int())
		return 0;
	h.borderWidth = t.i();
	if (!t.next_word())
		return 0;
	// word_index returns the position in the list, so "Inset" is 2. The order of the words is
	// therefore part of the stored value, and an unknown word keeps the default.
	if (const int32 v = word_index(t, { "Invisible", "Invert", "Inset", "Outline" }); v >= 0)
		h.borderHilite = v;
	if (!t.next_word())
		return 0;
	if (const int32 v = word_index(t, { "Solid", "Dashed" }); v >= 0)
		h.borderStyle = v;
	double* cols[] = { &h.borderCol1, &h.borderCol2, &h.borderCol3, &h.borderCol4 };
	for (double* p : cols) {
		if (!t.next_real())
			return 0;
		*p = t.sc.yydouble;
	}
	if (!t.next_int())
		return 0;
	h.delBefore = t.i();
	return 0;
}

// Brings the fields of the frame grammar back to their defaults before scan_in reads. The content
// is left alone on purpose: read_and_create fills it before it scans.
void mytag::reset_frame_grammar()
{
	// apply_in tests these ids for being at least 0, so -1 stands for "not in the tag" and an id
	// of 0 is a given one.
	recordID = placeHolderID = -1;
	recordID2 = recordID3 = 0;
	recordSID = cstring();
	width = height = 0;
	path = cstring();
	// The defaults alone do not show whether the tag gave them, so the has-flags below are what
	// apply_placeholder passes on to the loader.
	image_pos = 5;
	image_size = 0;
	has_image_pos = has_image_size = false;
	reset_common(*this);
	fit_frame = fit_frame_hw = false;
	object_style = cstring();
	clear_tag = false;
	columns.active = false;
	shape.type = 0;
	shape.sides = 4;
	opacity.active = false;
	color.active = false;
	color.name = cstring();
	stroke = stroke_v();
	shadow.active = false;
	shadow.name = cstring();
	vignette.active = false;
	floating = floating_v();
	master = master_v();
	vjust = vjust_v();
	vwrap = wrap_v();
	vanchor = anchor_v();
	vfitting = fitting_v();
	vimage = image_v();
}

namespace {

// The value readers of the frame grammar; each starts on the keyword. The
// strict ones end the scan on a missing value, the lenient ones leave the
// field as it is and go on.
template <class T>
step int_or_end(toks& t, T& f)
{
	// The assignment and the result are joined by a comma operator: the field is set and kNext
	// returned, or the field is untouched and the scan ends.
	return t.next_int() ? (f = t.i(), kNext) : kEnd;
}
template <class T>
step num_or_end(toks& t, T& f)
{
	return t.next_num() ? (f = t.num(), kNext) : kEnd;
}
step str_or_end(toks& t, cstring& f) { return t.next_str() ? (f = t.sc.yytext, kNext) : kEnd; }
step word_or_end(toks& t, cstring& f) { return t.next_word() ? (f = t.sc.yytext, kNext) : kEnd; }
template <class T>
step int_lenient(toks& t, T& f)
{
	if (t.next_int())
		f = t.i();
	return kNext;
}
template <class T>
step num_lenient(toks& t, T& f)
{
	if (t.next_num())
		f = t.num();
	return kNext;
}
// The token behind the keyword is consumed in either case; a negative result of flag means it was
// no flag, and the field keeps its value.
step flag_lenient(toks& t, bool& f)
{
	t.next();
	if (const int32 v = flag(t); v >= 0)
		f = v != 0;
	return kNext;
}
step refpoint_lenient(toks& t, int32& f)
{
	t.next();
	if (const int32 v = refpoint(t); v >= 0)
		f = v;
	return kNext;
}
// A text attribute: STRING, and its flag set.
step text_or_end(toks& t, cstring& f, bool& has)
{
	if (!t.next_str())
		return kEnd;
	f = t.sc.yytext;
	has = true;
	return kNext;
}
// The result of text_or_end is dropped: for a value of the wrong kind the field and its flag stay
// as they are, the wrong token has been consumed, and the scan goes on with the comma.
step text_lenient(toks& t, cstring& f, bool& has) { return text_or_end(t, f, has), kNext; }

step read_columns(toks& t, mytag& m)
{
	if (!t.next_int())
		return kEnd;
	m.columns.cols = t.i();
	if (!t.next_real())
		return kEnd;
	m.columns.gutter = t.sc.yydouble;
	// Set after both values were read, so a list that breaks off does not switch the columns on.
	// The colour, opacity, shadow, vignette and fitting readers keep the same order.
	m.columns.active = true;
	return kNext;
}

// The shape types are 0 for none, 1 for an oval, 2 for a polygon, 3 for a star and 4 for a spline.
// The type is set last, so sides alone do not make a shape.
step read_polygon(toks& t, mytag& m)
{
	if (!t.next_int())
		return kEnd;
	m.shape.sides = t.i();
	m.shape.type = 2;
	return kNext;
}

step read_star(toks& t, mytag& m)
{
	if (!t.next_int())
		return kEnd;
	m.shape.sides = t.i();
	if (!t.next_int())
		return kEnd;
	m.shape.star_inset = t.i();
	m.shape.type = 3;
	return kNext;
}

// Points up to the first token that is no number: X Y, or a curve marker
// and its six coordinates.
step read_spline(toks& t, mytag& m)
{
	for (;;) {
		// The list has no count; it ends at the first token that is no number. That token has
		// already been read, which is why the result is kHand. 10 20 30 40 followed by a comma
		// gives the points (10, 20) and (30, 40), with the comma as the current token.
		if (!t.next_real()) {
			m.shape.type = 4;
			return kHand;
		}
		const float v = static_cast<float>(t.sc.yydouble);
		mytag::path_point pt;
		// Both sides are compared as float, because the value read was narrowed to float as well.
		// At this size floats lie 0.0625 apart, so the markers become -1000000.125 and
		// -1000000.1875 and can still be told apart.
		if (v == static_cast<float>(-1000000.1) || v == static_cast<float>(-1000000.2)) {
			pt.kind = v == static_cast<float>(-1000000.1) ? 1 : 2;
			// The order of the coordinates in the tag: lx and ly come before the point itself, rx
			// and ry after it. If one of them is no number, the point is dropped and the scan ends
			// before the shape type is set.
			float* c[] = { &pt.lx, &pt.ly, &pt.x, &pt.y, &pt.rx, &pt.ry };
			for (float* p : c) {
				if (!t.next_real())
					return kEnd;
				*p = static_cast<float>(t.sc.yydouble);
			}
		} else {
			pt.x = v;
			if (!t.next_real())
				return kEnd;
			pt.y = static_cast<float>(t.sc.yydouble);
		}
		m.shape.points.push_back(pt);
	}
}

step read_color(toks& t, mytag& m)
{
	if (!read_colour(t, m.color.name, m.color.red, m.color.green, m.color.blue))
		return kEnd;
	m.color.active = true;
	return kNext;
}

step read_opacity(toks& t, mytag& m)
{
	if (!t.next_real())
		return kEnd;
	m.opacity.val = t.sc.yydouble;
	if (!t.next_int())
		return kEnd;
	m.opacity.mode = t.i();
	m.opacity.active = true;
	return kNext;
}

step read_stroke(toks& t, mytag& m)
{
	auto& s = m.stroke;
	// The width belongs to the keyword: a colour without it ends the scan and does not activate
	// the stroke.
	if (!read_colour(t, s.name, s.red, s.green, s.blue) || !t.next_real())
		return kEnd;
	s.width = t.sc.yydouble;
	s.active = true;
	return kNext;
}

step read_stroke_type(toks& t, mytag& m)
{
	auto& s = m.stroke;
	if (!t.next_int())
		return kEnd;
	s.type = t.i();
	if (!t.next_int())
		return kEnd;
	s.align = t.i();
	if (!t.next_real())
		return kEnd;
	s.miter = t.sc.yydouble;
	// The type alone activates the stroke, so stroke_type works without a preceding stroke
	// keyword; stroke_tint does the same.
	s.active = true;
	return kNext;
}

// The gap colour: STRING REAL (name and tint), or INT INT INT.
step read_stroke_gap(toks& t, mytag& m)
{
	// The gap has its own switch, hasGapColor, and leaves the stroke's active flag alone. A name
	// is followed by its tint; numbers clear the name, so the two forms stay distinguishable.
	auto& s = m.stroke;
	t.next();
	if (t.is_str()) {
		s.gapname = t.sc.yytext;
		if (!t.next_real())
			return kEnd;
		s.gaptint = t.sc.yydouble;
	} else {
		if (!t.is_int())
			return kEnd;
		s.gapred = t.i();
		if (!t.next_int())
			return kEnd;
		s.gapgreen = t.i();
		if (!t.next_int())
			return kEnd;
		s.gapblue = t.i();
		s.gapname = cstring();
	}
	s.hasGapColor = true;
	return kNext;
}

step read_stroke_tint(toks& t, mytag& m)
{
	if (!t.next_real())
		return kEnd;
	m.stroke.tint = t.sc.yydouble;
	m.stroke.active = true;
	return kNext;
}

step read_shadow(toks& t, mytag& m)
{
	auto& s = m.shadow;
	if (!read_colour(t, s.name, s.red, s.green, s.blue) || !t.next_real())
		return kEnd;
	s.opac = t.sc.yydouble;
	if (!t.next_int())
		return kEnd;
	s.mode = t.i();
	// The three distances come in this order behind the blend values.
	double* f[] = { &s.dx, &s.dy, &s.blur };
	for (double* p : f) {
		if (!t.next_real())
			return kEnd;
		*p = t.sc.yydouble;
	}
	s.active = true;
	return kNext;
}

step read_vignette(toks& t, mytag& m)
{
	auto& v = m.vignette;
	if (!t.next_int())
		return kEnd;
	v.corner = t.i();
	if (!t.next_real())
		return kEnd;
	v.width = t.sc.yydouble;
	if (!t.next_int())
		return kEnd;
	v.mode = t.i();
	if (!t.next_real())
		return kEnd;
	v.out_opacity = t.sc.yydouble;
	if (!t.next_real())
		return kEnd;
	v.in_opacity = t.sc.yydouble;
	v.active = true;
	return kNext;
}

step read_vjust(toks& t, mytag& m)
{
	if (!t.next_word())
		return kEnd;
	const int32 v = word_index(t, { "top", "center", "bottom" });
	// A word outside the list is stored as 3 and still activates the justification.
	m.vjust.value = v >= 0 ? v : 3;
	m.vjust.active = true;
	return kNext;
}

// "side" and "base": INT, or one of the words; another word keeps the value.
step read_placement(toks& t, int32& f, std::initializer_list<const char*> words)
{
	// A number is taken as it is, without a range test. A word gives its position in the caller's
	// list, so "inner" for side is stored as 2.
	t.next();
	if (t.is_int())
		f = t.i();
	else if (!t.is_word())
		return kEnd;
	else if (const int32 v = word_index(t, words); v >= 0)
		f = v;
	return kNext;
}

step read_yoffset(toks& t, mytag& m)
{
	if (!t.next_num())
		return kEnd;
	// One value sets three offsets. anchor_offset_y writes vanchor.yoff too, so of these two
	// keywords the later one decides that field, while yoff2 keeps the value from here.
	m.floating.yoffset = m.vanchor.yoff = m.vanchor.yoff2 = t.num();
	return kNext;
}

step read_page_item_id(toks& t, mytag& m)
{
	if (!t.next_int())
		return kEnd;
	// A short form of three keywords: pageitemID 7 equals ID 7 with table pageitems and attribute
	// data. A table or attribute keyword further on overwrites these values.
	m.master.ID = t.i();
	m.master.table = "pageitems";
	m.master.attribute = "data";
	return kNext;
}

// A path or channel by name: its index is then unknown (-1).
step named_path(toks& t, cstring& name, int32& index)
{
	if (!t.next_str())
		return kEnd;
	name = t.sc.yytext;
	index = -1;
	return kNext;
}

step read_clip_path(toks& t, mytag& m) { return named_path(t, m.clip.pathname, m.clip.pathindex); }
step read_alpha_channel(toks& t, mytag& m) { return named_path(t, m.clip.alphaPath, m.clip.alphaIndex); }

// "ignore" or a mode, then up to four distances.
step read_wrap(toks& t, mytag& m)
{
	// The wrap is active as soon as the keyword appears, even if neither "ignore" nor a mode
	// follows.
	m.vwrap.active = true;
	t.next();
	if (t.is_word("ignore")) {
		m.vwrap.ignore = 0;
	} else if (t.is_int()) {
		m.vwrap.ignore = 1;
		m.vwrap.mode = t.i();
	}
	double* f[] = { &m.vwrap.l, &m.vwrap.t, &m.vwrap.r, &m.vwrap.b };
	for (double* p : f) {
		// Fewer than four distances are allowed. The token that is no number has already been
		// read, so it is handed back as the one to check: wrap 2 5 5 followed by a comma sets l
		// and t and leaves the comma current. After four distances the comma is still to be read.
		if (!t.next_real())
			return kHand;
		*p = t.sc.yydouble;
	}
	return kNext;
}

step read_anchor_type(toks& t, mytag& m)
{
	t.next();
	if (const int32 v = word_index(t, { "inline", "anchored", "above_line" }); v >= 0)
		m.vanchor.type = v;
	return kNext;
}

step read_anchor_align(toks& t, mytag& m)
{
	t.next();
	// Fills two fields from one token: the horizontal alignment and spine2.
	intext_align(t, m.vanchor.halign, m.vanchor.spine2);
	return kNext;
}

// INT or one of the words; anything else keeps the value.
step read_relative(toks& t, int32& f, std::initializer_list<const char*> words)
{
	t.next();
	// A negative number is treated like an unknown word, so it does not reach the field.
	const int32 v = t.is_int() ? t.i() : word_index(t, words);
	if (v >= 0)
		f = v;
	return kNext;
}

step read_zorder(toks& t, mytag& m)
{
	t.next();
	if (const int32 v = word_index(t, { "behind", "before" }); v >= 0)
		m.vanchor.zorder = v;
	return kNext;
}

// Eight values are needed, in this order, before the fitting becomes active.
step read_fitting(toks& t, mytag& m)
{
	auto& f = m.vfitting;
	if (!t.next_int())
		return kEnd;
	f.refpoint = t.i();
	if (!t.next_int())
		return kEnd;
	f.fitting = t.i();
	double* c[] = { &f.cl, &f.ct, &f.cr, &f.cb };
	for (double* p : c) {
		if (!t.next_num())
			return kEnd;
		*p = t.num();
	}
	if (!t.next_int())
		return kEnd;
	f.do_auto = t.i();
	if (!t.next_int())
		return kEnd;
	f.do_apply = t.i();
	f.active = true;
	return kNext;
}

step read_content(toks& t, mytag& m)
{
	if (!t.next_str())
		return kEnd;
	m.content = t.sc.yytext;
	// Angle brackets are written with a backslash in the tag; they are restored here, because
	// apply_in inserts the content as tagged text.
	m.content.replace_all("\\<", "<");
	m.content.replace_all("\\>", ">");
	return kNext;
}

// INT, a reference point (its number + 1), or a fitting method word.
step read_final_align(toks& t, mytag& m)
{
	auto& img = m.vimage;
	t.next();
	if (t.is_int()) {
		img.i_final_align = t.i();
	} else if (const int32 rp = refpoint(t); rp >= 0) {
		// The stored value runs from 1 to 9 and apply_in subtracts 1 again: reference position 4
		// is kept as 5 and used as 4.
		img.i_final_align = rp + 1;
	} else {
		// A word that is no reference point sets the alignment to 1, whether or not it names a
		// method; the method changes only for a word of the list.
		if (const int32 mth = word_index(t, { "fillframe", "fitcontent", "fitin", "fitframe", "center_ID" }); mth >= 0)
			img.i_final_align_method = mth;
		img.i_final_align = 1;
	}
	img.i_final_align_active = true;
	return kNext;
}

// The keywords of the frame grammar and their readers.
struct frame_key {
	const char* word;
	// A reader is called with the keyword as the current token and returns where the scan stands
	// afterwards. The lambdas of the table capture nothing, so they convert to this plain function
	// pointer.
	step (*read)(toks& t, mytag& m);
};
// Words are compared whole, so "anchor" does not catch "anchor_len" and the order of the rows does
// not matter. Choosing a strict or a lenient reader decides whether a bad value ends the scan or
// just leaves its field alone.
const frame_key kFrameKeys[] = {
	{ "fitframe", [](toks&, mytag& m) { return m.fit_frame = true, kNext; } },
	{ "fitframe_hw", [](toks&, mytag& m) { return m.fit_frame_hw = true, kNext; } },
	{ "cleartag", [](toks&, mytag& m) { return m.clear_tag = true, kNext; } },
	{ "oval", [](toks&, mytag& m) { return m.shape.type = 1, kNext; } },
	{ "cliptoframe", [](toks&, mytag& m) { return m.clip.cliptoFrame = 1, kNext; } },
	{ "objectstyle", [](toks& t, mytag& m) { return str_or_end(t, m.object_style); } },
	{ "columns", read_columns },
	{ "polygon", read_polygon },
	{ "star", read_star },
	{ "spline", read_spline },
	{ "color", read_color },
	{ "opacity", read_opacity },
	{ "stroke", read_stroke },
	{ "stroke_type", read_stroke_type },
	{ "stroke_gap", read_stroke_gap },
	{ "stroke_tint", read_stroke_tint },
	{ "shadow", read_shadow },
	{ "vignette", read_vignette },
	{ "vjust", read_vjust },
	{ "definition", [](toks& t, mytag& m) { return read_definition(t, m.definitions) ? kNext : kEnd; } },
	{ "anchor", [](toks& t, mytag& m) { return str_or_end(t, m.floating.anchor); } },
	{ "anchor_len", [](toks& t, mytag& m) { return int_or_end(t, m.floating.anchorLen); } },
	{ "side",
		[](toks& t, mytag& m) {
			return read_placement(t, m.floating.lefthanded,
				{ "right", "above", "inner", "inner_margin", "outer", "outer_margin" });
		} },
	{ "base",
		[](toks& t, mytag& m) {
			// The position of a word is the stored number: "middle_centered" is 4. New words
			// belong at the end, as one in the middle would shift the values behind it.
			return read_placement(t, m.floating.basement,
				{ "top_above", "top_centered", "top_below", "middle_above", "middle_centered", "middle_below",
					"bottom_above", "bottom_centered", "bottom_below" });
		} },
	{ "xoffset", [](toks& t, mytag& m) { return num_or_end(t, m.floating.xoffset); } },
	{ "yoffset", read_yoffset },
	{ "table", [](toks& t, mytag& m) { return word_or_end(t, m.master.table); } },
	{ "attribute", [](toks& t, mytag& m) { return word_or_end(t, m.master.attribute); } },
	{ "ID", [](toks& t, mytag& m) { return int_or_end(t, m.master.ID); } },
	{ "pageitemID", read_page_item_id },
	{ "classID", [](toks& t, mytag& m) { return int_or_end(t, m.master.classID); } },
	{ "clippath", read_clip_path },
	{ "alphachannel", read_alpha_channel },
	{ "clipindex", [](toks& t, mytag& m) { return int_or_end(t, m.clip.pathindex); } },
	{ "clipflags", [](toks& t, mytag& m) { return int_or_end(t, m.clip.flags); } },
	{ "alphaindex", [](toks& t, mytag& m) { return int_or_end(t, m.clip.alphaIndex); } },
	{ "cliptolerance", [](toks& t, mytag& m) { return num_or_end(t, m.clip.tolerance); } },
	{ "clipminpath", [](toks& t, mytag& m) { return num_or_end(t, m.clip.minPathSize); } },
	{ "clipinset", [](toks& t, mytag& m) { return num_or_end(t, m.clip.inset); } },
	{ "wrap", read_wrap },
	{ "infos1", [](toks& t, mytag& m) { return text_lenient(t, m.info1, m.hasInfo1); } },
	{ "infos2", [](toks& t, mytag& m) { return text_lenient(t, m.info2, m.hasInfo2); } },
	{ "functionvariables", [](toks& t, mytag& m) { return text_lenient(t, m.funcvars, m.has_funcvars); } },
	{ "prefix", [](toks& t, mytag& m) { return text_or_end(t, m.prefix, m.has_prefix); } },
	{ "postfix", [](toks& t, mytag& m) { return text_or_end(t, m.postfix, m.has_postfix); } },
	{ "prefixifempty", [](toks& t, mytag& m) { return text_or_end(t, m.prefix_empty, m.has_prefix_empty); } },
	{ "postfixifempty", [](toks& t, mytag& m) { return text_or_end(t, m.postfix_empty, m.has_postfix_empty); } },
	{ "rules", [](toks& t, mytag& m) { return text_or_end(t, m.rules, m.has_rules); } },
	{ "valuehashes", [](toks& t, mytag& m) { return text_or_end(t, m.valuehashes, m.has_valuehashes); } },
	{ "apply_infos", [](toks& t, mytag& m) { return int_lenient(t, m.applyInfos); } },
	{ "rmv_style_overrides", [](toks& t, mytag& m) { return int_lenient(t, m.rmvOverrides); } },
	{ "embed_image", [](toks& t, mytag& m) { return int_lenient(t, m.embedImage); } },
	{ "type", read_anchor_type },
	{ "align", read_anchor_align },
	{ "spine", [](toks& t, mytag& m) { return flag_lenient(t, m.vanchor.spine); } },
	{ "keep", [](toks& t, mytag& m) { return flag_lenient(t, m.vanchor.keepWithin); } },
	{ "lock", [](toks& t, mytag& m) { return flag_lenient(t, m.vanchor.locked); } },
	{ "above", [](toks& t, mytag& m) { return num_lenient(t, m.vanchor.above); } },
	{ "below", [](toks& t, mytag& m) { return num_lenient(t, m.vanchor.below); } },
	{ "anchor_offset_y", [](toks& t, mytag& m) { return num_lenient(t, m.vanchor.yoff); } },
	{ "anchor_offset_x", [](toks& t, mytag& m) { return num_or_end(t, m.vanchor.xoff); } },
	{ "object_reference", [](toks& t, mytag& m) { return refpoint_lenient(t, m.vanchor.refpoint_obj); } },
	{ "anchor_reference", [](toks& t, mytag& m) { return refpoint_lenient(t, m.vanchor.refpoint_pt); } },
	{ "anchor_relative_x",
		[](toks& t, mytag& m) {
			return read_relative(t, m.vanchor.xrel, { "column", "frame", "margin", "page", "anchor" });
		} },
	{ "anchor_relative_y",
		[](toks& t, mytag& m) {
			// Here "baseline" is 4, while 4 means "anchor" for the x direction: the two lists
			// agree in their first four words only.
			return read_relative(t, m.vanchor.yrel,
				{ "column", "frame", "margin", "page", "baseline", "X_height", "cap_height", "ascent", "leading",
					"em_box_top", "em_box_middle", "em_box_bottom" });
		} },
	{ "zorder", read_zorder },
	{ "fitting", read_fitting },
	{ "content", read_content },
	{ "i_final_align", read_final_align },
};

// The image steps: "i_<step>_prio", "i_<step>_refpoint" and the values of
// each step ("_x"/"_y" for pos, "_width"/"_height" for size and scale, the
// bare name for rotate and skew, "_refx"/"_refy" but for pos).
struct image_key {
	const char* word;
	mytag::image_step mytag::image_v::*which;
	enum { kPrio, kRefpoint, kValue } kind;
	double mytag::image_step::*value;  // kValue: the field and its active bit
	// Bits 1 and 2 mark the values a and b, bits 4 and 8 the reference coordinates. apply_in tests
	// the mask 3 to see whether a step has a value, step_refpoint the mask 12 to see whether it
	// has a point.
	int32 bit;
};
using iv = mytag::image_v;
using is = mytag::image_step;
const image_key kImageKeys[] = {
	{ "i_pos_prio", &iv::pos, image_key::kPrio, nullptr, 0 },
	{ "i_pos_refpoint", &iv::pos, image_key::kRefpoint, nullptr, 0 },
	{ "i_pos_x", &iv::pos, image_key::kValue, &is::a, 1 },
	{ "i_pos_y", &iv::pos, image_key::kValue, &is::b, 2 },
	{ "i_size_prio", &iv::size, image_key::kPrio, nullptr, 0 },
	{ "i_size_refpoint", &iv::size, image_key::kRefpoint, nullptr, 0 },
	{ "i_size_width", &iv::size, image_key::kValue, &is::a, 1 },
	{ "i_size_height", &iv::size, image_key::kValue, &is::b, 2 },
	{ "i_size_refx", &iv::size, image_key::kValue, &is::refx, 4 },
	{ "i_size_refy", &iv::size, image_key::kValue, &is::refy, 8 },
	{ "i_scale_prio", &iv::scale, image_key::kPrio, nullptr, 0 },
	{ "i_scale_refpoint", &iv::scale, image_key::kRefpoint, nullptr, 0 },
	{ "i_scale_width", &iv::scale, image_key::kValue, &is::a, 1 },
	{ "i_scale_height", &iv::scale, image_key::kValue, &is::b, 2 },
	{ "i_scale_refx", &iv::scale, image_key::kValue, &is::refx, 4 },
	{ "i_scale_refy", &iv::scale, image_key::kValue, &is::refy, 8 },
	{ "i_rotate_prio", &iv::rotate, image_key::kPrio, nullptr, 0 },
	{ "i_rotate_refpoint", &iv::rotate, image_key::kRefpoint, nullptr, 0 },
	{ "i_rotate", &iv::rotate, image_key::kValue, &is::a, 1 },
	{ "i_rotate_refx", &iv::rotate, image_key::kValue, &is::refx, 4 },
	{ "i_rotate_refy", &iv::rotate, image_key::kValue, &is::refy, 8 },
	{ "i_skew_prio", &iv::skew, image_key::kPrio, nullptr, 0 },
	{ "i_skew_refpoint", &iv::skew, image_key::kRefpoint, nullptr, 0 },
	{ "i_skew", &iv::skew, image_key::kValue, &is::a, 1 },
	{ "i_skew_refx", &iv::skew, image_key::kValue, &is::refx, 4 },
	{ "i_skew_refy", &iv::skew, image_key::kValue, &is::refy, 8 },
};

// One reader serves the whole table: which selects the step, kind the sort of value, and value and
// bit the field with its mark. It is lenient, so a bad value does not end the scan.
step read_image_key(toks& t, mytag& m, const image_key& k)
{
	mytag::image_step& s = m.vimage.*(k.which);
	switch (k.kind) {
	case image_key::kPrio:
		// A priority does not activate its step; that takes one of the values.
		if (t.next_num())
			s.prio = t.whole_num();
		break;
	case image_key::kRefpoint: {
		t.next();
		const int32 v = refpoint(t);
		// Unlike refpoint_lenient, an unknown reference point is stored as 0 here and does not
		// keep the earlier one.
		s.refpoint = v >= 0 ? v : 0;
		break;
	}
	case image_key::kValue:
		if (t.next_num()) {
			s.*(k.value) = t.num();
			s.active |= k.bit;
		}
		break;
	}
	return kNext;
}

// One keyword of the frame grammar with its values; any other word is
// passed over.
step frame_keyword(toks& t, mytag& m)
{
	const cstring kw = t.sc.yytext;
	for (const frame_key& k : kFrameKeys)
		if (kw == k.word)
			return k.read(t, m);
	for (const image_key& k : kImageKeys)
		if (kw == k.word)
			return read_image_key(t, m, k);
	// Just the word itself is passed over, and the token behind it has to be a comma. An unknown
	// word with a value thus ends the scan, whereas scan_qz skips one value.
	t.next();
	return kHand;
}

}  // namespace

ErrorCode mytag::scan_in()
{
	reset_frame_grammar();
	toks t(value);
	// A graphiccell value has no size in front and starts with the positional items. For the other
	// names width, comma and height are required, and a value that ends after the height is
	// complete.
	if (fName != "graphiccell") {
		if (!t.next_real())
			return rowcodes::kTagAttributesErr;
		width = t.sc.yydouble;
		if (t.next(), !t.is_comma())
			return rowcodes::kTagAttributesErr;
		if (!t.next_real())
			return rowcodes::kTagAttributesErr;
		height = t.sc.yydouble;
		if (t.next(), !t.is_comma())
			return 0;
	}
	// Positional items: the first one is read with escapes off (a path keeps
	// its backslashes).
	t.next(false);
	// The items may be an id group or a path, then a record string, then image position and size.
	// 100.0, 50.0, 12, 345, 0, 0, 5, 1.5, fitframe gives placeholder 12, record 345, position 5
	// and size 1.5; fitframe then ends this loop as a word and becomes the first keyword.
	while (t.is_int() || t.is_str()) {
		if (t.is_int()) {
			placeHolderID = t.i();
			// The placeholder id brings three record ids with it; a group that breaks off is an
			// error, not an early end.
			int32* ids[] = { &recordID, &recordID2, &recordID3 };
			for (int32* p : ids) {
				if (t.next(), !t.is_comma())
					return rowcodes::kTagAttributesErr;
				if (!t.next_int())
					return rowcodes::kTagAttributesErr;
				*p = t.i();
			}
		} else {
			path = t.sc.yytext;
		}
		if (t.next(), !t.is_comma())
			break;
		t.next();
		// A string behind the comma is the record string, also when the item before it was a path.
		if (t.is_str()) {
			recordSID = tagged_to_utf8_noconv(t.sc.yytext);
			if (t.next(), !t.is_comma())
				break;
			t.next();
		}
		// Leaving the loop does not end the scan: the current token goes to the keyword loop,
		// which takes it if it is a word and returns 0 otherwise.
		if (!t.is_int())
			break;
		image_pos = t.i();
		has_image_pos = true;
		if (t.next(), !t.is_comma())
			break;
		if (!t.next_real())
			break;
		image_size = t.sc.yydouble;
		has_image_size = true;
		// The token behind the image size is taken as a separator.
		if (t.next() == cscanner::eof_)
			return 0;
		// Escapes are off again, as the next item may be another path.
		t.next(false);
	}
	// Keywords separated by commas.
	while (!t.eof()) {
		if (!t.is_word())
			return 0;
		// Starts on the keyword. After kNext the token behind the values is still to be read;
		// after kHand the reader has already moved to it. Either way it has to be a comma for the
		// scan to go on.
		const step s = frame_keyword(t, *this);
		if (s == kEnd)
			return 0;
		if (s == kNext)
			t.next();
		if (t.eof())
			return 0;
		if (!t.is_comma())
			return 0;
		t.next();
	}
	return 0;
}

// Creates the frames of an "in" tag and notes them in placed_items, where apply finds them. It
// does not scan by itself: width, height and the template data must have been read before. The
// names qz, floating and qzcross give -1; the remaining ones have nothing to insert and give 0.
ErrorCode mytag::insert(ctextmodel* story, int32 pos, int)
{
	if (fName != "in")
		return fName == "qz" || fName == "floating" || fName == "qzcross" ? -1 : 0;
	if (!story || !story->fDB)
		return -1;
	if (use_master())
		return insert_template(story, startPos + pos);
	// The frame gets a fresh UID of the story's database and the story as parent. Later steps
	// reach it through the reference in placed_items, not through this pointer.
	auto* frame = new chierarchy(UIDRef(story->fDB, story->fDB->get_next_uid()), story, PMRect_(0, 0, width, height));
	UIDList li(story->fDB);
	li.Append(frame->fUIDRef.fUID);
	placed_items = li;
	return 0;
}

// Has the page template placed by a hook, on the page of the text frame that shows the position,
// and then moves the placed frames into the story. Without a current data pool, a text frame or
// the hook the result is -1.
ErrorCode mytag::insert_template(ctextmodel* story, int32 textPos)
{
	datapool pool = datapool::current();
	if (!pool.defined())
		return -1;
	const UIDRef textFrame = textmodel::text_query_frame(story, textPos);
	if (!textFrame || !frame_of(textFrame))
		return -1;
	const UIDRef pageRef(textFrame.GetDataBase(), ILayoutUtils().GetOwnerPageUID(textFrame));
	UIDList* inserted = nullptr;
	const auto place = edit::get_hooks().template_placer;
	if (!place)
		return -1;
	const ErrorCode r = place(inserted, pool, master.attribute, master.table, master.ID,
		idtype(recordID, recordID2, recordID3, recordSID), PMPoint(0, 0), page::get2(textFrame), cstring(), pageRef,
		true, true, false, 0, 2, 0, UIDRef(), false);
	// The list belongs to this function from here on, so it is freed on the error return as well.
	const std::unique_ptr<UIDList> placed(inserted);
	if (r != 0 || !placed || placed->Length() == 0)
		return r;
	// Last first, as each frame becomes part of the story; a frame that
	// cannot move stops the moving (the frames moved stay in the story, the
	// others on the page) and the tag names none of them.
	for (int32 i = placed->Length() - 1; i >= 0; --i) {
		chierarchy* frame = frame_of(placed->GetRef(i));
		if (!frame)
			return 0;
		// The frame leaves its present parent before the story takes that place.
		frame->rmv_from_parent(true);
		frame->fParent = story;
	}
	placed_items = *placed;
	return 0;
}

namespace {

// The new width and height of an image step from the current w and h: both
// given set both, one alone keeps the proportions.
void proportional(const mytag::image_step& s, double& w, double& h)
{
	// A step with one side given scales the other by the same factor: 200 by 100 with a = 100
	// becomes 100 by 50. The factor needs the old value, so the other side is computed first; an
	// old value of 0 leaves the other side unchanged. The last branch relies on bit 2, since
	// callers come here only with one of the bits 1 and 2 set.
	if ((s.active & 3) == 3) {
		w = s.a;
		h = s.b;
	} else if (s.active & 1) {
		if (w != 0)
			h *= s.a / w;
		w = s.a;
	} else {
		if (h != 0)
			w *= s.b / h;
		h = s.b;
	}
}

// The reference of an image step: its point when one was given, else its
// reference position (0 outside 0 to 8).
frame::refpoint_data step_refpoint(const mytag::image_step& s)
{
	// One of the two coordinates is enough to choose the point over the reference position; the
	// other one then keeps its initial value.
	if (s.active & 12)
		return frame::refpoint_data(static_cast<float>(s.refx), static_cast<float>(s.refy));
	return frame::refpoint_data(s.refpoint >= 0 && s.refpoint <= 8 ? s.refpoint : 0);
}

}  // namespace

// Scans if that has not happened yet and then works on placed_items. The link names qz and qzcross
// have no frames to change and end with 0 after their scan.
ErrorCode mytag::apply(bool autoLoadTaggedText, const PMRect_&)
{
	if (const ErrorCode r = scan(); r != 0)
		return r;
	if (fName == "in" || fName == "graphiccell")
		return apply_in(autoLoadTaggedText);
	if (fName == "floating") {
		// Both are overwritten after the scan, so column and shape keywords in a floating tag do
		// not reach the frame.
		columns.active = false;
		shape.type = 1073741824;
		return apply_in(autoLoadTaggedText);
	}
	return 0;
}

namespace {

// A tag text as the placeholder tag keeps it: UTF-8, apostrophes doubled
// where the tag writes it between apostrophes. The story's text is UTF-8
// already: only its character escapes are decoded.
cstring tag_text(const cstring& tagged, bool doubleQuotes)
{
	// Decoding comes before doubling, so an apostrophe written as an escape is doubled as well:
	// it's becomes it''s.
	cstring out = tagged_to_utf8_noconv(tagged);
	if (doubleQuotes)
		out.replace_all("'", "''");
	return out;
}

}  // namespace

// Fills the frame's placeholder tag from this tag and then lets the load hook fetch the contents.
// The order matters: the ids and texts have to be on the tag before the frame is loaded.
ErrorCode mytag::apply_placeholder(UIDRef& ref)
{
	chierarchy* frame = frame_of(ref);
	DataLinkDataTagTextAttr* tag = frame ? frame->fTag.get() : nullptr;
	if (!tag)
		return 808;
	const idtype id(recordID, recordID2, recordID3, recordSID);
	// With a definition in the tag the link is written from its ten numbers; otherwise the
	// define_tag hook sets it up from the placeholder id, and its error ends the work.
	if (definitions.active) {
		tag->SetID(id);
		tag->SetPlaceholderID(placeHolderID);
		tag->SetClassID(definitions.classid);
		tag->SetRelatedToID(definitions.relatedto);
		tag->SetSelectID(definitions.load);
		tag->SetStoreID(definitions.store);
		tag->SetSyncID(definitions.sync);
		tag->SetLovID(definitions.lov);
		tag->SetFormat(definitions.charStyle);
		tag->SetColorID(definitions.colorid);
		tag->SetSyncStateInvisible(definitions.syncstate);
		tag->SetLoadConstraint(definitions.loadConstraint);
	} else if (const auto define = edit::get_hooks().frames.define_tag) {
		if (const ErrorCode r = define(tag, placeHolderID, id))
			return r;
	}
	// The texts are written after the definition, so a text given in the tag replaces one that
	// define_tag may have set. Those without their flag leave the placeholder alone.
	if (hasInfo1)
		tag->SetInfos1(tag_text(info1, true));
	if (hasInfo2)
		tag->SetInfos2(tag_text(info2, true));
	if (has_prefix)
		tag->SetPrefix(tag_text(prefix, true));
	if (has_postfix)
		tag->SetPostfix(tag_text(postfix, true));
	if (has_prefix_empty)
		tag->SetPrefixIfEmpty(tag_text(prefix_empty, true));
	if (has_postfix_empty)
		tag->SetPostfixIfEmpty(tag_text(postfix_empty, true));
	if (has_funcvars)
		tag->SetFunctionVariables(tag_text(funcvars, false));
	if (has_rules)
		tag->SetLayoutRules(tag_text(rules, false));
	if (has_valuehashes)
		tag->SetValueHashes(tag_text(valuehashes, false));
	const auto load = edit::get_hooks().frames.load_frame;
	if (!load)
		return 0;
	// The negated flags tell the loader which of position and size are mere defaults.
	return load(ref, image_pos, static_cast<float>(image_size), !has_image_pos, !has_image_size, PMRect_(0, 0, 0, 0),
		&clip);
}

// Links the placed template frame to its record through the hooks. The bits of applyInfos steer
// the two info texts: 1 writes them to the tagged sub-frames, 2 to the sub-frames in general, both
// before the record is set; 4 writes them to the text tags afterwards. When 1 and 2 are both set,
// the tagged ones are meant.
ErrorCode mytag::apply_template(const UIDRef& ref)
{
	wlog("# Linking and loading in-frames with id [%d, %d, %d, '%s']\n", static_cast<int>(recordID),
		static_cast<int>(recordID2), static_cast<int>(recordID3), recordSID.c_str());
	const auto& h = edit::get_hooks().frames;
	UIDList frames(ref.GetDataBase());
	frames.Append(ref.GetUID());
	const idtype id(recordID, recordID2, recordID3, recordSID);
	const bool hasInfo = hasInfo1 || hasInfo2;
	// The frame with its sub-frames (tagged ones only when asked), the frame
	// itself always among them.
	const auto with_subframes = [&](bool taggedOnly) {
		// The hook's list is owned here. Without the hook or a result an empty list is used, so
		// callers need no null test and just add the frame itself.
		std::unique_ptr<UIDList> list(h.sub_frames ? h.sub_frames(&frames, taggedOnly) : nullptr);
		if (!list)
			list = std::make_unique<UIDList>(ref.GetDataBase());
		return list;
	};
	// Both info texts go through the same change function, each to its own slot, and only if the
	// tag gave it.
	const auto write_infos = [&](ErrorCode (*change)(int, const cstring&, UIDList*), UIDList* list) {
		if (!change)
			return;
		if (hasInfo1)
			change(StdAttributesEnum::slotInfos1, tag_text(info1, true), list);
		if (hasInfo2)
			change(StdAttributesEnum::slotInfos2, tag_text(info2, true), list);
	};
	if ((applyInfos & 3) && hasInfo) {
		std::unique_ptr<UIDList> list = with_subframes((applyInfos & 1) != 0);
		if (list->Location(ref.GetUID()) < 0) {
			list->Append(ref.GetUID());
			if (!(applyInfos & 1) && h.clean_frames)
				h.clean_frames(*list);
		}
		if (list->Length() > 0)
			write_infos(h.change_frame_tags, list.get());
	}
	if (h.set_record)
		if (const ErrorCode r = h.set_record(id, master.classID, &frames))
			return r;
	if ((applyInfos & 4) && hasInfo) {
		std::unique_ptr<UIDList> list = with_subframes(false);
		if (list->Location(ref.GetUID()) < 0)
			list->Append(ref.GetUID());
		write_infos(h.change_text_tags, list.get());
	}
	return 0;
}

// Handles the placed frames one after the other: load the frame's data, insert the content, set
// the frame attributes, run the image steps, then align and fit. The order counts, as the later
// steps measure what the earlier ones have left.
ErrorCode mytag::apply_in(bool autoLoadTaggedText)
{
	for (int32 i = 0; i < placed_items.Length(); ++i) {
		const UIDRef ref = placed_items.GetRef(i);
		chierarchy* frame = frame_of(ref);
		if (!frame)
			continue;
		ErrorCode r = 0;
		// One of three branches: the placeholder of the frame, the record of
		// a placed page template, or the image.
		const bool placeholderBranch = !use_master() && placeHolderID >= 0 && recordID >= 0;
		// The scan starts the ids at -1, so these tests ask whether the tag gave them. The two
		// branches exclude each other through use_master.
		const bool templateBranch = use_master() && recordID >= 0;
		bool imagesOnly = false;
		if (placeholderBranch) {
			// The loader gets a copy of the reference, because it may change it; the steps below
			// go on with ref. If no frame is left at the target, the work ends.
			UIDRef target = ref;
			r = apply_placeholder(target);
			if (r == 0 && !frame_of(target))
				return 0;
		} else if (templateBranch) {
			r = apply_template(ref);
		} else {
			if (!path.empty())
				r = textmodel::image(ref, cstring(cfile(path).fullpath()), image_pos,
					static_cast<float>(image_size), PMRect_(0, 0, 0, 0), &clip, 1, 0, 1);
			// A template frame with its image goes straight to the image
			// steps.
			imagesOnly = r == 0 && use_master();
		}
		// The content is for a frame without an image path. It also serves as a fallback: when the
		// placeholder or template branch failed, it is inserted, and its success clears the error
		// so that the image steps still run.
		if (!imagesOnly && !content.empty() && path.empty() && !((placeholderBranch || templateBranch) && r == 0)) {
			// A frame that holds no text yet is turned into a text frame first; if that yields no
			// text data, the work ends.
			if (!frame->fTextData)
				frame->convert_to_textframe();
			if (!frame->fTextData)
				return 0;
			r = textmodel::insert(frame->fTextData, content.c_str(), 0, 0, nullptr, autoLoadTaggedText,
				PMRect_(0, 0, 0, 0), true);
			if (r != 0)
				return 0;
		}
		if (!imagesOnly)
			textmodel::apply_frame_attributes(*this, ref);
		// Image steps run in passes 0 to 4 by their prio: a prio of 5 or
		// more never runs; one pass runs position, size, scale, rotation
		// and skew in this order.
		for (int32 p = 0; p < 5 && r == 0; ++p) {
			if (vimage.pos.active && vimage.pos.prio == p) {
				PMRect_ ir = get_imagerect(ref);
				// Starts from the present position, so a coordinate that was not given stays where
				// it is.
				PMPoint at(ir.left, ir.top);
				if (vimage.pos.active & 1)
					at.X() = vimage.pos.a;
				if (vimage.pos.active & 2)
					at.Y() = vimage.pos.b;
				r = set_imagepos(ref, at, true);
			}
			if (r == 0 && (vimage.size.active & 3) && vimage.size.prio == p) {
				// The rectangle is read again in each step, so the size builds on a position set
				// just before.
				const PMRect_ ir = get_imagerect(ref);
				double w = ToDouble(ir.Width()), h = ToDouble(ir.Height());
				proportional(vimage.size, w, h);
				r = set_imagesize(ref, PMPoint(w, h));
			}
			if (r == 0 && (vimage.scale.active & 3) && vimage.scale.prio == p) {
				float sx = 1, sy = 1;
				frame::image_getscale(ref, &sx, &sy);
				// Here proportional works on scale factors: with a present scale of 0.5 by 0.25, a
				// width of 1.0 alone gives 1.0 by 0.5.
				double w = sx, h = sy;
				proportional(vimage.scale, w, h);
				r = frame::image_scale(ref, static_cast<float>(w), static_cast<float>(h), step_refpoint(vimage.scale),
					true);
			}
			if (r == 0 && (vimage.rotate.active & 1) && vimage.rotate.prio == p)
				r = frame::image_rotate(ref, static_cast<float>(vimage.rotate.a),
					step_refpoint(vimage.rotate).calculate(ref, 1, 1), Transform::CoordinateSpace(0));
			if (r == 0 && (vimage.skew.active & 1) && vimage.skew.prio == p)
				r = frame::image_skew(ref, static_cast<float>(vimage.skew.a),
					step_refpoint(vimage.skew).calculate(ref, 1, 1), 0);
		}
		// An error ends the work on this frame and the ones behind it, but the caller gets 0.
		if (r != 0)
			return 0;
		// Values outside 1 to 9 are ignored; the others become positions 0 to 8. This runs after
		// the passes, so it aligns the image in its final size.
		if (vimage.i_final_align_active && vimage.i_final_align >= 1 && vimage.i_final_align <= 9)
			align_image(ref, static_cast<PMRect_::ReferencePointPosition>(vimage.i_final_align - 1), PMReal(0));
		// Fitting comes last, when contents and image have their final extent. fit_frame_hw adds a
		// second call with the fifth argument false.
		if (fit_frame || fit_frame_hw) {
			PMReal w = 0, h = 0;
			frame::fit(ref, 8, w, h, true, nullptr, nullptr, nullptr);
			if (fit_frame_hw)
				frame::fit(ref, 8, w, h, false, nullptr, nullptr, nullptr);
		}
	}
	return 0;
}

namespace textmodel {

// Builds the frame of one inline from its stored tag text: scan, insert, apply, then hand the
// first frame to the inline. An empty or undefined tag is no error and gives 0.
ErrorCode read_and_create(ctextmodel* story, cinline* in, int32 pos)
{
	if (!in || in->mytag.value.empty() || in->mytag.value == "##undef##")
		return 0;
	// The record is local and has no place in the text, hence -1 for start and table.
	mytag tag("in", in->mytag.value, -1, -1);
	// Set before the scan, so a content keyword inside the value takes precedence.
	tag.content = in->mytag.content;
	ErrorCode r = tag.scan();
	// Without a story this is just a check of the tag's grammar.
	if (r != 0 || !story)
		return r;
	// What the tag asks for (the page of a template, swatches, styles of its
	// content) is found in the story's document, also while that one is
	// being read and is not yet the front document.
	cdocument* front = GetFrontDocument();
	cdocument* own = story->fDB ? story->fDB->get_document() : nullptr;
	if (own)
		SetFrontDocument(own);
	r = tag.insert(story, pos, 0);
	// Errors are kept in r and not returned at once, because the front document has to be put back
	// below.
	if (r == 0) {
		r = tag.apply(true, PMRect_(0, 0, 0, 0));
		if (chierarchy* frame = frame_of(tag.placed_items.GetRef(0)))
			in->set_frame(frame, true);
		// The inline owns its first frame. Further frames of a template
		// moved into the story have no inline to draw or own them: they go,
		// rather than stay in the document owned by nothing.
		for (int32 i = 1; i < tag.placed_items.Length(); ++i) {
			chierarchy* other = frame_of(tag.placed_items.GetRef(i));
			// Just frames that still hang on the story and are not the inline's own are deleted;
			// the parent link is cut before the delete.
			if (other && other->fParent == story && other != in->get_frame()) {
				other->fParent = nullptr;
				delete other;
			}
		}
	}
	if (own)
		SetFrontDocument(front);
	return r;
}

// Builds the frames of the inlines between pos and pos + len that have none yet, so a second call
// over the same range does not build a frame twice.
void create_inlines(ctextmodel* story, int32 pos, int32 len)
{
	if (!story || !story->fText)
		return;
	// The inlines are collected with their positions first and built afterwards, so the runs are
	// not being walked while frames are created.
	std::vector<std::pair<cinline*, int32>> todo;
	for (ctext::style* r : story->runs_between(pos, pos + len)) {
		// No class derives from cinline: the exact class test is the cast's,
		// after the interface every inline frame's run has.
		static_assert(std::is_final_v<cinline>);
		if (!r->fProperty || r->fProperty->fInterfaceID != IID_IINLINE_FRAME || typeid(*r->fProperty) != typeid(cinline))
			continue;
		auto* in = static_cast<cinline*>(r->fProperty);
		if (!in->get_frame())
			todo.emplace_back(in, r->get_pos());
	}
	for (const auto& [in, at] : todo) {
		// The owner is set before the frame is built. The result is not looked at, so a tag that
		// fails does not keep the following inlines from being built.
		in->set_owner(story);
		read_and_create(story, in, at);
	}
}

}  // namespace textmodel
