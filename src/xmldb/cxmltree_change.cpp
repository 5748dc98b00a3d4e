// Changing XML data through the statement engine: xmlset and xmlinsert
// values, xmldelete, writing the tree back, and the value indexes.

#include "xmldb/cxmltree.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/clogfile.h"
#include "base/mergesort.h"
#include "xmldb/cxmls.h"

namespace {

// Whether the index sort and lookup compare the indexed values as integers;
// set from the indexed nodes' name before each sort and each lookup.
bool stIsInt = false;

// The cells of one column text at a time: the tokens up to the next column
// delimiter, joined.
class column_walker {
public:
	explicit column_walker(const cstring& text)
		: fText(text), fScanner(fText, nullptr, true, cscanner::cplus, true, false, true, true)
	{
		fToken = fScanner.yylex(true, false);
	}
	// The next column's text; false once the text is used up.
	bool next(cstring& column)
	{
		if (fDone)
			return false;
		column.clear();
		while (fToken != cscanner::eof_ && !cxmltree::is_coldelimiter(fToken)) {
			column += fScanner.yytext;
			fToken = fScanner.yylex(true, false);
		}
		if (fToken == cscanner::eof_)
			fDone = true;
		else
			fToken = fScanner.yylex(true, false);
		return true;
	}

private:
	const cstring fText;
	cscanner fScanner;
	int fToken = 0;
	bool fDone = false;
};

// A stable merge sort of nodes by cxmltree::sortNodes.
void sort_nodes(std::vector<XMLNode*>& v)
{
	stable_merge_sort(v, cxmltree::sortNodes);
}

bool is_ancestor_of(const XMLNode* candidate, const XMLNode* node)
{
	for (const XMLNode* p = node; p; p = p->parent) {
		if (p == candidate)
			return true;
	}
	return false;
}

}  // namespace

// --- xmlset, xmlinsert ---

OSStatus_ cxmltree::setColumns(cstring& retCols, XMLNodes& nodes, SInt32& changedRows)
{
	changedRows = 0;
	clist_iterator<XMLNode> it(&nodes);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		clist_iterator<cstring> values(&fUpdateValues);
		cstring* value = values.first();
		bool changed = false;
		column_walker columns(retCols);
		cstring col;
		while (columns.next(col)) {
			XMLNodes found;
			if (value && traverse(n, col, found)) {
				XMLNode* target = found.first();
				target->content = *value;
				if (target->write_as_attribute && target->parent)
					target->parent->add_attr(target->name(), *value);
				fChanged = true;
				changed = true;
			}
			// The n-th column always takes the n-th value.
			value = value ? values.next() : nullptr;
		}
		if (changed)
			++changedRows;
	}
	return 0;
}

// --- xmldelete ---

OSStatus_ cxmltree::removeColumns(cstring& retCols, XMLNodes& nodes, SInt32& changedRows)
{
	changedRows = 0;
	std::vector<XMLNode*> collected;
	std::unordered_set<XMLNode*> seen;
	clist_iterator<XMLNode> it(&nodes);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		column_walker columns(retCols);
		cstring col;
		while (columns.next(col)) {
			XMLNodes found;
			if (traverse(n, col, found)) {
				XMLNode* f = found.first();
				if (seen.insert(f).second)
					collected.push_back(f);
			}
		}
	}

	for (XMLNode* c : collected) {
		// The tree's root (and a node the engine's root hangs below) stays:
		// the engine and the tree cache still use it.
		if (!c->parent || is_ancestor_of(c, root)) {
			if (!fQuiet)
				clogfile::write(cstring("# xmldelete : the root element of the tree is not deleted.\n"));
			seen.erase(c);
			continue;
		}
		++changedRows;
	}
	std::vector<XMLNode*> doomed;
	std::unordered_set<XMLNode*> doomedSet;
	std::vector<XMLNode*> parents;
	std::unordered_set<XMLNode*> parentSet;
	for (XMLNode* c : collected) {
		if (seen.find(c) == seen.end())
			continue;
		// A node below another collected node goes with that one.
		bool covered = false;
		for (XMLNode* p = c->parent; p; p = p->parent) {
			if (seen.count(p)) {
				covered = true;
				break;
			}
		}
		if (covered)
			continue;
		doomed.push_back(c);
		doomedSet.insert(c);
		if (parentSet.insert(c->parent).second)
			parents.push_back(c->parent);
	}
	// Each parent's child list is rebuilt once without the doomed nodes:
	// taking them out one by one would walk the list for every node, and a
	// statement deleting most of a large file would take quadratic time.
	for (XMLNode* parent : parents) {
		if (!parent->fChildren)
			continue;
		std::vector<XMLNode*> kept;
		kept.reserve(static_cast<size_t>(parent->fChildren->length()));
		clist_iterator<XMLNode> ci(parent->fChildren);
		for (SInt32 k = 0, n = parent->fChildren->length(); k < n; ++k) {
			XMLNode* child = k == 0 ? ci.first() : ci.next();
			if (!doomedSet.count(child))
				kept.push_back(child);
		}
		parent->fChildren->clear(false);
		for (XMLNode* child : kept)
			parent->fChildren->insert(child);
	}
	for (XMLNode* c : doomed) {
		if (c->write_as_attribute)
			c->parent->remove_attr(c->name());
		delete c;
	}
	return 0;
}

