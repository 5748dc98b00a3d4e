// The data-driven attribute records of tables and cells: their text forms
// (writing, reading, quoting), their slots and the wrappers that hold them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "tables/ctableattr.h"

namespace {

std::string cell_text(const DataLinkTableAttr& a) { return std::string(a.WriteToString()); }

int count_items(const std::string& text)
{
	// Every item begins with one blank followed by a key and "=".
	int n = 0;
	bool quoted = false;
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] == '\'')
			quoted = !quoted;
		else if (!quoted && text[i] == '=')
			++n;
	}
	return n;
}

}  // namespace

TEST(CellAttr, NewAttributeWritesAllItemsInOrder)
{
	DataLinkTableAttr a(nullptr);
	const std::string t = cell_text(a);
	EXPECT_EQ(count_items(t), 69);
	EXPECT_EQ(t.rfind(" ColActionID=0 ColMany=0 ColGroup='' ColGroupPrefix1='' ColGroupPrefixN='' ColID1=0", 0), 0u);
	EXPECT_NE(t.find(" ContentMap1=0 ContentMap2=0 ContentMap3=0 ContentMap4=0 Preprocess=''"), std::string::npos);
	EXPECT_NE(t.find(" ColBlockSize=1 RowBlockSize=1 CellID1=0"), std::string::npos);
	const std::string tail = " ReservedLong4=0 ReservedLong5=0 ReservedLong6=0";
	EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
}

// Written then read into a fresh attribute: every value as it was.
TEST(CellAttr, TextsRoundTrip)
{
	struct row {
		const char* name;
		std::string value;
	};
	const row rows[] = {
		{"quote", "it's"},
		{"backslash n", "C:\\new"},
		{"double backslash", "a\\\\b"},
		{"double quote", "say \"hi\""},
		{"line break", "a\nb"},
	};
	for (const row& r : rows) {
		DataLinkTableAttr a(nullptr);
		a.SetColGroup(cstring(r.value));
		a.SetRowID(idtype(1L, 2L, 3L, cstring(r.value)));
		DataLinkTableAttr b(nullptr);
		b.ReadFromString(a.WriteToString());
		EXPECT_EQ(std::string(b.GetColGroup()), r.value) << r.name;
		EXPECT_EQ(std::string(b.GetRowID().s1), r.value) << r.name;
		EXPECT_EQ(b.GetRowID().l3, 3) << r.name;
	}
	// The quote doubled, the backslash doubled.
	DataLinkTableAttr a(nullptr);
	a.SetColGroup(cstring("it's C:\\x"));
	EXPECT_NE(cell_text(a).find(" ColGroup='it''s C:\\\\x'"), std::string::npos);
}

// Every item of the text form read alone into a new attribute changes that
// item only, wherever the attribute keeps it; the rarely set ones make their
// block for a value other than the default only, a copy carries them, and a
// reset lets the block go.
TEST(CellAttr, EachItemReadsIntoItsOwnPlace)
{
	const std::string rarely[] = {"ColParentID1", "ColParentID2", "ColParentID3", "ColParentIDString", "ColID1",
		"ColID2", "ColID3", "ColIDString", "ColGroup", "ColGroupPrefix1", "ColGroupPrefixN", "RowGroup", "RowGroupPrefix1",
		"RowGroupPrefixN", "Groups", "Preprocess", "Postprocess", "IdentMappings", "ContentID1", "ContentID2",
		"ContentID3", "ContentIDString", "ReservedString2", "ReservedString3", "CellFunctionVariables",
		"ReservedID21", "ReservedID22", "ReservedID23", "ReservedID2String", "ReservedID41", "ReservedID42",
		"ReservedID43", "ReservedID4String"};
	const DataLinkTableAttr fresh(nullptr);
	const std::string defaults = cell_text(fresh);
	{
		DataLinkTableAttr a(nullptr);
		a.ReadFromString(cstring(defaults));
		EXPECT_FALSE(a.has_extras());
		EXPECT_EQ(cell_text(a), defaults);
	}
	int seen = 0;
	for (size_t at = defaults.find(' '); at != std::string::npos; at = defaults.find(' ', at + 1)) {
		const size_t eq = defaults.find('=', at);
		const size_t end = std::min(defaults.find(' ', eq), defaults.size());
		const std::string key = defaults.substr(at + 1, eq - at - 1);
		const bool text = defaults[eq + 1] == '\'';
		const std::string value = text ? "'x'" : "7";
		std::string expected = defaults;
		expected.replace(eq + 1, end - eq - 1, value);
		const bool isRare = std::find(std::begin(rarely), std::end(rarely), key) != std::end(rarely);
		++seen;

		DataLinkTableAttr a(nullptr);
		a.ReadFromString(cstring(" " + key + "=" + value));
		EXPECT_EQ(cell_text(a), expected) << key;
		EXPECT_EQ(a.has_extras(), isRare) << key;
		DataLinkTableAttr b(nullptr);
		b.CopyFrom(&a);
		// A parent cell id compares its first two numbers only: a copy
		// passes over a change of the third one.
		const bool copied = isRare && key != "ColParentID3";
		if (copied) {
			EXPECT_EQ(cell_text(b), expected) << key;
		}
		EXPECT_EQ(b.has_extras(), copied) << key;
		// Back to the default through a copy of a new attribute.
		b.CopyFrom(&fresh);
		EXPECT_EQ(cell_text(b), defaults) << key;
		a.Init(0);
		EXPECT_FALSE(a.has_extras()) << key;
		EXPECT_EQ(cell_text(a), defaults) << key;

		// The default value itself makes no block.
		DataLinkTableAttr c(nullptr);
		c.ReadFromString(cstring(defaults.substr(at, end - at)));
		EXPECT_FALSE(c.has_extras()) << key;
	}
	EXPECT_EQ(seen, 69);
	// Through the setters: a default value makes no block, another one does.
	DataLinkTableAttr a(nullptr);
	a.SetContentID(idtype(0L, 0L, 0L, cstring()));
	a.SetOriginalCell(0, 0);
	a.SetPolicyCounter(0);
	EXPECT_FALSE(a.has_extras());
	a.SetOriginalCell(0, 4);
	EXPECT_TRUE(a.has_extras());
	int32 r = -1, col = -1;
	a.GetOriginalCell(r, col);
	EXPECT_EQ(r * 10 + col, 4);
}

