// Placeholder runs: the ctag property, its text form and its copies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../items/tag_state.h"
#include "base/datetime_fields.h"
#include "items/frametags.h"
#include "text/ctag.h"
#include "text/ctext.h"
#include "text/textscan.h"

using namespace std::string_literals;

namespace {

std::string s(const cstring& c) { return std::string(c); }

IDataLinkDataTagTextAttr* tag_of(ctag& t)
{
	return dynamic_cast<IDataLinkDataTagTextAttr*>(t.QueryInterface(IID_IDataLinkDATATAGTEXTATTR));
}

// A copy of org and the tag its text form reads back as.
struct copy_and_reading {
	explicit copy_and_reading(DataLinkDataTagTextAttr& org) : copy(&org, true), read(form_of(org)) {}
	static cstring form_of(DataLinkDataTagTextAttr& org)
	{
		cstring form;
		DataLinkAttrImportExport(&org).GetTagValue(&form, reinterpret_cast<IDataBase*>(1));
		return form;
	}
	ctag copy;
	ctag read;
};

}  // namespace

TEST(Ctag, EndRunWritesEmptyTag)
{
	ctag end{cstring()};
	EXPECT_EQ(s(end.write(cproperty::kAll)), "<qz:>");
	EXPECT_EQ(s(end.write(cproperty::kContent)), "");
	EXPECT_EQ(s(end.write(cproperty::kName)), "qz");
	EXPECT_EQ(tag_of(end), nullptr);
}

TEST(Ctag, ValueReadAndWritten)
{
	ctag t{cstring(" 12, 4711, 2, 3, 'ab''c', definition 1 2 3 4 5 6 7 8 9 10, infos1 'x', created '20240131235959', "
				   "modified '20240131235959'")};
	IDataLinkDataTagTextAttr* tag = tag_of(t);
	ASSERT_NE(tag, nullptr);
	EXPECT_EQ(tag->GetPlaceholderID(), 12);
	EXPECT_EQ(tag->GetID(), idtype(4711, 2, 3, "ab'c"));
	EXPECT_EQ(s(t.write(cproperty::kAll)),
		"<qz: 12, 4711, 2, 3, 'ab''c', definition 1 2 3 4 5 6 7 8 9 10, infos1 'x', infos2 '', prefix '', "
		"prefixifempty '', postfix '', postfixifempty '', created '20240131235959', modified '20240131235959', "
		"rules '', functionvariables '', valuehashes ''>");
	EXPECT_EQ(t.QueryInterface(IID_IDataLinkDATATAGTEXTATTR_PROP), nullptr);
	// A short value: the record id ends where its parts stop.
	ctag shortTag{cstring("7, 1")};
	EXPECT_EQ(tag_of(shortTag)->GetID(), idtype(1, 0, 0, ""));
	EXPECT_EQ(s(shortTag.write(cproperty::kContent)).rfind(" 7, 1, 0, 0, '', definition 0 0 0 0 0 0 0 0 0 0, ", 0), 0u);
}

TEST(Ctag, StringIdEscapesBecomeUtf8AndComeBack)
{
	ctag t{cstring(" 1, 2, 0, 0, 'M<0x00FC>ller\\\\x'")};
	EXPECT_EQ(s(tag_of(t)->GetID().s1), "M\xC3\xBCller\\x");
	EXPECT_EQ(s(t.write(cproperty::kContent)).rfind(" 1, 2, 0, 0, 'M<0x00FC>ller\\\\x', definition", 0), 0u);
	ctag copy{cstring(t.write(cproperty::kContent))};
	EXPECT_EQ(tag_of(copy)->GetID(), tag_of(t)->GetID());
}

