#include "document/vezi_index.h"

#include "document/vezi_internal.h"
#include "sdk/calert.h"
#include "xml/cxml.h"

namespace vezi {

namespace {

element_index* stActive = nullptr;

const std::vector<XMLNode*> kNoNodes;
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

}  // namespace

struct element_index::tables {
	bool idsBuilt = false, groupsBuilt = false, textBuilt = false, chainsBuilt = false;
	std::unordered_map<long, XMLNode*> byID;
	std::unordered_set<long> repeatedIDs;
	std::unordered_map<long, std::vector<XMLNode*>> byGroup;
	std::unordered_map<long, std::vector<XMLNode*>> byText;
	std::unordered_map<long, chain_links> byChain;
};

element_index::element_index(cxml* tree) : fTree(tree) {}

XMLNode* element_index::first_named(XMLNode* from, const char* name)
{
	if (!from || !name || !*name)
		return nullptr;
	auto known = fFirstNamed.find(from);
	if (known == fFirstNamed.end()) {
		// Every name the reader looks up this way, found in one depth-first
		// walk in document order (a node before its children, the children
		// before the next sibling).
		static const char* const kNames[] = {"elements", "masters", "elem", "guides", "parastyles", "charstyles",
			"tablestyles", "cellstyles", "objectstyles", "numberinglists"};
		std::unordered_map<std::string, XMLNode*> first;
		for (const char* n : kNames)
			first.emplace(n, nullptr);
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
			stack.emplace_back(c->fChildren);
			c = stack.back().first();
		}
		known = fFirstNamed.emplace(from, std::move(first)).first;
	}
	auto slot = known->second.find(name);
	return slot != known->second.end() ? slot->second : from->find_subnode(name);
}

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

element_index::tables& element_index::tables_of(XMLNode* container)
{
	std::unique_ptr<tables>& t = fTables[container];
	if (!t)
		t = std::make_unique<tables>();
	return *t;
}

XMLNode* element_index::element(XMLNode* container, long id)
{
	if (!container)
		return nullptr;
	tables& t = tables_of(container);
	if (!t.idsBuilt) {
		each_child(container, [&t](XMLNode* c) {
			long v = 0;
			if (!c->write_as_attribute && c->attr_val("id", v, 0) && !t.byID.emplace(v, c).second)
				t.repeatedIDs.insert(v);
		});
		t.idsBuilt = true;
	}
	auto it = t.byID.find(id);
	return it == t.byID.end() ? nullptr : it->second;
}

const std::vector<XMLNode*>& element_index::group_members(XMLNode* container, long group)
{
	if (!container)
		return kNoNodes;
	tables& t = tables_of(container);
	if (!t.groupsBuilt) {
		each_child(container, [&t](XMLNode* c) {
			XMLNode* parents = c->write_as_attribute ? nullptr : find_direct_subnode(c, "parents", 0);
			long g = 0;
			if (parents && parents->attr_val("idgroup", g, 0))
				t.byGroup[g].push_back(c);
		});
		t.groupsBuilt = true;
	}
	auto it = t.byGroup.find(group);
	return it == t.byGroup.end() ? kNoNodes : it->second;
}

const std::vector<XMLNode*>& element_index::text_dependants(XMLNode* container, long textmodel)
{
	if (!container)
		return kNoNodes;
	tables& t = tables_of(container);
	if (!t.textBuilt) {
		each_child(container, [&t](XMLNode* c) {
			XMLNode* parents = c->write_as_attribute ? nullptr : find_direct_subnode(c, "parents", 0);
			long text = 0;
			if (parents && parents->attr_val("textmodel", text, 0))
				t.byText[text].push_back(c);
		});
		t.textBuilt = true;
	}
	auto it = t.byText.find(textmodel);
	return it == t.byText.end() ? kNoNodes : it->second;
}

const element_index::chain_links& element_index::chain(XMLNode* container, long parentID)
{
	if (!container)
		return kNoLinks;
	tables& t = tables_of(container);
	if (!t.chainsBuilt) {
		each_child(container, [&t](XMLNode* c) {
			cstring cp, seq, id;
			if (c->write_as_attribute || c->fName != "element" || !own_value(c, "chainParentID", cp) ||
				!own_value(c, "seq", seq) || !own_value(c, "id", id))
				return;
			t.byChain[static_cast<SInt32>(cp)].emplace_back(to_real(seq), static_cast<SInt32>(id));
		});
		t.chainsBuilt = true;
	}
	auto it = t.byChain.find(parentID);
	return it == t.byChain.end() ? kNoLinks : it->second;
}

void element_index::prepare_release(XMLNode* container)
{
	if (!container || fKept.count(container))
		return;
	element(container, 0);
	chain(container, 0);
	group_members(container, 0);
	text_dependants(container, 0);
	tables& t = tables_of(container);
	std::unordered_set<const XMLNode*>& kept = fKept[container];
	// Members are asked for by the id of their group, dependants by any story
	// but 0.
	for (const auto& [group, members] : t.byGroup) {
		if (t.byID.count(group))
			kept.insert(members.begin(), members.end());
	}
	for (const auto& [text, dependants] : t.byText) {
		if (text != 0)
			kept.insert(dependants.begin(), dependants.end());
	}
	// The masters are looked up later; a file may hide them in an element.
	this->container(cstring());
	for (XMLNode* n = fMasters; n && n != fTree->root; n = n->parent) {
		if (n->parent == container)
			kept.insert(n);
	}
}

bool element_index::release(XMLNode* container, long id)
{
	auto kept = fKept.find(container);
	if (kept == fKept.end())
		return false;
	tables& t = tables_of(container);
	auto it = t.byID.find(id);
	if (it == t.byID.end() || t.repeatedIDs.count(id) || kept->second.count(it->second))
		return false;
	it->second->delete_subtree();
	return true;
}

bool element_index::pages_for_items(long count, long frameID, long pageIndex)
{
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
	if (stActive && stActive->tree() == tree)
		return;
	fOwn = std::make_unique<element_index>(tree);
	fPrevious = stActive;
	stActive = fOwn.get();
}

element_index::scope::~scope()
{
	if (fOwn)
		stActive = fPrevious;
}

element_index* element_index::active(cxml* tree)
{
	return stActive && stActive->tree() == tree ? stActive : nullptr;
}

}  // namespace vezi
