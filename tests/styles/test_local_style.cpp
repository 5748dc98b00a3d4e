// The text attribute record and the attribute cascade: "not set" values,
// typed setters, reset and copy; the built-in and document defaults; runs
// folded in (local tags, paragraph and character styles, based-on chains,
// colours, tabs, indents) and the per-level lookups.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>

#include <limits>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "settings/args.h"
#include "styles/cstyle.h"
#include "styles/local_style.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"

namespace {

using itemtest::Doc;

cstyle* add_style(Doc& doc, PMIID kind, long uid, const char* name, long basedOn = 0)
{
	auto* s = new cstyle(UIDRef(doc.db(), UID(uid)), name, kind);
	s->fBasedOn = UID(basedOn);
	doc.d->find_style_list(kind)->insert(s);
	return s;
}

double size_of(local_style& st, int32 level = -1)
{
	crealval* v = st.get_property_of<crealval>(IID_IFONTSIZE, level);
	return v ? v->fValue : -1.0;
}

// The option list the state writes for a chunk "a" of the story, without a
// PDF handle.
std::string options_of(local_style& st, Doc& doc, ctextmodel& story)
{
	cstring usedFont, usedLeading, alignment;
	PMReal inlineHeight;
	double spaceBefore = 0.0;
	int32 rules = 0;
	local_style::afmd request(0, false, 0.0);
	return std::string(st.write(nullptr, doc.d, &story, cstring(), usedFont, usedLeading, cdocobject::kExport,
		inlineHeight, cstring("a"), spaceBefore, rules, alignment, false, request));
}

// Folds one run "<name:value>" into the state.
void fold(local_style& st, ctextmodel* story, const char* name, const char* value)
{
	ctext::style run(0);
	run.fProperty = new ctaggedval(name, value, cstring(name) == "ParaStyle" ? IID_IPARASTYLE : IID_IDEFAULTIID);
	st.apply(story, &run, false);
}

// same_for_write as the levels' own compare answers it, without what the
// states know of each other.
bool equal_by_levels(const local_style& a, const local_style& b)
{
	if (a.fInterfaceID != b.fInterfaceID || a.fTabCounter != b.fTabCounter)
		return false;
	for (int32 i = 0; i < local_style::kLevels; ++i)
		if (i != local_style::kUnused && !a.level(i).same_values(b.level(i)))
			return false;
	return true;
}

// What a copy leaves as it was: the colour flags and inline frames.
std::string uncopied_of(const local_style& st)
{
	std::string out;
	for (int32 i = 0; i < local_style::kLevels; ++i) {
		for (int32 k = 0; k < ctextstyle_data::kColorCount; ++k) {
			const ccolor& c = st.level(i).*ctextstyle_data::kColorFields[k];
			out += std::to_string(c.swatchIsVisible) + std::to_string(c.isUIColor);
		}
		out += std::string(st.level(i).fInlineframe.mytag.value) + ";";
	}
	return out;
}


}  // namespace

TEST(TextAttributeRecord, NotSetSettersResetAndCopy)
{
	ctextstyle_data d;
	int32 count = 0;
	auto all_unset = [&](const PMIID* ids, int32 n) {
		for (int32 i = 0; i < n; ++i, ++count) {
			cproperty* p = d.get_property(ids[i]);
			ASSERT_NE(p, nullptr) << ids[i];
			EXPECT_EQ(p->fInterfaceID, ids[i]);
			auto* c = dynamic_cast<ccolor*>(p);
			EXPECT_FALSE(c ? c->is_valid_color() : p->is_valid()) << ids[i];
		}
	};
	all_unset(ctextstyle_data::kStringIDs, ctextstyle_data::kStringCount);
	all_unset(ctextstyle_data::kRealIDs, ctextstyle_data::kRealCount);
	all_unset(ctextstyle_data::kIntIDs, ctextstyle_data::kIntCount);
	all_unset(ctextstyle_data::kColorIDs, ctextstyle_data::kColorCount);
	EXPECT_EQ(count + 1, 58);  // and the inline frame
	// The field tables that copying and resetting walk name the fields of
	// the ID tables, in their order.
	for (int32 i = 0; i < ctextstyle_data::kStringCount; ++i)
		EXPECT_EQ(d.get_property(ctextstyle_data::kStringIDs[i]), &(d.*ctextstyle_data::kStringFields[i])) << i;
	for (int32 i = 0; i < ctextstyle_data::kRealCount; ++i)
		EXPECT_EQ(d.get_property(ctextstyle_data::kRealIDs[i]), &(d.*ctextstyle_data::kRealFields[i])) << i;
	for (int32 i = 0; i < ctextstyle_data::kIntCount; ++i)
		EXPECT_EQ(d.get_property(ctextstyle_data::kIntIDs[i]), &(d.*ctextstyle_data::kIntFields[i])) << i;
	for (int32 i = 0; i < ctextstyle_data::kColorCount; ++i)
		EXPECT_EQ(d.get_property(ctextstyle_data::kColorIDs[i]), &(d.*ctextstyle_data::kColorFields[i])) << i;
	EXPECT_FALSE(local_style::is_set(&d.fInlineframe));
	EXPECT_EQ(d.get_property(IID_ITEXTMODEL), nullptr);
	{
		// A fresh record holds exactly what reset() leaves.
		ctextstyle_data fresh, again;
		again.reset();
		for (int32 i = 0; i < ctextstyle_data::kStringCount; ++i)
			EXPECT_EQ(std::string(static_cast<cstringval*>(fresh.get_property(ctextstyle_data::kStringIDs[i]))->fValue),
				std::string(static_cast<cstringval*>(again.get_property(ctextstyle_data::kStringIDs[i]))->fValue));
		for (int32 i = 0; i < ctextstyle_data::kRealCount; ++i)
			EXPECT_EQ(static_cast<crealval*>(fresh.get_property(ctextstyle_data::kRealIDs[i]))->fValue,
				static_cast<crealval*>(again.get_property(ctextstyle_data::kRealIDs[i]))->fValue);
		for (int32 i = 0; i < ctextstyle_data::kIntCount; ++i)
			EXPECT_EQ(static_cast<cint32val*>(fresh.get_property(ctextstyle_data::kIntIDs[i]))->fValue,
				static_cast<cint32val*>(again.get_property(ctextstyle_data::kIntIDs[i]))->fValue);
		for (int32 i = 0; i < ctextstyle_data::kColorCount; ++i) {
			auto* a = static_cast<ccolor*>(fresh.get_property(ctextstyle_data::kColorIDs[i]));
			auto* b = static_cast<ccolor*>(again.get_property(ctextstyle_data::kColorIDs[i]));
			EXPECT_EQ(std::string(a->fName), std::string(b->fName));
			EXPECT_EQ(std::string(a->colspace), std::string(b->colspace));
		}
	}

	EXPECT_EQ(d.set_string(IID_IFONTNAME, ""), 0);
	EXPECT_FALSE(d.fFontname.is_valid());
	EXPECT_EQ(d.set_string(IID_IFONTSIZE, "x"), -1);  // a real field
	EXPECT_EQ(d.set_color(IID_IFONTCOLOR, "COLOR:RGB:Process:1,0,0"), 0);
	EXPECT_TRUE(d.fFontcolor.is_valid_color());
	EXPECT_EQ(std::string(d.fFontcolor.colspace), "rgb");
	EXPECT_EQ(d.fFontcolor.c1, 1.0);

	d.set_real(IID_ISPACEAFTER, 6.0);
	d.reset();
	EXPECT_FALSE(d.fSpaceAfter.is_valid());
	EXPECT_EQ(d.fLastSpaceAfter.fValue, 6.0);
	d.reset();
	EXPECT_FALSE(d.fLastSpaceAfter.is_valid());
	EXPECT_FALSE(d.fFontcolor.is_valid_color());

	ctextstyle_data from;
	from.set_real(IID_IFONTSIZE, 9.0);
	from.set_string(IID_ITABS, "10 left");
	from.set_color(IID_IFONTCOLOR, "Red");
	from.fInlineframe.mytag.value = "inline_0000000001";
	d = from;
	EXPECT_EQ(d.fFontsize.fValue, 9.0);
	EXPECT_EQ(std::string(d.fTabs.fValue), "10 left");
	EXPECT_EQ(std::string(d.fFontcolor.fName), "Red");
	EXPECT_FALSE(local_style::is_set(&d.fInlineframe));
}