TEST(Ctag, SetValueKeepsOrReplacesTheTag)
{
	ctag t{cstring(" 1, 2")};
	IDataLinkDataTagTextAttr* first = tag_of(t);
	t.set_value(cstring(" 1, 2"));
	EXPECT_EQ(tag_of(t), first);
	t.set_value(cstring());
	EXPECT_EQ(tag_of(t), nullptr);
	EXPECT_EQ(s(t.write(cproperty::kContent)), "");

	// Each text in turn, from a ctag read from a text and from a copy (set
	// from no text): the text set last keeps the tag, another one (the empty
	// text too, but for a copy, which was set from none) replaces it.
	struct step {
		const char* text;
		bool kept;
		bool tagged;
	};
	const struct {
		bool fromCopy;
		std::vector<step> steps;
	} cases[] = {
		{false, {{" 1, 2", true, true}, {" 1, 3", false, true}, {"", false, false}, {"", true, false}}},
		{true, {{"", true, true}, {" 1, 2", false, true}, {" 1, 2", true, true}, {"", false, false}}},
		{true, {{" 9, 9", false, true}, {"", false, false}, {" 9, 9", false, true}}},
	};
	for (const auto& c : cases) {
		ctag org{cstring(" 1, 2")};
		std::unique_ptr<ctag> made(c.fromCopy ? org.duplicate_tag(nullptr) : new ctag(cstring(" 1, 2")));
		for (const step& st : c.steps) {
			// A mark on the tag object tells it from a new one (which may
			// take the room of the old one).
			if (IDataLinkDataTagTextAttr* before = tag_of(*made))
				before->SetInfos1("mark");
			const bool had = tag_of(*made) != nullptr;
			made->set_value(cstring(st.text));
			IDataLinkDataTagTextAttr* after = tag_of(*made);
			const bool kept = had ? after && s(after->GetInfos1()) == "mark" : !after;
			EXPECT_EQ(kept, st.kept) << c.fromCopy << " '" << st.text << "'";
			EXPECT_EQ(after != nullptr, st.tagged) << c.fromCopy << " '" << st.text << "'";
		}
	}
}

TEST(Ctag, CopiesAreIndependent)
{
	ctag t{cstring(" 5, 6, 7, 8, 'x'")};
	EXPECT_EQ(t.duplicate(nullptr, nullptr), nullptr);
	ctag* copy = t.duplicate_tag(nullptr);
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(tag_of(*copy), tag_of(t));
	EXPECT_EQ(s(copy->write(cproperty::kContent)), s(t.write(cproperty::kContent)));
	delete copy;
	// An adopted tag object belongs to the ctag.
	auto* own = new DataLinkDataTagTextAttr(nullptr);
	own->SetPlaceholderID(3);
	ctag adopted(own, false);
	EXPECT_EQ(tag_of(adopted), own);
	EXPECT_FALSE(qz_tag_changed(own, tag_of(adopted)));
	EXPECT_TRUE(qz_tag_changed(own, nullptr));
	EXPECT_FALSE(qz_tag_changed(nullptr, nullptr));
}

