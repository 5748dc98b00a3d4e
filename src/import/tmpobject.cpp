/*
 * Holds import records while they are filled, and joins them to the records of related types. A
 * record starts with one empty node per element of its type; add_value fills these nodes or
 * inserts further ones for repeated values. To join, target records are added to a tindexlist,
 * which sorts them by key on first use; find_references then builds the source-side key of a
 * record and hangs the nodes of each match under its own. The element types must have been
 * post-processed by then, since both keys read the resolved references.
 */
#include "import/tmpobject.h"

#include <algorithm>
#include <functional>

#include "base/corestate.h"
#include "import/definition.h"
#include "import/schema.h"
#include "xml/xmlnode.h"

// The nodes and identifier values of a record, shared by its holders. The
// nodes that hold another block's list (links) keep that block alive; they
// give the list back before this block frees its own nodes.
struct cxmltree2::tmpobject::content_block {
	XMLNodes* list = new XMLNodes;
	// A node does not know its element; this map does. Nodes of linked records are not in it, so
	// element_of gives null for them.
	std::unordered_map<const XMLNode*, const element*> elements;
	std::vector<cstring> identifier;
	std::vector<std::pair<XMLNode*, std::shared_ptr<content_block>>> links;

	content_block() = default;
	content_block(const content_block&) = delete;
	content_block& operator=(const content_block&) = delete;
	~content_block()
	{
		// The links are still members here, so each linked list is alive while its nodes are
		// detached. Without this step, freeing our nodes could also free lists that other holders
		// use.
		for (auto& [node, linked] : links) {
			clist_iterator<XMLNode> it(node->fChildren);
			// A list linked under several nodes carries the parent set by the latest link, so only
			// parents that point to this node are reset.
			for (XMLNode* c = it.first(); c; c = it.next())
				if (c->parent == node)
					c->parent = nullptr;
			node->fChildren = nullptr;
		}
		list->clear(true);
		delete list;
	}
};

cxmltree2::tmpobject::tmpobject(cxmltree2::type* t) : fType(t), fContent(std::make_shared<content_block>())
{
	if (!t)
		return;
	for (const auto& e : t->elements) {
		XMLNode* n = e->create_node();
		fContent->list->insert(n);
		fContent->elements[n] = e.get();
	}
	// Remembers whether the type has complex elements, so that find_references can return at once
	// for records with nothing to link.
	rr = !t->references.empty();
}

// The linked flag and the insert hint are not taken over: they belong to one record object, not to
// the shared content.
cxmltree2::tmpobject::tmpobject(tmpobject* other) : fType(other->fType), fContent(other->fContent), rr(other->rr) {}

cxmltree2::tmpobject::~tmpobject() = default;

XMLNodes* cxmltree2::tmpobject::get_content() const { return fContent->list; }

const std::vector<cstring>& cxmltree2::tmpobject::get_identifier() const { return fContent->identifier; }

const cxmltree2::element* cxmltree2::tmpobject::element_of(const XMLNode* node) const
{
	const auto it = fContent->elements.find(node);
	return it == fContent->elements.end() ? nullptr : it->second;
}

// Tries the hint first, which makes filling in schema order cheap. Otherwise it searches from the
// end, so that a repeated value goes behind those already there.
XMLNode* cxmltree2::tmpobject::node_of(const element* e)
{
	if (lastInsert && element_of(lastInsert) == e)
		return lastInsert;
	XMLNodes* list = fContent->list;
	for (XMLNode* n = list->last(); n; n = list->prev())
		if (element_of(n) == e)
			return n;
	return nullptr;
}

XMLNode* cxmltree2::tmpobject::insert_node_after(const element* e, XMLNode* after)
{
	XMLNode* n = e->create_node();
	fContent->list->insert(static_cast<void*>(after), static_cast<void*>(n));
	// Without this entry element_of would not know the node, and get_value and check_restrictions
	// would pass over it.
	fContent->elements[n] = e;
	return n;
}

