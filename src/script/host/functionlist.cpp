/*
 * Turns the script function table into Markdown and puts it into a document. read_function_facts
 * parses the tab-separated facts into a map, function_list joins that map with the table rows by
 * function name, and with_function_list places the resulting text between two markers. facts_drift
 * compares the same two inputs in both directions. The functions keep no state between calls, so
 * the caller carries the map and the list from one step to the next.
 */
#include "script/host/functionlist.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

#include "script/runtime/unsupported.h"

namespace script {

namespace {

const char* type_name(uint8_t type)
{
	switch (type) {
	case float_:
		return "float";
	case char_:
		return "char";
	case string_:
		return "char*";
	case cstring_:
		return "String";
	default:
		return "int";
	}
}

// The answer of a call with too few arguments, as the script sees it.
std::string too_few_answer(const INTRINSIC& r)
{
	// tooFew is an integer field for every row; in a float row its low 32 bits are the bit pattern
	// of a float. 0x3F800000, for example, is answered as "1", not as 1065353216.
	if (r.type != float_)
		return std::to_string(r.tooFew);
	char buf[32];
	std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(r.tooFew))));
	return buf;
}

// What a stub row answers; empty for a function this system has.
std::string stub_note(const INTRINSIC& r)
{
	// Stubs are known by their handler, not by their name, so a row bound to one of these handlers
	// gets the note whatever it is called.
	static const std::map<builtin_fn, const char*> kStubs = {
		{SI_missing_int_, "missing: -1199 and an error message"},
		{SI_missing_float_, "missing: -11.99 and an error message"},
		{SI_missing_string_, "missing: 0 and an error message"},
		{SI_missing_ptr_, "missing: 0 and an error message"},
		{SI_nop_int_, "no effect: 0"}, {SI_nop_float_, "no effect: 0.0"}, {SI_nop_string_, "no effect: 0"}};
	const auto it = kStubs.find(r.fn);
	return it == kStubs.end() ? std::string() : std::string(it->second);
}

// A cell's text: a '|' escaped so that the table stays a table.
std::string cell(const std::string& text)
{
	std::string out;
	for (const char c : text) {
		if (c == '|')
			out += '\\';
		out += c;
	}
	return out;
}

// The order of the list: module, then name.
std::pair<std::string, std::string> list_key(const std::string& name)
{
	// Plain name order would differ: "zoom" sorts after "item::x", but its key has the empty
	// module and so comes first. The nested maps in function_list give this same order.
	return {function_module(name), name};
}

}  // namespace

std::string function_module(std::string_view name)
{
	// The first "::" decides: "a::b::c" belongs to "a".
	const size_t at = name.find("::");
	return at == std::string_view::npos ? std::string() : std::string(name.substr(0, at));
}

int read_function_facts(const std::string& text, FunctionFactsMap& out, std::string& error)
{
	out.clear();
	std::string last;
	size_t from = 0;
	// Skipped lines count too, so the number in an error is the line's place in the text. A last
	// line without a newline is still read.
	for (size_t number = 1; from < text.size(); ++number) {
		size_t end = text.find('\n', from);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(from, end - from);
		from = end + 1;
		if (line.empty() || line[0] == '#')
			continue;
		const size_t tab1 = line.find('\t');
		const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
		const std::string where = "line " + std::to_string(number);
		// Exactly two tabs and a name are required; the arguments and the description may be
		// empty.
		if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos || tab1 == 0) {
			error = where + ": not \"name<TAB>arguments<TAB>line\"";
			return 1;
		}
		const std::string name = line.substr(0, tab1);
		// The comparison is strict, so a repeated name fails here as well as a misplaced one. On
		// an error, out keeps the entries read before it.
		if (!last.empty() && !(list_key(last) < list_key(name))) {
			error = where + ": " + name + " is not after " + last + " (module, then name, each once)";
			return 1;
		}
		last = name;
		// In "f<TAB>int a<TAB>Does" the tabs are at 1 and 7, so the arguments are the 7 - 1 - 1 =
		// 5 characters from 2.
		out[name] = {line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1)};
	}
	return 0;
}

void facts_drift(const std::vector<INTRINSIC>& rows, const FunctionFactsMap& facts,
	std::vector<std::string>& without_facts, std::vector<std::string>& unknown)
{
	// Used as a set: a name with several rows is reported once, and rows with a null or empty name
	// are left out.
	std::map<std::string, bool> names;
	for (const INTRINSIC& r : rows)
		if (r.name && *r.name)
			names[r.name] = true;
	without_facts.clear();
	unknown.clear();
	for (const auto& [name, known] : names)
		if (!facts.count(name))
			without_facts.push_back(name);
	for (const auto& [name, f] : facts)
		if (!names.count(name))
			unknown.push_back(name);
}

std::string function_list(const std::vector<INTRINSIC>& rows, const FunctionFactsMap& facts)
{
	// Module, then name: the later of two rows of one name.
	std::map<std::string, std::map<std::string, const INTRINSIC*>> modules;
	// The map points into rows, which stays unchanged while the list is written.
	for (const INTRINSIC& r : rows)
		if (r.name && *r.name)
			modules[function_module(r.name)][r.name] = &r;
	std::string out;
	for (const auto& [module, functions] : modules) {
		out += "\n### " + (module.empty() ? std::string("Global functions") : "`" + module + "`") + " (" +
			std::to_string(functions.size()) +
			")\n\n| function | arguments | result | what it does | fewest arguments | not in this system |\n" +
			"|---|---|---|---|---|---|\n";
		for (const auto& [name, r] : functions) {
			// With minArgs 2 and tooFew 0 the cell reads "2 (fewer: 0)"; with minArgs 0 no call
			// can have too few, and it stays empty.
			const std::string least =
				r->minArgs ? std::to_string(r->minArgs) + " (fewer: " + too_few_answer(*r) + ")" : std::string();
			const auto f = facts.find(name);
			const FunctionFacts known = f == facts.end() ? FunctionFacts() : f->second;
			out += "| `" + name + "` | " + cell(known.arguments) + " | " + type_name(r->type) + " | " +
				cell(known.line) + " | " + least + " | " + stub_note(*r) + " |\n";
		}
	}
	return out;
}

bool with_function_list(const std::string& doc, const std::string& list, std::string& out)
{
	const size_t begin = doc.find(kFunctionListBegin);
	// The search starts at the begin marker, so an end marker standing before it does not count.
	const size_t end = begin == std::string::npos ? begin : doc.find(kFunctionListEnd, begin);
	if (end == std::string::npos) {
		out = doc;
		return false;
	}
	const size_t after = begin + kFunctionListBegin.size();
	// Both markers are kept, so the list can be replaced again later; the same list put in twice
	// gives the same text.
	out = doc.substr(0, after) + "\n" + list + "\n" + doc.substr(end);
	return true;
}

}  // namespace script
