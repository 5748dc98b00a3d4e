// The action lists of the placeholder service from an XML data folder: an
// action class in sequence order with short names and tips, the menu tree of
// "^" separated names, one action by id; the first watched definition.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "placeholders/placeholderservice.h"
#include "services/coreservices.h"

namespace {

// The file order 5, 6, 4 differs from the sequence numbers 2, 3, 1, so a loader that does not sort
// is noticed. Action 7 belongs to another class and must stay out of the lists of class 48.
const char kActionList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<actions>
	<action><id>5</id><name>Group^Sub^A</name><classid>48</classid><sequencenr>2</sequencenr>
		<inputdocumentation></inputdocumentation><outputdocumentation></outputdocumentation></action>
	<action><id>6</id><name>Group^B</name><classid>48</classid><sequencenr>3</sequencenr>
		<inputdocumentation></inputdocumentation><outputdocumentation></outputdocumentation></action>
	<action><id>4</id><name>Plain</name><classid>48</classid><sequencenr>1</sequencenr>
		<inputdocumentation>Short##12x##The tip</inputdocumentation><outputdocumentation>o</outputdocumentation></action>
	<action><id>7</id><name>Other</name><classid>49</classid><sequencenr>1</sequencenr>
		<inputdocumentation>no marks</inputdocumentation><outputdocumentation></outputdocumentation></action>
</actions>
)";

// The image frame stands before the text, so a search for a text has to pass over an earlier
// definition of another kind.
const char kWatchedPlaceholders[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<metadata>
	<placeholder><id>12</id><name>Picture</name><domain>D</domain><load>0</load><store>0</store><lov>0</lov>
		<sync>0</sync><color><id>0</id></color><type>imageframe</type><style></style><styleid>0</styleid>
		<class>0</class><syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>
	<placeholder><id>13</id><name>Name</name><domain>D</domain><load>0</load><store>0</store><lov>0</lov>
		<sync>0</sync><color><id>0</id></color><type>text</type><style></style><styleid>0</styleid>
		<class>0</class><syncstateinvisible>0</syncstateinvisible><loadconstraint>0</loadconstraint></placeholder>
</metadata>
)";

// The test data folder with the actions, as the logged-in data pool.
struct action_folder {
	testutil::temp_dir dir{"vomra-phactions"};
	cstring oldPath;

	action_folder()
	{
		// The copy comes first and the two files are then replaced. In the other order the copy
		// would fail on a file of the same name, as it is not told to overwrite.
		std::filesystem::copy(VOMRA_FIXTURES "/xmldata", dir.path(), std::filesystem::copy_options::recursive);
		std::ofstream(dir.file("actions.xml")) << kActionList;
		std::ofstream(dir.file("placeholder.xml")) << kWatchedPlaceholders;
		// Keeps the previous path in oldPath for the destructor to put back.
		ICoreServiceUtils::set_xmlpath_temp(cstring(dir.path().c_str()), &oldPath);
	}
	~action_folder()
	{
		// Drops the definitions read from this folder, so that the next test does not find them,
		// with their watched flags, in place of its own. The body runs before the members are
		// destroyed, so the path is switched back while dir still exists.
		IPlaceHolderServiceUtils::release_placeholders();
		ICoreServiceUtils::set_xmlpath_temp(oldPath, nullptr);
	}
};

// A plain copy of the three fields the tests compare, so that a whole list can be checked against
// one literal in one assertion.
struct entry {
	int32 id;
	std::string name, path;
	bool operator==(const entry&) const = default;
};

// Lets a failed comparison print readable entries.
std::ostream& operator<<(std::ostream& os, const entry& e) { return os << e.id << " " << e.name << " " << e.path; }

// Walks the list in its own order and copies the texts, so the result does not depend on the list
// afterwards.
std::vector<entry> entries(PlaceHolderActions& list)
{
	std::vector<entry> out;
	clist_iterator<PlaceHolderAction> it(&list);
	for (PlaceHolderAction* a = it.first(); a; a = it.next())
		out.push_back({a->ID, std::string(a->name), std::string(a->path)});
	return out;
}

}  // namespace