// Stores the converted value in the element's empty node, or in a new node behind a filled one.
// Adding "a" and then "b" for one element gives two neighbouring nodes in that order; an ID
// element refuses the second. False also means that the record has no node for e.
bool cxmltree2::tmpobject::add_value(const element* e, const cstring& value, const unit*)
{
	if (!e)
		return false;
	const cstring stored =
		e->xsdType != XSD_SimpleType::kUnknown ? XSD_SimpleType::convert(e->xsdType, value) : value;
	XMLNode* n = node_of(e);
	if (!n)
		return false;
	if (n->content.empty()) {
		n->content = stored;
		// The hint moves to the node that follows.
		XMLNodes* list = fContent->list;
		XMLNode* next = nullptr;
		for (XMLNode* c = list->first(); c; c = list->next())
			if (c == n) {
				next = list->next();
				break;
			}
		lastInsert = next;
	} else if (e->isID) {
		wlog("> Error! Attempt to reassign an ID value (element %s in %s)\n", e->name.c_str(), debug().c_str());
		return false;
	} else {
		lastInsert = insert_node_after(e, n);
		lastInsert->content = stored;
	}
	// Identifier values line up by the order of filling, not by the schema. compare() goes
	// position by position, so records of one type need their ID elements filled in the same
	// order.
	if (e->isID)
		fContent->identifier.push_back(stored);
	return true;
}

bool cxmltree2::tmpobject::add_value(const element* e, tmpobject* other)
{
	if (!e || !other)
		return false;
	XMLNode* n = node_of(e);
	if (!n)
		return false;
	// A node holds one linked list, so each further link for the element gets a node of its own.
	if (n->fChildren)
		n = insert_node_after(e, n);
	// The list is shared, not copied; the entry in links below keeps its block alive for as long
	// as this node points to it.
	n->fChildren = other->fContent->list;
	clist_iterator<XMLNode> it(n->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next())
		c->parent = n;
	fContent->links.emplace_back(n, other->fContent);
	lastInsert = n;
	return true;
}

cstring cxmltree2::tmpobject::get_value(const element* e) const
{
	// Searches from the front, so a repeated element yields its first value; join keys use that
	// one too.
	clist_iterator<XMLNode> it(fContent->list);
	for (XMLNode* n = it.first(); n; n = it.next())
		if (element_of(n) == e)
			return n->content;
	return cstring();
}

bool cxmltree2::tmpobject::check_restrictions() const
{
	clist_iterator<XMLNode> it(fContent->list);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		const element* e = element_of(n);
		if (e && !e->validate(n))
			return false;
	}
	return true;
}

bool cxmltree2::tmpobject::equals(const tmpobject* other) const
{
	if (other == this)
		return true;
	if (!other || other->fType != fType)
		return false;
	// Records of a type without ID elements have empty identifiers and so count as equal.
	return get_identifier() == other->get_identifier();
}

// Orders by type first, then by identifier values from left to right, a shorter list before a
// longer one that begins the same. Unlike equals(), it needs a non-null other.
int cxmltree2::tmpobject::compare(const tmpobject* other) const
{
	if (other == this)
		return 0;
	// std::less gives a total order even for unrelated pointers. It groups records by type, but
	// the order of the groups can differ between runs.
	if (other->fType != fType)
		return std::less<const cxmltree2::type*>()(fType, other->fType) ? -1 : 1;
	const std::vector<cstring>& a = get_identifier();
	const std::vector<cstring>& b = other->get_identifier();
	for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
		const int c = a[i].compare(b[i]);
		if (c != 0)
			return c < 0 ? -1 : 1;
	}
	if (a.size() == b.size())
		return 0;
	return a.size() < b.size() ? -1 : 1;
}

cstring cxmltree2::tmpobject::debug() const
{
	cstring d(nullptr, "<[%s, %ld]", fType ? fType->get_name().c_str() : "",
		static_cast<long>(reinterpret_cast<uintptr_t>(fType) % 100000));
	for (const cstring& v : get_identifier())
		d += ", " + v;
	return d + ">";
}

