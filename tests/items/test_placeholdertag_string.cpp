// The key=value line of a frame's placeholder tag: the line of a new tag,
// lines read into tags (kinds, quotes, dates, legacy table, where reading
// stops) and lines written and read again.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "../common/hooks_scope.h"
#include "../common/item_doc.h"
#include "items/placeholdertag.h"
#include "tag_clock.h"

using itemtest::Doc;

namespace {

using Tag = DataLinkDataTagTextAttr;

// Reads line into the tag of a new frame (as the tag of a text placeholder
// with text) and tells what show gives of it.
std::string read_into(Doc& doc, const char* line, const std::function<std::string(Tag&)>& show, bool text = false)
{
	// Static, so the number runs on through the cases and two reads in one case go to two
	// different frames. No tag sees what an earlier line left in it. Starting at 400 stays clear
	// of frames 301 to 303, which cases fetch themselves.
	static long next = 400;
	chierarchy* f = doc.item(next++);
	Tag& t = *f->fTag;
	t.ReadFromString(line, text);
	return show(t);
}

}  // namespace

// A tag built on a null frame has no owner UID to write, which is why reserved3i1=0 is expected
// here while the tag of frame 301 writes 301.
TEST(PlaceholderTagString, NewTagLine)
{
	Tag t(nullptr);
	const std::string line(t.WriteToString());
	// The stamps written at construction, checked to be now.
	std::smatch created;
	// created keeps iterators into line, so line must be a named string that stays unchanged while
	// the match is in use.
	const bool stamped = std::regex_search(line, created, std::regex("Created='([0-9]{14})'"));
	const std::string now = stamped && is_now14(cstring(created[1].str().c_str())) ? created[1].str() : now14();
	// 61 pairs, each key once.
	const std::regex key("(^| )([A-Za-z0-9_]+)=");
	// A key counts at the start of the line or after a space. The spaces inside the quoted
	// reserved3s1 value add nothing, because none of its parts is followed by an equals sign.
	EXPECT_EQ(std::distance(std::sregex_iterator(line.begin(), line.end(), key), std::sregex_iterator()), 61);
	// rfind with position 0 tries that one place, so this asks whether the line begins with the
	// text.
	EXPECT_EQ(line.rfind("Placeholder=0 ID=0 ID2=0 ID3=0 StringID='' Class=0 Select=0 ", 0), 0u) << line;
	// The parts carry their surrounding spaces, so a longer key or value cannot match by accident.
	// Modified is searched with the text of Created, so both stamps must name the same second.
	for (const std::string& part :
		{std::string(" Table='' Name='qz' Created='") + now + "' Modified='" + now + "' Grid=0 ", std::string(" MyState=1 "),
			std::string(" MyRealsizeX=0.000000 MyRealsizeY=0.000000 MyInternal=0 "), std::string(" reserved3i1=0 "),
			std::string(" WatchGeomtry=0 "), std::string(" LayoutRules='' "),
			std::string(" reserved3s1='0 0 0 \"\" -1 0 0 0.000000 0 0 0 '''' 0.000000 0.000000 0.000000 0.000000 "
						"0.000000 0.000000 0.000000 0.000000 \"\" \"\" \"\" \"\" 0 0 \"\" \"\" 0' ")})
		EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
	// 27 is 13 characters for each of the two empty attributes and the space between them, so
	// nothing may follow reserved6s.
	EXPECT_EQ(line.substr(line.size() - 27), "ImageInfos='' reserved6s=''");
}