TEST(PlaceholderActionLists, ClassInSequenceOrderAndAsMenuTree)
{
	action_folder f;
	PlaceHolderActions flat;
	// The number is a class here; with the last argument true, as in the third call below, it is
	// the id of a single action.
	ASSERT_TRUE(IPlaceHolderServiceUtils::load_actions(&flat, 48, false, false));
	// Without the tree the name keeps its "^" parts and the path stays empty.
	EXPECT_EQ(entries(flat), (std::vector<entry>{{4, "Plain", ""}, {5, "Group^Sub^A", ""}, {6, "Group^B", ""}}));
	const PlaceHolderAction* plain = flat.first();
	// The input documentation is split at "##" into short name, image number and tip; "12x" is
	// read as 12. The whole text remains in docuIn.
	EXPECT_EQ(std::string(plain->shortName), "Short");
	EXPECT_EQ(plain->frontRowImageID, 12);
	EXPECT_EQ(std::string(plain->tip), "The tip");
	EXPECT_EQ(std::string(plain->docuIn), "Short##12x##The tip");
	flat.clear(true);

	PlaceHolderActions tree;
	ASSERT_TRUE(IPlaceHolderServiceUtils::load_actions(&tree, 48, true, false));
	// Each menu level gets an entry with id -1, no name and a path ending in "^", placed before
	// the first action below it. "Group^" appears once although both A and B lie under it. An
	// action keeps the last part as its name and the full text as its path; one without "^" has no
	// path.
	EXPECT_EQ(entries(tree), (std::vector<entry>{{4, "Plain", ""}, {-1, "", "Group^"}, {-1, "", "Group^Sub^"},
								 {5, "A", "Group^Sub^A"}, {6, "B", "Group^B"}}));
	tree.clear(true);

	PlaceHolderActions one;
	// Action 7 is found by its id although its class is 49. Its documentation has no "##", so the
	// short name stays empty.
	ASSERT_TRUE(IPlaceHolderServiceUtils::load_actions(&one, 7, true, true));
	EXPECT_EQ(entries(one), (std::vector<entry>{{7, "Other", ""}}));
	EXPECT_EQ(std::string(one.first()->shortName), "");
	one.clear(true);

	// A null list is answered with false.
	EXPECT_FALSE(IPlaceHolderServiceUtils::load_actions(nullptr, 48, false, false));
}

TEST(PlaceholderActionLists, FirstWatchedOfAKind)
{
	action_folder f;
	// Filled beforehand, to show that a search without a result empties the name as well as
	// returning -1.
	cstring name = "x";
	EXPECT_EQ(IPlaceHolderServiceUtils::first_watched(IPlaceHolderServiceUtils::kTextPlaceholder, name), -1);
	EXPECT_EQ(std::string(name), "");
	PlaceHolder* picture = IPlaceHolderServiceUtils::find_placeholder(12);
	PlaceHolder* text = IPlaceHolderServiceUtils::find_placeholder(13);
	ASSERT_NE(picture, nullptr);
	ASSERT_NE(text, nullptr);
	// Being loaded is not enough: neither definition is watched yet.
	EXPECT_EQ(IPlaceHolderServiceUtils::first_watched(IPlaceHolderServiceUtils::kTextPlaceholder, name), -1);
	// The flags are set through the pointers from find_placeholder, and the searches below see
	// them, so these are the service's own objects and not copies.
	picture->fWatched = text->fWatched = true;
	// 12 is watched too and comes first in the file, but it is of another kind.
	EXPECT_EQ(IPlaceHolderServiceUtils::first_watched(IPlaceHolderServiceUtils::kTextPlaceholder, name), 13);
	EXPECT_EQ(std::string(name), "Name");
	EXPECT_EQ(IPlaceHolderServiceUtils::first_watched(IPlaceHolderServiceUtils::kFramePlaceholder, name), 12);
	EXPECT_EQ(std::string(name), "Picture");
	// kAnyPlaceholder is no wildcard here: with two watched definitions it still finds none and
	// returns -1.
	EXPECT_EQ(IPlaceHolderServiceUtils::first_watched(IPlaceHolderServiceUtils::kAnyPlaceholder, name), -1);
}

// Each action's word, and its column in the placeholder table: the word and
// "ID"; other kinds name their number.
TEST(PlaceholderActionLists, ActionWordsAndColumns)
{
	const struct {
		PlaceHolderAction::ActionType type;
		const char* word;
		const char* column;
	} rows[] = {
		{PlaceHolderAction::kLoad, "load", "loadID"},
		{PlaceHolderAction::kStore, "store", "storeID"},
		{PlaceHolderAction::kLOV, "lov", "lovID"},
		{PlaceHolderAction::kSync, "sync", "syncID"},
		{PlaceHolderAction::kUntyped, "unknown_type_0", "unknown_type_0"},
		{static_cast<PlaceHolderAction::ActionType>(7), "unknown_type_7", "unknown_type_7"},
	};
	// An unnamed type gets its number in the word, and its column is that same word without "ID":
	// 7 gives "unknown_type_7" for both.
	for (const auto& r : rows) {
		EXPECT_EQ(std::string(PlaceHolderAction::word_of(r.type)), r.word);
		EXPECT_EQ(std::string(PlaceHolderAction::column_of(r.type)), r.column);
	}
}