bool cxmltree2::tmpobject::find_references(tindexmap& map)
{
	if (!rr)
		return false;
	for (element* e : fType->references) {
		tindexlist* list = map.find(e);
		if (!list)
			continue;
		const cstring key = t_index::createIndex(this, e);
		const SInt32 pos = list->find(key);
		if (pos < 0)
			continue;
		// Equal keys are neighbours after sorting. With "3^", "7^", "7^", "9^" and the key "7^",
		// find gives 1; positions 1 and 2 are linked, and get returns null at 3.
		for (SInt32 p = pos;; ++p) {
			tmpobject* target = list->get(p, key);
			if (!target)
				break;
			add_value(e, target);
			target->linked = true;
			if (fType->def && fType->def->loglevel(kLogImportAll))
				wlog("> Add link \"%s\" => \"%s\"\n", debug().c_str(), target->debug().c_str());
		}
	}
	return true;
}

bool cmpObjects(void* e1, void* e2)
{
	return static_cast<cxmltree2::tmpobject*>(e2)->compare(static_cast<cxmltree2::tmpobject*>(e1)) > 0;
}

// --- join keys ---

cxmltree2::t_index* cxmltree2::t_index::factory(tmpobject* record, element* ref)
{
	if (!record || !ref || record->get_type() != ref->elementType)
		return nullptr;
	cstring key;
	// Each value is closed by "^", so "1" and "23" give "1^23^" and cannot be taken for "12" and
	// "3". createIndex must walk the same references in the same order, or the two keys would not
	// match.
	if (ref->references)
		for (const auto& r : *ref->references)
			key += record->get_value(r->get_target()) + "^";
	return new t_index(record, key);
}

cstring cxmltree2::t_index::createIndex(tmpobject* record, element* ref)
{
	cstring key;
	if (!record || !ref || !ref->has_references() || record->get_type() != ref->type)
		return key;
	for (const auto& r : *ref->references)
		key += record->get_value(r->get_source()) + "^";
	return key;
}

// --- index lists ---

void cxmltree2::tindexlist::invalidate()
{
	values.clear();
	siz = 0;
	mustSort = true;
}

void cxmltree2::tindexlist::validate()
{
	if (!mustSort)
		return;
	// The stable sort keeps records with equal keys in the order they were added, and so they are
	// linked in that order.
	std::stable_sort(entries.begin(), entries.end(),
		[](const std::unique_ptr<t_index>& a, const std::unique_ptr<t_index>& b) { return a->index < b->index; });
	values.clear();
	for (const auto& e : entries)
		values.push_back(e.get());
	siz = static_cast<SInt32>(values.size());
	mustSort = false;
}

void cxmltree2::tindexlist::add(tmpobject* record)
{
	// A record of another type is ignored. The entry keeps a plain pointer, so the record must
	// outlive its use through this list.
	if (t_index* entry = t_index::factory(record, ref)) {
		invalidate();
		entries.emplace_back(entry);
	}
}

SInt32 cxmltree2::tindexlist::find(const cstring& key)
{
	validate();
	// Without references there are no keys to compare: the answer is position 0, and get then
	// accepts any key, so a caller walks through all records.
	if (!ref->has_references())
		return 0;
	SInt32 low = 0, high = siz;
	for (;;) {
		const SInt32 mid = (low + high) / 2;
		if (mid < 0 || mid >= siz || low >= high)
			return -1;
		const int c = values[mid]->index.compare(key);
		if (c == 0) {
			// The binary search may land anywhere in a run of equal keys; stepping back to its
			// start lets the caller read the whole run forwards.
			SInt32 first = mid;
			while (first > 0 && values[first - 1]->index == key)
				--first;
			return first;
		}
		if (c > 0)
			high = mid;
		else
			low = mid + 1;
	}
}

cxmltree2::tmpobject* cxmltree2::tindexlist::get(SInt32 position, const cstring& key)
{
	validate();
	if (siz <= 0 || position < 0 || position >= siz)
		return nullptr;
	if (ref->has_references() && values[position]->index != key)
		return nullptr;
	return values[position]->obj;
}

cstring cxmltree2::tindexlist::debug()
{
	cstring d;
	for (const auto& e : entries)
		d += e->index + ": " + (e->obj ? e->obj->debug() : cstring()) + "\n";
	return d;
}

cxmltree2::tindexlist* cxmltree2::tindexmap::find(const element* e)
{
	for (const auto& l : lists)
		if (l->get_ref() == e)
			return l.get();
	return nullptr;
}
