#pragma once
// The element index of the `vezi` reader (not a public header).
//
// Page items are looked up by id, by the group they belong to, by the story
// they hang in and by the text chain they continue. Each of these answers
// was a walk over all elements of a container; the index answers them from
// tables built in one walk of the container when first asked, so reading is
// linear in the number of items. The answers are the walk's answers: the
// first element of an id, members and dependants in file order.
//
// The index also counts the pages that items naming a page past the last
// one have added during the read (pages_for_items), so that a file cannot
// make the document grow without bound.
//
// One index serves one parsed tree while it does not change; an
// element_index::scope makes an index the active one for its tree (an
// already active index of the same tree is kept), and the reader's lookups
// use the active index. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"

class cxml;
class XMLNode;

namespace vezi {

// What the reader takes from one child of a container before it reads the
// child as an item: the values the index's tables and the lists of entries
// are made of, each as the reader reads it from the node.
struct element_facts {
	enum : unsigned short {
		kElement = 1,      // an element named "element"
		kID = 2,           // attribute id (as a whole number)
		kTextmodel = 4,    // attribute textmodel
		kParents = 8,      // a direct child "parents"
		kPage = 16,        // its attribute pageID
		kGroup = 32,       // its attribute idgroup
		kParentText = 64,  // its attribute textmodel
		kChain = 128       // own values chainParentID, seq and id (of an "element")
	};
	unsigned short has = 0;
	SInt32 chainParent = 0, chainID = 0;
	long id = 0, textmodel = 0, page = 0, group = 0, parentText = 0;
	double seq = 0.0;

	// The facts of a child that is not an attribute.
	static element_facts of(XMLNode* child);
	// Whether the node or a descendant carries a name that first_named
	// looks for: such a child has to stay in the tree for the walk.
	static bool holds_looked_for_name(XMLNode* node);
	// The names of a child's own children that of() reads (it reads the
	// child's attributes too).
	static const std::vector<std::string_view>& read_children();
	// The names first_named looks for.
	static const std::vector<std::string_view>& looked_for_names();
};

class element_index {
public:
	// The chain entries of a parent: (seq, id) of the elements that name it
	// as chainParentID, in file order.
	typedef std::vector<std::pair<double, long>> chain_links;

	explicit element_index(cxml* tree);
	~element_index();
	element_index(const element_index&) = delete;
	element_index& operator=(const element_index&) = delete;

	cxml* tree() const { return fTree; }
	// The first descendant of from named name, as from->find_subnode(name)
	// finds it. The names the reader looks for this way are all found in one
	// walk of from's subtree.
	XMLNode* first_named(XMLNode* from, const char* name);
	// The first descendant of the tree's root named "elements" (masterPrefix
	// empty) or "masters"; then, for a master prefix, the first master child
	// whose id is the number from byte 48 of the prefix on (the "masters"
	// node itself when there is none). Null without such a node.
	XMLNode* container(const cstring& masterPrefix);
	// The first element child (any child that is not an attribute) of the
	// container with that integer id; null.
	XMLNode* element(XMLNode* container, long id);
	// The children of the container whose "parents" child has that integer
	// idgroup, in file order.
	std::vector<XMLNode*> group_members(XMLNode* container, long group);
	// The children whose "parents" child has that integer textmodel.
	std::vector<XMLNode*> text_dependants(XMLNode* container, long textmodel);
	// The facts of the children of the container that are not attributes,
	// in file order.
	const std::vector<element_facts>& facts(XMLNode* container);
	// Whether the container has children (attributes included).
	bool has_children(XMLNode* container);

	// The children of the tree's deferred container (cxml::parse_deferring)
	// are built when first asked for, from these facts of theirs (one per
	// child, in file order); a built child belongs to the index until it is
	// released or the index goes.
	void take_deferred(std::vector<element_facts> facts);
	// The "element" children with own values chainParentID (as a number:
	// parentID), seq and id.
	const chain_links& chain(XMLNode* container, long parentID);

	// Readies container for release(): every table of it is built now, from
	// the elements as they are, and the elements that a later step may still
	// look at are noted.
	void prepare_release(XMLNode* container);
	// Once the item of that id (and what hangs on it) has been read from
	// container, empties its element's subtree when nothing later can look
	// at it: its id is the only one of its kind in container, it is not the
	// member of a group or the dependant of a story that may still be read,
	// and it does not hold the masters node. A deferred child is dropped
	// whole (asked for again, it comes back as an emptied element). Only
	// after prepare_release(); true when the subtree was emptied.
	bool release(XMLNode* container, long id);

	// Items may add at most this many pages to a document in one read.
	static constexpr long kMaxAddedPages = 2000;
	// Whether count more pages may still be added for items; a refusal
	// shows one warning per read.
	bool pages_for_items(long count, long frameID, long pageIndex);

	// Makes an index of tree the active one for its lifetime, unless one is
	// active for that tree already.
	class scope {
	public:
		explicit scope(cxml* tree);
		~scope();
		scope(const scope&) = delete;
		scope& operator=(const scope&) = delete;

	private:
		std::unique_ptr<element_index> fOwn;
		element_index* fPrevious = nullptr;
	};
	// The active index of tree; null when none is active for it.
	static element_index* active(cxml* tree);

private:
	struct tables;
	tables& tables_of(XMLNode* container);
	// The child at position k of the facts of t (built when deferred); null
	// when a deferred child cannot be built again.
	XMLNode* child_at(tables& t, size_t k);
	std::vector<XMLNode*> children_at(tables& t, const std::vector<size_t>& positions);

	std::vector<element_facts> fDeferredFacts;

	cxml* fTree;
	long fPagesAdded = 0;
	bool fPageLimitWarned = false;
	bool fRootsFound = false;
	XMLNode* fElements = nullptr;
	XMLNode* fMasters = nullptr;
	std::unordered_map<long, XMLNode*> fMasterByID;
	std::unordered_map<const XMLNode*, std::unordered_map<std::string, XMLNode*>> fFirstNamed;
	std::unordered_map<const XMLNode*, std::unique_ptr<tables>> fTables;
};

}  // namespace vezi