namespace {

// Everything an attribute holds: its text form, each id whole (with the
// numbers it does not compare), colour and tint, and whether it keeps a
// block of rarely set attributes.
std::string cell_state(const DataLinkTableAttr& a)
{
	std::string out = cell_text(a);
	for (const idtype& id : {a.GetCellID(), a.GetColParentID(), a.GetColID(), a.GetRowParentID(), a.GetRowID(),
			 a.GetContentMap(), a.GetContentID(), a.Get_fID2(), a.Get_fID3(), a.Get_fID4()}) {
		for (const long n : {id.l1, id.l2, id.l3, id.l4, static_cast<long>(id.compares)})
			out += " " + std::to_string(n);
		out += " " + std::string(id.s1);
	}
	out += " " + std::to_string(a.GetColorUID().Get()) + " " + std::to_string(ToFloat(a.GetTint()));
	return out + (a.has_extras() ? " block" : "");
}

// An attribute of a class of its own: a copy from it takes the general way.
class other_cell_attr : public DataLinkTableAttr {
public:
	using DataLinkTableAttr::DataLinkTableAttr;
};

// Attributes of several kinds: new, read from text, set through the
// accessors, with numbers the ids do not compare.
const std::vector<std::function<void(DataLinkTableAttr&)>>& cell_setups()
{
	static const std::vector<std::function<void(DataLinkTableAttr&)>> setups = {
		[](DataLinkTableAttr&) {},
		[](DataLinkTableAttr& a) {
			a.ReadFromString(cstring(" ColActionID=3 ColGroup='g' RowID1=4 RowIDString='r' ContentID2=9 "
									 "ReservedID23=5 ColBlockSize=0 RowBlockSize=-2 ReservedLong5=8 ReservedLong6=9"));
		},
		[](DataLinkTableAttr& a) {
			a.SetColParentID(idtype(1L, 2L));
			a.SetRowParentID(idtype(1L, 2L, 3L, cstring("x")));
			a.SetCellID(idtype(5L));
			a.SetTint(PMReal(0.5));
			a.SetColorUID(UID(7));
			a.SetOriginalCell(2, 3);
			a.SetOwnerCell(4, 5);
			a.SetSlot(kPolicyCounter, 0, cstring(), idtype());
			a.SetGraphiCellData(cstring("gd"));
			a.SetWasEmptyCell(1);
			a.SetContentMap(idtype(12L, 0L, 0L, 15L));
			a.SetContentType(1);
			a.SetCellFunctionVariables(cstring("v=1"));
		},
		// Numbers the ids do not compare.
		[](DataLinkTableAttr& a) { a.ReadFromString(cstring(" RowParentID3=7 CellID2=5 ColParentID1=2")); },
		[](DataLinkTableAttr& a) {
			idtype id(0L, 0L, 3L, cstring("s"));
			id.l4 = 9;
			a.Set_fID3(id);
			idtype map(1L, 2L, 3L, cstring());
			map.l4 = 4;
			a.SetRowID(map);
		},
		[](DataLinkTableAttr& a) { a.SetGroups(cstring("")); a.SetContentID(idtype(1L, 2L, 3L, 4L)); },
	};
	return setups;
}

}  // namespace

// A copy from an attribute of the cell class itself gives what the copy
// through the accessors gives, into a new attribute and into one that holds
// values already.
TEST(CellAttr, CopyInPlaceGivesTheAccessorsCopy)
{
	const auto& setups = cell_setups();
	int n = 0;
	for (const auto& from : setups) {
		DataLinkTableAttr inPlace(nullptr);
		other_cell_attr general(nullptr);
		from(inPlace);
		from(general);
		ASSERT_EQ(cell_state(inPlace), cell_state(general));
		for (const auto& into : setups) {
			DataLinkTableAttr a(nullptr), b(nullptr);
			into(a);
			into(b);
			a.CopyFrom(&inPlace);
			b.CopyFrom(&general);
			EXPECT_EQ(cell_state(a), cell_state(b)) << n;
			++n;
		}
	}
}