// A record made unset in place equals one a new record was copied into,
// whatever it held: the texts (short and long), reals, integers and colours
// go back to not set, the inline frame and the colour flags stay.
TEST(TextAttributeRecord, UnsetInPlaceIsACopyOfANewRecord)
{
	const ctextstyle_data fresh;
	const std::vector<std::function<void(ctextstyle_data&)>> fills = {
		[](ctextstyle_data&) {},
		[](ctextstyle_data& d) {
			for (int32 i = 0; i < ctextstyle_data::kStringCount; ++i)
				d.set_string(ctextstyle_data::kStringIDs[i], cstring(std::string(static_cast<size_t>(i * 3), 'x')));
			for (int32 i = 0; i < ctextstyle_data::kRealCount; ++i)
				d.set_real(ctextstyle_data::kRealIDs[i], 1.5 + i);
			for (int32 i = 0; i < ctextstyle_data::kIntCount; ++i)
				d.set_int(ctextstyle_data::kIntIDs[i], i);
		},
		[](ctextstyle_data& d) {
			for (int32 i = 0; i < ctextstyle_data::kColorCount; ++i) {
				d.set_color(ctextstyle_data::kColorIDs[i], "COLOR\\:CMYK\\:Process\\:0\\,1\\,0\\,0.5");
				ccolor& c = d.*ctextstyle_data::kColorFields[i];
				c.fSwatchUID = UID(70 + i);
				c.mytint = 0.25;
			}
			d.fLastSpaceAfter.fValue = 3.0;
			d.fUnderline.fValue = 1;
		},
		[](ctextstyle_data& d) {
			d.fInlineframe.mytag.value = "inline_0000000001";
			d.fFontcolor.swatchIsVisible = false;
			d.fStrikeThruColor.isUIColor = true;
			d.fFontname.fValue = "a font name longer than a short text";
			d.fTabs.fValue = "10 left";
		},
	};
	for (size_t k = 0; k < fills.size(); ++k) {
		ctextstyle_data unset, copied;
		fills[k](unset);
		fills[k](copied);
		unset.unset_all();
		copied = fresh;
		EXPECT_TRUE(unset.same_values(copied)) << k;
		EXPECT_EQ(unset.same_values(fresh), k != 3) << k;
		EXPECT_EQ(std::string(unset.fFontname.fValue), "##undef##") << k;
		EXPECT_FALSE(local_style::is_set(&unset.fLastSpaceAfter)) << k;
		EXPECT_FALSE(local_style::is_set(&unset.fUnderlineColor)) << k;
	}
}

TEST(TextAttributeRecord, TextsOfEveryLengthCompareAndCopy)
{
	// Texts of every length class, each against a text of the same length
	// that differs in its first, a middle or its last byte only.
	const std::string texts[] = {"", "a", "abc", "abcd", "abcdefg", "abcdefgh", "##undef##", "abcdefghijklmno",
		"abcdefghijklmnop", "abcdefghijklmnopq", std::string(40, 'x')};
	for (const std::string& text : texts) {
		std::vector<std::string> others;
		for (size_t at : {size_t(0), text.size() / 2, text.size() - 1}) {
			if (text.empty())
				break;
			std::string o = text;
			o[at] = static_cast<char>(o[at] ^ 1);
			others.push_back(o);
		}
		others.push_back(text + "z");
		for (const PMIID id : {IID_IFONTNAME, IID_IFONTCOLOR}) {
			ctextstyle_data a, b;
			const auto set = [&](ctextstyle_data& d, const std::string& v) {
				if (id == IID_IFONTCOLOR)
					d.fFontcolor.fName = v;
				else
					d.fFontname.fValue = v;
			};
			set(a, text);
			set(b, text);
			EXPECT_TRUE(a.same_values(b)) << text;
			for (const std::string& o : others) {
				set(b, o);
				EXPECT_FALSE(a.same_values(b)) << text << " / " << o;
				b = a;
				EXPECT_TRUE(a.same_values(b)) << text << " / " << o;
				EXPECT_EQ(std::string(id == IID_IFONTCOLOR ? b.fFontcolor.fName : b.fFontname.fValue), text);
			}
		}
		ctextstyle_data d;
		d.fTabs.fValue = text;
		d.fInlineframe.mytag.value = text;
		d.reset();
		EXPECT_EQ(std::string(d.fTabs.fValue), "##undef##") << text;
		EXPECT_EQ(std::string(d.fInlineframe.mytag.value), "##undef##") << text;
	}
}

