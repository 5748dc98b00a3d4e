// The order of the style sheet's styles and the styles based on a style, on
// lists whose based-on links run in every way outside input can make them:
// chains listed from their end, repeated UIDs, styles based on themselves,
// styles of UID 0, cycles. Hand-made cases give their orders; lists drawn at
// random are checked against the passes that define the order (htmlstyles.h,
// styleorder.h), written here as they read.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "../common/item_doc.h"
#include "document/cdocument.h"
#include "html/htmlstyles.h"
#include "sdk/iids.h"
#include "styles/cstyle.h"

namespace styleorder_test {

using itemtest::Doc;

struct style_row {
	int32 uid;
	const char* name;
	int32 basedOn;
	bool root;
};

void add_row(Doc& doc, const style_row& r)
{
	auto* st = new cstyle(UIDRef(doc.db(), UID(r.uid)), r.name, IID_IPARASTYLE);
	st->set_based_on(UID(r.basedOn));
	st->set_is_root(r.root);
	doc.d->find_style_list(IID_IPARASTYLE)->insert(st);
}

// The names of the first styles of the UIDs.
std::string style_names(Doc& doc, const UIDList& list)
{
	std::string out;
	for (int32 i = 0; i < list.Length(); ++i)
		out += std::string(doc.d->find_style(list[i], IID_IPARASTYLE)->get_name(false)) + " ";
	return out;
}

// The order as its definition reads: passes over the styles in list order.
UIDList passes(Doc& doc)
{
	UIDList result(doc.db());
	std::vector<cstyle*> pending;
	clist_iterator<cstyle> it(doc.d->find_style_list(IID_IPARASTYLE));
	for (cstyle* st = it.first(); st; st = it.next())
		pending.push_back(st);
	while (!pending.empty()) {
		std::vector<cstyle*> left;
		for (cstyle* st : pending) {
			if (st->get_is_root()) {
				result.Append(st->fUIDRef.fUID);
				continue;
			}
			const int32 at = st->GetBasedOn().uid == 0 ? -1 : result.Location(st->GetBasedOn());
			if (at >= 0)
				result.Insert(st->fUIDRef.fUID, at + 1);
			else
				left.push_back(st);
		}
		if (left.size() == pending.size()) {
			for (cstyle* st : left)
				result.Append(st->fUIDRef.fUID);
			break;
		}
		pending.swap(left);
	}
	return result;
}

// The styles based on uid as their definition reads: none for a UID of no
// style; for each style taken, the order scanned from its front up to its
// first entry of no style.
UIDList scanned(Doc& doc, const UIDList& order, const UID& uid)
{
	UIDList result(doc.db());
	if (uid.uid == 0 || !doc.d->find_style(uid, IID_IPARASTYLE))
		return result;
	std::set<int32> taken{ uid.uid };
	std::vector<UID> stack{ uid };
	while (!stack.empty()) {
		const UID current = stack.back();
		stack.pop_back();
		for (int32 i = 0; i < order.Length(); ++i) {
			cstyle* c = order[i].uid == 0 ? nullptr : doc.d->find_style(order[i], IID_IPARASTYLE);
			if (!c)
				break;
			if (c->GetBasedOn() == current && taken.insert(order[i].uid).second) {
				result.Append(order[i]);
				stack.push_back(order[i]);
			}
		}
	}
	return result;
}

std::vector<int32> uids(const UIDList& list)
{
	std::vector<int32> out;
	for (int32 i = 0; i < list.Length(); ++i)
		out.push_back(list[i].uid);
	return out;
}

}  // namespace styleorder_test

using namespace styleorder_test;

TEST(HtmlStyleOrder, HandMadeLists)
{
	const struct {
		const char* what;
		std::vector<style_row> styles;
		const char* order;
		int32 of;  // get_styles_based_on of this UID
		const char* based;
	} cases[] = {
		{ "a chain listed from its end takes one pass a style",
			{ { 4, "C", 3, false }, { 3, "B", 2, false }, { 2, "A", 1, false }, { 1, "R", 0, true } }, "R A B C ", 1,
			"A B C " },
		{ "a repeated UID placed in front of the first becomes the one styles go behind",
			{ { 1, "R", 0, true }, { 2, "X", 1, false }, { 2, "Y", 1, false }, { 3, "Z", 2, false } }, "R X Z X ", 1,
			"X Z " },
		{ "a repeated UID placed behind the first leaves it the one styles go behind",
			{ { 1, "R", 0, true }, { 2, "X", 1, false }, { 4, "W", 2, false }, { 2, "Y", 4, false },
				{ 5, "Z", 2, false } },
			"R X Z W X ", 1, "X Z W " },
		{ "a style based on itself, a cycle and a missing base follow in list order",
			{ { 7, "Self", 7, false }, { 1, "R", 0, true }, { 8, "L1", 9, false }, { 9, "L2", 8, false },
				{ 6, "Lost", 55, false } },
			"R Self L1 L2 Lost ", 8, "L2 " },
		{ "a style of UID 0 ends the search for based-on styles",
			{ { 1, "R", 0, true }, { 3, "A", 1, false }, { 0, "N", 1, false } }, "R N A ", 1, "" },
		{ "a second root goes to the end, its children behind it, newest first",
			{ { 1, "R", 0, true }, { 5, "S", 0, true }, { 6, "S1", 5, false }, { 7, "S2", 5, false },
				{ 2, "R1", 1, false } },
			"R R1 S S2 S1 ", 5, "S2 S1 " },
	};
	for (const auto& c : cases) {
		Doc doc;
		for (const style_row& r : c.styles)
			add_row(doc, r);
		EXPECT_EQ(style_names(doc, html::get_all_styles(*doc.d, cstyle::kParagraphStyle)), c.order) << c.what;
		EXPECT_EQ(style_names(doc, html::get_styles_based_on(*doc.d, UID(c.of))), c.based) << c.what;
	}
}

// Lists drawn at random: few UIDs (so that many repeat), links to any of
// them or to none, a few roots, some lists long enough for deep chains.
TEST(HtmlStyleOrder, RandomListsGiveTheOrderOfThePasses)
{
	uint32_t seed = 12345;
	auto next = [&seed](uint32_t n) {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) % n;
	};
	for (int round = 0; round < 400; ++round) {
		const int n = round % 50 == 49 ? 1500 : 1 + static_cast<int>(next(40));
		const uint32_t spread = static_cast<uint32_t>(n) / (1 + next(3)) + 2;
		Doc doc;
		std::vector<std::string> names(static_cast<size_t>(n));
		for (int i = 0; i < n; ++i) {
			names[static_cast<size_t>(i)] = "S" + std::to_string(i);
			const int32 uid = static_cast<int32>(next(spread)) + (next(20) == 0 ? -1 : 0);
			const bool chained = n > 100 && next(4) != 0;
			const int32 basedOn = chained ? uid + 1 : static_cast<int32>(next(spread));
			add_row(doc, { uid < 0 ? 0 : uid, names[static_cast<size_t>(i)].c_str(), basedOn, next(8) == 0 });
		}
		const UIDList want = passes(doc);
		const UIDList order = html::get_all_styles(*doc.d, cstyle::kParagraphStyle);
		ASSERT_EQ(uids(order), uids(want)) << "round " << round;
		for (int k = 0; k < 5; ++k) {
			const UID of(static_cast<int32>(next(spread)));
			ASSERT_EQ(uids(html::get_styles_based_on(*doc.d, of)), uids(scanned(doc, want, of)))
				<< "round " << round << " UID " << of.uid;
		}
	}
}