// A new copy holds what a new attribute takes through CopyFrom, from an
// attribute of the cell class and from one of another class.
TEST(CellAttr, NewCopyGivesTheCopyIntoANewAttribute)
{
	int n = 0;
	for (const auto& from : cell_setups()) {
		DataLinkTableAttr own(nullptr);
		other_cell_attr other(nullptr);
		from(own);
		from(other);
		for (const DataLinkTableAttr* org : {static_cast<const DataLinkTableAttr*>(&own),
				 static_cast<const DataLinkTableAttr*>(&other)}) {
			DataLinkTableAttr expected(nullptr);
			expected.CopyFrom(org);
			std::unique_ptr<IDataLinkTableAttr> copy(DataLinkTableAttr::copy_of(org));
			const IDataLinkTableAttr& made = *copy;
			ASSERT_EQ(typeid(made), typeid(DataLinkTableAttr));
			EXPECT_EQ(cell_state(static_cast<const DataLinkTableAttr&>(made)), cell_state(expected)) << n;
			EXPECT_EQ(copy->get_parent(), nullptr);
			++n;
		}
	}
	std::unique_ptr<IDataLinkTableAttr> none(DataLinkTableAttr::copy_of(nullptr));
	EXPECT_EQ(cell_state(static_cast<const DataLinkTableAttr&>(*none)), cell_state(DataLinkTableAttr(nullptr)));
}

TEST(CellAttr, GroupsWrittenAsTaggedText)
{
	DataLinkTableAttr a(nullptr);
	a.SetGroups(cstring("\xC3\xA4"));
	EXPECT_NE(cell_text(a).find(" Groups='<0x00E4>'"), std::string::npos);
	DataLinkTableAttr b(nullptr);
	b.ReadFromString(a.WriteToString());
	EXPECT_EQ(std::string(b.GetGroups()), "<0x00E4>");
}

// Reading: what it stores, and where it stops.
TEST(CellAttr, ReadingRules)
{
	DataLinkTableAttr a(nullptr);
	a.ReadFromString(cstring(" ColActionID='12' ColGroup=12 RowActionID=0x1F RowMany=-1 colmany=5 XYZ=3 "
							 "CellID1=5 CellID2=7 RowGroup 'a' RowBlockSize=9"));
	EXPECT_EQ(a.GetColActionID(), 0);
	EXPECT_EQ(std::string(a.GetColGroup()), "12");
	EXPECT_EQ(a.GetRowActionID(), 31);
	EXPECT_EQ(a.GetRowMany(), -1);
	EXPECT_EQ(a.GetColMany(), 0);
	EXPECT_EQ(a.GetCellID().l1, 5);
	EXPECT_EQ(a.GetCellID().l2, 7);
	EXPECT_EQ(a.GetRowBlockSize(), 1);
	// The cell id still compares one number: setting idtype(5) keeps 7.
	a.SetCellID(idtype(5L));
	EXPECT_NE(cell_text(a).find(" CellID1=5 CellID2=7 CellID3=0"), std::string::npos);

	DataLinkTableAttr b(nullptr);
	b.ReadFromString(cstring(" ColMany=1 ColGroup='x' ColGroupPrefix1 'y' RowMany=1"));
	EXPECT_EQ(b.GetColMany(), 1);
	EXPECT_EQ(std::string(b.GetColGroup()), "x");
	EXPECT_EQ(b.GetRowMany(), 0);

	DataLinkTableAttr c(nullptr);
	c.ReadFromString(cstring(" ColMany=2 ColGroup='open"));
	EXPECT_EQ(c.GetColMany(), 2);
	EXPECT_EQ(std::string(c.GetColGroup()), "");

	DataLinkTableAttr d(nullptr);
	d.ReadFromString(cstring(" ContentMap4=7 ContentMapString='z' ColBlockSize=0 RowActionID=4294967297"));
	EXPECT_EQ(d.GetContentMap().l4, 7);
	EXPECT_EQ(d.GetColBlockSize(), 1);
	EXPECT_NE(cell_text(d).find(" ColBlockSize=0"), std::string::npos);
	EXPECT_EQ(d.GetRowActionID(), 4294967297L);
	EXPECT_NE(cell_text(d).find(" RowActionID=1 "), std::string::npos);
}

