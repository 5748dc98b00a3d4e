// Running a statement of the XML statement engine: execute, query, the node
// selection by paths and where conditions (with the index shortcut), the
// result rows of xmlget, and the column types.

#include "xmldb/cxmltree.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "db/condition.h"
#include "db/parsed_condition.h"
#include "xml/cxmlentities.h"
#include "xmldb/cxmls.h"
#include "xmldb/textmemo.h"

long gXMLExecTime = 0;

namespace {

// The nanoseconds spent inside execute, of which gXMLExecTime shows the
// whole microseconds. The steady clock gives the elapsed time, waits
// included, and is read without a system call.
long long stXMLExecNanos = 0;

long long steady_nanos()
{
	return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
		.count();
}

// A T that a finished user leaves to the next one of its thread; a user
// started while another holds it makes its own.
template <class T>
class thread_spare {
public:
	thread_spare() : fThing(slot() ? std::move(slot()) : std::make_unique<T>()) {}
	~thread_spare()
	{
		if (!slot())
			slot() = std::move(fThing);
	}
	thread_spare(const thread_spare&) = delete;
	thread_spare& operator=(const thread_spare&) = delete;

	T& get() { return *fThing; }

private:
	static std::unique_ptr<T>& slot()
	{
		thread_local std::unique_ptr<T> kept;
		return kept;
	}
	std::unique_ptr<T> fThing;
};

// The condition of one filter. Constructing a condition sets up its whole
// parse stack, so a finished filter leaves its condition to the next one of
// its thread. Every parse starts the condition again from its text.
using filter_condition = thread_spare<condition>;

std::string upper_ascii(const cstring& s)
{
	std::string u = s;
	for (char& c : u)
		c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
	return u;
}

char upper_char(char c)
{
	return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Whether s, each byte upper-cased as upper_ascii does, ends with upper
// (which is given in capitals); nothing is copied.
bool upper_ends_with(std::string_view s, std::string_view upper)
{
	if (s.size() < upper.size())
		return false;
	const size_t from = s.size() - upper.size();
	for (size_t i = 0; i < upper.size(); ++i) {
		if (upper_char(s[from + i]) != upper[i])
			return false;
	}
	return true;
}

bool upper_equals(std::string_view s, std::string_view upper)
{
	return s.size() == upper.size() && upper_ends_with(s, upper);
}

// Whether child matches one name step of a node path.
bool step_matches(XMLNode* child, const std::string& step)
{
	if (!child)
		return false;
	// The name is compared in place: this runs for every child a walk passes.
	const std::string& name = child->fName;
	if (!step.empty() && (step[0] == '$' || step[0] == '@')) {
		if (child->write_as_attribute != (step[0] == '@'))
			return false;
		return step.compare(1, std::string::npos, name) == 0;
	}
	return name == step;
}

// Whether a name is one step of letters, digits and underscores that does
// not start with a digit: a walk of it looks at the node's children only.
bool is_plain_name(const std::string& name)
{
	if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
		return false;
	for (const char c : name) {
		if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
			return false;
	}
	return true;
}

// The first child of node that one plain name step (is_plain_name: no "$"
// or "@" in front) matches, or null: what a walk of that single step finds
// first.
XMLNode* first_matching_child(XMLNode* node, const std::string& step)
{
	if (!node || !node->fChildren)
		return nullptr;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (static_cast<const std::string&>(c->fName) == step)
			return c;
	}
	return nullptr;
}

// Whether the text after the last "." of a path is extension (which holds
// no "."), compared without a copy.
bool has_extension(const cstring& path, std::string_view extension)
{
	const std::string_view p(path);
	return p.size() > extension.size() && p[p.size() - extension.size() - 1] == '.' &&
		   p.substr(p.size() - extension.size()) == extension;
}

// The column-type entity that decides for a column name, or null.
cxmlentity* coltype_entity(cxmlentities* ents, const cstring& name, const cstring& xmlPath)
{
	if (!ents || ents->length() == 0)
		return nullptr;
	const std::string& n = name;
	size_t dot = n.rfind('.');
	const std::string last = dot == std::string::npos ? n : n.substr(dot + 1);
	clist_iterator<cxmlentity> it(ents);
	for (cxmlentity* e = it.first(); e; e = it.next()) {
		if (e->get_type() != cxmlentity::coltype)
			continue;
		const cstring path = e->get_path();
		if (!path.empty() && path != xmlPath)
			continue;
		if (static_cast<const std::string&>(e->get_attr()) == last)
			return e;
	}
	return nullptr;
}

// The selection that select_nodes found last through an automatic index
// alone (one clause, its where text one comparison of an integer field with
// an integer): the nodes of the answer and what the answer was made of. The
// statements of one record mostly ask for the same record one after another
// (its name, its text, its image), so the next request of the same clause
// on the same tree takes the nodes as they are. The tree, its indexes, the
// column-type entities and the file name of the engine decide the answer:
// a change of any of them (the tree's by the cache's generation) lets the
// next request search again. A clause taken from a statement shape is told
// by the shape of its texts and their integers, without its texts, when
// the kept one was too; any other by its texts. Texts longer than
// kKeptClauseBytes and answers of more than kKeptSelectionNodes nodes are
// not kept.
constexpr size_t kKeptClauseBytes = 4096;
constexpr size_t kKeptSelectionNodes = 256;

// Nodes met before, for a list that takes each node once: the first few
// are looked for along a row of their own, more in a set (a selection
// mostly holds a few records, and a set makes room on the heap for each).
class seen_nodes {
public:
	// True when node is met for the first time (it is met from now on).
	bool first_time(XMLNode* node)
	{
		if (!fMany) {
			if (std::find(fFew, fFew + fCount, node) != fFew + fCount)
				return false;
			if (fCount < kFew) {
				fFew[fCount++] = node;
				return true;
			}
			fMany = std::make_unique<std::unordered_set<XMLNode*>>(fFew, fFew + fCount);
		}
		return fMany->insert(node).second;
	}

private:
	static constexpr size_t kFew = 16;
	XMLNode* fFew[kFew];
	size_t fCount = 0;
	// Made when more nodes come than the row takes; then it holds them all.
	std::unique_ptr<std::unordered_set<XMLNode*>> fMany;
};

struct kept_selection {
	const cxml* parser = nullptr;
	const XMLNode* root = nullptr;
	SInt64 generation = -1;
	UInt32 indexes = 0;
	const cxmlentities* entities = nullptr;
	UInt32 entityChanges = 0;
	std::string path;
	std::string node;
	std::string where;
	UInt64 firstShape = 0;  // 0: not of a shape
	std::vector<std::string> firstIntegers;
	std::vector<XMLNode*> nodes;
};

// The clause list and the literals of one statement: those the thread kept
// from its statement before (their rooms serve again), or, while another
// statement of the thread runs, lists of its own. At most kKeptClauses
// clauses and literals are kept, and clauses only while their texts hold
// kKeptClauseBytes together (a huge statement gives its rooms back).
constexpr size_t kKeptClauses = 16;

class statement_parts {
public:
	statement_parts() = default;
	~statement_parts()
	{
		nodeWhereList& c = clauses();
		if (static_cast<size_t>(c.length()) > kKeptClauses || text_bytes(c) > kKeptClauseBytes)
			c.clear(true);
		if (literals().size() > kKeptClauses)
			literals().clear();
	}
	statement_parts(const statement_parts&) = delete;
	statement_parts& operator=(const statement_parts&) = delete;