// The text form, field by field: numbers in decimal with their sign, quoted
// texts with single quotes and backslashes doubled, characters outside ASCII
// as "<0x....>" (the function variables keep their bytes), a text cut at a
// zero byte where it is converted.
TEST(Ctag, TextFormOfEveryField)
{
	struct text_case {
		const char* given;
		const char* tagged;    // as the converted fields write it
		const char* verbatim;  // as the function variables write it
	};
	const text_case cases[] = {
		{"", "''", "''"},
		{"plain text 1", "'plain text 1'", "'plain text 1'"},
		{"it's", "'it''s'", "'it''s'"},
		{"a\\b'\\", "'a\\\\b''\\\\'", "'a\\\\b''\\\\'"},
		{"<0x00FC> <b>", "'<0x00FC> <b>'", "'<0x00FC> <b>'"},
		{"M\xC3\xBCller's", "'M<0x00FC>ller''s'", "'M\xC3\xBCller''s'"},
	};
	for (const text_case& c : cases) {
		SCOPED_TRACE(c.given);
		DataLinkDataTagTextAttr tag(nullptr);
		tag.SetPlaceholderID(-7);
		tag.SetID(idtype(2147483647, -2147483647 - 1, 0, c.given));
		tag.SetClassID(1);
		tag.SetRelatedToID(-2);
		tag.SetSelectID(3);
		tag.SetStoreID(40);
		tag.SetSyncID(500);
		tag.SetLovID(-6000);
		tag.SetFormat(7);
		tag.SetColorID(0);
		tag.SetSyncStateInvisible(-1);
		tag.SetLoadConstraint(10);
		tag.SetInfos1(c.given);
		tag.SetInfos2(c.given);
		tag.SetPrefix(c.given);
		tag.SetPrefixIfEmpty(c.given);
		tag.SetPostfix(c.given);
		tag.SetPostfixIfEmpty(c.given);
		tag.SetCreated(datetime(31, 1, 2024, 23, 59, 58));
		tag.SetModified(datetime(1, 2, 2025, 0, 0, 1));
		tag.SetLayoutRules(c.given);
		tag.SetFunctionVariables(c.given);
		tag.SetValueHashes(c.given);
		cstring out;
		DataLinkAttrImportExport(&tag).GetTagValue(&out, reinterpret_cast<IDataBase*>(1));
		const std::string t = c.tagged;
		EXPECT_EQ(s(out), " -7, 2147483647, -2147483648, 0, " + t + ", definition 1 -2 3 40 500 -6000 7 0 -1 10, infos1 " +
				t + ", infos2 " + t + ", prefix " + t + ", prefixifempty " + t + ", postfix " + t +
				", postfixifempty " + t + ", created '20240131235958', modified '20250201000001', rules " + t +
				", functionvariables " + c.verbatim + ", valuehashes " + t);
	}

	// A zero byte ends a converted text; the function variables keep it.
	DataLinkDataTagTextAttr tag(nullptr);
	tag.SetInfos1(cstring("ab\0c'"s));
	tag.SetFunctionVariables(cstring("ab\0c'"s));
	cstring out;
	DataLinkAttrImportExport(&tag).GetTagValue(&out, reinterpret_cast<IDataBase*>(1));
	EXPECT_NE(s(out).find(", infos1 'ab', "), std::string::npos);
	EXPECT_NE(s(out).find(", functionvariables 'ab\0c''', "s), std::string::npos);
	EXPECT_EQ(s(out).rfind(" 0, 0, 0, 0, '', definition 0 0 0 0 0 0 0 0 0 0, ", 0), 0u);
}

// A copy is the tag that its text form reads back as, for texts that come
// back as they are and for those that do not.
TEST(Ctag, CopiesAreWhatTheTextFormReadsBack)
{
	const char* texts[] = {"", "plain", "it's", "'x' , y", "/* no comment */ // nor this", "-5, 0x1F", "{rtf",
		"a\\b", "\\\\x", "M\xC3\xBCller", "<0x0041>", "x <b> y", "tab\there", "line\nbreak"};
	for (const char* text : texts) {
		for (int field = 0; field < 10; ++field) {
			SCOPED_TRACE(std::string(text) + " in field " + std::to_string(field));
			DataLinkDataTagTextAttr org(nullptr);
			org.SetPlaceholderID(17);
			org.SetID(idtype(-3, 2147483647, -2147483647 - 1, field == 0 ? text : "sid"));
			org.SetClassID(4);
			org.SetSelectID(-1);
			org.SetLoadConstraint(9);
			org.SetInfos1(field == 1 ? text : "i1");
			org.SetInfos2(field == 2 ? text : "");
			org.SetPrefix(field == 3 ? text : "p");
			org.SetPrefixIfEmpty(field == 4 ? text : "");
			org.SetPostfix(field == 5 ? text : "q");
			org.SetPostfixIfEmpty(field == 6 ? text : "");
			org.SetCreated(datetime(29, 2, 2024, 12, 30, 45));
			org.SetModified(datetime(1, 1, 2025, 8, 0, 0));
			org.SetLayoutRules(field == 7 ? text : "r");
			org.SetFunctionVariables(field == 8 ? text : "f");
			org.SetValueHashes(field == 9 ? text : "h");
			copy_and_reading both(org);
			ctag& copy = both.copy;
			ctag& read = both.read;
			IDataLinkDataTagTextAttr* c = tag_of(copy);
			IDataLinkDataTagTextAttr* r = tag_of(read);
			ASSERT_NE(c, nullptr);
			ASSERT_NE(r, nullptr);
			EXPECT_NE(c, static_cast<IDataLinkDataTagTextAttr*>(&org));
			EXPECT_EQ(s(copy.write(cproperty::kAll)), s(read.write(cproperty::kAll)));
			EXPECT_EQ(c->GetID(), r->GetID());
			EXPECT_EQ(s(c->GetTable()), s(r->GetTable()));
			EXPECT_EQ(s(c->GetInfos1()), s(r->GetInfos1()));
			EXPECT_EQ(s(c->GetPrefix()), s(r->GetPrefix()));
			EXPECT_EQ(s(c->GetLayoutRules()), s(r->GetLayoutRules()));
			EXPECT_EQ(s(c->GetFunctionVariables()), s(r->GetFunctionVariables()));
			EXPECT_EQ(c->GetCreated(), r->GetCreated());
			EXPECT_EQ(c->GetModified(), r->GetModified());
			EXPECT_EQ(c->GetState(), r->GetState());
			EXPECT_EQ(c->GetUID(), r->GetUID());
		}
	}
}