TEST(TableAttr, TextForm)
{
	DataLinkTableTableAttr a(nullptr);
	const std::string empty(a.WriteToString(false));
	EXPECT_EQ(count_items(empty), 32);
	EXPECT_EQ(empty.rfind(" RootTableRecordID1=0 RootTableRecordID2=0 RootTableRecordID3=0 RootTableRecordIDString=''"
						  " OjectName='' Groups=''",
				  0),
		0u);
	EXPECT_EQ(empty.substr(empty.size() - 19), " Reserved2String=''");

	a.SetInfo1(cstring("C:\\new"));
	a.SetOriginalText(cstring("it's"));
	a.SetGroups(cstring("\xC3\xA4"));
	const std::string t(a.WriteToString(false));
	EXPECT_NE(t.find(" ReservedString4='C:\\\\new'"), std::string::npos);
	EXPECT_NE(t.find(" OriginalText='it''s'"), std::string::npos);
	DataLinkTableTableAttr b(nullptr);
	b.ReadFromString(cstring(t));
	EXPECT_EQ(std::string(b.GetInfo1()), "C:\\new");
	EXPECT_EQ(std::string(b.GetOriginalText()), "it's");

	// For tagged text: groups escaped, no OriginalText pair.
	const std::string tagged(a.WriteToString(true));
	EXPECT_EQ(tagged.find("OriginalText"), std::string::npos);
	EXPECT_NE(tagged.find(" Groups='<0x00E4>'"), std::string::npos);

	// The safe switch writes the replaced text in its Base64 form.
	DataLinkTableTableAttr c(nullptr);
	const bool was = IDataLinkTableTableAttr::set_safe_taggedtext(true);
	EXPECT_NE(std::string(c.WriteToString(false)).find(" OriginalText='[[64[['"), std::string::npos);
	IDataLinkTableTableAttr::set_safe_taggedtext(was);

	DataLinkTableTableAttr d(nullptr);
	d.ReadFromString(cstring(" ParentTable1=7 PlaceholderID='12' ObjectName='x'"));
	EXPECT_EQ(d.GetParentTable().l1, 7);
	EXPECT_EQ(d.GetPlaceholderID(), 0);
	EXPECT_EQ(std::string(d.GetObjectName()), "");
}

// The slot table's rules, one row each.
TEST(AttrSlots, CellSlots)
{
	int32 v = 0;
	cstring s;
	idtype id;
	DataLinkTableAttr a(nullptr);
	// A table slot on a cell attribute changes nothing.
	v = 9;
	id.l1 = 4;
	a.GetSlot(kTableID, v, s, id);
	EXPECT_EQ(v, 9);
	EXPECT_EQ(id.l1, 4);

	const std::string big(5000, 'x');
	a.SetSlot(kGroups, 0, cstring(big), id);
	EXPECT_EQ(a.GetGroups().size(), 3999u);
	// A text of just the most bytes a slot keeps stays whole.
	const std::string most(3999, 'y');
	a.SetSlot(kGroups, 0, cstring(most), id);
	EXPECT_EQ(std::string(a.GetGroups()), most);
	a.SetSlot(kCellFunctionVariables, 0, cstring(big), id);
	EXPECT_EQ(a.GetCellFunctionVariables().size(), 5000u);
	// The cut never splits a character.
	std::string umlauts;
	for (int i = 0; i < 2500; ++i)
		umlauts += "\xC3\xA4";
	a.SetSlot(kGroups, 0, cstring(umlauts), id);
	EXPECT_EQ(a.GetGroups().size(), 3998u);

	a.GetSlot(kGroupColor, v, s, id);
	EXPECT_EQ(std::string(s), "0 1.000000");
	a.SetSlot(kGroupColor, 0, cstring("12 0.5"), id);
	EXPECT_EQ(a.GetColorUID().Get(), 12);
	EXPECT_DOUBLE_EQ(a.GetTint().fRealValue, 0.5);
	a.SetSlot(kGroupColor, 0, cstring("13 1"), id);
	EXPECT_EQ(a.GetColorUID().Get(), 13);
	EXPECT_DOUBLE_EQ(a.GetTint().fRealValue, 0.5);
	a.SetSlot(kGroupColor, 0, cstring("0.5 12"), id);
	EXPECT_EQ(a.GetColorUID().Get(), 13);

	for (int i = 0; i < 3; ++i)
		a.SetSlot(kPolicyCounter, 100, cstring("x"), idtype(9L));
	a.GetSlot(kPolicyCounter, v, s, id);
	EXPECT_EQ(v, 3);
}

TEST(AttrSlots, CurrentID)
{
	DataLinkTableAttr a(nullptr);
	a.SetContentMap(idtype(2L, 12L, 0L, 10L));
	a.SetRowID(idtype(44L, 0L, 0L, cstring()));
	a.SetColID(idtype(0L, 0L, 0L, cstring("abc")));
	idtype r = a.GetCurrentID(idtype(5L, 0L, 0L, cstring()));
	EXPECT_EQ(r.l1, 5);
	EXPECT_EQ(r.l2, 44);
	EXPECT_EQ(r.l3, 0);
	EXPECT_EQ(std::string(r.s1), "abc");

	DataLinkTableAttr b(nullptr);
	b.SetContentMap(idtype(5L, 0L, 0L, 7L));
	b.SetColID(idtype(12L, 0L, 0L, cstring()));
	r = b.GetCurrentID(idtype(0L, 0L, 0L, cstring("0x1F")));
	EXPECT_EQ(r.l1, 31);
	EXPECT_EQ(std::string(r.s1), "12");

	// Through the slot: the id passed in is the root id.
	b.SetContentType(1);
	b.SetContentID(idtype(3L, 4L, 5L, cstring("c")));
	int32 v = 0;
	cstring s;
	idtype id(0L, 0L, 0L, cstring("0x1F"));
	b.GetSlot(kCurrentID, v, s, id);
	EXPECT_EQ(id, idtype(3L, 4L, 5L, cstring("c")));
}

