/*
 * Resolves textual paths against an XML tree and reads attributes of the start element. get_ref
 * picks a start node and takes the path one step at a time; each step replaces current through
 * xml_find_sibling, parent_of or xml_find_child, and a null result ends the walk. Missing children
 * can be made on the way, within one budget shared by all steps of the call. Sibling and child
 * positions both rest on elements_of, so they count "elem" nodes only. Elements made by earlier
 * steps stay when a later step fails.
 */
#include "edit/xmlplus.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "facades/xmlfacades.h"
#include "sdk/uid.h"
#include "xml/xmllimits.h"
#include "xml/xmlnode.h"

namespace {

// The structure elements below node, in order.
std::vector<XMLNode*> elements_of(XMLNode* node)
{
	std::vector<XMLNode*> out;
	if (node && node->fChildren) {
		for (SInt32 i = 0; i < node->fChildren->length(); ++i) {
			XMLNode* c = node->fChildren->get_object(i, false);
			if (c && c->fName == "elem")
				out.push_back(c);
		}
	}
	return out;
}

cstring tag_name(XMLNode* element)
{
	cstring name;
	if (element)
		element->attr_val("name", name, cstring());
	return name;
}

// The structure parent of element (an element or the structure root); null
// for the structure root of db's document, which is where the walk stops.
XMLNode* parent_of(XMLNode* element, IDataBase* db)
{
	cdocument* doc = db ? db->get_document() : nullptr;
	if (!element || (doc && element == doc->fXMLStructure))
		return nullptr;
	return element->parent;
}

long depth_of(XMLNode* element)
{
	// Unlike parent_of, this does not stop at the structure root: every node up to the null parent
	// counts, element included.
	long d = 0;
	for (XMLNode* p = element; p; p = p->parent)
		++d;
	return d;
}

// A signed decimal number filling all of text; false for anything else
// (also out of range).
bool read_number(const std::string& text, long& value)
{
	if (text.empty())
		return false;
	char* end = nullptr;
	// strtol sets errno only on failure, so an old value would reject a good number. The end test
	// refuses "3x" and a lone "+", while "+2" reads as 2. value stays untouched on false.
	errno = 0;
	const long v = std::strtol(text.c_str(), &end, 10);
	if (errno != 0 || end != text.c_str() + text.size())
		return false;
	value = v;
	return true;
}

bool is_position_word(const cstring& w)
{
	// These words are taken before any tag is compared, so a child with such a tag cannot be
	// reached by a child step.
	return w == "first" || w == "next" || w == "prev" || w == "last";
}

}  // namespace

