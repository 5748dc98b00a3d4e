#pragma once
// Import records (cxmltree2::tmpobject): an instance of a complex type as a
// list of XML nodes, one per element, filled value by value, compared by
// their identifier values and linked to the records of related types; and
// the join index (t_index, tindexlist, tindexmap) that finds the target
// records of a complex-type element by sorted keys.
//
// Ownership: a record's nodes and identifier values live in a content block
// that every holder shares: the record, records made from it with the
// copying constructor, and every record that linked its nodes under one of
// its own. Linking places the nodes under the linking node without handing
// them to it; the block frees them when its last holder goes, so holders may
// end in any order and nothing is freed twice. A linked node list is valid
// as long as the linking record (or a copy of it) lives.

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/cstring.h"
#include "import/cxmltree2.h"

class XMLNode;
class XMLNodes;

class cxmltree2::tmpobject {
public:
	struct content_block;

	explicit tmpobject(cxmltree2::type* t);
	// A second record sharing the other's nodes and identifier values.
	explicit tmpobject(tmpobject* other);
	~tmpobject();
	tmpobject(const tmpobject&) = delete;
	tmpobject& operator=(const tmpobject&) = delete;

	bool add_value(const element* e, const cstring& value, const unit* u);
	bool add_value(const element* e, tmpobject* linked);
	cstring get_value(const element* e) const;
	bool check_restrictions() const;
	bool find_references(tindexmap& map);
	bool equals(const tmpobject* other) const;
	int compare(const tmpobject* other) const;
	cstring debug() const;

	cxmltree2::type* get_type() const { return fType; }
	bool is_linked() const { return linked; }
	XMLNodes* get_content() const;
	const std::vector<cstring>& get_identifier() const;
	// The element a node of this record was made for; null for others.
	const element* element_of(const XMLNode* node) const;

private:
	cxmltree2::type* fType;
	std::shared_ptr<content_block> fContent;
	bool rr = false;
	bool linked = false;
	XMLNode* lastInsert = nullptr;

	XMLNode* node_of(const element* e);
	XMLNode* insert_node_after(const element* e, XMLNode* after);
};

class cxmltree2::t_index {
public:
	cstring index;
	tmpobject* obj;
	t_index(tmpobject* o, const cstring& key) : index(key), obj(o) {}
	// The target-side entry of a record for a complex-type element, or null.
	static t_index* factory(tmpobject* record, element* ref);
	// The source-side key of a record for a complex-type element.
	static cstring createIndex(tmpobject* record, element* ref);
};

class cxmltree2::tindexlist {
public:
	explicit tindexlist(element* theRef) : ref(theRef) {}
	void invalidate();
	void validate();
	void add(tmpobject* record);
	SInt32 find(const cstring& key);
	tmpobject* get(SInt32 position, const cstring& key);
	cstring debug();
	element* get_ref() const { return ref; }
	size_t size() const { return entries.size(); }

private:
	std::vector<std::unique_ptr<t_index>> entries;
	bool mustSort = false;
	std::vector<t_index*> values;
	SInt32 siz = 0;
	element* ref;
};

class cxmltree2::tindexmap {
public:
	std::vector<std::unique_ptr<tindexlist>> lists;
	tindexlist* find(const element* e);
};

// Whether record e1 sorts before record e2.
bool cmpObjects(void* e1, void* e2);