TEST(AttrSlots, TableSlotsAndResets)
{
	int32 v = 0;
	cstring s;
	idtype id;
	DataLinkTableTableAttr t(nullptr);
	t.SetParentTable(idtype(1L, 2L, 3L, cstring("x")));
	t.SetSlot(kTableParentUID, 7, s, id);
	EXPECT_EQ(t.GetParentTable(), idtype(7L, 2L, 3L, cstring("x")));
	t.GetSlot(kTableParentUID, v, s, id);
	EXPECT_EQ(v, 7);

	t.SetSlot(kTableScriptHelper, 17, s, id);
	t.SetPreprocess(cstring("pre"));
	t.SetPostprocess(cstring("post"));
	t.SetPlaceholderID(4);
	t.SetOriginalText(cstring("orig"));
	t.SetGroups(cstring("g"));
	t.SetSlot(kInitTable, 0, s, id);
	EXPECT_EQ(std::string(t.GetPreprocess()), "pre");
	EXPECT_EQ(t.GetPlaceholderID(), 4);
	EXPECT_EQ(std::string(t.GetOriginalText()), "orig");
	EXPECT_EQ(std::string(t.GetGroups()), "");
	t.SetSlot(kResetTableModuleData, 0, s, id);
	EXPECT_EQ(std::string(t.GetPostprocess()), "");
	EXPECT_EQ(t.GetPlaceholderID(), 0);
	EXPECT_EQ(t.fUnusedLong4, 17);

	// A copied cell keeps original cell, owner cell and policy counter, not
	// the script helper.
	DataLinkTableAttr a(nullptr);
	a.SetOriginalCell(2, 3);
	a.SetOwnerCell(4, 5);
	a.SetSlot(kPolicyCounter, 0, s, id);
	a.SetSlot(kScriptHelper, 99, s, id);
	DataLinkTableAttr b(nullptr);
	b.CopyFrom(&a);
	int32 r = 0, c = 0;
	b.GetOriginalCell(r, c);
	EXPECT_EQ(r * 10 + c, 23);
	b.GetOwnerCell(r, c);
	EXPECT_EQ(r * 10 + c, 45);
	EXPECT_EQ(b.GetPolicyCounter(), 1);
	EXPECT_EQ(b.fLong6, 0);
}

TEST(TableAttr, WrappersKeepTheirOwnObjects)
{
	ctableattr empty{cstring()};
	ASSERT_TRUE(empty.QueryInterface(IID_IDATALINKTABLETABLEATTR));
	EXPECT_EQ(empty.QueryInterface(IID_IDATALINKTABLEATTR), nullptr);
	// An empty text gives an empty attribute, written with its defaults.
	const std::string defaults(DataLinkTableTableAttr(nullptr).WriteToString(false));
	EXPECT_EQ(std::string(empty.write(cproperty::kAll)), "<qzTable:" + defaults + ">");

	ctablecellattr cell(cstring(" ColMany=3"), IID_IDEFAULTIID);
	EXPECT_EQ(std::string(cell.write(cproperty::kName)), "qzCell");
	EXPECT_NE(std::string(cell.write(cproperty::kContent)).find(" ColMany=3 "), std::string::npos);
	// A duplicate takes the class's ID and an object of its own.
	std::unique_ptr<cproperty> dup(cell.duplicate(nullptr, nullptr));
	EXPECT_EQ(dup->fInterfaceID, IID_IDATALINKTABLEATTR);
	cell.get_value()->SetColMany(4);
	EXPECT_NE(std::string(dup->write(cproperty::kContent)).find(" ColMany=3 "), std::string::npos);

	// A table attribute copied through its text keeps a backslash.
	DataLinkTableTableAttr src(nullptr);
	src.SetInfo1(cstring("C:\\new"));
	ctableattr copy(&src, true);
	src.SetInfo1(cstring("other"));
	EXPECT_EQ(std::string(copy.get_value()->GetInfo1()), "C:\\new");
	// Without copying, around null: empty content, no object.
	ctableattr none(nullptr, false);
	EXPECT_EQ(std::string(none.write(cproperty::kAll)), "<qzTable:>");
	EXPECT_EQ(none.QueryInterface(IID_IDATALINKTABLETABLEATTR), nullptr);
	EXPECT_EQ(std::string(none.write(cproperty::kName)), "qzTable");
}