// The dates of a copy are those its text form reads back as: whole seconds
// of the date for every date of the calendar range, the reader's own dates
// where there is none to read.
TEST(Ctag, CopiedDatesAreWhatTheTextFormReadsBack)
{
	const datetime dates[] = {datetime(29, 2, 2024, 12, 30, 45), datetime(1, 1, 1400, 0, 0, 0),
		datetime(31, 12, 9999, 23, 59, 59), datetime(9, 9, 1999, 9, 9, 9), datetime(31, 1, 2024, 23, 59, 58),
		datetime(1, 10, 2010, 10, 1, 0), datetime(), datetime(0u, 0u)};
	for (const datetime& created : dates) {
		for (const datetime& modified : dates) {
			SCOPED_TRACE(s(created.write(yyyymmddhhmmss)) + " / " + s(modified.write(yyyymmddhhmmss)));
			DataLinkDataTagTextAttr org(nullptr);
			org.SetPlaceholderID(5);
			org.SetID(idtype(1, 2, 3, "sid"));
			org.SetCreated(created);
			org.SetModified(modified);
			copy_and_reading both(org);
			IDataLinkDataTagTextAttr* c = tag_of(both.copy);
			IDataLinkDataTagTextAttr* r = tag_of(both.read);
			ASSERT_NE(c, nullptr);
			ASSERT_NE(r, nullptr);
			// A date shown as now is now for both, whichever second each read.
			const auto text = [](const datetime& d) { return tagtest::clock_masked(s(d.write(yyyymmddhhmmss))); };
			EXPECT_EQ(text(c->GetCreated()), text(r->GetCreated()));
			EXPECT_EQ(text(c->GetModified()), text(r->GetModified()));
			EXPECT_EQ(tagtest::clock_masked(s(both.copy.write(cproperty::kAll))),
				tagtest::clock_masked(s(both.read.write(cproperty::kAll))));
		}
	}
}

// The dates of a text form are the fourteen digits of the tag's dates,
// however many dates come and in whatever order (more distinct dates than
// the kept digits, each again after others).
TEST(Ctag, TextFormDatesAreTheirDigits)
{
	const datetime dates[] = {datetime(29, 2, 2024, 12, 30, 45), datetime(1, 1, 1400, 0, 0, 0),
		datetime(31, 12, 9999, 23, 59, 59), datetime(9, 9, 1999, 9, 9, 9), datetime(31, 1, 2024, 23, 59, 58),
		datetime(1, 10, 2010, 10, 1, 0), datetime(0u, 0u)};
	const size_t n = std::size(dates);
	const auto digits = [](const datetime& d) {
		char text[15];
		write_digits14(fields_of(d), text);
		return std::string(text);
	};
	for (size_t round = 0; round < 3 * n; ++round) {
		const datetime& created = dates[round % n];
		const datetime& modified = dates[(round * 3 + 1) % n];
		SCOPED_TRACE(round);
		DataLinkDataTagTextAttr org(nullptr);
		org.SetPlaceholderID(5);
		org.SetID(idtype(1, 2, 3, "sid"));
		org.SetCreated(created);
		org.SetModified(modified);
		cstring form;
		DataLinkAttrImportExport(&org).GetTagValue(&form, reinterpret_cast<IDataBase*>(1));
		const std::string text = s(form);
		EXPECT_NE(text.find(", created '" + digits(org.GetCreated()) + "', modified '" + digits(org.GetModified()) +
					  "'"),
			std::string::npos)
			<< text;
	}
}

