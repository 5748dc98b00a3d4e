// Text variables: the key texts of the setters, the date patterns as a table,
// the fixed values, and the joined text of the variables a story names.

#include <gtest/gtest.h>

#include <ctime>

#include "document/cdocument.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"

namespace {

std::tm moment(int year, int month, int day, int hour, int minute, int second, int wday)
{
	std::tm t{};
	t.tm_year = year - 1900;
	t.tm_mon = month - 1;
	t.tm_mday = day;
	t.tm_hour = hour;
	t.tm_min = minute;
	t.tm_sec = second;
	t.tm_wday = wday;
	return t;
}

}  // namespace

// Without the language registry the names are the C locale's and the
// day halves "AM" and "PM".
TEST(TextVariable, DatePatterns)
{
	const std::tm march = moment(2026, 3, 5, 9, 7, 3, 4);     // Thursday
	const std::tm noon = moment(2026, 3, 5, 12, 30, 0, 4);
	const std::tm old = moment(1999, 11, 25, 23, 59, 58, 4);  // Thursday
	const std::tm y2k = moment(2005, 1, 1, 0, 0, 0, 6);
	const struct {
		const char* pattern;
		const std::tm* t;
		const char* want;
	} cases[] = {
		{"dd.MM.yyyy", &march, "05.03.2026"},
		{"d. MMMM yy", &march, "5. March 26"},
		{"d MMM yyyy", &march, "5 Mar 2026"},
		{"EEEE, d.M.", &march, "Thursday, 5.3."},
		{"E dd", &march, "Thu 05"},
		{"HH:mm:ss", &march, "09:07:03"},
		{"H:m:s", &march, "9:7:3"},
		{"h:mm a", &noon, "0:30 PM"},
		{"hh:mm a", &march, "09:07 AM"},
		{"HH:mm G zzzzz z", &old, "23:59   "},
		// Two-digit years are the year modulo 100, also before 2000.
		{"yy", &old, "99"},
		{"yy", &y2k, "05"},
		{"yyyy-MM-dd", &old, "1999-11-25"},
		// No quoting: the a of a word is a pattern, the upper-case D is not.
		{"Date: dd", &march, "DAMte: 05"},
		{"", &march, ""},
		{"no pattern", &march, "no pAMttern"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(std::string(ctextvariable::format_date(c.pattern, *c.t, cstring())), c.want) << c.pattern;
}

TEST(TextVariable, KeyTexts)
{
	ctextvariable v(UIDRef::gNull);
	EXPECT_EQ(v.GetBaseTypeID(), ctextvariable::kNone);
	EXPECT_EQ(v.GetScope(), ctextvariable::kDocument);
	EXPECT_TRUE(v.GetDeleteEndPunctuation());
	const struct {
		const char* key;
		ClassID id;
	} types[] = {{"olumn_title (parastyle)", 125}, {"column_title (parastyle)", 125}, {"Column_title (parastyle)", 125},
		{"column_title (charstyle)", 128}, {"last_page", 123}, {"LAST_PAGE", 123}, {"modified", 126}, {"metadata", 119}};
	for (const auto& t : types) {
		v.SetBaseTypeID(t.key);
		EXPECT_EQ(v.GetBaseTypeID(), t.id) << t.key;
	}
	v.SetFormatterID("");
	EXPECT_EQ(v.GetFormatterID(), 47);
	v.SetFormatterID("aperture");
	EXPECT_EQ(v.GetFormatterID(), 66);
	v.SetFormatterID("Aperture");
	EXPECT_EQ(v.GetFormatterID(), 66);
	EXPECT_EQ(std::string(ctextvariable::formatter_key(66)), "aperture");
	EXPECT_EQ(std::string(ctextvariable::base_type_key(125)), "column_title (parastyle)");
	v.SetScope("Section");
	EXPECT_EQ(v.GetScope(), ctextvariable::kDocument);
	v.SetScope("section");
	EXPECT_EQ(v.GetScope(), ctextvariable::kSection);
	v.SetUse("last_in_page");
	EXPECT_EQ(v.GetUse(), ctextvariable::kLastInPage);
	v.SetUse("first");
	EXPECT_EQ(v.GetUse(), ctextvariable::kLastInPage);
}

// A story of a document naming three variables at one place (one of them
// unknown) and one more behind the variable's end run.
TEST(TextVariable, StoryJoinsItsVariables)
{
	auto* doc = new cdocument(cstring(), PMPoint(595, 842), kZeroRect, kZeroRect, 1, false);
	auto add = [doc](const char* name, const char* type, const char* contents) {
		auto* v = new ctextvariable(GetNewUIDRef(doc));
		v->SetName(name);
		v->SetBaseTypeID(type);
		v->SetContents(contents);
		v->SetTextBefore("(");
		v->SetTextAfter(")");
		v->SetExample("sample");
		doc->fTextVariables->AddVariable(v);
		return v;
	};
	ctextvariable* a = add("A", "text", "A");
	add("B", "chapter_number", "");
	add("Late", "text", "late");
	auto* story = new ctextmodel(GetNewUIDRef(doc), nullptr);
	story->fDB = &doc->fDB;
	story->get_ctext()->fText = "xy";
	auto run = [story](int32 pos, const char* name, const char* value) {
		auto* r = new ctext::style(pos);
		r->fProperty = new ctaggedval(name, value, IID_IDEFAULTIID);
		story->get_ctext()->fStyles.insert(r);
		return r;
	};
	ctext::style* start = run(1, "cPageNumType", "TextVariable");
	run(1, "TextVarName", "A");
	run(1, "TextVarName", "Unknown");
	run(1, "TextVarName", "B");
	run(1, "cPageNumType", "");
	run(1, "TextVarName", "Late");

	cstring s;
	a->VariableToString(story->fUIDRef, s, false, cstring());
	EXPECT_EQ(std::string(s), "(A)");
	a->VariableToString(story->fUIDRef, s, true, cstring());
	EXPECT_EQ(std::string(s), "sample");
	a->VariableToString(UIDRef::gNull, s, false, cstring());
	EXPECT_EQ(std::string(s), "sample");
	EXPECT_EQ(std::string(story->get_value_of_textvar(start, cstring())), "(A)(sample)");
	EXPECT_EQ(std::string(story->get_value_of_textvar(nullptr, cstring())), "");
	// A run of no story's list names nothing, also at the variable's place.
	ctext::style foreign(1);
	EXPECT_EQ(std::string(story->get_value_of_textvar(&foreign, cstring())), "");
	delete story;
	delete doc;
}