namespace {

enum slot_channel { number, text, ident };

template <class Attr>
struct plain_slot {
	CellAttrSlot slot;
	slot_channel kind;
	std::function<std::string(const Attr&)> get;
};

std::string as_number(int32 x) { return std::to_string(x); }
std::string as_text(const cstring& x) { return std::string(x); }
std::string as_id(const idtype& x) { return std::to_string(x.l1) + "/" + std::string(x.s1); }

// Each row written through SetSlot with a number, a text and an id: the
// attribute's getter sees the value of the row's kind, and GetSlot gives it
// back on that channel and leaves the other two as they were.
template <class Attr>
void check_plain_slots(const std::vector<plain_slot<Attr>>& rows)
{
	const int32 num = 37;
	const idtype id(41L, 0L, 0L, cstring("k"));
	const std::string expect[] = {"37", "slot text", "41/k"};
	for (const plain_slot<Attr>& r : rows) {
		Attr a(nullptr);
		a.SetSlot(r.slot, num, cstring("slot text"), id);
		EXPECT_EQ(r.get(a), expect[r.kind]) << r.slot;
		int32 v = -5;
		cstring s("before");
		idtype got(-6L, 0L, 0L, cstring("b"));
		a.GetSlot(r.slot, v, s, got);
		EXPECT_EQ(v, r.kind == number ? num : -5) << r.slot;
		EXPECT_EQ(std::string(s), r.kind == text ? "slot text" : "before") << r.slot;
		EXPECT_EQ(as_id(got), r.kind == ident ? "41/k" : "-6/b") << r.slot;
	}
}

}  // namespace

// Every slot that stands for one attribute: written through SetSlot on the
// channel of its kind (number, text or id), it reads back on that channel
// alone, and the attribute's own getter sees it.
TEST(AttrSlots, PlainSlotsReachTheirAttribute)
{
	check_plain_slots<DataLinkTableAttr>({
		{kColActionID, number, [](const DataLinkTableAttr& a) { return as_number(a.GetColActionID()); }},
		{kColOmitActionID, number, [](const DataLinkTableAttr& a) { return as_number(a.GetColOmitActionID()); }},
		{kColMany, number, [](const DataLinkTableAttr& a) { return as_number(a.GetColMany()); }},
		{kColGroup, text, [](const DataLinkTableAttr& a) { return as_text(a.GetColGroup()); }},
		{kColGroupPrefix1, text, [](const DataLinkTableAttr& a) { return as_text(a.GetColGroupPrefix1()); }},
		{kColGroupPrefixN, text, [](const DataLinkTableAttr& a) { return as_text(a.GetColGroupPrefixN()); }},
		{kColID, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetColID()); }},
		{kRowActionID, number, [](const DataLinkTableAttr& a) { return as_number(a.GetRowActionID()); }},
		{kRowOmitActionID, number, [](const DataLinkTableAttr& a) { return as_number(a.GetRowOmitActionID()); }},
		{kRowMany, number, [](const DataLinkTableAttr& a) { return as_number(a.GetRowMany()); }},
		{kRowGroup, text, [](const DataLinkTableAttr& a) { return as_text(a.GetRowGroup()); }},
		{kRowGroupPrefix1, text, [](const DataLinkTableAttr& a) { return as_text(a.GetRowGroupPrefix1()); }},
		{kRowGroupPrefixN, text, [](const DataLinkTableAttr& a) { return as_text(a.GetRowGroupPrefixN()); }},
		{kRowID, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetRowID()); }},
		{kGroups, text, [](const DataLinkTableAttr& a) { return as_text(a.GetGroups()); }},
		{kContentType, number, [](const DataLinkTableAttr& a) { return as_number(a.GetContentType()); }},
		{kContentTypeEntry, number, [](const DataLinkTableAttr& a) { return as_number(a.GetContentTypeEntry()); }},
		{kContentMap, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetContentMap()); }},
		{kContentID, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetContentID()); }},
		{kPreprocess, text, [](const DataLinkTableAttr& a) { return as_text(a.GetPreprocess()); }},
		{kPostprocess, text, [](const DataLinkTableAttr& a) { return as_text(a.GetPostprocess()); }},
		{kCellID, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetCellID()); }},
		{kColParentID, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetColParentID()); }},
		{kRowParentID, ident, [](const DataLinkTableAttr& a) { return as_id(a.GetRowParentID()); }},
		{kColFirstLast, number, [](const DataLinkTableAttr& a) { return as_number(a.GetColFirstLast()); }},
		{kRowFirstLast, number, [](const DataLinkTableAttr& a) { return as_number(a.GetRowFirstLast()); }},
		{kIdentMappings, text, [](const DataLinkTableAttr& a) { return as_text(a.GetIdentMappings()); }},
		{kRepeatContent, number, [](const DataLinkTableAttr& a) { return as_number(a.GetRepeatContent()); }},
		{kColBlockSize, number, [](const DataLinkTableAttr& a) { return as_number(a.GetColBlockSize()); }},
		{kRowBlockSize, number, [](const DataLinkTableAttr& a) { return as_number(a.GetRowBlockSize()); }},
		{kCellInfo1, text, [](const DataLinkTableAttr& a) { return as_text(a.GetInfo1()); }},
		{kCellInfo2, text, [](const DataLinkTableAttr& a) { return as_text(a.GetInfo2()); }},
		{kCellApplyOrder, number, [](const DataLinkTableAttr& a) { return as_number(a.GetApplyOrder()); }},
		{kWasEmptyCell, number, [](const DataLinkTableAttr& a) { return as_number(a.GetWasEmptyCell()); }},
		{kGraphiCellData, text, [](const DataLinkTableAttr& a) { return as_text(a.GetGraphiCellData()); }},
	});
	check_plain_slots<DataLinkTableTableAttr>({
		{kTableID, ident, [](const DataLinkTableTableAttr& a) { return as_id(a.GetID()); }},
		{kTableGroups, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetGroups()); }},
		{kTableObjectName, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetObjectName()); }},
		{kTableShowGroups, number, [](const DataLinkTableTableAttr& a) { return as_number(a.GetShowGroups()); }},
		{kTablePreprocess, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetPreprocess()); }},
		{kTablePostprocess, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetPostprocess()); }},
		{kTablePlaceholderID, number, [](const DataLinkTableTableAttr& a) { return as_number(a.GetPlaceholderID()); }},
		{kTableOriginalText, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetOriginalText()); }},
		{kTableSudokuFirstCell, ident, [](const DataLinkTableTableAttr& a) { return as_id(a.GetSudokuFirstCell()); }},
		{kTableMoreGroups, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetMoreGroups()); }},
		{kTableAutoRemove, number, [](const DataLinkTableTableAttr& a) { return as_number(a.GetAutoRemove()); }},
		{kCellMappings, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetCellMappings()); }},
		{kTableInfo1, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetInfo1()); }},
		{kTableInfo2, text, [](const DataLinkTableTableAttr& a) { return as_text(a.GetInfo2()); }},
		{kTableTemplateID, number, [](const DataLinkTableTableAttr& a) { return as_number(a.GetTemplateID()); }},
		{kTableUseGroupAsStyle, number, [](const DataLinkTableTableAttr& a) { return as_number(a.GetUseGroupsAsStyle()); }},
	});
}