TEST(PlaceholderTagString, Cases)
{
	testutil::item_hooks_scope hooks;
	// act returns what it observed as one string, compared whole with want. Where act cuts a piece
	// out of the line, a missing key makes substr throw, since find then gives npos.
	struct {
		const char* name;
		std::function<std::string(Doc&)> act;
		std::string want;
	} cases[] = {
		{"legacy table written",
			[](Doc& doc) {
				Tag& t = *doc.item(301)->fTag;
				t.SetTable("murel");
				const std::string line(t.WriteToString());
				// 18 characters take in the closing quote and the space after it, so the whole
				// value is compared: murel in memory is 'internal' in the line.
				return line.substr(line.find(" Table="), 18);
			},
			" Table='internal' "},
		{"legacy table read",
			[](Doc& doc) {
				// The translation runs in both directions, and a table of another name passes
				// through unchanged.
				return read_into(doc, "Table='internal'", [](Tag& t) { return std::string(t.GetTable()); }) + " " +
					read_into(doc, "Table='other'", [](Tag& t) { return std::string(t.GetTable()); });
			},
			"murel other"},
		{"quotes in the name",
			[](Doc& doc) {
				Tag& t = *doc.item(301)->fTag;
				t.SetName("Price 'net'");
				const std::string line(t.WriteToString());
				// Each inner quote is doubled and the closing one follows, hence three quotes
				// after net. The 22 characters end with the space behind them.
				const std::string written = line.substr(line.find(" Name="), 22);
				Tag back(nullptr);
				back.ReadFromString(line.c_str(), false);
				return written + "|" + std::string(back.GetName());
			},
			" Name='Price ''net''' |Price 'net'"},
		{"string id by the data pool",
			[](Doc& doc) {
				std::string out;
				// Only the answer 0 drops the string id; 1 and -1 both keep it. The three rounds
				// use frames 302, 303 and 301.
				for (int keeps : {0, 1, -1}) {
					items::hooks h;
					h.keeps_string_ids = [keeps] { return keeps; };
					items::set_hooks(h);
					Tag& t = *doc.item(302 + keeps)->fTag;
					t.SetID(idtype(1, 0, 0, cstring("abc")));
					const std::string line(t.WriteToString());
					// 15 characters just hold 'abc' with its key. With an empty value the cut runs
					// on into the next key, which gives the Cl in the expected text.
					out += line.substr(line.find(" StringID="), 15) + "|";
				}
				// Default hooks go back in before returning, so the later cases do not run with
				// this answer.
				items::set_hooks(items::hooks());
				return out;
			},
			" StringID='' Cl| StringID='abc'| StringID='abc'|"},
		{"dates read",
			[](Doc& doc) {
				std::string out;
				// The word now, an empty text and the first second of 1904 all give the current
				// time. The last line has no Created, so that stamp stays as the new tag set it
				// while Modified is read.
				for (const char* line : {"Created='now'", "Created=''", "Created='19040101000000'",
						 "Created='20190323122707' Modified='20200101000000'", "Modified='20190323122707'"})
					out += read_into(doc, line,
							   [](Tag& t) {
								   const std::string c(t.GetCreated().write(yyyymmddhhmmss));
								   const std::string m(t.GetModified().write(yyyymmddhhmmss));
								   // A current stamp is replaced by the word now, so the expected
								   // text does not depend on when the case runs.
								   return (is_now14(cstring(c.c_str())) ? std::string("now") : c) + "/" +
									   (is_now14(cstring(m.c_str())) ? std::string("now") : m);
							   }) +
						" ";
				return out;
			},
			"now/now now/now now/now 20190323122707/20200101000000 now/20190323122707 "},
		{"legacy table of text tags",
			[](Doc& doc) {
				auto table = [](Tag& t) { return "[" + std::string(t.GetTable()) + "]"; };
				// murel is filled in when three things meet: a text tag, a placeholder other than
				// 0 and no table in the line. The other three reads each break one of them.
				return read_into(doc, "Placeholder=12", table, true) + read_into(doc, "Placeholder=12", table, false) +
					read_into(doc, "Placeholder=0", table, true) +
					read_into(doc, "Placeholder=12 Table='x'", table, true);
			},
			"[murel][][][x]"},
		{"unknown key skipped, missing = stops",
			[](Doc& doc) {
				auto ids = [](Tag& t) {
					return std::to_string(t.GetPlaceholderID()) + "," + std::to_string(t.GetID().l1) + " ";
				};
				// Foo=1 is passed over and Placeholder still read. Without its equals sign
				// Placeholder ends the reading, so ID stays 0, but PageitemID=5 from before that
				// point is kept.
				return read_into(doc, "Foo=1 Placeholder=3", ids) + read_into(doc, "Placeholder 3 ID=4", ids) +
					read_into(doc, "PageitemID=5 Placeholder 3 ID=9", [](Tag& t) {
						return std::to_string(t.GetPageitemID()) + "," + std::to_string(t.GetID().l1) + "," +
							std::to_string(is_now14(t.GetCreated().write(yyyymmddhhmmss)));
					});
			},
			"3,0 0,0 5,0,1"},
		{"hexadecimal and comments",
			[](Doc& doc) {
				// Block comments do not nest: the first closing mark ends them, so ID is read. The
				// line comment ends at the newline and ID2 counts. 0x4D is 4*16+13 = 77; a bare
				// word or number is accepted for a text.
				return read_into(doc, "PageitemID=0x4D /* a /* b */ ID=-0x10 // rest\n ID2=+7 Name=word Infos1=12",
					[](Tag& t) {
						return std::to_string(t.GetPageitemID()) + " " + std::to_string(t.GetID().l1) + " " +
							std::to_string(t.GetID().l2) + " " + std::string(t.GetName()) + " " +
							std::string(t.GetInfos1());
					});
			},
			"77 -16 7 word 12"},
		{"value of another kind skipped",
			[](Doc& doc) {
				// A mismatch drops that pair, not the rest: MyRealsizeY is read after three of
				// them. A size needs a decimal number, so MyRealsizeX=3 leaves 0.
				return read_into(doc, "ID=5 Placeholder='7' Class=2.5 MyRealsizeX=3 MyRealsizeY=1.5 Grid=x",
					[](Tag& t) {
						return std::string(cstring(nullptr, "%ld %ld %g %g %ld", t.GetPlaceholderID(), t.GetClassID(),
							ToDouble(t.GetFrameSize().x), ToDouble(t.GetFrameSize().y), t.GetGridID()));
					});
			},
			"0 0 0 1.5 0"},
		{"unclosed quote stops",
			[](Doc& doc) {
				// The open quote takes ID=3 with it. Placeholder keeps the 4 read before, and the
				// name stays qz, the one a new tag has.
				return read_into(doc, "Placeholder=4 Name='open ID=3", [](Tag& t) {
					return std::to_string(t.GetPlaceholderID()) + " " + std::string(t.GetName()) + " " +
						std::to_string(t.GetID().l1);
				});
			},
			"4 qz 0"},
		{"reserved3i1 read and written",
			[](Doc& doc) {
				Tag& t = *doc.item(301)->fTag;
				t.ReadFromString("reserved3i1=334 reserved3i2=9 Group=5", false);
				const std::string line(t.WriteToString());
				// held is looked at after the line was written, so 334 and 9 also show that
				// writing puts the frame's 301 and group 5 into the line only, not into the tag.
				const auto& held = t.reserved().fReservedID3;
				return std::to_string(held.l1) + " " + std::to_string(held.l2) +
					line.substr(line.find(" reserved3i1="), 31);
			},
			"334 9 reserved3i1=301 reserved3i2=5 "},
		{"watch flags follow the rules",
			[](Doc& doc) {
				// With empty layout rules the stored 4 does not survive the read.
				return read_into(doc, "WatchGeomtry=4 LayoutRules=''",
					[](Tag& t) { return std::to_string(t.GetWatchGeometry()); });
			},
			"0"},
		{"sizes in single precision",
			[](Doc& doc) {
				Tag& t = *doc.item(301)->fTag;
				// 100.1 has no exact float; the nearest is about 100.0999985, which six decimals
				// show as 100.099998. 50 is exact.
				t.SetFrameSize(PMPoint(100.1, 50));
				const std::string line(t.WriteToString());
				return line.substr(line.find("MyRealsizeX="), 44);
			},
			"MyRealsizeX=100.099998 MyRealsizeY=50.000000"},
		{"backslashes come back",
			[](Doc& doc) {
				Tag& t = *doc.item(301)->fTag;
				// The name holds single and double backslashes and a quote. Writing doubles every
				// backslash, because reading resolves escapes; otherwise the backslash and n would
				// come back as a newline.
				t.SetName("a\\nb\\\\c\\'");
				t.SetPrefix("p\\n");
				const std::string line(t.WriteToString());
				Tag back(nullptr);
				back.ReadFromString(line.c_str(), false);
				return std::string(back.GetName()) + " " + std::string(back.GetPrefix()) + " " +
					line.substr(line.find(" Name="), 17);
			},
			"a\\nb\\\\c\\' p\\n  Name='a\\\\nb\\\\\\\\c"},
		{"stored escapes read as before",
			[](Doc& doc) {
				// The line holds one backslash before n, read as a newline, and two before y, read
				// as one backslash.
				return read_into(doc, "Name='a\\nb' Infos1='x\\\\y'", [](Tag& t) {
					return std::string(t.GetName()) + "|" + std::string(t.GetInfos1());
				});
			},
			"a\nb|x\\y"},
	};
	// A new document for each case lets several of them use frame 301 without seeing each other's
	// changes.
	for (const auto& c : cases) {
		Doc doc;
		EXPECT_EQ(c.act(doc), c.want) << c.name;
	}
}

