/*
 * Answers lookups among the children of a container node from hash tables built once per
 * container, and empties children that have been read and are no longer needed. A lookup goes
 * through tables_of, which files the position of each child by id, group, story and chain;
 * child_at then turns a position into a node, building it first if the container is deferred.
 * Facts for a deferred container must arrive through take_deferred before its first lookup, and
 * release refuses until prepare_release has run. The active index is a static pointer that scope
 * objects set and restore.
 */
#include "document/vezi_index.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "document/vezi_internal.h"
#include "sdk/calert.h"
#include "xml/cxml.h"

namespace vezi {

namespace {

// Does not own the index: the scope that set it does.
element_index* stActive = nullptr;

// chain() returns this by reference when a parent has no entries, so it has to outlive every call.
const element_index::chain_links kNoLinks;

// Every child of node in order (the list's iterator stops at a null element;
// the tree holds none).
template <typename F>
void each_child(XMLNode* node, F f)
{
	if (!node || !node->fChildren)
		return;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		f(c);
}

// The names that first_named finds in one walk.
constexpr std::string_view kLookedForNames[] = {"elements", "masters", "elem", "guides", "parastyles", "charstyles",
	"tablestyles", "cellstyles", "objectstyles", "numberinglists"};

// Whether name is one of kLookedForNames (views compare their sizes first:
// most names cost a few comparisons of lengths).
bool is_looked_for_name(std::string_view name)
{
	return std::find(std::begin(kLookedForNames), std::end(kLookedForNames), name) != std::end(kLookedForNames);
}

}  // namespace

// The bits in has tell a value of 0 that was read from one that is absent, since both leave the
// field at 0. A null child gives facts with no bits set.
element_facts element_facts::of(XMLNode* c)
{
	element_facts f;
	if (!c)
		return f;
	if (c->fName == "element")
		f.has |= kElement;
	if (c->attr_val("id", f.id, 0))
		f.has |= kID;
	if (c->attr_val("textmodel", f.textmodel, 0))
		f.has |= kTextmodel;
	if (XMLNode* parents = find_direct_subnode(c, "parents", 0)) {
		f.has |= kParents;
		if (parents->attr_val("pageID", f.page, 0))
			f.has |= kPage;
		if (parents->attr_val("idgroup", f.group, 0))
			f.has |= kGroup;
		if (parents->attr_val("textmodel", f.parentText, 0))
			f.has |= kParentText;
	}
	cstring cp, seq, id;
	// A chain entry needs all three values. The id is read here a second time, as text, so kChain
	// does not depend on kID.
	if ((f.has & kElement) && own_value(c, "chainParentID", cp) && own_value(c, "seq", seq) &&
		own_value(c, "id", id)) {
		f.has |= kChain;
		f.chainParent = static_cast<SInt32>(cp);
		f.seq = to_real(seq);
		f.chainID = static_cast<SInt32>(id);
	}
	return f;
}

const std::vector<std::string_view>& element_facts::read_children()
{
	// Must be kept in step with of(): a child name read there belongs in this list too.
	static const std::vector<std::string_view> kRead = {"parents", "chainParentID", "seq", "id"};
	return kRead;
}

const std::vector<std::string_view>& element_facts::looked_for_names()
{
	static const std::vector<std::string_view> kNames(std::begin(kLookedForNames), std::end(kLookedForNames));
	return kNames;
}

bool element_facts::holds_looked_for_name(XMLNode* node)
{
	if (!node)
		return false;
	// The work list replaces recursion, so deep nesting costs no call stack. Nodes come out in no
	// document order, which does not matter for a yes or no.
	std::vector<XMLNode*> work{node};
	while (!work.empty()) {
		XMLNode* n = work.back();
		work.pop_back();
		if (is_looked_for_name(n->fName))
			return true;
		clist_iterator<XMLNode> it(n->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			work.push_back(c);
	}
	return false;
}

// The tables of one container, all made in one pass over the facts of its
// children; positions are indexes into facts.
struct element_index::tables {
	std::vector<element_facts> facts;
	// A container in the tree: the children the facts are of.
	std::vector<XMLNode*> nodes;
	// The deferred container: the children built and not yet released, and
	// the ones released.
	bool deferred = false;
	// The index owns these nodes and the destructor below deletes them; those in nodes belong to
	// the tree and are left alone.
	std::unordered_map<size_t, XMLNode*> built;
	std::vector<bool> released;
	std::unordered_map<long, size_t> byID;
	std::unordered_set<long> repeatedIDs;
	std::unordered_map<long, std::vector<size_t>> byGroup;
	std::unordered_map<long, std::vector<size_t>> byText;
	std::unordered_map<long, chain_links> byChain;
	// The positions that release() keeps, once prepared.
	bool prepared = false;
	std::unordered_set<size_t> kept;

	~tables()
	{
		for (auto& [k, n] : built)
			delete n;
	}
};

element_index::element_index(cxml* tree) : fTree(tree) {}

XMLNode* element_index::first_named(XMLNode* from, const char* name)
{
	if (!from || !name || !*name)
		return nullptr;
	// The answers are kept per start node, null ones included, so they hold only while the tree
	// stays unchanged.
	auto known = fFirstNamed.find(from);
	if (known == fFirstNamed.end()) {
		// Every name the reader looks up this way, found in one depth-first
		// walk in document order (a node before its children, the children
		// before the next sibling).
		std::unordered_map<std::string, XMLNode*> first;
		for (std::string_view n : kLookedForNames)
			first.emplace(n, nullptr);
		// Counts the names still to be found, so the walk can stop early; one absent name makes it
		// cover the whole subtree.
		size_t missing = first.size();
		std::vector<clist_iterator<XMLNode>> stack;
		stack.emplace_back(from->fChildren);
		XMLNode* c = stack.back().first();
		while (!stack.empty() && missing > 0) {
			if (!c) {
				stack.pop_back();
				c = stack.empty() ? nullptr : stack.back().next();
				continue;
			}
			auto slot = first.find(c->fName);
			if (slot != first.end() && !slot->second) {
				slot->second = c;
				--missing;
			}
			// Goes down into matched nodes as well, since a name may be nested in another one.
			// When a child list ends, the branch above pops it and goes on with the next sibling
			// one level up.
			stack.emplace_back(c->fChildren);
			c = stack.back().first();
		}
		known = fFirstNamed.emplace(from, std::move(first)).first;
	}
	auto slot = known->second.find(name);
	// A listed name that was not found returns null without another walk; a name outside the list
	// is searched for anew at each call.
	return slot != known->second.end() ? slot->second : from->find_subnode(name);
}

// Defined here because the header only declares tables, and destroying the unique_ptrs needs the
// complete type.
element_index::~element_index() = default;

XMLNode* element_index::container(const cstring& masterPrefix)
{
	if (!fTree || !fTree->root)
		return nullptr;
	if (!fRootsFound) {
		fElements = first_named(fTree->root, "elements");
		fMasters = first_named(fTree->root, "masters");
		each_child(fMasters, [this](XMLNode* m) {
			long id = 0;
			if (!m->write_as_attribute && m->attr_val("id", id, 0))
				fMasterByID.emplace(id, m);
		});
		fRootsFound = true;
	}
	if (masterPrefix.empty())
		return fElements;
	if (!fMasters)
		return nullptr;
	const long masterID = static_cast<SInt32>(cstring(masterPrefix, 48, static_cast<UInt32>(-1)));
	auto it = fMasterByID.find(masterID);
	return it == fMasterByID.end() ? fMasters : it->second;
}

void element_index::take_deferred(std::vector<element_facts> facts)
{
	fDeferredFacts = std::move(facts);
}

element_index::tables& element_index::tables_of(XMLNode* container)
{
	// The tables sit behind a pointer, so references to them stay valid when the map grows.
	std::unique_ptr<tables>& slot = fTables[container];
	if (slot)
		return *slot;
	slot = std::make_unique<tables>();
	tables& t = *slot;
	// Facts and deferred children are matched by position alone, so their counts must agree;
	// otherwise the children present in the tree are walked instead.
	if (fTree && container && container == fTree->deferred_container() &&
		fDeferredFacts.size() == fTree->deferred_count()) {
		t.deferred = true;
		t.facts = std::move(fDeferredFacts);
		t.released.assign(t.facts.size(), false);
	} else {
		each_child(container, [&t](XMLNode* c) {
			if (c->write_as_attribute)
				return;
			t.nodes.push_back(c);
			t.facts.push_back(element_facts::of(c));
		});
	}
	// Positions are added in rising order, which keeps every list in file order. For ids 5, 7, 5
	// byID maps 5 to position 0, and 5 is noted as repeated so that release() refuses it.
	for (size_t k = 0; k < t.facts.size(); ++k) {
		const element_facts& f = t.facts[k];
		if ((f.has & element_facts::kID) && !t.byID.emplace(f.id, k).second)
			t.repeatedIDs.insert(f.id);
		if (f.has & element_facts::kGroup)
			t.byGroup[f.group].push_back(k);
		if (f.has & element_facts::kParentText)
			t.byText[f.parentText].push_back(k);
		if (f.has & element_facts::kChain)
			t.byChain[f.chainParent].emplace_back(f.seq, f.chainID);
	}
	return t;
}

XMLNode* element_index::child_at(tables& t, size_t k)
{
	if (!t.deferred)
		return k < t.nodes.size() ? t.nodes[k] : nullptr;
	auto found = t.built.find(k);
	if (found != t.built.end())
		return found->second;
	// A failed build is not remembered, so the next request tries again.
	XMLNode* n = fTree->build_deferred(k);
	if (!n)
		return nullptr;
	// Released once, a child stays as release left it.
	if (t.released[k])
		n->delete_subtree();
	t.built.emplace(k, n);
	return n;
}

std::vector<XMLNode*> element_index::children_at(tables& t, const std::vector<size_t>& positions)
{
	std::vector<XMLNode*> out;
	out.reserve(positions.size());
	for (size_t k : positions) {
		// Children that cannot be built are left out, so the result may be shorter than positions.
		if (XMLNode* n = child_at(t, k))
			out.push_back(n);
	}
	return out;
}

XMLNode* element_index::element(XMLNode* container, long id)
{
	if (!container)
		return nullptr;
	tables& t = tables_of(container);
	auto it = t.byID.find(id);
	return it == t.byID.end() ? nullptr : child_at(t, it->second);
}

std::vector<XMLNode*> element_index::group_members(XMLNode* container, long group)
{
	if (!container)
		return {};
	tables& t = tables_of(container);
	auto it = t.byGroup.find(group);
	return it == t.byGroup.end() ? std::vector<XMLNode*>() : children_at(t, it->second);
}

std::vector<XMLNode*> element_index::text_dependants(XMLNode* container, long textmodel)
{
	if (!container)
		return {};
	tables& t = tables_of(container);
	auto it = t.byText.find(textmodel);
	return it == t.byText.end() ? std::vector<XMLNode*>() : children_at(t, it->second);
}

// Works from the facts alone and builds no deferred child.
const element_index::chain_links& element_index::chain(XMLNode* container, long parentID)
{
	if (!container)
		return kNoLinks;
	tables& t = tables_of(container);
	auto it = t.byChain.find(parentID);
	return it == t.byChain.end() ? kNoLinks : it->second;
}

const std::vector<element_facts>& element_index::facts(XMLNode* container)
{
	static const std::vector<element_facts> kNone;
	return container ? tables_of(container).facts : kNone;
}

bool element_index::has_children(XMLNode* container)
{
	if (!container)
		return false;
	if (container->fChildren && container->fChildren->length() > 0)
		return true;
	// Deferred children are not in the node's own list, so they are looked for in the tables.
	return tables_of(container).deferred && !tables_of(container).facts.empty();
}

void element_index::prepare_release(XMLNode* container)
{
	if (!container)
		return;
	tables& t = tables_of(container);
	if (t.prepared)
		return;
	t.prepared = true;
	// Members are asked for by the id of their group, dependants by any story
	// but 0.
	for (const auto& [group, members] : t.byGroup) {
		// In the 'hello' sample, rectangle 720 is kept because its group 719 exists, while the
		// items with idgroup 0 are not, as no element has id 0.
		if (t.byID.count(group))
			t.kept.insert(members.begin(), members.end());
	}
	for (const auto& [text, dependants] : t.byText) {
		if (text != 0)
			t.kept.insert(dependants.begin(), dependants.end());
	}
	// The masters are looked up later; a file may hide them in an element
	// (a deferred child never holds them).
	this->container(cstring());
	// Climbs from the masters node to the container's direct child that holds it, and keeps that
	// child.
	for (XMLNode* n = fMasters; n && n != fTree->root; n = n->parent) {
		if (n->parent != container || t.deferred)
			continue;
		for (size_t k = 0; k < t.nodes.size(); ++k) {
			if (t.nodes[k] == n)
				t.kept.insert(k);
		}
	}
}

bool element_index::release(XMLNode* container, long id)
{
	if (!container)
		return false;
	tables& t = tables_of(container);
	if (!t.prepared)
		return false;
	auto it = t.byID.find(id);
	if (it == t.byID.end() || t.repeatedIDs.count(id) || t.kept.count(it->second))
		return false;
	const size_t k = it->second;
	if (!t.deferred) {
		// Only the subtree goes; the node stays in the tree, so the stored pointer remains valid.
		t.nodes[k]->delete_subtree();
		return true;
	}
	auto built = t.built.find(k);
	if (built != t.built.end()) {
		// Pointers handed out earlier for this child end here. The entry must leave the map too,
		// or the destructor would delete the node again; the flag set below makes child_at empty a
		// rebuilt one.
		delete built->second;
		t.built.erase(built);
	}
	t.released[k] = true;
	return true;
}

bool element_index::pages_for_items(long count, long frameID, long pageIndex)
{
	// Comparing with the remainder avoids overflow in a sum with a huge count. With 1990 pages
	// added, 10 more are accepted and 11 refused; a negative count is refused, and a refusal adds
	// nothing.
	if (count >= 0 && count <= kMaxAddedPages - fPagesAdded) {
		fPagesAdded += count;
		return true;
	}
	if (!fPageLimitWarned) {
		CAlert::WarningAlert(cstring(nullptr,
			"Frame %ld names page index %ld: items may add at most %ld pages to a document, %ld are added already.",
			frameID, pageIndex, kMaxAddedPages, fPagesAdded));
		fPageLimitWarned = true;
	}
	return false;
}

element_index::scope::scope(cxml* tree)
{
	// A nested scope for the active tree leaves fOwn empty, and its destructor then changes
	// nothing. For another tree the current index is set aside, so scopes must end in reverse
	// order.
	if (stActive && stActive->tree() == tree)
		return;
	fOwn = std::make_unique<element_index>(tree);
	fPrevious = stActive;
	stActive = fOwn.get();
}

element_index::scope::~scope()
{
	// Runs before fOwn is destroyed, so stActive no longer points to the index when it is freed.
	if (fOwn)
		stActive = fPrevious;
}

element_index* element_index::active(cxml* tree)
{
	return stActive && stActive->tree() == tree ? stActive : nullptr;
}

}  // namespace vezi