	nodeWhereList& clauses() { return fParts.get().clauses; }
	std::vector<cstring>& literals() { return fParts.get().literals; }
	cxmltree::shaped_clauses& shaped() { return fParts.get().shaped; }

private:
	static size_t text_bytes(nodeWhereList& c)
	{
		size_t bytes = 0;
		clist_iterator<nodeWhere> it(&c);
		for (nodeWhere* clause = it.first(); clause; clause = it.next())
			bytes += clause->node.size() + clause->where.size();
		return bytes;
	}
	struct parts {
		~parts() { clauses.clear(true); }
		nodeWhereList clauses;
		std::vector<cstring> literals;
		cxmltree::shaped_clauses shaped;
	};
	thread_spare<parts> fParts;
};

kept_selection& last_selection()
{
	thread_local kept_selection kept;
	return kept;
}

// Keeps selection as the answer of clause (of shaped, when not null) on
// t's tree, as it is now.
void keep_selection(
	const cxmltree& t, const nodeWhere& clause, const cxmltree::shaped_clauses* shaped, XMLNodes& selection)
{
	kept_selection& kept = last_selection();
	kept.parser = nullptr;
	if (!t.parser || clause.node.size() + clause.where.size() > kKeptClauseBytes ||
		static_cast<size_t>(selection.length()) > kKeptSelectionNodes)
		return;
	kept.nodes.clear();
	clist_iterator<XMLNode> it(&selection);
	for (XMLNode* n = it.first(); n; n = it.next())
		kept.nodes.push_back(n);
	kept.root = t.root;
	kept.generation = cxmls::generation();
	kept.indexes = t.parser->fIndexe.changes();
	kept.entities = t.fEntities;
	kept.entityChanges = t.fEntities ? t.fEntities->changes() : 0;
	kept.path.assign(t.xml_path);
	kept.node.assign(clause.node);
	kept.where.assign(clause.where);
	kept.firstShape = shaped ? shaped->firstShape : 0;
	kept.firstIntegers.clear();
	if (shaped) {
		for (const size_t n : *shaped->firstSlots)
			kept.firstIntegers.push_back(shaped->integers[n]);
	}
	kept.parser = t.parser;
}

}  // namespace

// --- execute ---