namespace {

// A tag of another class than the concrete one: its text form is written
// through the getters.
class derived_tag : public DataLinkDataTagTextAttr {
public:
	derived_tag() : DataLinkDataTagTextAttr(nullptr) {}
};

}  // namespace

// The text form of a tag of the concrete class (its texts read in place) is
// that of a tag of another class with the same values.
TEST(Ctag, TextFormOfTheConcreteClassIsThatOfOthers)
{
	const std::pair<const char*, void (*)(IDataLinkDataTagTextAttr&)> cases[] = {
		{"none", [](IDataLinkDataTagTextAttr&) {}},
		{"infos", [](IDataLinkDataTagTextAttr& t) {
			 t.SetInfos1(PMString("a'b\\c"));
			 t.SetInfos2(PMString("\xc3\xa4<x>"));
		 }},
		{"fixes", [](IDataLinkDataTagTextAttr& t) {
			 t.SetPrefix("pre");
			 t.SetPrefixIfEmpty("p'e");
			 t.SetPostfix("\xe2\x82\xac");
			 t.SetPostfixIfEmpty("-");
		 }},
		{"rules and hashes", [](IDataLinkDataTagTextAttr& t) {
			 t.SetLayoutRules("r1;r2");
			 t.SetFunctionVariables("\xc3\xb6 = 'v'");
			 t.SetValueHashes("h\\1");
		 }},
	};
	for (const auto& [name, set] : cases) {
		SCOPED_TRACE(name);
		DataLinkDataTagTextAttr own(nullptr);
		derived_tag other;
		for (IDataLinkDataTagTextAttr* t : {static_cast<IDataLinkDataTagTextAttr*>(&own),
				 static_cast<IDataLinkDataTagTextAttr*>(&other)}) {
			t->SetPlaceholderID(7);
			t->SetID(idtype(4, 5, 6, "s_id"));
			t->SetCreated(datetime(29, 2, 2024, 12, 30, 45));
			t->SetModified(datetime(1, 10, 2010, 10, 1, 0));
			set(*t);
		}
		for (IDataBase* db : {static_cast<IDataBase*>(nullptr), reinterpret_cast<IDataBase*>(1)}) {
			cstring a, b;
			DataLinkAttrImportExport(&own).GetTagValue(&a, db);
			DataLinkAttrImportExport(&other).GetTagValue(&b, db);
			EXPECT_EQ(s(a), s(b));
		}
	}
}

namespace {

DataLinkDataTagTextAttr& own_tag(ctag& t)
{
	auto* tag = dynamic_cast<DataLinkDataTagTextAttr*>(tag_of(t));
	EXPECT_NE(tag, nullptr);
	return *tag;
}

// The state of a copy whose dates may be now: a date within a second of
// the other copy's is taken as the other's.
std::string copy_state(DataLinkDataTagTextAttr& t, const DataLinkDataTagTextAttr& other)
{
	for (auto field : {&DataLinkDataTagTextAttr::fCreated_Lo, &DataLinkDataTagTextAttr::fModified_Lo}) {
		if (t.*field != other.*field && std::abs(static_cast<long>(t.*field) - (other.*field)) <= 1)
			t.*field = other.*field;
	}
	return tagtest::tag_state(t);
}

}  // namespace

