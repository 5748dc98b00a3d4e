#pragma once
// Shared helpers of the `vezi` reader's source files (not a public header).
//
// A "row" is the reader's form of one group of values: the values of several
// names of one node, taken only when the node has every one of them (a node
// that lacks one yields no row, so none of the group's values is used, and
// the main log names the first name it lacks).

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/clogfile.h"
#include "base/cstring.h"
#include "base/realtext.h"
#include "base/textconv.h"
#include "xml/xmlnode.h"

XMLNode* find_direct_subnode(XMLNode* node, const cstring& name, long index);

namespace vezi {

// The text of node's own attribute or child element name; false when there
// is none. Deeper descendants are never consulted.
inline bool own_value(XMLNode* node, const char* name, cstring& out)
{
	XMLNode* n = find_direct_subnode(node, name, 0);
	if (!n)
		return false;
	out = n->content;
	return true;
}

// The pieces of s between the delimiter bytes (empty pieces kept).
inline std::vector<cstring> split_at(const cstring& s, char delim)
{
	std::vector<cstring> out;
	size_t start = 0;
	for (;;) {
		const size_t at = s.find(delim, start);
		if (at == std::string::npos) {
			out.push_back(cstring(s.substr(start)));
			return out;
		}
		out.push_back(cstring(s.substr(start, at - start)));
		start = at + 1;
	}
}

// The main-log line for a node passed over because it lacks the value
// column of its group (a dotted path for a value of a child).
inline void log_missing_value(const char* column)
{
	clogfile::write("Node '%s' used in columns not found.\n", column);
}

struct Row {
	std::vector<cstring> values;
	cstring s(size_t k) const { return at(k); }
	SInt32 i(size_t k) const { return static_cast<SInt32>(at(k)); }
	double r(size_t k) const { return to_real(at(k)); }

private:
	const cstring& at(size_t k) const
	{
		static const cstring kNone;
		return k < values.size() ? values[k] : kNone;
	}
};

inline bool fetch_row(XMLNode* node, const std::vector<const char*>& names, Row& row)
{
	row.values.clear();
	if (!node)
		return false;
	for (const char* n : names) {
		cstring v;
		if (!own_value(node, n, v)) {
			log_missing_value(n);
			row.values.clear();
			return false;
		}
		row.values.push_back(std::move(v));
	}
	return true;
}

inline bool fetch_row(XMLNode* node, std::initializer_list<const char*> names, Row& row)
{
	return fetch_row(node, std::vector<const char*>(names), row);
}

}  // namespace vezi