bool cxmltree::execute(bool autoShowErrors)
{
	const long long started = steady_nanos();
	auto add_ticks = [&]() {
		stXMLExecNanos += steady_nanos() - started;
		gXMLExecTime = static_cast<long>(stXMLExecNanos / 1000);
	};

	fResetCommand = true;
	fExecErrorString.clear();
	fExecError = 0;
	clear_error();
	clear_results(&fResults);

	log_statement();

	const StatementType kind = get_statement_type();
	const bool xpathKind = kind == kStatementXPATH || kind == kStatementXEVAL;
	cstring parseError;
	if (xpathKind) {
		if (!pugiDoc) {
			const parse_type saved = fParseType;
			fParseType = cxml::kParserPugi;
			parse(parseError);
			pugiDoc = parser ? parser->pugiDoc : nullptr;
			fChanged = false;
			fParseType = saved;
		}
	} else if (!root) {
		root = parse(parseError);
		fChanged = false;
	} else if (fTreeBuffer && !fromNode && !fChanged && !onOpen) {
		// A tree taken from the cache is asked for again at every statement:
		// a file changed on disk since the last one (or written through
		// another engine) is read fresh, an unchanged one costs a look at its
		// size and time. The engine's own unwritten changes keep their tree.
		root = parse(parseError);
	}

	if ((xpathKind && !pugiDoc) || (!xpathKind && !root)) {
		const cstring message = cstring("XML file '") + xml_path + "' not found or not valid.";
		error(-43, message);
		// A failure of the file known from an earlier statement was shown
		// then; the cache counts it for the report at the end.
		const bool shown = fFailureKnown;
		if (!fQuiet && !shown)
			clogfile::write(cstring("### ") + message + "\n");
		if (!parseError.empty())
			error(-43, parseError);
		if (!shown)
			show_error_handler.execute(this, nullptr);
		add_ticks();
		return false;
	}

	if (!xpathKind) {
		if (indexlist) {
			// The engine's own full path, made at the first entry that names a file.
			cstring here;
			bool made = false;
			clist_iterator<cxmlindex::entry> it(&indexlist->fEntries);
			for (cxmlindex::entry* e = it.first(); e; e = it.next()) {
				if (e->filePath.empty())
					continue;
				if (!made) {
					here = cfile(xml_path).fullpath();
					made = true;
				}
				if (cfile(e->filePath).fullpath() == here)
					create_index(e);
			}
		}
		if (has_extension(xml_path, "vezi")) {
			struct vezi_index {
				const char* path;
				bool unique;
			};
			static const vezi_index kVeziIndexes[] = {
				{"vkt:elementlist.elements.element.id", true},
				{"vkt:elementlist.swatches.swatch.name", true},
				{"vkt:elementlist.elements.element.chainParentID", false},
			};
			for (const vezi_index& v : kVeziIndexes) {
				cxmlindex::entry e(datapool(), cstring(), cstring(), v.unique);
				e.nodePath = v.path;
				create_index(&e);
			}
		}
		if (fCommand.empty()) {
			add_ticks();
			return true;
		}
		query_into(fCommand, fResults);
		add_ticks();
	} else {
		if (fCommand.empty()) {
			add_ticks();
			return true;
		}
		fResults = query_pugi(fCommand, kind == kStatementXPATH);
		add_ticks();
	}

	if (!fQueryError.empty()) {
		if (!fQuiet)
			clogfile::write(cstring("### ") + fQueryError + "\n");
		if (autoShowErrors)
			show_error_handler.execute(this, nullptr);
		return false;
	}
	return true;
}

void cxmltree::log_statement() const
{
	// One write of the three lines: the log gets the same text.
	if (!fCommand.empty() && !fQuiet)
		clogfile::write("\"%s\"\n%s\n", xml_path.c_str(), fCommand.c_str());
}

// --- query ---

xmlQueryResultSet cxmltree::query(const cstring& statement)
{
	xmlQueryResultSet result;
	query_into(statement, result);
	return result;
}

