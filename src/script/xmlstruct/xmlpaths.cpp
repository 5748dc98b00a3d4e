#include "script/xmlstruct/xmlpaths.h"

#include <cstdlib>

#include "facades/xmlfacades.h"

namespace xmlstruct {

std::vector<XMLNode*> element_children(XMLNode* node)
{
	std::vector<XMLNode*> out;
	if (node && node->fChildren)
		for (XMLNode* c = node->fChildren->first(); c; c = node->fChildren->next())
			if (c->fName == "elem")
				out.push_back(c);
	return out;
}

cstring tag_of(XMLNode* element)
{
	if (!element)
		return cstring();
	if (attribute* a = element->find_attr("name"))
		return a->getValueAsString();
	return cstring();
}

namespace {

// Splits "Tag[n]" into the tag and the position (0: none).
void split_step(const cstring& step, cstring& tag, long& pos)
{
	tag = step;
	pos = 0;
	const size_t open = step.find('[');
	if (open == std::string::npos || step.back() != ']')
		return;
	tag = cstring(step.substr(0, open));
	pos = std::strtol(step.c_str() + open + 1, nullptr, 10);
}

XMLNode* make(XMLNode* parent, IDataBase* db, const cstring& tag)
{
	XMLNode* made = nullptr;
	IXMLUtils utils;
	if (utils.CreateElement(PMString(tag), UIDRef(db, UID()), parent, -1, &made) != 0)
		return nullptr;
	return made;
}

}  // namespace

XMLNode* resolve(XMLNode* start, XMLNode* root, IDataBase* db, const cstring& path, bool create, bool createLast)
{
	XMLNode* at = start;
	std::vector<cstring> steps;
	size_t from = 0;
	if (!path.empty() && path[0] == '/') {
		at = root;
		from = 1;
	}
	while (from <= path.size()) {
		size_t slash = path.find('/', from);
		if (slash == std::string::npos)
			slash = path.size();
		if (slash > from)
			steps.emplace_back(path.substr(from, slash - from));
		from = slash + 1;
	}
	if (!at)
		return nullptr;
	// An absolute path may name the root as its first step.
	size_t first = 0;
	if (at == root && !path.empty() && path[0] == '/' && !steps.empty() && steps[0] == tag_of(root)) {
		bool rootChild = false;
		for (XMLNode* c : element_children(root))
			rootChild = rootChild || tag_of(c) == steps[0];
		if (!rootChild)
			first = 1;
	}
	for (size_t i = first; i < steps.size() && at; ++i) {
		const cstring& step = steps[i];
		if (step == "self" || step == ".")
			continue;
		if (step == "..") {
			at = at->parent && at->parent->fName == "elem" ? at->parent : nullptr;
			continue;
		}
		cstring tag;
		long pos = 0;
		split_step(step, tag, pos);
		if (tag.empty())
			return nullptr;
		const bool last = i + 1 == steps.size();
		std::vector<XMLNode*> same;
		for (XMLNode* c : element_children(at))
			if (tag_of(c) == tag)
				same.push_back(c);
		const size_t want = pos > 0 ? static_cast<size_t>(pos) : 1;
		if (create && last && createLast && pos < 2) {
			at = make(at, db, tag);
			continue;
		}
		if (same.size() >= want) {
			at = same[want - 1];
			continue;
		}
		if (!create)
			return nullptr;
		XMLNode* parent = at;
		for (size_t k = same.size(); k < want && at; ++k)
			at = make(parent, db, tag);
	}
	return at;
}

}  // namespace xmlstruct