// Each member of each of the three colours that the compare reads makes two
// records differ; a copy makes them equal again, but for the two flags a
// copy leaves as they are.
TEST(TextAttributeRecord, EveryColourMemberComparesAndCopies)
{
	struct change {
		const char* what;
		std::function<void(ccolor&)> apply;
		bool copied;
	};
	const std::vector<change> changes = {
		{"swatch", [](ccolor& c) { c.fSwatchUID = UID(77); }, true},
		{"name", [](ccolor& c) { c.fName = "Blue"; }, true},
		{"space", [](ccolor& c) { c.colspace = "cmyk"; }, true},
		{"process", [](ccolor& c) { c.isProcess = !c.isProcess; }, true},
		{"c1", [](ccolor& c) { c.c1 += 0.5; }, true},
		{"c2", [](ccolor& c) { c.c2 += 0.5; }, true},
		{"c3", [](ccolor& c) { c.c3 += 0.5; }, true},
		{"c4", [](ccolor& c) { c.c4 += 0.5; }, true},
		{"tint", [](ccolor& c) { c.mytint = 40.0; }, true},
		{"visible", [](ccolor& c) { c.swatchIsVisible = !c.swatchIsVisible; }, false},
		{"ui", [](ccolor& c) { c.isUIColor = !c.isUIColor; }, false},
	};
	for (int32 k = 0; k < ctextstyle_data::kColorCount; ++k) {
		const ctextstyle_data::color_field f = ctextstyle_data::kColorFields[k];
		for (const change& ch : changes) {
			ctextstyle_data a, b;
			(a.*f).fName = "Red";
			(a.*f).colspace = "rgb";
			b = a;
			ASSERT_TRUE(a.same_values(b)) << k << " " << ch.what;
			ch.apply(b.*f);
			EXPECT_FALSE(a.same_values(b)) << k << " " << ch.what;
			EXPECT_FALSE(b.same_values(a)) << k << " " << ch.what;
			a = b;
			EXPECT_EQ(a.same_values(b), ch.copied) << k << " " << ch.what;
		}
	}
}

// The field answered for each ID of a value class is the one the lookup by
// ID answers; IDs of other classes have none.
template <class T>
void expect_fields_of_ids(const PMIID* ids, int32 count, std::initializer_list<PMIID> others)
{
	ctextstyle_data d;
	for (int32 i = 0; i < count; ++i) {
		T ctextstyle_data::*const f = ctextstyle_data::field_of<T>(ids[i]);
		ASSERT_NE(f, nullptr) << ids[i];
		EXPECT_EQ(static_cast<cproperty*>(&(d.*f)), d.get_property(ids[i])) << ids[i];
	}
	for (const PMIID id : others)
		EXPECT_EQ(ctextstyle_data::field_of<T>(id), nullptr) << id;
}

TEST(TextAttributeRecord, RealAndTextFieldsAreTheFieldsOfTheirIDs)
{
	expect_fields_of_ids<crealval>(ctextstyle_data::kRealIDs, ctextstyle_data::kRealCount,
		{ ctextstyle_data::kStringIDs[0], ctextstyle_data::kIntIDs[0], ctextstyle_data::kColorIDs[0], PMIID(IID_IUNDEF),
			PMIID(IID_IPROPERTY), PMIID(-5) });
	expect_fields_of_ids<cstringval>(ctextstyle_data::kStringIDs, ctextstyle_data::kStringCount,
		{ ctextstyle_data::kRealIDs[0], ctextstyle_data::kIntIDs[0], ctextstyle_data::kColorIDs[0],
			PMIID(IID_IINLINE_FRAME), PMIID(IID_IUNDEF), PMIID(IID_IPROPERTY), PMIID(-5) });
}

// A text attribute is read from the first level that sets it, as for every
// other attribute: the fields read in place answer what a lookup by ID does.
TEST(TextAttributeCascade, TextValuesFromTheFirstLevelHoldingOne)
{
	local_style state(nullptr, 0);
	for (int32 k = 0; k < ctextstyle_data::kStringCount; ++k) {
		const PMIID id = ctextstyle_data::kStringIDs[k];
		for (int32 level = -1; level < local_style::kLevels; ++level) {
			for (int32 i = 0; i < local_style::kLevels; ++i)
				state.edit_level(i).set_string(id, i == level ? cstring("set") : cstring());
			for (int32 upto = 0; upto < local_style::kLevels; ++upto) {
				cstringval* general = nullptr;
				for (int32 i = 0; i <= upto && !general; ++i)
					general = state.get_property_of<cstringval>(id, i);
				EXPECT_EQ(state.get_property_upto<cstringval>(id, upto), general) << id << " " << level << " " << upto;
				EXPECT_EQ(general != nullptr, level >= 0 && level <= upto) << id;
			}
		}
	}
}

TEST(TextAttributeCascade, RealValuesFromTheFirstLevelHoldingOne)
{
	local_style state(nullptr, 0);
	// Level 4 holds the default size; a level above it that sets one wins.
	EXPECT_EQ(state.get_property<crealval>(IID_IFONTSIZE), &state.level(local_style::kDefaults).fFontsize);
	state.edit_level(2).fFontsize.fValue = 14.0;
	EXPECT_EQ(state.get_property<crealval>(IID_IFONTSIZE)->fValue, 14.0);
	EXPECT_EQ(state.get_property_upto<crealval>(IID_IFONTSIZE, 1), nullptr);
	state.edit_level(0).fFontsize.fValue = std::numeric_limits<double>::quiet_NaN();
	EXPECT_EQ(state.get_property<crealval>(IID_IFONTSIZE), &state.level(0).fFontsize);  // NaN is set
	EXPECT_EQ(state.get_property_of<crealval>(IID_IFONTSIZE, 2)->fValue, 14.0);
	EXPECT_EQ(state.get_property_of<crealval>(IID_IFONTSIZE, 3), nullptr);
	EXPECT_EQ(state.get_property<crealval>(IID_IFONTNAME), nullptr);
}

TEST(TextAttributeCascade, Defaults)
{
	local_style bare(nullptr, 0);
	EXPECT_EQ(std::string(bare.get_property<cstringval>(IID_IFONTNAME)->fValue), "Verdana");
	EXPECT_EQ(size_of(bare), 11.0);
	EXPECT_EQ(std::string(bare.get_property<cstringval>(IID_IPOSITION)->fValue), "normal");
	EXPECT_EQ(std::string(bare.get_property<cstringval>(IID_ILANGUAGE)->fValue), "");
	EXPECT_EQ(bare.get_property<crealval>(IID_ILEADING), nullptr);
	EXPECT_EQ(std::string(bare.get_property<ccolor>(IID_IFONTCOLOR)->fName), "##gray##");
	EXPECT_EQ(bare.get_property<crealval>(IID_IFONTNAME), nullptr);  // another value class
	EXPECT_EQ(bare.get_property_upto<crealval>(IID_IFONTSIZE, local_style::kPara), nullptr);

	Doc doc;
	add_style(doc, IID_IPARASTYLE, 500, "")->fProperties.insert(new crealval(9.0, IID_IFONTSIZE));
	local_style withDoc(doc.db(), 0);
	EXPECT_EQ(size_of(withDoc), 9.0);
	EXPECT_EQ(std::string(withDoc.get_property<cstringval>(IID_IFONTNAME)->fValue), "Verdana");
}