// A copy carries every attribute: the copy's text form is the original's.
TEST(AttrSlots, CopiesCarryEveryAttribute)
{
	DataLinkTableAttr a(nullptr);
	a.ReadFromString(cstring(" ColActionID=3 ColMany=2 ColGroup='g' ColBlockSize=4 RowBlockSize=5 Tint=0.5"));
	a.SetColID(idtype(1L, 2L, 3L, cstring("c")));
	a.SetInfo2(cstring("two"));
	a.SetCellFunctionVariables(cstring("v=1"));
	a.SetOwnerCell(6, 7);
	a.SetSlot(kPolicyCounter, 0, cstring(), idtype());
	DataLinkTableAttr b(nullptr);
	b.CopyFrom(&a);
	EXPECT_EQ(cell_text(b), cell_text(a));
	EXPECT_EQ(b.GetRowBlockSize(), 5);

	DataLinkTableTableAttr t(nullptr);
	t.SetID(idtype(8L, 9L, 10L, cstring("t")));
	t.SetMoreGroups(cstring("more"));
	t.SetOriginalText(cstring("orig"));
	t.SetParentTable(idtype(11L, 0L, 0L, cstring()));
	t.SetTemplateID(12);
	t.SetUseGroupsAsStyle(1);
	DataLinkTableTableAttr u(nullptr);
	u.CopyFrom(&t);
	EXPECT_EQ(std::string(u.WriteToString(false)), std::string(t.WriteToString(false)));
}

namespace {

std::string id_fields(const idtype& id)
{
	return std::to_string(id.l1) + "," + std::to_string(id.l2) + "," + std::to_string(id.l3) + "," +
		std::to_string(id.l4) + "," + std::to_string(id.compares) + ",[" + std::string(id.s1) + "]";
}

// Every member of a table attribute, texts with their lengths.
std::string table_fields(const DataLinkTableTableAttr& a)
{
	std::string out;
	for (const cstring* s : {&a.fObjectName, &a.fGroups, &a.fPreprocess, &a.fPostprocess, &a.fOriginalText,
			 &a.fUnusedStr1, &a.fMoreGroups, &a.fCellMappings, &a.fUnusedStr4})
		out += std::to_string(s->size()) + "[" + std::string(*s) + "]";
	for (const idtype* id : {&a.fID, &a.fSudokuFirstCell, &a.fParentTable, &a.fUnusedID3, &a.fUnusedID4})
		out += id_fields(*id) + ";";
	for (const int32 n : {a.fShowGroups, a.fPlaceholderID, a.fAutoRemove, a.fUnusedLong4})
		out += std::to_string(n) + ";";
	return out;
}

// Every member set, each text to v and the member's own letter, each number
// to n plus the member's index.
void fill(DataLinkTableTableAttr& a, const std::string& v, long n)
{
	char letter = 'a';
	for (cstring* s : {&a.fObjectName, &a.fGroups, &a.fPreprocess, &a.fPostprocess, &a.fOriginalText, &a.fUnusedStr1,
			 &a.fMoreGroups, &a.fCellMappings, &a.fUnusedStr4})
		*s = cstring(v + letter++);
	long k = 0;
	for (idtype* id : {&a.fID, &a.fSudokuFirstCell, &a.fParentTable, &a.fUnusedID3, &a.fUnusedID4}) {
		*id = idtype(static_cast<SInt32>(n + k), static_cast<SInt32>(n - k), static_cast<SInt32>(n * 2 + k),
			static_cast<SInt32>(n + 40 + k));
		id->s1 = cstring(v + letter++);
		++k;
	}
	for (int32* i : {&a.fShowGroups, &a.fPlaceholderID, &a.fAutoRemove, &a.fUnusedLong4})
		*i = static_cast<int32>(n + k++);
}

}  // namespace