// --- writing back ---

bool cxmltree::write(database* connection, const cstring&)
{
	if (!parser || !root) {
		error(16, "xmlcommit : Cannot write empty xml tree");
		return false;
	}
	OSStatus_ r = parser->write(xml_path, true, connection);
	if (r == 0) {
		fChanged = false;
		if (fTreeBuffer)
			fTreeBuffer->refresh(parser);
		return true;
	}
	error(17, cstring(nullptr, "xmlcommit : Writing file failed with error %d.", r));
	return false;
}

void cxmltree::nodes_changed()
{
	drop_indexes();
	cxmls::changed();
}

// --- indexes ---

void cxmltree::create_index(cxmlindex::entry* entry)
{
	if (!entry || !parser || find_index(entry->nodePath))
		return;
	if (!fQuiet) {
		clogfile::write("# Creating %s index '%s' for '%s' : ", entry->unique ? "unique" : "nonunique",
			entry->nodePath.c_str(), entry->filePath.c_str());
	}
	cstring path = entry->nodePath;
	XMLNodes selection;
	if (root)
		selection.insert(root);
	if (!root || !traverse(selection, path)) {
		if (!fQuiet)
			clogfile::write(cstring("Error on traversing nodes while creating index.\n"));
		set_exec_error(1293, "Error on traversing nodes while creating index.");
		if (!fQuiet)
			clogfile::write(cstring("#\t-> Creating empty index.\n"));
		cxml::index* empty = new cxml::index(path, {}, entry->unique);
		empty->ok = false;
		parser->fIndexe.insert(empty);
		return;
	}
	std::vector<XMLNode*> v;
	clist_iterator<XMLNode> it(&selection);
	for (XMLNode* n = it.first(); n; n = it.next())
		v.push_back(n);
	if (v.size() > 1) {
		cstring firstName = v.front()->name();
		stIsInt = isIntegerNodeName(firstName);
		sort_nodes(v);
	}
	cxml::index* idx = new cxml::index(path, std::move(v), entry->unique);
	idx->ok = true;
	parser->fIndexe.insert(idx);
	if (!fQuiet)
		clogfile::write(cstring("Done.\n"));
}

cxml::index* cxmltree::find_index(const cstring& path)
{
	if (!parser)
		return nullptr;
	clist_iterator<cxml::index> it(&parser->fIndexe);
	for (cxml::index* idx = it.first(); idx; idx = it.next()) {
		if (static_cast<const std::string&>(idx->path) == static_cast<const std::string&>(path))
			return idx;
	}
	return nullptr;
}

cxml::index* cxmltree::find_field_index(const cstring& node, const cstring& field)
{
	if (!parser)
		return nullptr;
	const std::string_view n(node);
	const std::string_view f(field);
	clist_iterator<cxml::index> it(&parser->fIndexe);
	for (cxml::index* idx = it.first(); idx; idx = it.next()) {
		const std::string_view p(idx->path);
		if (p.size() == n.size() + 1 + f.size() && p[n.size()] == '.' && p.starts_with(n) && p.ends_with(f))
			return idx;
	}
	return nullptr;
}

XMLNodes cxmltree::find_in_index(const cstring& path, const cstring& value)
{
	cxml::index* idx = find_index(path);
	if (idx && idx->ok)
		return find_in_index(idx, value);
	return XMLNodes();
}

XMLNodes cxmltree::find_in_index(cxml::index* idx, const cstring& value)
{
	XMLNodes result;
	if (!idx || idx->sorted.empty())
		return result;
	const std::vector<XMLNode*>& v = idx->sorted;
	// An automatic index keeps the numbers of a numeric one.
	stIsInt = idx->automatic ? !idx->keys.empty() : isIntegerNodeName(v.front()->fName);

	// The key as a number once, not at every comparison; the nodes' numbers
	// as the index keeps them when it has them.
	const SInt32 number = stIsInt ? value.operator SInt32() : 0;
	const bool numbered = stIsInt && idx->keys.size() == v.size();
	if (numbered && !idx->unique) {
		// The numbers ascend: the equal keys follow the first of them.
		const std::vector<SInt32>& keys = idx->keys;
		for (auto k = std::lower_bound(keys.begin(), keys.end(), number); k != keys.end() && *k == number; ++k)
			result.insert(v[static_cast<size_t>(k - keys.begin())]);
		return result;
	}
	const auto compare_at = [&](size_t i) {
		if (!stIsInt)
			return findNode(&value, v[i]);
		const SInt32 y = numbered ? idx->keys[i] : v[i]->content.operator SInt32();
		return number < y ? -1 : (number > y ? 1 : 0);
	};
	long lo = 0;
	long hi = static_cast<long>(v.size()) - 1;
	long hit = -1;
	while (lo <= hi) {
		const long mid = lo + (hi - lo) / 2;
		const int c = compare_at(static_cast<size_t>(mid));
		if (c < 0) {
			hi = mid - 1;
		} else if (c > 0) {
			lo = mid + 1;
		} else {
			hit = mid;
			break;
		}
	}
	if (hit < 0)
		return result;
	if (idx->unique) {
		result.insert(v[static_cast<size_t>(hit)]);
		return result;
	}
	// Equal keys in the index's order (the order of the document, the sort
	// being stable), as a walk over the nodes finds them.
	size_t first = static_cast<size_t>(hit);
	while (first > 0 && compare_at(first - 1) == 0)
		--first;
	for (size_t i = first; i < v.size() && compare_at(i) == 0; ++i)
		result.insert(v[i]);
	return result;
}