TEST(TextAttributeCascade, LentFreshStatesStartAsNewOnes)
{
	Doc doc, other;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	add_style(doc, IID_IPARASTYLE, 500, "")->fProperties.insert(new crealval(9.0, IID_IFONTSIZE));
	add_style(doc, IID_IPARASTYLE, 501, "Body")->fProperties.insert(new cstringval("de_DE", IID_ILANGUAGE));
	EXPECT_EQ(fresh_styles::borrow(doc.db()), nullptr);  // no scope
	EXPECT_EQ(fresh_styles::fresh(doc.db()), nullptr);
	const fresh_styles scope(doc.db());
	EXPECT_EQ(fresh_styles::borrow(other.db()), nullptr);  // another database
	EXPECT_EQ(fresh_styles::fresh(other.db()), nullptr);
	ASSERT_NE(fresh_styles::fresh(doc.db()), nullptr);
	EXPECT_EQ(size_of(*fresh_styles::fresh(doc.db())), 9.0);
	for (int round = 0; round < 2; ++round) {
		local_style* st = fresh_styles::borrow(doc.db());
		ASSERT_NE(st, nullptr);
		EXPECT_EQ(size_of(*st), 9.0) << round;
		EXPECT_EQ(std::string(st->get_property<cstringval>(IID_ILANGUAGE)->fValue), "") << round;
		fold(*st, &story, "ParaStyle", "Body");
		// No inline frame of an earlier loan reaches the next one.
		EXPECT_EQ(st->get_local_property<cinline>(IID_IINLINE_FRAME), nullptr) << round;
		fold(*st, &story, "cSize", "14");
		fold(*st, &story, "in", "20,10");
		ASSERT_NE(st->get_local_property<cinline>(IID_IINLINE_FRAME), nullptr);
		EXPECT_EQ(size_of(*st), 14.0);
		EXPECT_EQ(std::string(st->get_property<cstringval>(IID_ILANGUAGE)->fValue), "de_DE");
		// A second walk (the output walk beside the hyphenation pass) gets
		// a fresh state of its own; a third finds none left.
		local_style* second = fresh_styles::borrow(doc.db());
		ASSERT_NE(second, nullptr);
		EXPECT_NE(second, st);
		EXPECT_EQ(size_of(*second), 9.0) << round;
		EXPECT_EQ(std::string(second->get_property<cstringval>(IID_ILANGUAGE)->fValue), "") << round;
		EXPECT_EQ(fresh_styles::borrow(doc.db()), nullptr);  // all lent out
		fold(*second, &story, "cSize", "20");
		fresh_styles::give_back(st);
		fresh_styles::give_back(second);
	}
	{
		// A walk's state made where no scope lends one is built fresh.
		fresh_state a(doc.db()), b(doc.db()), c(doc.db());
		EXPECT_EQ(size_of(c.get()), 9.0);
		fold(c.get(), &story, "cSize", "11");
		EXPECT_NE(&a.get(), &c.get());
		EXPECT_NE(&b.get(), &c.get());
	}
	{
		// An inner scope lends its own state and hands the outer one back.
		const fresh_styles inner(doc.db());
		local_style* st = fresh_styles::borrow(doc.db());
		ASSERT_NE(st, nullptr);
		EXPECT_EQ(size_of(*st), 9.0);
		fresh_styles::give_back(st);
	}
	local_style* st = fresh_styles::borrow(doc.db());
	ASSERT_NE(st, nullptr);
	fresh_styles::give_back(st);
}

// A scope's fresh states follow the document's default paragraph style as
// it is when the scope opens: a change between two scopes (two tables)
// reaches every state the second one lends, the first and the second loan.
TEST(TextAttributeCascade, ScopesFollowTheDefaultsOfTheirTime)
{
	Doc doc;
	cstyle* standard = add_style(doc, IID_IPARASTYLE, 500, "");
	auto* size = new crealval(9.0, IID_IFONTSIZE);
	standard->fProperties.insert(size);
	for (const double want : { 9.0, 7.0, 12.0 }) {
		size->fValue = want;
		const fresh_styles scope(doc.db());
		EXPECT_EQ(size_of(*fresh_styles::fresh(doc.db())), want);
		local_style* first = fresh_styles::borrow(doc.db());
		local_style* second = fresh_styles::borrow(doc.db());
		ASSERT_NE(first, nullptr);
		ASSERT_NE(second, nullptr);
		EXPECT_EQ(size_of(*first), want);
		EXPECT_EQ(size_of(*second), want);
		EXPECT_EQ(std::string(second->get_property<cstringval>(IID_IFONTNAME)->fValue), std::string(gDefaultFont));
		fresh_styles::give_back(first);
		fresh_styles::give_back(second);
	}
}

// A based-on chain of any length is read from its root down: each style's
// size overrides its ancestors', the root's name reaches the end; a chain
// coming back to a style met ends there.
TEST(TextAttributeCascade, BasedOnChainsOfAnyLength)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	long chain = 0;
	for (const long length : { 1L, 2L, 15L, 16L, 17L, 18L, 40L }) {
		for (const bool loop : { false, true }) {
			// Style k of the chain is based on style k + 1; the last on the
			// first where the chain loops.
			const long first = 1000 * ++chain;
			auto name = [&](long k) { return cstring(nullptr, "C%ld_%ld", chain, k); };
			for (long k = 0; k < length; ++k) {
				const long next = k + 1 < length ? first + k + 1 : loop ? first : 0;
				cstyle* st = add_style(doc, IID_IPARASTYLE, first + k, name(k).c_str(), next);
				st->fProperties.insert(new crealval(static_cast<double>(100 + k), IID_IFONTSIZE));
				if (k == length - 1)
					st->fProperties.insert(new cstringval("Root", IID_IFONTNAME));
				if (k == 0)
					st->fProperties.insert(new crealval(5.0, IID_ILEADING));
			}
			local_style state(doc.db(), 0);
			fold(state, &story, "ParaStyle", name(0).c_str());
			EXPECT_EQ(size_of(state), 100.0) << length << " " << loop;
			EXPECT_EQ(std::string(state.get_property<cstringval>(IID_IFONTNAME)->fValue), "Root") << length;
			if (length > 1) {
				fold(state, &story, "ParaStyle", name(1).c_str());
				EXPECT_EQ(size_of(state), 101.0) << length << " " << loop;
				EXPECT_EQ(std::string(state.get_property<cstringval>(IID_IFONTNAME)->fValue), "Root") << length;
				// In a loop the style before the one started from is its
				// root: the first style's leading is read too.
				EXPECT_EQ(state.get_property<crealval>(IID_ILEADING) != nullptr, loop) << length;
			}
		}
	}
}