// A copy of a tag of the tag class itself is made from its attributes in
// place; it equals the copy made through the interface (of a tag of another
// class) in every attribute, in its text form and in the tag its saved line
// and its text form read back as, for tags with and without each attribute
// the text form carries, texts that come back as they are and others, set,
// unset and future dates and the attributes the text form drops. Changing
// the copy leaves the original as it was.
TEST(Ctag, DirectCopiesEqualCopiesThroughTheInterface)
{
	const tagtest::tag_case cases[] = {
		{"empty", [](DataLinkDataTagTextAttr&) {}},
		{"record ids",
			[](DataLinkDataTagTextAttr& t) {
				t.SetPlaceholderID(12);
				t.SetID(idtype(4711, -2, 2147483647, "sid 1"));
			}},
		{"definition and every slot",
			[](DataLinkDataTagTextAttr& t) {
				for (int n = 0; n < DataLinkDataTagTextAttr::kNumberCount; ++n)
					t.numbers[n] = n * 7 - 20;
			}},
		{"translations and fixes",
			[](DataLinkDataTagTextAttr& t) {
				t.SetPlaceholderID(3);
				t.SetInfos1("info one");
				t.SetInfos2("2");
				t.SetPrefix("(");
				t.SetPrefixIfEmpty("-");
				t.SetPostfix(")");
				t.SetPostfixIfEmpty("n/a");
			}},
		{"texts read back otherwise",
			[](DataLinkDataTagTextAttr& t) {
				t.SetID(idtype(1, 0, 0, "s<id>"));
				t.SetInfos1("M\xC3\xBCller");
				t.SetFunctionVariables("a\\b");
			}},
		{"rules, variables and hashes",
			[](DataLinkDataTagTextAttr& t) {
				t.SetLayoutRules("1 3 'a'\t'b'\t'c'\t'd' 2 4 'a' 'b' 'c' 'd' 3 8 'x'");
				t.SetFunctionVariables("$a=1;$b='x'");
				t.SetValueHashes("h1 h2");
			}},
		{"set dates",
			[](DataLinkDataTagTextAttr& t) {
				t.SetCreated(datetime(29, 2, 2024, 12, 30, 45));
				t.SetModified(datetime(1, 1, 2025, 8, 0, 0));
			}},
		{"calendar ends",
			[](DataLinkDataTagTextAttr& t) {
				t.SetCreated(datetime(1, 1, 1400, 0, 0, 0));
				t.SetModified(datetime(31, 12, 9999, 23, 59, 59));
			}},
		{"created only", [](DataLinkDataTagTextAttr& t) { t.SetCreated(datetime(9, 9, 1999, 9, 9, 9)); }},
		{"modified only", [](DataLinkDataTagTextAttr& t) { t.SetModified(datetime(9, 9, 1999, 9, 9, 9)); }},
		{"attributes the text form drops",
			[](DataLinkDataTagTextAttr& t) {
				t.SetName("frame name");
				t.SetTable(PMString("items"));
				t.SetGridID(4);
				t.SetAdParams("ad");
				t.SetAdaptGroup("g");
				t.SetUniqueID("u 1 2 3");
				t.SetImageInfos("img");
				t.SetChapter(5);
				t.SetHeightFromTemplate(12.5);
				t.SetParentGroupID(9);
				t.state = 3;
				t.fTagID = 77;
				t.GetChildren() += idtype(5, 6, 7, "child");
				t.SetCreated(datetime(31, 1, 2024, 23, 59, 58));
			}},
	};
	for (int again = 0; again < 2; ++again) {
		for (const auto& [name, set] : cases) {
			SCOPED_TRACE(name);
			DataLinkDataTagTextAttr plain(nullptr);
			tagtest::derived_tag other;
			set(plain);
			set(other);
			const std::string before = tagtest::tag_state(plain);
			ctag direct(&plain, true);
			ctag general(&other, true);
			DataLinkDataTagTextAttr& d = own_tag(direct);
			DataLinkDataTagTextAttr& g = own_tag(general);
			EXPECT_NE(&d, &plain);
			EXPECT_EQ(copy_state(d, g), tagtest::tag_state(g));
			EXPECT_EQ(s(direct.write(cproperty::kAll)), s(general.write(cproperty::kAll)));

			// The text form and the saved line read back alike.
			ctag directText(direct.write(cproperty::kContent));
			ctag generalText(general.write(cproperty::kContent));
			EXPECT_EQ(copy_state(own_tag(directText), own_tag(generalText)), tagtest::tag_state(own_tag(generalText)));
			DataLinkDataTagTextAttr directLine(nullptr), generalLine(nullptr);
			directLine.ReadFromString(d.WriteToString(), true);
			generalLine.ReadFromString(g.WriteToString(), true);
			EXPECT_EQ(copy_state(directLine, generalLine), tagtest::tag_state(generalLine));

			// A copy of its own.
			d.SetID(idtype(99, 98, 97, "changed"));
			d.SetInfos1("changed");
			d.SetPrefix("changed");
			d.SetCreated(datetime(2, 2, 2002, 2, 2, 2));
			d.SetLayoutRules("5 -2147483647 ''\t''\t''\t''");
			EXPECT_EQ(tagtest::tag_state(plain), before);
		}
	}
}

