// XPath statements of the XML statement engine: a union of location paths
// becomes a row of columns (one per union part, "static-value 'text'" parts
// as constant columns); an evaluation becomes one row with one value.

#include "xmldb/cxmltree.h"

#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "base/clogfile.h"
#include "base/cregex.h"
#include "base/idtype.h"

namespace {

// One column template of an XPath statement.
class XPATH_Result {
public:
	cstring path;      // the union part as written, or "*" for the catch-all
	cstring shortend;  // path with every "step/../" folded away
	cstring realpath;  // path of the node that filled the template in this row
	cstring value;     // text of that node
	bool hasValue = false;

	explicit XPATH_Result(const cstring& p) : path(p), shortend(p)
	{
		static const cregex kFold("[a-zA-Z0-9_]+/\\.\\./");
		// Each fold removes at least four bytes, so this ends.
		for (;;) {
			int len = 0;
			int at = kFold.search(shortend, len, 0);
			if (at < 0 || len <= 0)
				break;
			shortend.erase(static_cast<size_t>(at), static_cast<size_t>(len));
		}
	}
	void reset()
	{
		realpath.clear();
		value.clear();
		hasValue = false;
	}
	bool matches(const cstring& nodePath) const
	{
		const std::string& p = path;
		if (p == "*" || p == static_cast<const std::string&>(nodePath))
			return true;
		return p.find("..") != std::string::npos && static_cast<const std::string&>(shortend) == nodePath;
	}
};

class XPATH_Results : public typedlist<XPATH_Result> {
};

// Deletes every match of pattern in text (a match of length 0 ends the work).
void erase_all(cstring& text, const char* pattern)
{
	const cregex re(pattern);
	int from = 0;
	for (;;) {
		int len = 0;
		int at = re.search(text, len, from);
		if (at < 0 || len <= 0)
			return;
		text.erase(static_cast<size_t>(at), static_cast<size_t>(len));
		from = at;
	}
}

std::vector<cstring> split_bar(const cstring& text)
{
	std::vector<cstring> parts;
	const std::string& s = text;
	size_t start = 0;
	for (;;) {
		size_t bar = s.find('|', start);
		parts.push_back(cstring(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
		if (bar == std::string::npos)
			break;
		start = bar + 1;
	}
	return parts;
}

const char* const kDoubleQuoted = "\"(?:[^\"\\\\]|\\\\.)*\"";
const char* const kSingleQuoted = "'(?:[^'\\\\]|\\\\.)*'";
const char* const kPredicate = "\\[(?:[^\\]\\\\]|\\\\.)*\\]+";

}  // namespace

xmlQueryResultSet cxmltree::query_pugi(const cstring& statement, bool isNodeSet)
{
	xmlQueryResultSet result;
	clear_error();
	fRetCols.clear();
	fPlainColsKnown = false;

	pugi::xml_document* doc = static_cast<pugi::xml_document*>(pugiDoc);
	if (!doc) {
		error(1401001, cstring(nullptr, "File '%s'  not found or not valid!", xml_path.c_str()));
		return result;
	}

	// pugixml reports expression errors by throwing xpath_exception; they are
	// caught here and become statement errors.
	if (!isNodeSet) {
		try {
			pugi::xpath_node context = doc->select_node("/*");
			pugi::xpath_query q(statement.c_str());
			cstring* cell = new cstring(q.evaluate_string(context));
			fCellStore.insert(cell);
			xmlQueryRow* row = new xmlQueryRow;
			row->insert(cell);
			result.insert(row);
		} catch (const pugi::xpath_exception& e) {
			error(1401003, cstring(nullptr, "XPATH selection error : %s", e.what()));
		}
		return result;
	}

	// The union parts, with quoted texts and predicates taken out.
	cstring working(statement);
	erase_all(working, kDoubleQuoted);
	erase_all(working, kSingleQuoted);
	erase_all(working, kPredicate);

	// Constant columns: the n-th "static-value" part takes the first token
	// after the n-th occurrence of the word in the statement.
	idtypeList constants;
	{
		std::vector<cstring> parts = split_bar(working);
		std::vector<cstring> kept;
		const std::string& full = statement;
		size_t searchFrom = 0;
		bool searching = true;
		for (size_t i = 0; i < parts.size(); ++i) {
			if (searching && parts[i].trim() == "static-value") {
				size_t at = full.find("static-value", searchFrom);
				if (at == std::string::npos) {
					searching = false;
				} else {
					searchFrom = at + 12;
					const cstring rest(full.substr(searchFrom));
					cscanner sc(rest, nullptr, true, cscanner::cplus, true, false, true, false);
					sc.yylex(true, false);
					constants.insert(new idtype(static_cast<SInt32>(i), 0, 0, sc.yytext));
					continue;
				}
			}
			kept.push_back(parts[i]);
		}
		working.clear();
		for (size_t i = 0; i < kept.size(); ++i) {
			if (i > 0)
				working += "|";
			working += kept[i];
		}
	}
	cstring expression(statement);
	erase_all(expression, "(\\|[ \\t]+)+static-value[ \\t]+'(?:[^'\\\\]|\\\\.)*'");
	erase_all(expression, "(\\|[ \\t]+)+static-value[ \\t]+\"(?:[^\"\\\\]|\\\\.)*\"");

	XPATH_Results templates;
	size_t columns = 0;
	const std::string& w = working;
	if (w.find('*') != std::string::npos || w.find("//") != std::string::npos) {
		templates.insert(new XPATH_Result("*"));
		columns = 1;
	} else {
		std::set<std::string> distinct;
		for (const cstring& part : split_bar(working)) {
			cstring p = part.trim();
			if (p.empty())
				continue;
			templates.insert(new XPATH_Result(p));
			distinct.insert(p);
		}
		columns = distinct.size();
	}

	try {
		pugi::xpath_query q(expression.c_str());
		pugi::xpath_node_set nodes = doc->select_nodes(q);
		nodes.sort();
		size_t pos = 0;
		while (pos < nodes.size() && columns > 0) {
			for (XPATH_Result* t = templates.first(); t; t = templates.next())
				t->reset();
			for (size_t c = 0; c < columns && pos < nodes.size(); ++c) {
				pugi::xml_node node = nodes[pos].node();
				const cstring path(node ? node.path('/') : std::string());
				const cstring value(node ? node.child_value() : "");
				bool took = false;
				bool matched = false;
				for (XPATH_Result* t = templates.first(); t; t = templates.next()) {
					if (!t->matches(path))
						continue;
					matched = true;
					if (t->hasValue)
						continue;
					t->realpath = path;
					t->value = value;
					t->hasValue = true;
					took = true;
				}
				if (took) {
					++pos;
				} else if (!matched) {
					// A node that no template can take would hold the walk at
					// its place forever: it is passed over.
					if (!fQuiet)
						clogfile::write("# Node '%s' matches no XPATH column, skipped. %ld\n", path.c_str(),
							static_cast<SInt32>(pos));
					++pos;
				}
			}
			bool complete = true;
			for (XPATH_Result* t = templates.first(); t; t = templates.next()) {
				if (!t->hasValue) {
					complete = false;
					if (!fQuiet)
						clogfile::write("Node '%s' used in XPATH columns not found. %ld\n", t->path.c_str(),
							static_cast<SInt32>(pos));
				}
			}
			if (!complete)
				continue;
			xmlQueryRow* row = new xmlQueryRow;
			for (XPATH_Result* t = templates.first(); t; t = templates.next()) {
				cstring* cell = new cstring(t->value);
				fCellStore.insert(cell);
				row->insert(cell);
			}
			clist_iterator<idtype> cit(&constants);
			for (idtype* k = cit.first(); k; k = cit.next()) {
				cstring* cell = new cstring(k->s1);
				fCellStore.insert(cell);
				row->insert(cell, k->l1);
			}
			result.insert(row);
		}
	} catch (const pugi::xpath_exception& e) {
		error(1401002, cstring(nullptr, "XPATH selection error : %s", e.what()));
	}
	templates.clear(true);
	constants.clear(true);
	return result;
}