TEST(TextAttributeCascade, RunsFoldedIn)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	cstyle* base = add_style(doc, IID_IPARASTYLE, 501, "Base");
	base->fProperties.insert(new crealval(10.0, IID_IFONTSIZE));
	base->fProperties.insert(new cstringval("Times", IID_IFONTNAME));
	add_style(doc, IID_IPARASTYLE, 502, "Child", 501)->fProperties.insert(new crealval(12.0, IID_IFONTSIZE));
	add_style(doc, IID_IPARASTYLE, 503, "Heir", 501);
	// A based-on loop ends where it comes back.
	add_style(doc, IID_IPARASTYLE, 504, "LoopA", 505)->fProperties.insert(new crealval(7.0, IID_IFONTSIZE));
	add_style(doc, IID_IPARASTYLE, 505, "LoopB", 504);
	add_style(doc, IID_ICHARSTYLE, 506, "Big")->fProperties.insert(new crealval(20.0, IID_IFONTSIZE));
	add_style(doc, IID_ICHARSTYLE, 507, "Red")->fProperties.insert(new ccolor("Red", "", 0, 0, 0, 0, IID_IFONTCOLOR));

	local_style st(doc.db(), 0);
	fold(st, &story, "ParaStyle", "Child");
	EXPECT_EQ(size_of(st), 12.0);
	EXPECT_EQ(std::string(st.get_property<cstringval>(IID_IFONTNAME)->fValue), "Times");
	fold(st, &story, "ParaStyle", "Heir");
	EXPECT_EQ(size_of(st), 10.0);
	fold(st, &story, "ParaStyle", "LoopB");
	EXPECT_EQ(size_of(st), 7.0);

	fold(st, &story, "ParaStyle", "Child");
	fold(st, &story, "CharStyle", "Big");
	EXPECT_EQ(size_of(st), 20.0);
	EXPECT_EQ(size_of(st, local_style::kCharStyle), 20.0);
	fold(st, &story, "cSize", "14");
	EXPECT_EQ(size_of(st), 14.0);
	fold(st, &story, "cSize", "");
	EXPECT_EQ(size_of(st), 20.0);
	fold(st, &story, "CharStyle", "");
	EXPECT_EQ(size_of(st), 12.0);
	EXPECT_EQ(size_of(st, local_style::kCharStyle), -1.0);  // the paragraph style sets it, level 1 does not

	fold(st, &story, "CharStyle", "Red");
	EXPECT_EQ(std::string(st.get_property<ccolor>(IID_IFONTCOLOR)->fName), "Red");
	fold(st, &story, "cColor", "COLOR\\:RGB\\:Process\\:0\\,0\\,1");
	ccolor* local = st.get_local_property<ccolor>(IID_IFONTCOLOR);
	ASSERT_NE(local, nullptr);
	EXPECT_EQ(local->c3, 1.0);
	fold(st, &story, "cColorTint", "50");
	EXPECT_EQ(st.get_property<crealval>(IID_IFONTTINT)->fValue, 0.5);
	fold(st, &story, "cUnderline", "1");
	EXPECT_EQ(st.get_property<cint32val>(IID_IUNDERLINE)->fValue, 1);
	fold(st, &story, "tab", "x");
	fold(st, &story, "tab", "x");
	EXPECT_EQ(st.fTabCounter, 2);
	fold(st, &story, "pLeftIndent", "12");
	EXPECT_EQ(st.get_property_of<crealval>(IID_IINDENTLEFT, local_style::kPara)->fValue, 12.0);
	EXPECT_EQ(st.get_left_indent(), 12.0);
	fold(st, &story, "NoSuchTag", "1");

	// A paragraph run empties the local attributes, the character style and
	// the tab counter.
	fold(st, &story, "ParaStyle", "Base");
	EXPECT_EQ(st.fTabCounter, 0);
	EXPECT_EQ(st.get_local_property<ccolor>(IID_IFONTCOLOR), nullptr);
	EXPECT_EQ(st.get_property<cint32val>(IID_IUNDERLINE), nullptr);
	EXPECT_EQ(size_of(st), 10.0);
	fold(st, &story, "ParaStyle", "Unknown");
	EXPECT_EQ(size_of(st), 11.0);  // the built-in default shows through

	// A state for one attribute takes that one only.
	local_style sizeOnly(nullptr, IID_IFONTSIZE);
	fold(sizeOnly, &story, "cFont", "Arial");
	fold(sizeOnly, &story, "cSize", "8");
	fold(sizeOnly, &story, "tab", "x");
	EXPECT_EQ(std::string(sizeOnly.get_property<cstringval>(IID_IFONTNAME)->fValue), "Verdana");
	EXPECT_EQ(size_of(sizeOnly), 8.0);
	EXPECT_EQ(sizeOnly.fTabCounter, 1);

	local_style copy(nullptr, 0);
	copy = st;
	EXPECT_EQ(size_of(copy), 11.0);
	EXPECT_EQ(copy.get_left_indent(), st.get_left_indent());
}

// A copy of a state made in the room of a state given back equals a state
// made there that the same state was then copied into: the runs, notes,
// overprint and colour flags of the state given back are all gone, also
// where no state is given back.
TEST(TextAttributeCascade, SpareCopiesEqualCopiesIntoMadeStates)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	cstyle* standard = add_style(doc, IID_IPARASTYLE, 500, "");
	standard->fProperties.insert(new crealval(9.0, IID_IFONTSIZE));
	cstyle* body = add_style(doc, IID_IPARASTYLE, 501, "Body");
	body->fProperties.insert(new cstringval("Times", IID_IFONTNAME));
	body->fProperties.insert(new crealval(6.0, IID_IINDENTLEFT));
	add_style(doc, IID_ICHARSTYLE, 502, "Red")->fProperties.insert(new ccolor("Red", "", 0, 0, 0, 0, IID_IFONTCOLOR));
	const std::vector<std::vector<std::pair<const char*, const char*>>> cases = {
		{},
		{{"ParaStyle", "Body"}, {"CharStyle", "Red"}, {"cSize", "14"}},
		{{"cColor", "COLOR\\:RGB\\:Process\\:0\\,0\\,1"}, {"cUnderline", "1"}, {"tab", "x"}},
		{{"pLeftIndent", "12"}, {"pSpaceBefore", "4"}, {"cOverprint", "1"}},
	};
	auto options = [&](local_style& st) { return options_of(st, doc, story); };
	auto flags = [](const local_style& st) {
		std::string out;
		for (int32 i = 0; i < local_style::kLevels; ++i)
			for (int32 k = 0; k < ctextstyle_data::kColorCount; ++k) {
				const ccolor& c = st.level(i).*ctextstyle_data::kColorFields[k];
				out += std::to_string(c.swatchIsVisible) + std::to_string(c.isUIColor);
			}
		return out;
	};
	for (const bool spares : {true, false}) {
		for (size_t i = 0; i < cases.size(); ++i) {
			local_style source(doc.db(), 0);
			for (const auto& [name, value] : cases[i])
				fold(source, &story, name, value);
			// Two states given back that folded runs in, wrote and changed
			// their colour flags; or none given back at all.
			std::vector<spare_styles::state> held;
			for (int k = 0; k < 2; ++k) {
				spare_styles::state used = spare_styles::make(doc.db(), 0);
				for (const auto& [name, value] : cases[(i + 1 + k) % cases.size()])
					fold(*used, &story, name, value);
				options(*used);
				used->edit_level(k).fFontcolor.swatchIsVisible = false;
				used->edit_level(local_style::kDefaults).fUnderlineColor.isUIColor = true;
				held.push_back(std::move(used));
			}
			held.clear();
			while (!spares && spare_styles::spare_count() > 0)
				held.push_back(spare_styles::make(nullptr, 0));
			spare_styles::state copied = spare_styles::copy_of(source);
			spare_styles::state reference = spare_styles::make(nullptr, 0);
			*reference = source;
			const std::string what = std::to_string(spares) + "/" + std::to_string(i);
			EXPECT_TRUE(copied->same_for_write(*reference)) << what;
			EXPECT_TRUE(copied->same_for_write(source)) << what;
			EXPECT_TRUE(equal_by_levels(*copied, *reference)) << what;
			EXPECT_TRUE(equal_by_levels(*copied, source)) << what;
			EXPECT_EQ(copied->folded(), reference->folded()) << what;
			EXPECT_EQ(copied->write_notes(), reference->write_notes()) << what;
			EXPECT_EQ(copied->fTabCounter, source.fTabCounter) << what;
			EXPECT_EQ(copied->get_left_indent(), reference->get_left_indent()) << what;
			EXPECT_EQ(copied->get_below_line(), nullptr) << what;
			EXPECT_EQ(flags(*copied), flags(*reference)) << what;
			EXPECT_EQ(options(*copied), options(*reference)) << what;
			EXPECT_EQ(copied->write_notes(), reference->write_notes()) << what;
			EXPECT_TRUE(copied->same_for_write(*reference)) << what;
		}
	}
}