// The start of a tagged value's written form, told from its name and value,
// is the one of the form written; the run prefixes the import drops are
// told without writing for the values they are compared with.
TEST(TaggedValueText, StartToldAsWritten)
{
	const char* const names[] = {"qz", "outqz", "q", "qzz", "ParaStyle", "", "qz:"};
	const char* const values[] = {" 0,", " 0, 12", " 0", " 1, 0,", "type 0, 3", "type 0,", "type 1,", "", " 0,\xc3\xa9",
		"\xc3\xa9 0,", " <0,", " \\<0", " 0>,", "functionvariables 'a<b'", " 0,functionvariables '<'", "<0x0020>0,",
		" 0\t,", "\\\\ 0,"};
	const char* const prefixes[] = {
		"<qz: 0,", "<outqz:type 0,", "", "<", "<q", "<qz", "<qz:", "<qz:>", "qz", "<outqz:type 0, 3>", "<:", "<qz: <0x003C>"};
	int told = 0;
	for (const char* name : names) {
		for (const char* value : values) {
			const ctaggedval t(name, value, IID_IDEFAULTIID);
			const std::string written = s(t.write(cproperty::kAll));
			for (const char* prefix : prefixes) {
				const std::optional<bool> known = textscan::tag_text_starts_with(name, value, prefix);
				if (!known)
					continue;
				++told;
				EXPECT_EQ(*known, written.starts_with(prefix)) << name << "|" << value << "|" << prefix;
			}
		}
	}
	EXPECT_GT(told, 600);
	EXPECT_EQ(textscan::tag_text_starts_with("qz", " 0, 7, 1", "<qz: 0,"), std::optional<bool>(true));
	EXPECT_EQ(textscan::tag_text_starts_with("qz", " 1, 7, 1", "<qz: 0,"), std::optional<bool>(false));
	EXPECT_EQ(textscan::tag_text_starts_with("outqz", "type 0, 2", "<outqz:type 0,"), std::optional<bool>(true));
	EXPECT_EQ(textscan::tag_text_starts_with("ParaStyle", "Body", "<qz: 0,"), std::optional<bool>(false));
}

// A placeholder run tells the start of its written form from its placeholder
// id as writing it whole does; where the prefix takes more than that head it
// leaves the answer to the written form.
TEST(Ctag, StartToldAsWritten)
{
	const char* const values[] = {" 0, 1", " 15, 7, 0, 0, 'x'", " -3, 1", " 150, 2", " 1, 2"};
	const char* const prefixes[] = {"<qz: 0,", "<outqz:type 0,", "", "<", "<qz", "<qz:", "<qz:>", "<qz: 1",
		"<qz: 15,", "<qz: 15, 7", "<qz: -3,", "<qz: 150", "<qz: 1,", "qz"};
	int told = 0;
	for (const char* value : values) {
		ctag start{cstring(value)};
		ctag end{cstring()};
		for (ctag* t : {&start, &end}) {
			const std::string written = s(t->write(cproperty::kAll));
			for (const char* prefix : prefixes) {
				const std::optional<bool> known = t->written_starts_with(prefix);
				if (!known)
					continue;
				++told;
				EXPECT_EQ(*known, written.starts_with(prefix)) << written << "|" << prefix;
			}
		}
	}
	EXPECT_GT(told, 120);
	ctag fifteen{cstring(" 15, 7")};
	EXPECT_EQ(fifteen.written_starts_with("<qz: 15, 7"), std::nullopt);
	EXPECT_EQ(fifteen.written_starts_with("<outqz:type 0,"), std::optional<bool>(false));
}