void cxmltree::query_into(const cstring& statement, xmlQueryResultSet& result)
{
	clear_error();
	fRetCols.clear();
	fPlainColsKnown = false;

	cstring retCols;
	cstring ordCols;
	statement_parts parts;
	nodeWhereList& clauses = parts.clauses();
	query_type type = xmlget;
	bool distinct = false;
	std::shared_ptr<const where_plan> plan;
	std::vector<cstring>& literals = parts.literals();
	shaped_clauses& shaped = parts.shaped();
	if (!analyse_shaped(statement, retCols, clauses, ordCols, type, distinct, plan, shaped))
		return;
	if (type == xmlcommit) {
		write(nullptr, cstring());
		fRetCols = retCols;
		return;
	}

	bool stop = false;
	XMLNodes indexed;
	bool byIndex = kept_answer(clauses, shaped, indexed);
	if (!byIndex) {
		fill_clauses(shaped, clauses, literals);
		byIndex = select_nodes(
			clauses, plan.get(), plan ? &literals : nullptr, shaped.analysis ? &shaped : nullptr, indexed, stop);
	}
	XMLNodes walked = byIndex ? XMLNodes() : traverseTree(clauses, nullptr);
	XMLNodes& selection = byIndex ? indexed : walked;
	if (stop) {
		fRetCols = retCols;
		return;
	}

	switch (type) {
	case xmlget:
		if (shaped.columns)
			fill_columns(*shaped.columns, selection, result);
		else
			fill_columns(retCols, selection, result);
		orderColumns(result, retCols, ordCols);
		break;
	case xmlset: {
		OSStatus_ r = setColumns(retCols, selection, fChangedRows);
		if (r != 0)
			error(2, cstring(nullptr, "xmlset :  Error %d while changing values.", r));
		else if (fAutoupdateIndex)
			drop_indexes();
		break;
	}
	case xmlinsert: {
		XMLNodes copies;
		clist_iterator<XMLNode> it(&selection);
		for (XMLNode* n = it.first(); n; n = it.next()) {
			if (!n->parent)
				continue;
			XMLNode* copy = n->clone();
			n->parent->insert_child(copy);
			copies.insert(copy);
		}
		OSStatus_ r = setColumns(retCols, copies, fChangedRows);
		if (r != 0) {
			error(3, cstring(nullptr, "xmlinsert :  Error %d while setting values.", r));
		} else {
			if (fAutoupdateIndex)
				drop_indexes();
			if (fAutoCommit)
				write(nullptr, cstring());
		}
		break;
	}
	case xmldelete: {
		OSStatus_ r = removeColumns(retCols, selection, fChangedRows);
		if (r == 0) {
			// Deleted nodes must never stay in an index, whatever
			// fAutoupdateIndex says: the next statement rebuilds them.
			drop_indexes();
			if (fAutoCommit)
				write(nullptr, cstring());
		}
		break;
	}
	default:
		break;
	}

	if (type == xmlset || type == xmlinsert || type == xmldelete)
		cxmls::changed();
	if (distinct)
		remove_duplicates(result);
	fRetCols = std::move(retCols);
	if (shaped.columns) {
		fPlainCols = shaped.plainColumns;
		fPlainColsKnown = true;
	}
}

cxmltree::where_plan cxmltree::plan_where(const cstring& where)
{
	where_plan plan;
	parsed_condition parsed(where);
	if (!parsed.okay() || !parsed.entry)
		return plan;
	plan.usable = true;
	for (atom* a = parsed.entry; a; a = a->next) {
		index_atom ia;
		ia.alt = a->alt != nullptr;
		if (!ia.alt) {
			const cstring text(a->value);
			cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
			for (int t = sc.yylex(true, false); t != cscanner::eof_; t = sc.yylex(true, false)) {
				if (t == cscanner::ident_) {
					if (sc.yytext == "like")
						ia.op = "like";
					else
						ia.names.push_back(sc.yytext);
				} else if (t == cscanner::integer_ || t == cscanner::real_ || t == cscanner::string_) {
					++ia.literals;
					ia.value = sc.yytext;
					ia.isString = t == cscanner::string_;
					ia.integerLiteral = t == cscanner::integer_;
					if (t == cscanner::real_)
						ia.literals = 2;  // a real is compared as a number: no text index can answer it
				} else {
					ia.op += sc.yytext;
				}
			}
		}
		plan.atoms.push_back(std::move(ia));
	}
	// Only a text of one atom can be answered by an index alone.
	plan.plainEquality = plan.atoms.size() == 1 && is_plain_integer_equality(where);
	return plan;
}

bool cxmltree::where_plan::operator==(const where_plan& o) const
{
	if (usable != o.usable || plainEquality != o.plainEquality || atoms.size() != o.atoms.size())
		return false;
	for (size_t i = 0; i < atoms.size(); ++i) {
		const index_atom& a = atoms[i];
		const index_atom& b = o.atoms[i];
		if (a.alt != b.alt || a.names != b.names || a.op != b.op || a.literals != b.literals ||
			a.integerLiteral != b.integerLiteral || a.isString != b.isString || a.value != b.value)
			return false;
	}
	return true;
}

int cxmltree::automatic_kind(bool integerField, const index_atom& a, const cstring& value, bool alone)
{
	// The filter compares an integer field as a number; a text field with an
	// integer as its text read as a number, with a text byte by byte. The
	// index keeps its keys so (see automatic_index), for literals that every
	// reading takes alike: a decimal integer of at most nine digits, a text
	// without quotes or backslashes.
	const std::string& v = value;
	if (a.integerLiteral && integerField)
		return 1;
	// Otherwise only a where text of this comparison alone: a walk tells of
	// a record without another field of the text, the index's rows cannot.
	if (!alone)
		return 0;
	if (a.integerLiteral)
		return !v.empty() && v.size() <= 9 && v.find_first_not_of("0123456789") == std::string::npos ? 1 : 0;
	if (a.isString && !integerField)
		return v.find_first_of("\"'\\") == std::string::npos ? 2 : 0;
	return 0;
}