XMLNode* xmlplus::get_ref(const cstring& ipath, bool createPath, bool allowMultis)
{
	std::string path(ipath.c_str());
	if (!path.empty() && path[0] == '#')
		path.erase(0, 1);
	if (path.empty() || path == "self")
		return xmlElement;
	// An absolute path needs the start element too, although its walk begins at the root.
	if (!xmlElement || !fDB)
		return nullptr;
	cdocument* doc = fDB->get_document();
	if (!doc)
		return nullptr;

	XMLNode* current = xmlElement;
	size_t from = 0;
	if (path[0] == '/') {
		current = doc->fXMLStructure;
		from = 1;
	} else {
		while (path.compare(from, 2, "..") == 0 && (from + 2 == path.size() || path[from + 2] == '/')) {
			current = parent_of(current, fDB);
			if (!current)
				return nullptr;
			from += 2;
			if (from < path.size())
				++from;
		}
	}
	if (!current)
		return nullptr;
	// The step count is the number of "/" plus one: a trailing "/" never
	// reaches the last step.
	size_t steps = 1;
	for (char c : path)
		steps += c == '/';
	// Slashes already consumed count as steps: "/a/b" has steps 3 and starts with stepNo 1, so b
	// is step 3, the last.
	size_t stepNo = 0;
	for (size_t k = 0; k < from; ++k)
		stepNo += path[k] == '/';

	IXMLUtils utils;
	long budget = kMaxXMLStepElements;  // elements this call may still make
	while (from <= path.size()) {
		size_t slash = path.find('/', from);
		if (slash == std::string::npos)
			slash = path.size();
		const std::string step = path.substr(from, slash - from);
		if (step.empty())
			break;
		++stepNo;
		const bool lastStep = stepNo == steps;
		from = slash + 1;

		// A tag containing one of these characters is cut as well: "my-tag" gives word "my" and
		// suffix "-tag", whose "tag" is no number, so the step gives null.
		const size_t cut = step.find_first_of("[+-<");
		const cstring word(step.substr(0, cut));
		const std::string suffix = cut == std::string::npos ? std::string() : step.substr(cut);

		if (is_position_word(word)) {
			if (!suffix.empty() && (suffix[0] == '+' || suffix[0] == '-')) {
				long offset = 0;
				if (!read_number(suffix, offset))
					return nullptr;
				current = xml_find_sibling(current, word, offset);
			} else if (!suffix.empty() && suffix[0] == '<') {
				const cstring tag(suffix.size() >= 2 ? suffix.substr(1, suffix.size() - 2) : std::string());
				current = xml_find_sibling(current, word, tag);
			} else {
				// A "[" suffix has no effect here: "first[3]" acts as "first".
				current = xml_find_sibling(current, word, 0L);
			}
		} else if (word == "parent") {
			current = parent_of(current, fDB);
		} else {
			// A child step; the index from the suffix's second character on.
			long index = -1;
			if (!suffix.empty() && (suffix[0] == '[' || suffix.size() > 1)) {
				std::string digits = suffix.substr(1);
				if (suffix[0] == '[' && !digits.empty() && digits.back() == ']')
					digits.pop_back();
				else if (suffix[0] == '<' && !digits.empty() && digits.back() == '>')
					digits.pop_back();
				// An index that is no number selects and creates nothing.
				if (!read_number(digits, index))
					return nullptr;
			}
			// "tag[3]" gives index 3 and n 2; a missing, zero or negative index gives n 0 and the
			// search value -1, the first match.
			const long n = index > 0 ? index - 1 : 0;
			XMLNode* found = xml_find_child(current, word, index > 0 ? n : -1);
			const bool makeMany = lastStep && allowMultis;
			if ((!found && createPath) || makeMany) {
				// The step makes at most n + 1 elements, so with a full budget index 10000 passes
				// and 10001 does not. Testing before the loop keeps a refused step from making
				// part of them.
				if (n >= budget || depth_of(current) >= kMaxXMLDepth)
					return nullptr;
				// The i-th child with the tag exists for every i below their
				// count, and each one made is appended after them.
				long have = 0;
				// With allowMultis and no index above 1, have stays 0, so one new element is made
				// even when the tag exists. Otherwise the existing ones count: "tag[4]" with one
				// present makes three and returns the last.
				if (!(makeMany && n == 0)) {
					for (XMLNode* c : elements_of(current))
						have += tag_name(c) == word;
				}
				XMLNode* result = found;
				for (long i = have; i <= n; ++i) {
					XMLNode* made = nullptr;
					if (utils.CreateElement(PMString(word), UIDRef(fDB, UID()), current, -1, &made) != 0 || !made) {
						// A failed creation falls back to the element found before, or null; those
						// already made in this loop stay.
						result = found;
						break;
					}
					--budget;
					if (i == n)
						result = made;
				}
				found = result;
			}
			current = found;
		}
		if (!current)
			return nullptr;
	}
	return current;
}

PMString xmlplus::get_xml_attribute(const PMString& name)
{
	if (!xmlElement || name.empty())
		return PMString();
	const IIDXMLElement element(nullptr, xmlElement);
	const int32 count = element.GetAttributeCount();
	for (int32 i = 0; i < count; ++i) {
		if (element.GetAttributeNameAt(i) == name)
			return PMString(element.GetAttributeValue(name));
	}
	return PMString();
}