// A state made in the room of one given back equals a new one for the same
// database and attribute, whatever the state given back had folded in; one
// that read an inline frame is not kept, no more than kSpare are, and the
// built-in defaults follow gDefaultFont and gDefaultFontSize.
TEST(TextAttributeCascade, SpareStatesStartAsNewOnes)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	cstyle* standard = add_style(doc, IID_IPARASTYLE, 500, "");
	standard->fProperties.insert(new crealval(9.0, IID_IFONTSIZE));
	standard->fProperties.insert(new cstringval("en_US", IID_ILANGUAGE));
	cstyle* body = add_style(doc, IID_IPARASTYLE, 501, "Body");
	body->fProperties.insert(new cstringval("Times", IID_IFONTNAME));
	body->fProperties.insert(new crealval(6.0, IID_IINDENTLEFT));
	add_style(doc, IID_ICHARSTYLE, 502, "Red")->fProperties.insert(new ccolor("Red", "", 0, 0, 0, 0, IID_IFONTCOLOR));
	// Each case: the runs folded into the state given back, the database and
	// the attribute of the state made in its room.
	struct runs_case {
		std::vector<std::pair<const char*, const char*>> runs;
		bool withDoc;
		PMIID id;
	};
	const std::vector<runs_case> cases = {
		{{}, true, 0},
		{{{"ParaStyle", "Body"}, {"CharStyle", "Red"}, {"cSize", "14"}}, true, 0},
		{{{"cColor", "COLOR\\:RGB\\:Process\\:0\\,0\\,1"}, {"cColorTint", "50"}, {"cUnderline", "1"}}, false, 0},
		{{{"tab", "x"}, {"tab", "x"}, {"pLeftIndent", "12"}, {"pSpaceBefore", "4"}}, true, IID_IFONTSIZE},
		{{{"ParaStyle", "Body"}, {"cLanguage", "de_DE"}, {"pHyphenation", "off"}}, false, IID_ILANGUAGE},
		{{{"cHorizontalScale", "1.5"}, {"pTabRuler", "[[10 left]]"}, {"cOverprint", "1"}}, true, 0},
	};
	auto options = [&](local_style& st) { return options_of(st, doc, story); };
	for (size_t i = 0; i < cases.size(); ++i) {
		const runs_case& c = cases[i];
		IDataBase* db = c.withDoc ? doc.db() : nullptr;
		{
			spare_styles::state used = spare_styles::make(doc.db(), 0);
			for (const auto& [name, value] : c.runs)
				fold(*used, &story, name, value);
			options(*used);
		}
		ASSERT_GE(spare_styles::spare_count(), 1u) << i;
		const size_t spare = spare_styles::spare_count();
		spare_styles::state made = spare_styles::make(db, c.id);
		EXPECT_EQ(spare_styles::spare_count(), spare - 1) << i;
		local_style built(db, c.id);
		EXPECT_TRUE(made->same_for_write(built)) << i;
		EXPECT_TRUE(equal_by_levels(*made, built)) << i;
		EXPECT_EQ(uncopied_of(*made), uncopied_of(built)) << i;
		EXPECT_EQ(made->fInterfaceID, c.id) << i;
		EXPECT_EQ(made->folded(), 0u) << i;
		EXPECT_EQ(made->write_notes(), 0u) << i;
		EXPECT_EQ(made->get_left_indent(), built.get_left_indent()) << i;
		EXPECT_EQ(made->get_right_indent(), built.get_right_indent()) << i;
		EXPECT_EQ(made->get_below_line(), nullptr) << i;
		EXPECT_EQ(size_of(*made), size_of(built)) << i;
		EXPECT_EQ(options(*made), options(built)) << i;
		// The same runs fold into both alike.
		for (const auto& [name, value] : c.runs) {
			fold(*made, &story, name, value);
			fold(built, &story, name, value);
		}
		EXPECT_TRUE(made->same_for_write(built)) << i;
		EXPECT_TRUE(equal_by_levels(*made, built)) << i;
		EXPECT_EQ(options(*made), options(built)) << i;
	}

	// A state that read an inline frame goes; at most kSpare are kept.
	{
		spare_styles::state framed = spare_styles::make(doc.db(), 0);
		const size_t before = spare_styles::spare_count();
		fold(*framed, &story, "in", "20,10");
		framed.reset();
		EXPECT_EQ(spare_styles::spare_count(), before);
	}
	{
		std::vector<spare_styles::state> many;
		for (size_t i = 0; i < spare_styles::kSpare + 3; ++i)
			many.push_back(spare_styles::make(doc.db(), 0));
		EXPECT_EQ(spare_styles::spare_count(), 0u);
	}
	EXPECT_EQ(spare_styles::spare_count(), spare_styles::kSpare);

	// New built-in defaults reach the states made afterwards.
	const cstring font = gDefaultFont;
	const double size = gDefaultFontSize;
	spare_styles::make(nullptr, 0);  // keeps the built-in defaults of now
	gDefaultFont = "Courier";
	gDefaultFontSize = 13.0;
	{
		spare_styles::state made = spare_styles::make(nullptr, 0);
		local_style built(nullptr, 0);
		EXPECT_TRUE(made->same_for_write(built));
		EXPECT_EQ(std::string(made->get_property<cstringval>(IID_IFONTNAME)->fValue), "Courier");
		EXPECT_EQ(size_of(*made), 13.0);
	}
	gDefaultFont = font;
	gDefaultFontSize = size;
	spare_styles::state made = spare_styles::make(nullptr, 0);
	EXPECT_EQ(size_of(*made), size);
}