bool cxmltree::kept_answer(nodeWhereList& clauses, const shaped_clauses& shaped, XMLNodes& selection)
{
	// The answer found last for the same clause on the same tree.
	const kept_selection& kept = last_selection();
	if (clauses.length() != 1 || fromNode || !parser || kept.parser != parser || !fTreeBuffer ||
		kept.root != root || kept.generation != cxmls::generation() || kept.indexes != parser->fIndexe.changes() ||
		kept.entities != fEntities || kept.entityChanges != (fEntities ? fEntities->changes() : 0) ||
		static_cast<const std::string&>(xml_path) != kept.path)
		return false;
	if (shaped.pending) {
		// The same shape with the same integers gives the same texts.
		if (kept.firstShape == 0 || kept.firstShape != shaped.firstShape ||
			kept.firstIntegers.size() != shaped.firstSlots->size())
			return false;
		for (size_t i = 0; i < kept.firstIntegers.size(); ++i) {
			if (kept.firstIntegers[i] != shaped.integers[(*shaped.firstSlots)[i]])
				return false;
		}
	} else {
		const nodeWhere* clause = clauses.first();
		if (static_cast<const std::string&>(clause->where) != kept.where ||
			static_cast<const std::string&>(clause->node) != kept.node)
			return false;
	}
	for (XMLNode* n : kept.nodes)
		selection.insert(n);
	return true;
}

bool cxmltree::select_nodes(nodeWhereList& clauses, const where_plan* given, const std::vector<cstring>* values,
	const shaped_clauses* shaped, XMLNodes& selection, bool& stop)
{
	stop = false;
	nodeWhere* firstClause = clauses.first();
	// Without an index of the folder's definitions a tree of the cache may
	// get an automatic one (automatic_index).
	if (!firstClause || !parser || (parser->fIndexe.length() == 0 && !fTreeBuffer) || fromNode)
		return false;

	where_plan made;
	if (!given) {
		made = plan_where(firstClause->where);
		given = &made;
		values = nullptr;
	}
	const where_plan& plan = *given;
	if (!plan.usable)
		return false;

	cxml::index* idx = nullptr;
	// The chosen index's field (one of the atom's names) and, for an
	// automatic index, whether it is an integer field.
	const cstring* field = nullptr;
	bool integerField = false;
	bool usable = false;
	size_t used = 0;
	const index_atom* chosen = nullptr;
	const cstring* chosenValue = nullptr;
	for (size_t i = 0; i < plan.atoms.size() && !usable; ++i) {
		const index_atom& a = plan.atoms[i];
		const cstring& value = values ? (*values)[i] : a.value;
		used = i;
		if (a.alt)
			continue;
		idx = nullptr;
		field = nullptr;
		// The first index of the one name's path when it is the engine's
		// own: the numeric automatic index automatic_index would find.
		cxml::index* ownNumeric = nullptr;
		for (const cstring& name : a.names) {
			if (idx)
				break;
			idx = find_field_index(firstClause->node, name);
			// The engine's own indexes are asked for below, by their kind.
			if (idx && idx->automatic) {
				ownNumeric = a.names.size() == 1 ? idx : nullptr;
				idx = nullptr;
			}
			if (idx)
				field = &name;
		}
		bool automatic = false;
		const std::string_view op(a.op);
		const bool equality = op == "=" || op == "==";
		if (!idx && a.names.size() == 1 && a.literals == 1 && equality) {
			const cstring& name = a.names.front();
			integerField = isIntegerNodeName(name);
			const int kind = automatic_kind(integerField, a, value, plan.atoms.size() == 1);
			idx = kind != 0 ? automatic_index(firstClause->node, name, kind == 1, ownNumeric) : nullptr;
			automatic = idx != nullptr;
			if (idx)
				field = &name;
		}
		if (!idx || value.empty())
			continue;
		if (automatic) {
			usable = true;
			chosen = &a;
			chosenValue = &value;
			continue;
		}
		if (!(equality || (op == "like" && a.isString && value.find('%') == std::string::npos)))
			continue;
		// The index answers only a comparison of one field with one literal
		// of the index's own kind, so that it finds exactly the rows the full
		// condition keeps. The atom text carries strings between double quotes
		// without escapes, so a value holding a double quote is not trusted.
		if (a.names.size() != 1 || a.literals != 1 || (a.isString && value.find('"') != std::string::npos))
			continue;
		XMLNode* sample = idx->sorted.empty() ? nullptr : idx->sorted.front();
		if (sample && isIntegerNodeName(sample->fName) == a.isString)
			continue;
		usable = true;
		chosen = &a;
		chosenValue = &value;
	}
	if (!usable)
		return false;

	const cstring& value = *chosenValue;
	const bool isString = chosen->isString;
	// An automatic index is the engine's own: the log reads as for a walk.
	if (!fQuiet && !idx->automatic) {
		const char* q = isString ? "\"" : "";
		clogfile::write("# Searching %s = %s%s%s using %s index '%s'\n", field->c_str(), q, value.c_str(), q,
			idx->unique ? "unique" : "nonunique", idx->path.c_str());
	}
	XMLNodes hits = find_in_index(idx, value);
	if (!fQuiet && !idx->automatic)
		clogfile::write("# >> Index contains %ld element(s)\n", hits.length());
	// An automatic index holds exactly one field node per record and
	// compares as the filter does, so when the where text is nothing but
	// that comparison its hits need no second look.
	// (An integer field only: a text field is compared through its text.)
	const bool exact =
		idx->automatic && used == 0 && plan.atoms.size() == 1 && !chosen->alt && plan.plainEquality && integerField;
	// With that one clause only, the hits' records are the selection.
	const bool direct = exact && clauses.length() == 1;

	seen_nodes seen;
	// The walk from a record starts with an empty first path; the clause's
	// own path is set aside meanwhile, not copied.
	cstring savedNode;
	clist_iterator<XMLNode> it(&hits);
	for (XMLNode* hit = it.first(); hit; hit = it.next()) {
		XMLNode* record = hit->parent;
		if (!record) {
			error(1, cstring("Index '") + idx->path + " must not point to the root element");
			stop = true;
			return true;
		}
		if (direct) {
			// The walk of the one clause from a record stays at the record
			// and passes it unfiltered.
			if (hits.length() == 1 || seen.first_time(record))
				selection.insert(record);
			continue;
		}
		savedNode.swap(firstClause->node);
		XMLNodes part = walk_clauses(clauses, record, exact);
		savedNode.swap(firstClause->node);
		// The walk from one record finds each node once.
		if (hits.length() == 1) {
			selection = part;
			return true;
		}
		clist_iterator<XMLNode> pit(&part);
		for (XMLNode* n = pit.first(); n; n = pit.next()) {
			if (seen.first_time(n))
				selection.insert(n);
		}
	}
	if (direct && fTreeBuffer)
		keep_selection(*this, *firstClause, shaped, selection);
	return true;
}