PMString xmlplus::get_xml_attribute(long index, PMString& name)
{
	name = PMString();
	if (!xmlElement || index < 0)
		return PMString();
	const IIDXMLElement element(nullptr, xmlElement);
	if (index >= element.GetAttributeCount())
		return PMString();
	name = PMString(element.GetAttributeNameAt(static_cast<int32>(index)));
	return PMString(element.GetAttributeValue(name));
}

bool xmlplus::get_xml_has_attribute(const PMString& name)
{
	if (!xmlElement || name.empty())
		return false;
	const IIDXMLElement element(nullptr, xmlElement);
	const int32 count = element.GetAttributeCount();
	for (int32 i = 0; i < count; ++i) {
		if (element.GetAttributeNameAt(i) == name)
			return true;
	}
	return false;
}

XMLNode* xmlplus::xml_find_sibling(XMLNode* elem, const cstring& tag, long index)
{
	XMLNode* parent = parent_of(elem, fDB);
	if (!parent)
		return nullptr;
	const std::vector<XMLNode*> children = elements_of(parent);
	const long count = static_cast<long>(children.size());
	long pos = 0;
	while (pos < count && children[static_cast<size_t>(pos)] != elem)
		++pos;
	// Offsets beyond the children all miss: clamping them keeps the sums
	// below in range.
	if (index > count)
		index = count + 1;
	else if (index < -count - 1)
		index = -count - 1;
	// With five children and elem at position 2, "next+1" gives 3, "prev-1" gives 1 and "last-1"
	// gives 3. An offset against the word's direction counts as 0, so "first-1" is still the first
	// child.
	long target = 0;
	if (tag == "first")
		target = index >= 0 ? index : 0;
	else if (tag == "last")
		target = index <= 0 ? count - 1 + index : count - 1;
	else if (tag == "next")
		target = index >= 0 ? pos + index : pos;
	else if (tag == "prev")
		target = index <= 0 ? pos + index : pos;
	else
		return nullptr;
	return target >= 0 && target < count ? children[static_cast<size_t>(target)] : nullptr;
}

XMLNode* xmlplus::xml_find_sibling(XMLNode* elem, const cstring& descr, const cstring& tag)
{
	XMLNode* parent = parent_of(elem, fDB);
	const std::vector<XMLNode*> children = elements_of(parent);
	if (!parent || children.empty())
		return nullptr;
	const long count = static_cast<long>(children.size());
	long pos = 0;
	while (pos < count && children[static_cast<size_t>(pos)] != elem)
		++pos;
	const bool forward = descr == "first" || descr == "next";
	// "next" and "prev" start beside elem and leave it out, while "first" and "last" start at an
	// end and may return elem itself. Any word but the three tested runs as "prev"; get_ref passes
	// only checked words.
	long start = descr == "first" ? 0 : descr == "next" ? pos + 1 : descr == "last" ? count - 1 : pos - 1;
	if (start < 0 || start >= count)
		return nullptr;
	for (long i = start; i >= 0 && i < count; i += forward ? 1 : -1) {
		if (tag_name(children[static_cast<size_t>(i)]) == tag)
			return children[static_cast<size_t>(i)];
	}
	return nullptr;
}

XMLNode* xmlplus::xml_find_child(XMLNode* parent, const cstring& name, long index)
{
	if (!parent || !parent->fChildren)
		return nullptr;
	long seen = 0;
	for (XMLNode* c : elements_of(parent)) {
		if (tag_name(c) != name)
			continue;
		// The index counts only children with the tag: among a, b, a, index 1 of a is the third
		// child.
		if (index == -1 || seen == index)
			return c;
		++seen;
	}
	return nullptr;
}

void xmlplus::replace_quotas(cstring& str)
{
	str.replace_all("\xE2\x80\x9E", "\"");
	str.replace_all("\xE2\x80\x9C", "\"");
	str.replace_all("\xE2\x80\x9A", "'");
	str.replace_all("\xE2\x80\x98", "'");
}