// Every attribute of the line survives a write and a read into a new tag.
TEST(PlaceholderTagString, RoundTrip)
{
	Doc doc;
	Tag& t = *doc.item(301)->fTag;
	// Sizes are given as a float prints them with six decimals, and the table as 'internal', since
	// the written text must match this one character by character.
	const char* line =
		"Placeholder=12 ID=5 ID2=6 ID3=7 StringID='a''b' Class=3 Select=1 Sync=2 Lov=3 Update=4 RelatedTo=5 "
		"Color=6 SyncStateInvisible=1 LoadConstraint=8 Format=9 Table='internal' Name='Price ''net''' "
		"Created='20190323122707' Modified='20200102030405' Grid=10 GridElement=11 Group=100 PreRule=12 "
		"PreRuleParams='pre' PostRule=13 PostRuleParams='post' AdParams='ad' Infos1='i1' Infos2='i2' "
		"AdaptGroup='ag' PostScript=14 SequenceNr=15 ShowPostScript=16 TextflowType=17 TexflowOnly=18 "
		"PageitemID=77 MyState=3 MyRealsizeX=100.099998 MyRealsizeY=50.000000 MyInternal=1 MyTextflowUsage=19 "
		"MyAdaptSequ=20 MyGroupMembers='110 ' reserved11=1 reserved12=21 reserved13=22 reserved1s1='1 2 3 4' "
		"reserved2i1=23 reserved2i2=24 reserved2i3=25 reserved2s1='uid 1' reserved3i1=0 reserved3i2=0 "
		"reserved3i3=26 reserved3s1='1 2 3 \"x\" 4 0 0 0.000000 33 0 0 '''' 0.000000 0.000000 0.000000 0.000000 "
		"0.000000 0.000000 0.000000 0.000000 \"\" \"\" \"\" \"\" 0 0 \"\" \"\" 0' WatchGeomtry=0 reserved4i2=27 "
		"reserved4i3=28 LayoutRules='' ImageInfos='img' reserved6s='smart'";
	t.ReadFromString(line, false);
	// Chapter is the number after "x" in reserved3s1, and the page break is the 33 further on.
	EXPECT_EQ(t.GetChapter(), 4);
	int32 pb = 0, tpl = 0, type = 0;
	cstring layer;
	t.GetPageBreakData(pb, tpl, type, layer);
	EXPECT_EQ(pb, 33);
	// The owner's UID and the group id are written in place of the first two
	// numbers of the reserved id.
	std::string want(line);
	want.replace(want.find("reserved3i1=0 reserved3i2=0"), 27, "reserved3i1=301 reserved3i2=100");
	EXPECT_EQ(std::string(t.WriteToString()), want);
	Tag copy(nullptr);
	copy.ReadFromString(t.WriteToString(), false);
	// The copy has no frame, so its UID is written as 0 again. The group id came along in
	// Group=100, so reserved3i2 stays 100.
	want.replace(want.find("reserved3i1=301"), 15, "reserved3i1=0");
	EXPECT_EQ(std::string(copy.WriteToString()), want);
}