// --- node selection ---

XMLNodes cxmltree::traverseTree(nodeWhereList& clauses, XMLNode* start)
{
	return walk_clauses(clauses, start, false);
}

XMLNodes cxmltree::walk_clauses(nodeWhereList& clauses, XMLNode* start, bool firstPassed)
{
	XMLNodes selection;
	XMLNode* from = start ? start : root;
	if (!from)
		return selection;
	selection.insert(from);
	clist_iterator<nodeWhere> it(&clauses);
	for (nodeWhere* clause = it.first(); clause; clause = it.next()) {
		if (!traverse(selection, clause->node))
			break;
		if (firstPassed && clause == clauses.first())
			continue;
		if (!filter(selection, clause->where))
			break;
	}
	return selection;
}

bool cxmltree::is_plain_integer_equality(const cstring& where)
{
	// A field name, "=" or "==" and a decimal integer of at most nine digits
	// (so that no reading of it overflows), in either order, between blanks
	// and nothing else: no comment, quote, sign, bracket or keyword.
	const std::string& w = where;
	size_t at = 0;
	const auto blanks = [&]() {
		while (at < w.size() && (w[at] == ' ' || w[at] == '\t'))
			++at;
	};
	// One word of letters, digits and underscores: 1 a name, 2 a number, 0 neither.
	const auto word = [&]() {
		const size_t start = at;
		while (at < w.size() && (std::isalnum(static_cast<unsigned char>(w[at])) || w[at] == '_'))
			++at;
		const std::string text = w.substr(start, at - start);
		if (text.empty())
			return 0;
		if (text.find_first_not_of("0123456789") == std::string::npos)
			return text.size() <= 9 ? 2 : 0;
		if (std::isdigit(static_cast<unsigned char>(text[0])))
			return 0;
		const std::string upper = upper_ascii(cstring(text));
		return upper == "AND" || upper == "OR" || upper == "NOT" || upper == "LIKE" ? 0 : 1;
	};
	blanks();
	const int first = word();
	blanks();
	if (at >= w.size() || w[at] != '=')
		return false;
	++at;
	if (at < w.size() && w[at] == '=')
		++at;
	blanks();
	const int second = word();
	blanks();
	return at == w.size() && first + second == 3 && first != 0 && second != 0;
}

bool cxmltree::traverse(XMLNodes& nodes, cstring& path)
{
	// An empty path stays where it is (a walk from an index hit starts so).
	if (path.empty() && nodes.length() == 1 && nodes.first())
		return true;
	if (nodes.length() == 1) {
		// The walk from one node finds each node once: its nodes are put
		// into the list in the node's place.
		XMLNode* start = nodes.first();
		traverse(start, path, nodes);
	} else {
		XMLNodes all;
		seen_nodes seen;
		clist_iterator<XMLNode> it(&nodes);
		for (XMLNode* n = it.first(); n; n = it.next()) {
			XMLNodes found;
			if (!traverse(n, path, found))
				continue;
			clist_iterator<XMLNode> fit(&found);
			for (XMLNode* f = fit.first(); f; f = fit.next()) {
				if (seen.first_time(f))
					all.insert(f);
			}
		}
		nodes.clear(false);
		if (all.length() > 0)
			nodes = all;
	}
	if (nodes.length() == 0) {
		if (!fQuiet)
			clogfile::write("Node '%s' used in node not found.\n", path.c_str());
		set_exec_error(1299, cstring(nullptr, "Node '%s' used in node not found.", path.c_str()));
		return false;
	}
	return true;
}