cxml::index* cxmltree::automatic_index(const cstring& recordPath, const cstring& field, bool numeric,
	cxml::index* found)
{
	if (!parser || !root || !fTreeBuffer || fromNode)
		return nullptr;
	if (numeric && found)
		return found->automatic && found->ok ? found : nullptr;
	// The index of texts is named apart from the numeric one of the field
	// (no node path holds a blank).
	cstring path;
	path.reserve(recordPath.size() + field.size() + 6);
	path += recordPath;
	path += '.';
	path += field;
	if (!numeric)
		path += " text";
	if (cxml::index* known = find_index(path))
		return known->automatic && known->ok ? known : nullptr;
	// A key of a text field reaches the filter as a quoted text: only a key
	// that every reading of the quotes gives back alike is kept.
	const bool asText = !isIntegerNodeName(field);
	const auto plain = [](const std::string& text) {
		for (char c : text) {
			if (c == '"' || c == '\'' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
				return false;
		}
		return true;
	};
	// The records as a statement's node clause finds them, each with
	// exactly one field node (else a walk would find what the index cannot
	// tell: a record without the field, or one with several).
	XMLNodes records;
	records.insert(root);
	cstring walk = recordPath;
	std::vector<XMLNode*> keys;
	bool usable = traverse(records, walk) && records.length() >= kAutomaticIndexRecords;
	if (usable)
		keys.reserve(static_cast<size_t>(records.length()));
	clist_iterator<XMLNode> it(&records);
	for (XMLNode* r = usable ? it.first() : nullptr; r && usable; r = it.next()) {
		XMLNode* key = nullptr;
		if (r->fChildren) {
			clist_iterator<XMLNode> kids(r->fChildren);
			for (XMLNode* c = kids.first(); c && usable; c = kids.next()) {
				if (static_cast<const std::string&>(c->fName) != static_cast<const std::string&>(field))
					continue;
				usable = key == nullptr;
				key = c;
			}
		}
		usable = usable && key != nullptr && (!asText || plain(key->content));
		keys.push_back(key);
	}
	std::vector<SInt32> numbers;
	if (usable) {
		stIsInt = numeric;
		if (numeric) {
			// Each key read as a number once; the same stable order as
			// sortNodes gives.
			std::vector<std::pair<SInt32, XMLNode*>> byNumber;
			byNumber.reserve(keys.size());
			for (XMLNode* k : keys)
				byNumber.emplace_back(k->content.operator SInt32(), k);
			// Records are most often in the order of their keys already:
			// that is told in one pass, without the sort's.
			const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
			if (!std::is_sorted(byNumber.begin(), byNumber.end(), before))
				std::stable_sort(byNumber.begin(), byNumber.end(), before);
			keys.clear();
			numbers.reserve(byNumber.size());
			for (const auto& [number, k] : byNumber) {
				keys.push_back(k);
				numbers.push_back(number);
			}
		} else {
			sort_nodes(keys);
		}
	} else {
		keys.clear();
	}
	cxml::index* idx = new cxml::index(path, std::move(keys), false);
	idx->ok = usable;
	idx->automatic = true;
	idx->keys = std::move(numbers);
	parser->fIndexe.insert(idx);
	return usable ? idx : nullptr;
}

int cxmltree::sortNodes(void* node1, void* node2)
{
	const XMLNode* a = static_cast<const XMLNode*>(node1);
	const XMLNode* b = static_cast<const XMLNode*>(node2);
	if (!a || !b)
		return 0;
	if (stIsInt)
		return a->content.operator SInt32() < b->content.operator SInt32() ? 1 : 0;
	return static_cast<const std::string&>(a->content) < static_cast<const std::string&>(b->content) ? 1 : 0;
}

int cxmltree::findNode(const void* value, const XMLNode* node)
{
	const cstring* v = static_cast<const cstring*>(value);
	if (!v || !node)
		return 0;
	if (stIsInt) {
		const SInt32 x = v->operator SInt32();
		const SInt32 y = node->content.operator SInt32();
		return x < y ? -1 : (x > y ? 1 : 0);
	}
	const int c = static_cast<const std::string&>(*v).compare(node->content);
	return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