// The screen of a text answers yes for every pattern the text holds that
// starts with a bracket or a first byte of the list (short texts read whole,
// long ones by those bytes and the brackets), and no for
// a pattern behind a doubled bracket whose next byte never follows one;
// after a rewrite it still answers yes for what the rewrite made.
TEST(TextScan, ScreenHoldsWhatTheTextHolds)
{
	static constexpr textscan::text_rewrite kList[] = { { ">><CellEnd:>", "><CellEnd:>" }, { "<<", "<" },
		{ "x", "y" } };
	std::string ruled, plain;
	for (int k = 0; k < 40; ++k) {
		ruled += "<CellStart:1,1><w:0.5>>r" + std::to_string(k) + "<CellEnd:>";
		plain += "<CellStart:1,1>r" + std::to_string(k) + "<<CellEnd:>";
	}
	const std::string texts[] = { ruled, plain, ruled.substr(0, 60), plain.substr(0, 60), ruled + plain, "" };
	const char* const patterns[] = { ">><CellEnd:>", ">>r", ">>", "><", "<<C", "<<", "<C", "<w:", ">><", "<<<",
		">>>", "x" };
	for (const std::string& text : texts) {
		const textscan::byte_screen screen(text, kList);
		for (const char* p : patterns)
			if (text.find(p) != std::string::npos) {
				EXPECT_TRUE(screen.may_hold(p)) << text.size() << " " << p;
			}
	}
	EXPECT_FALSE(textscan::byte_screen(ruled, kList).may_hold(">><CellEnd:>"));
	EXPECT_FALSE(textscan::byte_screen(ruled.substr(0, 60), kList).may_hold(">><C"));
	EXPECT_FALSE(textscan::byte_screen(plain, kList).may_hold("<<x"));
	static constexpr textscan::text_rewrite kMakes[] = { { ">r", ">><r" } };
	std::string made = ruled;
	const textscan::byte_screen after = textscan::rewrite(made, kMakes);
	ASSERT_NE(made.find(">><r"), std::string::npos);
	EXPECT_TRUE(after.may_hold(">><r"));
}

// Behind a bracket the screen is exact, however the brackets stand: few and
// far apart, close one behind the other over a long text, doubled across any
// place and at the text's very end.
TEST(TextScan, ScreenTellsEveryByteBehindABracket)
{
	static constexpr textscan::text_rewrite kList[] = { { "<<", "<" }, { ">>", ">" } };
	std::string dense, sparse, mixed;
	for (int k = 0; k < 300; ++k) {
		dense += (k % 7 == 0 ? "<<" : "<") + std::string(1, static_cast<char>('a' + k % 26)) +
			(k % 5 == 0 ? ">>" : ">") + std::string(static_cast<size_t>(k % 19), '.');
		sparse += std::string(200, '.') + (k % 3 == 0 ? "<" : ">") + std::string(1, static_cast<char>('A' + k % 26));
	}
	mixed = sparse.substr(0, 3000) + dense + sparse.substr(3000);
	const std::string texts[] = { dense, sparse, mixed, dense + "<", dense + "<<", dense + ">>", mixed + "<<x" };
	for (const std::string& text : texts) {
		const textscan::byte_screen screen(text, kList);
		for (const char bracket : { '<', '>' }) {
			for (int c = 1; c < 256; ++c) {
				const std::string two{ bracket, static_cast<char>(c) };
				EXPECT_EQ(screen.may_hold(two), text.find(two) != std::string::npos) << text.size() << " " << two;
				const std::string three{ bracket, bracket, static_cast<char>(c) };
				EXPECT_EQ(screen.may_hold(three), text.find(three) != std::string::npos) << text.size() << " " << three;
			}
		}
	}
}