bool cxmltree::traverse(XMLNode* start, cstring& path, XMLNodes& found)
{
	found.clear(false);
	if (!start)
		return false;
	const cstring text(path);
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, false, true);

	XMLNode* current = start;
	int t = sc.yylex(true, false);
	if (t == '.') {
		t = sc.yylex(true, false);
		while (t == '.') {
			if (!current->parent)
				return false;
			current = current->parent;
			t = sc.yylex(true, false);
		}
	}
	if (t == cscanner::eof_) {
		found.insert(current);
		return true;
	}

	// The nodes of each step are gathered apart; found gets those of the
	// last one.
	std::vector<XMLNode*> level{current};
	std::vector<XMLNode*> next;
	for (;;) {
		if (t != cscanner::ident_)
			return false;
		const std::string step = sc.yytext;
		next.clear();
		for (XMLNode* n : level) {
			if (!n->fChildren)
				continue;
			clist_iterator<XMLNode> cit(n->fChildren);
			for (XMLNode* c = cit.first(); c; c = cit.next()) {
				if (step_matches(c, step))
					next.push_back(c);
			}
		}
		if (next.empty())
			return false;
		level.swap(next);
		t = sc.yylex(true, false);
		if (t == cscanner::eof_) {
			for (XMLNode* n : level)
				found.insert(n);
			return true;
		}
		if (t != '.')
			return false;
		t = sc.yylex(true, false);
	}
}

bool cxmltree::filter(XMLNodes& nodes, cstring& where)
{
	if (where.trim().empty())
		return nodes.length() > 0;
	// The where text is read once; one condition serves every node (each
	// check starts it again from the text).
	const std::vector<where_field> fields = where_fields(where);
	filter_condition cond;
	XMLNodes kept;
	clist_iterator<XMLNode> it(&nodes);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		if (filter_fields(n, where, fields, cond.get()))
			kept.insert(n);
	}
	nodes.clear(false);
	if (kept.length() == 0)
		return false;
	nodes = kept;
	return true;
}

bool cxmltree::filter(XMLNode* node, cstring& where, SInt32& nextIndex)
{
	nextIndex = -1;
	filter_condition cond;
	return filter_fields(node, where, where_fields(where), cond.get());
}

std::vector<cxmltree::where_field> cxmltree::where_fields(const cstring& where)
{
	std::vector<where_field> fields;
	const cstring text(where);
	cscanner sc(text, condition_keys, false, cscanner::cplus, true, false, true, true);
	cstring path;
	for (;;) {
		const int t = sc.yylex(true, true);
		if (t == cscanner::ident_) {
			path += sc.yytext;
			continue;
		}
		if (t == '.') {
			path += ".";
			continue;
		}
		if (!path.empty()) {
			fields.push_back(where_field{path, t == cscanner::eof_});
			path.clear();
		}
		if (t == cscanner::eof_)
			break;
	}
	return fields;
}

bool cxmltree::filter_fields(XMLNode* node, cstring& where, const std::vector<where_field>& fields, condition& cond)
{
	cond.parse(where, condition::preferFalse, true);
	// Puts the value of each field path into the condition; false when the
	// node cannot pass.
	for (const where_field& f : fields) {
		cstring path = f.path;
		XMLNodes found;
		if (!traverse(node, path, found)) {
			if (!f.atEnd) {
				if (!fQuiet)
					clogfile::write("Node '%s' used in where not found.\n", path.c_str());
				set_exec_error(1299, cstring(nullptr, "Node '%s' used in where not found.", path.c_str()));
			}
			return false;
		}
		if (found.length() != 1)
			return false;
		XMLNode* field = found.first();
		if (isIntegerNodeName(path))
			cond.define(path, field->content.operator SInt32());
		else
			cond.define(path, field->content, true);
	}
	return cond.match();
}

// --- result rows ---

xmlQueryResultSet cxmltree::getColumns(cstring& retCols, XMLNodes& nodes)
{
	xmlQueryResultSet result;
	fill_columns(retCols, nodes, result);
	return result;
}

void cxmltree::fill_columns(cstring& retCols, XMLNodes& nodes, xmlQueryResultSet& result)
{
	// Without nodes the list need not be read.
	static const std::vector<wanted_column> kNone;
	fill_columns(nodes.length() == 0 ? kNone : wanted_columns(retCols), nodes, result);
}

void cxmltree::fill_columns(const std::vector<wanted_column>& wanted, XMLNodes& nodes, xmlQueryResultSet& result)
{
	fColumns.clear(true);
	if (nodes.length() == 0)
		return;
	// The cells of a row point into the tree; a literal's text is held by a
	// column descriptor of the engine, one for each row it stands in.
	clist_iterator<XMLNode> it(&nodes);
	for (XMLNode* n = it.first(); n; n = it.next()) {
		xmlQueryRow* row = new_row();
		bool complete = true;
		// The plain column before and its field: a column of the same plain
		// name has the same field.
		const wanted_column* plainBefore = nullptr;
		XMLNode* before = nullptr;
		for (const wanted_column& w : wanted) {
			if (w.literal) {
				cstring name = w.name;
				column* col = new column(name, isIntegerNodeName(name) ? 257 : 259);
				fColumns.insert(col);
				row->insert(&col->name);
				continue;
			}
			const bool repeated = w.plain && plainBefore && plainBefore->name == w.name;
			XMLNode* field = repeated ? before : w.plain ? first_matching_child(n, w.name) : nullptr;
			if (!w.plain) {
				XMLNodes found;
				cstring path = w.name;
				if (traverse(n, path, found))
					field = found.first();
			}
			if (!field) {
				if (!fQuiet)
					clogfile::write("Node '%s' used in columns not found.\n", w.name.c_str());
				set_exec_error(1290, cstring(nullptr, "Node '%s' used in columns not found.", w.name.c_str()));
				complete = false;
				break;
			}
			row->insert(&field->content);
			plainBefore = w.plain ? &w : nullptr;
			before = field;
		}
		if (complete)
			result.insert(row);
		else
			drop_row(row);
	}
}

