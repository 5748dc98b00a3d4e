// The request context of batch calls: option texts cut into typed values,
// group tests, page scope, visibility and the layer options, the yes/no
// reading, the build flags and the mapping of error numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "batch/cmdcontext.h"
#include "document/clayer.h"
#include "sdk/iids.h"
#include "styles/cproperty.h"

namespace {

using C = CmdContext;

// A context without document or target, which is enough for options that are just cut into values.
// The text has to be handed over by validateRequest before parseOptions runs.
struct Parsed {
	C c{UIDRef::gNull, UIDRef::gNull, C::kDocument};
	explicit Parsed(const std::string& options)
	{
		c.validateRequest(cstring(options));
		c.parseOptions();
	}
};

TEST(CmdContext, TableHasTheRowsOfEachType)
{
	int rows = 0, strings = 0, doubles = 0, longs = 0, lists = 0;
	// The table ends with a row whose key is null.
	for (const C::OptionInfo* info = C::gOptionInfos; info->key; ++info) {
		++rows;
		strings += info->type == C::kString;
		doubles += info->type == C::kDouble;
		longs += info->type == C::kLong;
		lists += info->type == C::kDoubleList;
		// A row names either one id or a range that runs upwards. setValue refuses a reversed
		// range, as a test further down shows.
		EXPECT_TRUE(info->idLast == C::kAtomic || info->idLast > info->idFirst) << info->key;
	}
	// 95 + 41 + 8 + 3 = 147, so no row has a fifth type. There are more rows than the 133 ids
	// because several keys can lead to the same id, as margin and margin-left do.
	EXPECT_EQ(147, rows);
	EXPECT_EQ(95, strings);
	EXPECT_EQ(41, doubles);
	EXPECT_EQ(8, longs);
	EXPECT_EQ(3, lists);
	EXPECT_EQ(133, C::kOptionCount);
	// The last id, one below the count.
	EXPECT_EQ(132, C::kCrop);
}

// One option text and the value it leaves for one id.
struct ValueCase {
	const char* options;
	C::OptionID id;
	// When false, the number and the text of the case are not looked at.
	bool set;
	double number;     // read as double when the row is no text
	const char* text;  // read as text when not null
};

// One number fills the whole range of a key, several are dealt out in order, and surplus ones are
// dropped: offset:1 2 3 leaves ScaleX unset. Two blanks enclose an empty number, so size:100  200
// gives a height of 0. Keys must match exactly, including case and leading blanks. The value
// starts after the first colon, a semicolon inside quotes does not end it, and the last of two
// equal keys wins.
const ValueCase kValues[] = {
	{"size:100", C::kDocumentWidth, true, 100, nullptr},
	{"size:100", C::kDocumentHeight, true, 100, nullptr},
	{"size:100 200", C::kDocumentWidth, true, 100, nullptr},
	{"size:100 200", C::kDocumentHeight, true, 200, nullptr},
	{"size:100  200", C::kDocumentWidth, true, 100, nullptr},
	{"size:100  200", C::kDocumentHeight, true, 0, nullptr},
	{"offset:1 2 3", C::kOffsetX, true, 1, nullptr},
	{"offset:1 2 3", C::kOffsetY, true, 2, nullptr},
	{"offset:1 2 3", C::kScaleX, false, 0, nullptr},
	{"scale:2\t3", C::kScaleY, true, 3, nullptr},
	{"margin:12", C::kDocumentMarginTop, true, 12, nullptr},
	{"margin:12", C::kDocumentMarginOutsideRight, true, 12, nullptr},
	{"margin-left:5", C::kDocumentMarginInsideLeft, true, 5, nullptr},
	{"margin-outer:6", C::kDocumentMarginInsideLeft, true, 6, nullptr},
	{"margin-insideleft:7", C::kDocumentMarginInsideLeft, true, 7, nullptr},
	{"width:abc", C::kDocumentWidth, true, 0, nullptr},
	{"pages:0x10", C::kPages, true, 16, nullptr},
	{"pages:-3.9", C::kPages, true, -3, nullptr},
	{"content:\"a;b\"", C::kExportFormat, true, 0, "a;b"},
	{"content:\"", C::kExportFormat, true, 0, ""},
	{"content:\"abc", C::kExportFormat, true, 0, "ab"},
	{"content: plain ", C::kExportFormat, true, 0, " plain "},
	{"Content:plain", C::kExportFormat, false, 0, nullptr},
	{" content:plain", C::kExportFormat, false, 0, nullptr},
	{"content", C::kExportFormat, false, 0, nullptr},
	{"nosuch:1;content:x", C::kExportFormat, true, 0, "x"},
	{"content:a;content:b", C::kExportFormat, true, 0, "b"},
	{";;content:a:b;;", C::kExportFormat, true, 0, "a:b"},
	{"", C::kXMLVersion, true, 3.1, nullptr},
	{"xmlversion:2", C::kXMLVersion, true, 2, nullptr},
	{"svg:on", C::kExportSVGCell, true, 0, "on"},
	{"calc-sizes:1", C::kCalcSizesAbsolute, true, 0, "1"},
};

TEST(CmdContext, OptionTextsGiveTypedValues)
{
	for (const ValueCase& v : kValues) {
		// A new context for each case, so no value is left over from the case before.
		Parsed p(v.options);
		SCOPED_TRACE(v.options);
		EXPECT_EQ(v.set, p.c.isOptionSet(v.id));
		if (!v.set)
			continue;
		// Text cases come first, since their number field is just a filler. For long values the
		// cast cuts towards zero, as the option does: -3.9 is compared as -3. The default -99
		// occurs in no case, so an unread value is noticed.
		if (v.text)
			EXPECT_EQ(v.text, std::string(p.c.getOptionStringValue(v.id, "-")));
		else if (p.c.optionTypes[v.id] == C::kLong)
			EXPECT_EQ(static_cast<int32>(v.number), p.c.getOptionLongValue(v.id, -99));
		else
			EXPECT_DOUBLE_EQ(v.number, p.c.getOptionDoubleValue(v.id, -99));
	}
}

TEST(CmdContext, DefaultsAtTheReadSite)
{
	// No option is given, so each getter returns the default that its caller passes in.
	Parsed p("");
	EXPECT_EQ(-7, p.c.getOptionLongValue(C::kPages, -7));
	EXPECT_DOUBLE_EQ(-1.5, p.c.getOptionDoubleValue(C::kResolution, -1.5));
	EXPECT_EQ("d", std::string(p.c.getOptionStringValue(C::kLayer, "d")));
	EXPECT_TRUE(p.c.getOptionBooleanValue(C::kVisible, true));
	EXPECT_FALSE(p.c.getOptionBooleanValue(C::kVisible, false));
	EXPECT_EQ(C::kAllPages, p.c.pageScope);
	EXPECT_EQ("", std::string(p.c.documentID));
	EXPECT_TRUE(p.c.hiddenLayers.IsEmpty());
	// An option that is present but empty counts as yes, and the default false is not used.
	Parsed empty("visible:");
	EXPECT_TRUE(empty.c.getOptionBooleanValue(C::kVisible, false));
}

struct GroupCase {
	const char* options;
	const char* group;
	bool any, all;
};

// margin:1 sets the four sides at once, so it satisfies both tests; margin-top alone satisfies
// just the first. A key for a single value works as a group of one. A name that is not in the
// table gives false twice, even when other options are set.
const GroupCase kGroups[] = {
	{"margin:1", "margin", true, true},
	{"margin-top:1", "margin", true, false},
	{"margin-top:1;margin-bottom:1;margin-left:1;margin-right:1", "margin", true, true},
	{"bleed-top:1", "margin", false, false},
	{"size:10", "size", true, true},
	{"width:10", "size", true, false},
	{"width:10", "width", true, true},
	{"", "slug", false, false},
	{"slug:1", "no-such-group", false, false},
};

TEST(CmdContext, GroupTestsByName)
{
	for (const GroupCase& g : kGroups) {
		Parsed p(g.options);
		SCOPED_TRACE(std::string(g.options) + " / " + g.group);
		EXPECT_EQ(g.any, p.c.isOptionSet(cstring(g.group)));
		EXPECT_EQ(g.all, p.c.allOptionsSet(cstring(g.group)));
	}
}

TEST(CmdContext, PageScopeVisibilityAndDocumentId)
{
	// The values are matched without regard to case, but as whole words: masters is not master,
	// and the scope stays at all pages.
	struct {
		const char* options;
		C::PageScope scope;
		C::ItemVisibility visibility;
	} const cases[] = {
		{"page-scope:master;visibility:all", C::kMasterPages, C::kAllItems},
		{"page-scope:Regular;visibility:hidden", C::kRegularPages, C::kHiddenItems},
		{"page-scope:masters;visibility:VISIBLE", C::kAllPages, C::kVisibleItems},
		{"visibility:some", C::kAllPages, C::kHiddenItems},
	};
	for (const auto& c : cases) {
		Parsed p(c.options);
		// The argument is the fallback. It takes effect in the last case, where "some" is no known
		// visibility, and is overridden in the other three.
		p.c.setVisibilityFlag(C::kHiddenItems);
		EXPECT_EQ(c.scope, p.c.pageScope) << c.options;
		EXPECT_EQ(c.visibility, p.c.visibleFlag) << c.options;
	}
	Parsed id("documentId:D42");
	EXPECT_EQ("D42", std::string(id.c.documentID));
}

TEST(CmdContext, InvalidRangeIsLoggedAndStoresNothing)
{
	MainLog log;
	C c(UIDRef::gNull, 0, C::kDocument);
	// The table has no such row, so the test builds one by hand. The ids are 18 for OffsetY and 17
	// for OffsetX, which puts the range in the wrong order.
	const C::OptionInfo reversed = {"reversed", C::kOffsetY, C::kOffsetX, C::kDouble};
	c.setValue(reversed, "1");
	EXPECT_FALSE(c.isOptionSet(C::kOffsetX));
	EXPECT_FALSE(c.isOptionSet(C::kOffsetY));
	EXPECT_NE(std::string::npos, log.take().find("Invalid option range 18 .. 17"));
}

TEST(CmdContext, YesNoTexts)
{
	// 00 and offline count as no although they merely begin like a no word. A leading blank is not
	// skipped, so " no" is a yes, and so is the empty text.
	struct {
		const char* text;
		bool value;
	} const cases[] = {{"OFF", false}, {"0", false}, {"false", false}, {"No", false}, {"omit", false},
		{"SKIP", false}, {"NONE", false}, {"00", false}, {"offline", false}, {"ON", true}, {"1", true},
		{"YES", true}, {"", true}, {"true", true}, {" no", true}};
	for (const auto& c : cases)
		EXPECT_EQ(c.value, str_bool_value(cstring(c.text)) != 0) << '"' << c.text << '"';
}

TEST(CmdContext, ApiErrorsAndBuildFlags)
{
	// A few internal numbers have an API code of their own; others, such as 0 and 18, give back
	// the fallback passed as the second argument.
	EXPECT_EQ(538635, server::get_api_error(17, 1));
	EXPECT_EQ(538644, server::get_api_error(515, 1));
	EXPECT_EQ(538644, server::get_api_error(516, 1));
	EXPECT_EQ(538642, server::get_api_error(0, 538642));
	EXPECT_EQ(7, server::get_api_error(18, 7));

	EXPECT_EQ(0, get_build_flags(Parsed("").c));
	// Five options, five bits. They use different yes texts on purpose of the check, and
	// skip-empty-templates has an empty value, which is a yes as well.
	EXPECT_EQ(0x20000000 | 0x1000 | 0x800000 | 0x8000 | 0x80000000L,
		get_build_flags(Parsed("prefer-existing-pages:1;prefer-default-pageitem:yes;skip-empty-templates:;"
							   "auto-detect-type:on;localize-masteritems:true")
							.c));
	// An option set to no adds no bit, so the one left belongs to auto-detect-type.
	EXPECT_EQ(0x8000, get_build_flags(Parsed("auto-detect-type:1;skip-empty-templates:no").c));
}

// A document with the layers Base (position 0, hidden), A, B (hidden) and
// "C\"D", and an item on A and one on B.
struct LayerDoc : itemtest::Doc {
	UID base = 501, a = 502, b = 503, cd = 504;
	chierarchy* onA;
	chierarchy* onB;
	LayerDoc()
	{
		// Drops the layers the document came with, so the four added below are the only ones and
		// their positions run from 0 to 3.
		d->fLayers.clear(true);
		d->add_layer(new clayer(UIDRef(db(), base), "Base", false, true, false, true, 0), -1);
		d->add_layer(new clayer(UIDRef(db(), a), "A", true, true, false, true, 1), -1);
		d->add_layer(new clayer(UIDRef(db(), b), "B", false, true, false, true, 2), -1);
		// The stored name contains the backslash, just as the option text in the test below does,
		// so the two match as they are written.
		d->add_layer(new clayer(UIDRef(db(), cd), "C\\\"D", true, true, false, true, 3), -1);
		onA = item(601);
		onA->fLayerUID = a;
		onB = item(602);
		onB->fLayerUID = b;
	}
	std::vector<int32> hidden(const std::string& options)
	{
		C c(d->fUIDRef, UIDRef::gNull, C::kDocument);
		c.validateRequest(cstring(options));
		c.parseOptions();
		// Returned as a copy, since the context ends with this function.
		return c.hiddenLayers.fUIDs;
	}
};

// The list starts with the hidden layers, and the entries then change it from left to right. For
// -*,+"A" it is B, then A and C"D are added, then A is taken out: 503, 504. Base is hidden too but
// is not listed, not even by -*.
TEST(CmdContext, LayerOptions)
{
	LayerDoc doc;
	using V = std::vector<int32>;
	EXPECT_EQ(V({503}), doc.hidden(""));
	// DEFAULT leaves the list as the document has it, and the entry after it has no effect.
	EXPECT_EQ(V({503}), doc.hidden("layers:DEFAULT,-\"A\""));
	EXPECT_EQ(V({503, 502}), doc.hidden("layers:-\"A\""));
	EXPECT_EQ(V({}), doc.hidden("layers:+\"B\""));
	EXPECT_EQ(V({503, 502}), doc.hidden("layers:-*,+\"C\\\"D\""));
	EXPECT_EQ(V({}), doc.hidden("layers:+*"));
	EXPECT_EQ(V({503, 504}), doc.hidden("layers:-*,+\"A\""));
	// Unknown names, empty names and names without quotes are passed over without changing the
	// list.
	EXPECT_EQ(V({503}), doc.hidden("layers:-\"nosuch\",-\"\",-x"));

	C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	c.validateRequest("layer:A");
	c.parseOptions();
	// The layer option changes the document itself and not just the context, which is why the
	// second context below still finds A in front.
	EXPECT_EQ(doc.a, doc.d->fFrontLayer);
	EXPECT_EQ(UIDRef(doc.db(), doc.a), c.getActiveLayer());
	C keep(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	// DEFAULT keeps the current front layer.
	keep.validateRequest("layer:DEFAULT");
	keep.parseOptions();
	EXPECT_EQ(doc.a, doc.d->fFrontLayer);
}

TEST(CmdContext, ItemsInScope)
{
	LayerDoc doc;
	const UIDRef onA = doc.onA->fUIDRef, onB = doc.onB->fUIDRef;
	C c(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	// Needed even without options, because this step collects the hidden layers that the scope
	// test looks at.
	c.parseOptions();
	EXPECT_TRUE(c.isItemInScope(onA, true));
	EXPECT_FALSE(c.isItemInScope(onB, true));
	EXPECT_FALSE(c.isItemInScope(UIDRef::gNull, false));
	EXPECT_TRUE(is_visible(onA));
	EXPECT_FALSE(is_visible(onB));
	EXPECT_FALSE(is_visible(UIDRef::gNull));

	// Hides the item itself while its layer stays visible, so from here on the item's own flag
	// decides.
	doc.onA->fProperties.set_property<cint32val>(IID_IVISIBLE, 0);
	EXPECT_FALSE(is_visible(onA));
	c.visibleFlag = C::kVisibleItems;
	// The second argument switches the visibility test on: the same hidden item is out of scope
	// with true and in scope with false.
	EXPECT_FALSE(c.isItemInScope(onA, true));
	EXPECT_TRUE(c.isItemInScope(onA, false));
	c.visibleFlag = C::kHiddenItems;
	EXPECT_TRUE(c.isItemInScope(onA, true));
	// This flag overrides the rest: an item on a hidden layer passes, and so does a null
	// reference, which was refused above.
	c.forVEZI = true;
	EXPECT_TRUE(c.isItemInScope(onB, true));
	EXPECT_TRUE(c.isItemInScope(UIDRef::gNull, true));
}

}  // namespace