// The member-wise copy gives what reading the text form gives, for texts
// holding the form's quotes, separators, escapes and keys, and for numbers
// at the limits; texts that do not read back as they are, and the Base64
// form, leave the copy to the text.
TEST(TableAttr, CopyAsReadGivesTheTextRoundTrip)
{
	const std::string values[] = {"", "plain", "it's", "''", "'", "a\\b", "\\", "\\'", "a''b\\\\", "\\n", "\\x41",
		"\\101", "\\0", "x=y", " Key='v' Other=3", "\"dq\"", "/* c */", "// c", "# c", "tab\there", "line\nbreak",
		"cr\r", "\r\n", "{\\rtf1 x}", "{\rt", "{\rtx", "\xC3\xA4\xC3\xB6", "\xff\xfe", "\x01\x7f", "[[64[[YWJj",
		"<ParaStyle:x>text<0x00E4>", "= = =", "'''", std::string(5000, 'w') + "'\\", "123", "-5", "a,b;c"};
	const long numbers[] = {0, 1, -1, 2147483600, -2147483600};
	for (const std::string& v : values)
		for (const long n : numbers) {
			DataLinkTableTableAttr org(nullptr);
			fill(org, v, n);
			DataLinkTableTableAttr viaText(nullptr);
			viaText.ReadFromString(org.WriteToString(false));
			DataLinkTableTableAttr copy(nullptr);
			ASSERT_TRUE(copy.CopyAsRead(&org)) << v;
			EXPECT_EQ(table_fields(copy), table_fields(viaText)) << v << " " << n;
		}

	// Texts that read back otherwise: a zero byte ends the reading, a text
	// beginning "{", CR, "tf" reads as an RTF literal.
	const DataLinkTableTableAttr fresh(nullptr);
	for (const std::string& v : {std::string("a\0b", 3), std::string("\0", 1), std::string("{\rtf1 x")}) {
		DataLinkTableTableAttr org(nullptr);
		fill(org, v, 3);
		DataLinkTableTableAttr viaText(nullptr);
		viaText.ReadFromString(org.WriteToString(false));
		DataLinkTableTableAttr copy(nullptr);
		EXPECT_FALSE(copy.CopyAsRead(&org));
		EXPECT_EQ(table_fields(copy), table_fields(fresh));
		EXPECT_NE(table_fields(viaText), table_fields(copy));
		// The wrapper's copy still gives the text's result.
		ctableattr w(&org, true);
		EXPECT_EQ(table_fields(*static_cast<DataLinkTableTableAttr*>(w.get_value())), table_fields(viaText));
	}
	DataLinkTableTableAttr one(nullptr);
	one.fID.s1 = cstring(std::string("id\0", 3));
	DataLinkTableTableAttr none(nullptr);
	EXPECT_FALSE(none.CopyAsRead(&one));

	// Under the Base64 switch the copy takes the Base64 text of OriginalText.
	const bool was = IDataLinkTableTableAttr::set_safe_taggedtext(true);
	DataLinkTableTableAttr org(nullptr);
	fill(org, "orig", 5);
	DataLinkTableTableAttr viaText(nullptr);
	viaText.ReadFromString(org.WriteToString(false));
	DataLinkTableTableAttr copy(nullptr);
	EXPECT_FALSE(copy.CopyAsRead(&org));
	ctableattr w(&org, true);
	const auto* got = static_cast<DataLinkTableTableAttr*>(w.get_value());
	IDataLinkTableTableAttr::set_safe_taggedtext(was);
	EXPECT_EQ(table_fields(*got), table_fields(viaText));
	EXPECT_EQ(std::string(got->fOriginalText).rfind("[[64[[", 0), 0u);

	// The copy relies on every key of the text form being distinct.
	const std::string text(fresh.WriteToString(false));
	std::vector<std::string> keys;
	for (size_t at = text.find(' '); at != std::string::npos; at = text.find(" ", text.find('=', at))) {
		const size_t eq = text.find('=', at);
		keys.push_back(text.substr(at + 1, eq - at - 1));
	}
	EXPECT_EQ(keys.size(), 32u);
	std::sort(keys.begin(), keys.end());
	EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}