const std::vector<cxmltree::wanted_column>& cxmltree::wanted_columns(const cstring& retCols)
{
	// The column list is read once for all rows, and a list read before is
	// not read again: each column's name (its tokens joined), whether it is
	// a literal or one plain name step.
	thread_local text_memo<std::vector<wanted_column>, kColumnListsKept> read;
	return read.get(retCols, [](const std::string& text) { return read_columns(cstring(text)); });
}

std::vector<cxmltree::wanted_column> cxmltree::read_columns(const cstring& retCols)
{
	std::vector<wanted_column> wanted;
	const cstring text(retCols);
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, false, true);
	int t = sc.yylex(true, false);
	for (;;) {
		cstring name;
		int lastKind = 0;
		int tokens = 0;
		while (t != cscanner::eof_ && !is_coldelimiter(t)) {
			name += sc.yytext;
			lastKind = t;
			++tokens;
			t = sc.yylex(true, false);
		}
		wanted_column w;
		w.literal = lastKind == cscanner::integer_ || lastKind == cscanner::real_ || lastKind == cscanner::string_;
		w.plain = !w.literal && tokens == 1 && lastKind == cscanner::ident_ && is_plain_name(name);
		w.name = std::move(name);
		wanted.push_back(std::move(w));
		if (t == cscanner::eof_)
			break;
		t = sc.yylex(true, false);
	}
	return wanted;
}

void cxmltree::remove_duplicates(xmlQueryResultSet& rows)
{
	// One pass over the rows: a row whose cells are those of an earlier row
	// goes, the first of each kind stays in its place. Each row is read once
	// (by a key of its cells, each cell length-prefixed so no two rows share a
	// key unless their cells are equal), so the work grows with the size of
	// the result, not with the square of its rows.
	std::unordered_set<std::string> seen;
	std::vector<xmlQueryRow*> kept;
	kept.reserve(static_cast<size_t>(rows.length()));
	clist_iterator<xmlQueryRow> it(&rows);
	for (SInt32 i = 0, n = rows.length(); i < n; ++i) {
		xmlQueryRow* row = i == 0 ? it.first() : it.next();
		if (!row) {
			kept.push_back(row);
			continue;
		}
		std::string key;
		clist_iterator<cstring> ci(row);
		for (SInt32 k = 0, m = row->length(); k < m; ++k) {
			const cstring* c = k == 0 ? ci.first() : ci.next();
			if (!c) {
				key += '-';
				continue;
			}
			key += std::to_string(c->size());
			key += ':';
			key += static_cast<const std::string&>(*c);
		}
		if (seen.insert(std::move(key)).second) {
			kept.push_back(row);
		} else {
			drop_row(row);
		}
	}
	rows.clear(false);
	for (xmlQueryRow* row : kept)
		rows.insert(row);
}

void cxmltree::drop_indexes()
{
	if (parser)
		parser->fIndexe.clear(true);
}

// --- column types ---

bool cxmltree::isIntegerNodeName(const cstring& name)
{
	if (cxmlentity* e = coltype_entity(fEntities, name, xml_path))
		return e->get_coltype() != "string";
	// The name is read upper-cased in place: this runs for every column and
	// every filter of a statement.
	const std::string_view u(name);
	if (upper_equals(u, "ID") || upper_equals(u, "SEQUENCENR"))
		return true;
	if (u.size() > 10 && upper_ends_with(u, ".SEQUENCENR"))
		return true;
	if (u.size() > 1 && upper_ends_with(u, "ID"))
		return true;
	if (u.size() > 2 && upper_char(u[0]) == 'I' && upper_char(u[1]) == 'D' &&
		std::isdigit(static_cast<unsigned char>(upper_char(u[2]))))
		return true;
	return false;
}

int cxmltree::nodeTypeByName(cstring& name)
{
	if (upper_equals(name, "DATE") || upper_equals(name, "DATUM"))
		return 1;
	if (cxmlentity* e = coltype_entity(fEntities, name, xml_path)) {
		const std::string t = upper_ascii(e->get_coltype());
		if (t == "INTEGER" || t == "INT")
			return 257;
		if (t == "FLOAT" || t == "REAL" || t == "DOUBLE")
			return 258;
		return 259;
	}
	return isIntegerNodeName(name) ? 257 : 259;
}