// A state copied from another, or found equal to it, is known to be so
// until either changes: each way a state changes makes the next compare
// read the levels and the next copy write them, so that both answer as
// for states that never knew each other.
TEST(TextAttributeCascade, KnownEqualStatesFollowEveryChange)
{
	Doc doc;
	ctextmodel story(UIDRef(doc.db(), UID(400)), doc.db(), nullptr);
	cstyle* standard = add_style(doc, IID_IPARASTYLE, 500, "");
	standard->fProperties.insert(new crealval(9.0, IID_IFONTSIZE));
	standard->fProperties.insert(new crealval(6.0, IID_IINDENTLEFT));
	standard->fProperties.insert(new crealval(3.0, IID_IINDENTFIRST));
	add_style(doc, IID_IPARASTYLE, 501, "Body")->fProperties.insert(new cstringval("Times", IID_IFONTNAME));
	using change = std::function<void(local_style&)>;
	const std::vector<std::pair<const char*, change>> changes = {
		{"nothing", [](local_style&) {}},
		{"a size tag", [&](local_style& st) { fold(st, &story, "cSize", "14"); }},
		{"a paragraph style", [&](local_style& st) { fold(st, &story, "ParaStyle", "Body"); }},
		{"a tab", [&](local_style& st) { fold(st, &story, "tab", ""); }},
		{"a placeholder's text form", [&](local_style& st) { fold(st, &story, "qz", "x"); }},
		{"an inline frame", [&](local_style& st) { fold(st, &story, "in", "20,10"); }},
		{"a level edited", [](local_style& st) { st.edit_level(2).fFontsize.fValue = 13.0; }},
		{"a value handed out",
			[](local_style& st) { st.get_property<crealval>(IID_IFONTSIZE)->fValue = 12.0; }},
		{"a text handed out",
			[](local_style& st) {
				st.get_property_upto<cstringval>(IID_IFONTNAME, local_style::kDefaults)->fValue = "Arial";
			}},
		{"a colour handed out",
			[](local_style& st) { st.get_property_of<ccolor>(IID_IFONTCOLOR, local_style::kDefaults)->c1 = 0.5; }},
		{"a value of a tag handed out",
			[&](local_style& st) {
				fold(st, &story, "cSize", "14");
				fold(st, &story, "pLeftIndent", "4");
				st.get_property<crealval>(IID_IFONTSIZE)->fValue = 15.0;
				st.get_property_of<crealval>(IID_IINDENTLEFT, local_style::kPara)->fValue = 5.0;
			}},
		{"nothing handed out",
			[](local_style& st) {
				EXPECT_EQ(st.get_property_of<crealval>(IID_IFONTSIZE, local_style::kCharStyle), nullptr);
			}},
		{"a colour flag", [](local_style& st) { st.edit_level(0).fFontcolor.swatchIsVisible = false; }},
		{"indents consumed",
			[](local_style& st) {
				st.consume_indents(local_style::kConsumedLeft | local_style::kConsumedFirst, false);
			}},
		{"no indent consumed", [](local_style& st) { st.consume_indents(0, false); }},
		{"options written", [&](local_style& st) { options_of(st, doc, story); }},
		{"paragraph indents again",
			[](local_style& st) {
				st.fLeftIndent = 7.0;
				st.reactivate_para_settings();
			}},
		{"a space after, then paragraphs",
			[&](local_style& st) {
				fold(st, &story, "pSpaceAfter", "5");
				fold(st, &story, "ParaStyle", "Body");
				fold(st, &story, "ParaStyle", "Body");
			}},
		{"a character style emptied",
			[&](local_style& st) {
				fold(st, &story, "cSize", "14");
				fold(st, &story, "CharStyle", "");
				fold(st, &story, "CharStyle", "");
			}},
		{"a placeholder, then a paragraph",
			[&](local_style& st) {
				fold(st, &story, "qz", "1, 1 0 0 \"\"");
				fold(st, &story, "ParaStyle", "Body");
				fold(st, &story, "qz", "");
				fold(st, &story, "ParaStyle", "");
			}},
	};
	if (!gArgs)
		args::init(cstring("/tmp"));
	const UInt32 adornments = gArgs->adornments;
	for (const bool marking : {false, true}) {
		for (const auto& [what, apply] : changes) {
			// Placeholder marks (adornment "p") keep the underline group over
			// paragraph starts.
			gArgs->adornments = marking ? (adornments | adornment_bit('p')) : (adornments & ~adornment_bit('p'));
			local_style fresh(doc.db(), 0);
			local_style st(nullptr, 0), plain(nullptr, 0);
			st = fresh;
			plain = fresh;
			EXPECT_TRUE(st.same_for_write(fresh)) << what;
			for (int round = 0; round < 2; ++round) {
				plain.changed();
				apply(st);
				apply(plain);
				EXPECT_TRUE(equal_by_levels(st, plain)) << what << round;
				EXPECT_EQ(uncopied_of(st), uncopied_of(plain)) << what << round;
				plain.changed();
				EXPECT_EQ(st.same_for_write(fresh), equal_by_levels(st, fresh)) << what << round;
				EXPECT_EQ(fresh.same_for_write(st), equal_by_levels(st, fresh)) << what << round;
				// Copied again: as a state that knew nothing of the fresh one.
				st = fresh;
				plain = fresh;
				EXPECT_TRUE(equal_by_levels(st, plain)) << what << round;
				EXPECT_EQ(uncopied_of(st), uncopied_of(plain)) << what << round;
				EXPECT_EQ(options_of(st, doc, story), options_of(plain, doc, story)) << what << round;
				st = fresh;
				plain = fresh;
				EXPECT_EQ(equal_by_levels(st, fresh), equal_by_levels(plain, fresh)) << what << round;
				EXPECT_EQ(st.same_for_write(fresh), equal_by_levels(st, fresh)) << what << round;
			}
			// A state given back after the change and made again: as a new one.
			for (IDataBase* db : {static_cast<IDataBase*>(nullptr), doc.db()}) {
				for (int round = 0; round < 2; ++round) {
					spare_styles::state used = spare_styles::make(db, 0);
					apply(*used);
					used.reset();
					spare_styles::state made = spare_styles::make(db, 0);
					local_style built(db, 0);
					EXPECT_TRUE(equal_by_levels(*made, built)) << what << round;
					EXPECT_EQ(uncopied_of(*made), uncopied_of(built)) << what << round;
					EXPECT_EQ(options_of(*made, doc, story), options_of(built, doc, story)) << what << round;
				}
			}
		}
	}
	gArgs->adornments = adornments;
}

