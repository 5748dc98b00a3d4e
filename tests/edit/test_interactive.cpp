// The code tables of interactive objects, both ends and one past; the read
// operations on page items of each kind.

#include <gtest/gtest.h>

#include "../common/item_doc.h"
#include "edit/interactive/interactive.h"
#include "items/interactivekind.h"
#include "styles/cproperty.h"

namespace {

// Pins down what the lookup and read functions answer for good, missing and mismatched input. The
// first test compares fixed conversions between ids, ordinals and names, with no document needed.
// The second builds a text field, a multi-state object and a plain frame in one document and
// passes their refs, plus a null one, to the readers. What matters throughout is the failure
// value, which differs by function: 0, -1, an empty string or a null ref.
TEST(InteractiveCodes, TablesAndTheirOutsideValues)
{
	// Behaviours count from 1, so 0 can mean no match: 10031 gives 22 and 22 gives 10031 back.
	// Events count from 0, so their miss is -1, and int2event answers 10054 for it, which
	// event2int turns into -1 again.
	struct num_case {
		long got, want;
	} const nums[] = {
		{interactive::type2classid(0), 10008},
		{interactive::type2classid(3), 10002},
		{interactive::type2classid(7), 10007},
		{interactive::type2classid(8), 0},
		{interactive::type2classid(-1), 0},
		{interactive::behavior2int(10010), 1},
		{interactive::behavior2int(10031), 22},
		{interactive::behavior2int(10032), 0},
		{interactive::int2behavior(22), 10031},
		{interactive::int2behavior(0), 0},
		{interactive::behavior2factoryClass(10031), 10053},
		{interactive::behavior2factoryClass(10009), 0},
		{interactive::str2behavior("JavaScript"), 22},
		{interactive::str2behavior("javascript"), 0},
		{interactive::event2int(10055), 0},
		{interactive::event2int(10070), 15},
		{interactive::event2int(10054), -1},
		{interactive::int2event(15), 10070},
		{interactive::int2event(16), 10054},
		{interactive::int2event(-1), 10054},
		{interactive::str2event("MouseUp"), 1},
		{interactive::str2event("mouseup"), -1},
	};
	for (const num_case& c : nums)
		EXPECT_EQ(c.got, c.want);
	EXPECT_EQ(interactive::behavior2str(0), "");
	EXPECT_EQ(interactive::behavior2str(23), "");
	EXPECT_EQ(interactive::behavior2str(6), "GoToURL");
	// Event 0 has a name of its own, whereas behaviour 0 above yields an empty string.
	EXPECT_EQ(interactive::event2str(0), "any");
	EXPECT_EQ(interactive::event2str(16), "");
	EXPECT_EQ(interactive::event2str(15), "ValidateEvt");
}

TEST(InteractiveItems, KindsOptionsOrdersAndActions)
{
	itemtest::Doc d;
	chierarchy* text = d.item(300);
	text->fUIType = interactivekind::kTextField;
	text->fTabOrder = 4;
	// One integer and one string option; 2100502 stays unset, so the readers below meet a fitting,
	// a mismatched and an absent value.
	text->add_property(new cint32val(7, 2100500));
	text->add_property(new cstringval(cstring("tip"), 2100501));
	chierarchy* mso = d.item(301);
	mso->fUIType = interactivekind::kMultiState;
	chierarchy* plain = d.item(302);
	const UIDRef t = text->fUIDRef, m = mso->fUIDRef, p = plain->fUIDRef, none;
	struct kind_case {
		UIDRef ref;
		short formfield, multistate;
		bool state;
	} const kinds[] = {{t, 1, 0, true}, {m, 0, 1, true}, {p, 0, 0, false}, {none, 0, 0, false}};
	for (const kind_case& c : kinds) {
		EXPECT_EQ(interactive::is_formfield(c.ref), c.formfield);
		EXPECT_EQ(interactive::is_multistate(c.ref), c.multistate);
		// The extra test of c.ref keeps the null row false even if get hands the null ref back.
		EXPECT_EQ(interactive::get(c.ref) == c.ref && c.ref, c.state);
	}
	UIDRef state = t;
	long index = 5;
	EXPECT_EQ(interactive::get(none, state, index), -1);
	EXPECT_EQ(state, t);  // a null frame leaves the outputs alone
	// A plain frame returns the same -1 as a null one but resets both outputs, so the code alone
	// does not tell whether they were touched.
	EXPECT_EQ(interactive::get(p, state, index), -1);
	EXPECT_EQ(index, -1);
	EXPECT_FALSE(state);

	EXPECT_EQ(interactive::get_pdf_option_i(t, 2100500), 7);
	EXPECT_EQ(interactive::get_pdf_option_i(t, 2100501), -1);  // a string option read as integer
	EXPECT_EQ(interactive::get_pdf_option_s(t, 2100501), "tip");
	EXPECT_EQ(interactive::get_pdf_option_r(t, 2100502), -1.0);
	EXPECT_EQ(interactive::get_pdf_option_uid(t, 2100500).uid, 0);
	EXPECT_EQ(interactive::get_pdf_option_strings(t, 2100500), -1);
	EXPECT_EQ(interactive::get_tab_order(t), 4);
	EXPECT_EQ(interactive::get_article_order(t), -1);
	EXPECT_EQ(interactive::get_tab_order(none), -1);

	// Starts with an entry so that the empty list afterwards proves get_actions cleared it.
	UIDList actions(d.db(), UID(9));
	EXPECT_EQ(interactive::get_actions(t, 0, actions), 0);
	EXPECT_TRUE(actions.fUIDs.empty());
	EXPECT_EQ(interactive::get_actions(p, 0, actions), -1);
	EXPECT_EQ(interactive::count_actions(t), 0);
	EXPECT_FALSE(interactive::get_nth_action(t, 0));
	EXPECT_EQ(interactive::get_event(t, p), -1);
	EXPECT_EQ(interactive::get_event(none, p), -1);
	EXPECT_EQ(interactive::get_task(t, p), -1);
	// Unlike get_task, a ref that is no action of the field gives 0 here; -1 is left for the null
	// ref.
	EXPECT_EQ(interactive::get_task_data(t, p), 0);
	EXPECT_EQ(interactive::get_task_data(t, none), -1);
}

}  // namespace
