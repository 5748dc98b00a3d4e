// Statements kept on the publishing server as the context reader sees them
// (parameters, quoting, escapes, the context of a placeholder load
// statement), the quoting of pair values, the orders of found placeholders
// (tolerant coordinates, cell placeholders at their table's anchor), the
// slot types and links made by hand, and the frame lists of a link list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/services.h"
#include "edit/document/docframes.h"
#include "items/frametags.h"
#include "placeholders/placeholderrows.h"
#include "placeholders/pscontext.h"
#include "placeholders/sclink.h"
#include "placeholders/sclinklist.h"
#include "text/ctextmodel.h"

namespace {

const char kTwelve[] = "x['a','b','c','d','e','f','g','h','A8','C9','L10','W11']:placeholder#123#get";

tagref box(double left, double top)
{
	tagref r;
	r.bbox = PMRect_(left, top, left + 10, top + 10);
	return r;
}

}  // namespace

TEST(StatementParameters, SkipAndNth)
{
	struct Case {
		const char* list;
		long n;
		const char* expected;
	};
	const Case cases[] = {
		{"a,b,c", 0, "a"},
		{"a,b,c", 2, "c"},
		{"a,b,c", 3, ""},
		// Single quotes hold commas and are taken off.
		{"'x,y',z", 0, "x,y"},
		{"'x,y',z", 1, "z"},
		// Angle brackets hold commas and stay.
		{"<k,l>,m", 0, "<k,l>"},
		// An escaped comma does not split; the backslash stays.
		{"p\\,q,r", 0, "p\\,q"},
		// A run of backslashes escapes the first other character.
		{"s\\\\,t,u", 0, "s\\\\,t"},
		// An escaped quote inside quotes does not end them.
		{"'it\\'s,ok',v", 0, "it\\'s,ok"},
		// Blanks stay.
		{" a , b", 1, " b"},
		{"", 0, ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(std::string(placeholder::get_nth_parameter(c.list, c.n)), c.expected) << c.list << " #" << c.n;
	EXPECT_EQ(placeholder::skip_parameter("ab,c", 0), 2);
	EXPECT_EQ(placeholder::skip_parameter("'a,b'", 0), 5);
	EXPECT_EQ(placeholder::skip_parameter("abc", 7), 3);
}

TEST(StatementParameters, ContextOfALoadStatement)
{
	struct Case {
		std::string statement;
		long id;
		const char* assortment;
		const char* country;
		const char* language;
		const char* well;
	};
	const Case cases[] = {
		{kTwelve, 123, "A8", "C9", "L10", "W11"},
		// Not a load statement: nothing is read.
		{"x['a','b','c','d','e','f','g','h','A8','C9','L10','W11']:placeholder#123#set", 0, "", "", "", ""},
		// Nine parameters: the assortment only.
		{"x[0,1,2,3,4,5,6,7,A8]:placeholder#5#get", 5, "A8", "", "", ""},
		{"x[0,1,2,3,4,5,6,7]:placeholder#5#get", 5, "", "", "", ""},
		// No declaration at all.
		{"select 1", 0, "", "", "", ""},
	};
	for (const Case& c : cases) {
		std::unique_ptr<placeholder::PSContext> ctx(placeholder::PSContext::create_from_statement(c.statement));
		ASSERT_NE(ctx, nullptr);
		EXPECT_EQ(ctx->getScriptId(), c.id) << c.statement;
		EXPECT_EQ(std::string(ctx->getAssortment()), c.assortment) << c.statement;
		EXPECT_EQ(std::string(ctx->getCountry()), c.country) << c.statement;
		EXPECT_EQ(std::string(ctx->getLanguage()), c.language) << c.statement;
		EXPECT_EQ(std::string(ctx->getWell()), c.well) << c.statement;
	}
	std::unique_ptr<placeholder::PSContext> ctx(placeholder::PSContext::create_from_statement(kTwelve));
	EXPECT_EQ(std::string(ctx->debug()), "id=[123],assortment=[A8],country=[C9],language=[L10],well=[W11]");
	// A plain value is kept; a lone "<" is a plain value.
	EXPECT_EQ(std::string(placeholder::process_for_frame("A8", UIDRef())), "A8");
	EXPECT_EQ(std::string(placeholder::process_for_frame("<", UIDRef())), "<");
}

TEST(StatementParameters, ContextCacheByScriptId)
{
	placeholder::PSContextList cache;
	cache.insert(placeholder::PSContext::create_from_statement(kTwelve), -1);
	cache.insert(new placeholder::PSContext(7, "l", "c", "a", "w"), -1);
	EXPECT_EQ(cache.find(7)->getWell(), cstring("w"));
	EXPECT_EQ(cache.find(123)->getCountry(), cstring("C9"));
	EXPECT_EQ(cache.find(8), nullptr);
	cache.clear(true);
}

// Pair values: a single quote and a trailing backslash stay inside the
// quotes, so the statement's structure cannot change.
TEST(StatementParameters, PairValuesQuoted)
{
	const struct {
		const char* value;
		const char* quoted;
	} cases[] = {{"O'Neil", "'O\\'Neil'"}, {"x\\", "'x\\\\'"}, {"a\\'b", "'a\\\\\\'b'"}, {"", "''"}};
	for (const auto& c : cases)
		EXPECT_EQ(std::string(placeholder::quote_value(c.value)), c.quoted) << c.value;
	placeholder::StringPairList pairs;
	pairs.insert(new placeholder::StringPair("Name", "x\\"), -1);
	pairs.insert(new placeholder::StringPair("Id", "7"), -1);
	cstring statement("select n from t where a = <Name> and id = <Id> or b = <Name>");
	placeholder::apply_pairs(statement, &pairs);
	EXPECT_EQ(std::string(statement), "select n from t where a = 'x\\\\' and id = '7' or b = 'x\\\\'");
	pairs.clear(true);
}

TEST(StatementParameters, FetchersNeedANewerServer)
{
	cstring result("kept");
	long id = 5;
	EXPECT_EQ(placeholder::ps_get_placeholder_statement(nullptr, 12, result, "get"), 400);
	EXPECT_EQ(placeholder::ps_get_table_loadstatement(nullptr, 3, result), 400);
	EXPECT_EQ(placeholder::ps_get_dataprovider_loadstatement(nullptr, "dp", script::kString, result), 400);
	EXPECT_EQ(placeholder::ps_get_placeholder_id_byname(nullptr, "n", id), 400);
	EXPECT_EQ(std::string(result), "kept");
	EXPECT_EQ(id, -1);
}

// Tops (or lefts) that differ by less than 1e-8 count as equal; the other
// side decides then. Null entries never stand first.
TEST(LinkOrders, TolerantCoordinates)
{
	const tagref a = box(10, 5), b = box(5, 5 + 1e-9), c = box(5, 6), d = box(10 + 1e-9, 1);
	struct Case {
		bool (*less)(const tagref*, const tagref*);
		const tagref* x;
		const tagref* y;
		bool expected;
	};
	const Case cases[] = {
		{SortFramesByRow, &b, &a, true},   // same top, smaller left
		{SortFramesByRow, &a, &b, false},
		{SortFramesByRow, &a, &c, true},   // higher top
		{SortFramesByCol, &d, &a, true},   // same left, higher top
		{SortFramesByCol, &a, &d, false},
		{SortFramesByCol, &c, &a, true},   // smaller left
		{SortFramesByRow, nullptr, &a, false},
		{SortFramesByCol, &a, nullptr, false},
		{SortByPosition, &a, &b, false},   // no story: never first
	};
	for (const Case& k : cases)
		EXPECT_EQ(k.less(k.x, k.y), k.expected);
	// Stable: equal entries keep their order.
	tagref e = box(5, 5), f = box(5, 5);
	std::vector<tagref*> refs = {&e, &f};
	sort_tagrefs(refs, SortFramesByRow);
	EXPECT_EQ(refs[0], &e);
}

// A placeholder in a table cell sorts at its table's anchor against the
// placeholders of the main text; two in the same story by position.
TEST(LinkOrders, CellsAtTheirTableAnchor)
{
	itemtest::Doc doc;
	chierarchy* frame = doc.item(40);
	frame->convert_to_textframe();
	ctextmodel* story = frame->fTextData;
	story->insert_text(
		cstring("%!TTab<TableStart:1,1:0:0><ColStart:><RowStart:><CellStart:1,1>x<CellEnd:><RowEnd:><TableEnd:>cd"),
		-1, false, nullptr, false, cstring(), 1);
	const int32 primary = story->GetPrimaryStoryThreadSpan();
	ASSERT_EQ(story->fTableModels.GetModelCount(false), 1);
	const int32 anchor = get_table_anchor(story, primary);
	EXPECT_EQ(anchor, 2);
	EXPECT_EQ(get_table_anchor(story, 1), 1);
	EXPECT_EQ(get_table_anchor(nullptr, 99), 99);
	tagref inCell, before, after;
	inCell.textModel = before.textModel = after.textModel = story;
	inCell.startPos = primary;
	before.startPos = 1;
	after.startPos = anchor + 1;
	std::vector<tagref*> refs = {&after, &inCell, &before};
	sort_tagrefs(refs, SortByPosition);
	EXPECT_EQ(refs, (std::vector<tagref*>{&before, &inCell, &after}));
}

TEST(LinkOrders, SlotTypes)
{
	for (long slot : {0L, 70L, 1000L, 1L, 2L})
		EXPECT_EQ(placeholder::slottype(slot), 257) << slot;
	for (long slot : {27L, 72L, 15L, 71L})
		EXPECT_EQ(placeholder::slottype(slot), 259) << slot;
}

// Links made by hand: the initial values, the function variables by kind,
// definitions made from a list (pairs copied).
TEST(Links, MadeByHand)
{
	sclink empty;
	EXPECT_EQ(empty.value.state, -6);
	EXPECT_EQ(empty.value.pos, -1);
	EXPECT_EQ(empty.value.pgnum, -1);
	EXPECT_EQ(empty.hl_textpos, -1);
	EXPECT_EQ(empty.count_funcvars(PlaceHolderFunctionVariable::kLoadAction), 0);
	cstring name("n"), value("v");
	EXPECT_EQ(empty.get_nth_funcvar(static_cast<sclink::ActionType>(5), 0, name, value), -1);
	EXPECT_EQ(std::string(name), "n");

	sclinklist list(sclinklist::kPlaceholders);
	auto* k = new sclink(12, -1);
	k->keyvalues.insert(new KeyValue("size", "m"), -1);
	k->actionType = PlaceHolderFunctionVariable::kLoadAction;
	k->fFuncVars_Load.push_back(PlaceHolderFunctionVariable("size", "", {"Medium", "m"},
		PlaceHolderFunctionVariable::kLoadAction, {}));
	list.insert(k, -1);
	list.insert(new sclink(7, -1), -1);
	EXPECT_EQ(k->get_nth_funcvar(PlaceHolderFunctionVariable::kLoadAction, 0, name, value), 0);
	EXPECT_EQ(std::string(name) + "=" + std::string(value), "size=m");
	EXPECT_EQ(k->get_nth_funcvar(PlaceHolderFunctionVariable::kLoadAction, 1, name, value), -1);
	std::unique_ptr<PlaceholderDefinitions> defs(create_placeholder_defs(&list));
	ASSERT_EQ(defs->length(), 2);
	PlaceholderDefinition* first = defs->get_object(0);
	EXPECT_EQ(first->id, 12);
	EXPECT_EQ(first->actionType, PlaceHolderFunctionVariable::kLoadAction);
	ASSERT_EQ(first->values.length(), 1);
	EXPECT_NE(first->values.first(), k->keyvalues.first());  // a copy
	EXPECT_EQ(std::string(first->values.first()->value), "m");
	// An empty list gives an empty definitions list.
	sclinklist none(sclinklist::kAny);
	std::unique_ptr<PlaceholderDefinitions> noDefs(create_placeholder_defs(&none));
	EXPECT_EQ(noDefs->length(), 0);
}

// The frames of a document under a link list keep only those whose
// placeholder tag shows the record of one of the list's links (the start-up
// hands the list's records down to the document functions).
TEST(FrameListsByRecords, KeepFramesOfTheListedRecords)
{
	const testutil::services_scope services;
	itemtest::Doc doc;
	const idtype five(5, 0, 0, ""), six(6, 1, 0, "x"), seven(7, 0, 0, "");
	const idtype records[] = { five, six, seven, five };
	for (long i = 0; i < 4; ++i) {
		chierarchy* f = doc.item(301 + i, PMRect_(10, 20 + 60 * i, 110, 70 + 60 * i));
		f->fTag->SetID(records[i]);
	}
	chierarchy* untagged = doc.item(305);
	untagged->fTag.reset();
	const UIDRef ref = GetUIDRef(doc.d);
	auto uids = [&](sclinklist* list) {
		UIDList l(ref.fDB);
		std::string out = std::to_string(document::get_frames(ref, l, 0, -2, list)) + ":";
		for (int32 i = 0; i < l.Length(); ++i)
			out += " " + std::to_string(l.At(i).Get());
		return out;
	};
	EXPECT_EQ(uids(nullptr), "0: 301 302 303 304 305");
	sclinklist list(sclinklist::kRecords);
	EXPECT_EQ(uids(&list), "0:");
	list.insert(new sclink(five, 3, 0));
	list.insert(new sclink(idtype(6, 1, 0, "x"), 3, 0));
	EXPECT_EQ(uids(&list), "0: 301 302 304");
}