// A state that copies hand values out of (to read them or change them)
// leaves the copies it makes afterwards equal to it, and known so only
// where they are.
TEST(TextAttributeCascade, CopiesFollowValuesTheirSourceHandsOut)
{
	Doc doc;
	cstyle* standard = add_style(doc, IID_IPARASTYLE, 500, "");
	standard->fProperties.insert(new crealval(9.0, IID_IFONTSIZE));
	standard->fProperties.insert(new crealval(6.0, IID_IINDENTLEFT));
	standard->fProperties.insert(new cstringval("Times", IID_IFONTNAME));
	standard->fProperties.insert(new cstringval("de", IID_ILANGUAGE));
	auto size = [](local_style& st) { return st.get_property<crealval>(IID_IFONTSIZE); };
	auto font = [](local_style& st) { return st.get_property<cstringval>(IID_IFONTNAME); };
	using change = std::function<void(local_style&)>;
	const std::vector<std::pair<const char*, change>> changes = {
		{"values read",
			[&](local_style& st) {
				EXPECT_EQ(size(st)->fValue, 9.0);
				EXPECT_EQ(font(st)->fValue, "Times");
			}},
		{"a value changed", [&](local_style& st) { size(st)->fValue = 12.0; }},
		{"a text changed", [&](local_style& st) { font(st)->fValue = "Arial"; }},
		{"a text changed and back",
			[&](local_style& st) {
				font(st)->fValue = "Arial";
				font(st)->fValue = "Times";
			}},
		{"a value read, another changed",
			[&](local_style& st) {
				EXPECT_EQ(size(st)->fValue, 9.0);
				st.get_property<crealval>(IID_IINDENTLEFT)->fValue = 2.0;
			}},
		{"more values read than are told apart, the first changed",
			[&](local_style& st) {
				size(st);
				font(st);
				st.get_property<cstringval>(IID_ILANGUAGE);
				st.get_property<crealval>(IID_IINDENTLEFT);
				st.get_property<crealval>(IID_IINDENTFIRST);
				size(st)->fValue = 11.0;
			}},
		{"a colour changed",
			[](local_style& st) { st.get_property_of<ccolor>(IID_IFONTCOLOR, local_style::kDefaults)->c1 = 0.5; }},
		{"a level edited after a value read",
			[&](local_style& st) {
				size(st);
				st.edit_level(local_style::kDefaults).fFontsize.fValue = 13.0;
			}},
	};
	for (const auto& [what, apply] : changes) {
		local_style source(doc.db(), 0);
		local_style copy(nullptr, 0), other(nullptr, 0);
		copy = source;
		other = source;
		for (int round = 0; round < 2; ++round) {
			apply(source);
			EXPECT_EQ(copy.same_for_write(source), equal_by_levels(copy, source)) << what << round;
			copy = source;
			EXPECT_TRUE(equal_by_levels(copy, source)) << what << round;
			EXPECT_TRUE(copy.same_for_write(source)) << what << round;
			// A copy made before the change is known equal only as it is.
			EXPECT_EQ(other.same_for_write(source), equal_by_levels(other, source)) << what << round;
			EXPECT_EQ(other.same_for_write(copy), equal_by_levels(other, copy)) << what << round;
			other = copy;
			EXPECT_TRUE(equal_by_levels(other, source)) << what << round;
		}
	}
}

// A level edited, then found equal to another state's, no longer is once a
// value it hands out is changed.
TEST(TextAttributeCascade, AnEditedLevelHandingOutForgetsItWasEqual)
{
	local_style a(nullptr, 0), b(nullptr, 0);
	a.edit_level(local_style::kPara).fFirstLineIndent.fValue = 10.0;
	b.edit_level(local_style::kPara).fFirstLineIndent.fValue = 10.0;
	ASSERT_TRUE(a.same_for_write(b));
	a.get_property_of<crealval>(IID_IINDENTFIRST, local_style::kPara)->fValue = 20.0;
	EXPECT_FALSE(a.same_for_write(b));
}

// A write's note of the indents it consumed consumes them again, each
// where its note says so and no other.
TEST(TextAttributeCascade, IndentsConsumedAsNoted)
{
	Doc doc;
	cstyle* standard = add_style(doc, IID_IPARASTYLE, 500, "");
	standard->fProperties.insert(new crealval(6.0, IID_IINDENTLEFT));
	standard->fProperties.insert(new crealval(2.0, IID_IINDENTRIGHT));
	standard->fProperties.insert(new crealval(3.0, IID_IINDENTFIRST));
	const uint32_t all = local_style::kConsumedLeft | local_style::kConsumedRight | local_style::kConsumedFirst;
	for (uint32_t notes = 0; notes <= (all | local_style::kWroteForStory | local_style::kReadSwatch); ++notes) {
		for (const bool charStyle : {false, true}) {
			local_style st(doc.db(), 0);
			st.consume_indents(notes, charStyle);
			const bool some = !charStyle;  // a character style level holds none
			EXPECT_EQ(st.find_property_of<crealval>(IID_IINDENTLEFT, -1) == nullptr,
				some && (notes & local_style::kConsumedLeft)) << notes;
			EXPECT_EQ(st.find_property_of<crealval>(IID_IINDENTRIGHT, -1) == nullptr,
				some && (notes & local_style::kConsumedRight)) << notes;
			EXPECT_EQ(st.find_property_of<crealval>(IID_IINDENTFIRST, -1) == nullptr,
				some && (notes & local_style::kConsumedFirst)) << notes;
		}
	}
}

// States found equal compare as their levels do: -0 and 0 are the same
// size, a NaN is the same as nothing, not even in a copy of its own state,
// and a change of one state of several found equal leaves the others so.
TEST(TextAttributeCascade, KnownEqualStatesKeepTheCompareOfReals)
{
	local_style a(nullptr, 0), b(nullptr, 0), c(nullptr, 0);
	a.edit_level(0).fFontsize.fValue = -0.0;
	b.edit_level(0).fFontsize.fValue = 0.0;
	c.edit_level(0).fFontsize.fValue = 0.0;
	for (int round = 0; round < 2; ++round) {
		EXPECT_TRUE(a.same_for_write(b)) << round;
		EXPECT_TRUE(b.same_for_write(c)) << round;
		EXPECT_TRUE(c.same_for_write(a)) << round;
	}
	local_style copy(nullptr, 0);
	copy = a;
	EXPECT_TRUE(copy.same_for_write(b));
	EXPECT_TRUE(std::signbit(copy.level(0).fFontsize.fValue));
	c.edit_level(0).fFontsize.fValue = 1.0;
	EXPECT_FALSE(a.same_for_write(c));
	EXPECT_FALSE(c.same_for_write(b));
	EXPECT_TRUE(a.same_for_write(b));
	EXPECT_TRUE(copy.same_for_write(a));
	b.fTabCounter = 1;  // read in place, not among the levels
	EXPECT_FALSE(a.same_for_write(b));

	local_style n(nullptr, 0), m(nullptr, 0);
	n.edit_level(0).fLeading.fValue = std::numeric_limits<double>::quiet_NaN();
	for (int round = 0; round < 2; ++round) {
		m = n;
		EXPECT_TRUE(std::isnan(m.level(0).fLeading.fValue)) << round;
		EXPECT_FALSE(m.same_for_write(n)) << round;
		EXPECT_FALSE(n.same_for_write(m)) << round;
		EXPECT_FALSE(n.same_for_write(n)) << round;
	}
}
