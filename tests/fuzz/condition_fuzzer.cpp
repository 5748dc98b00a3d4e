// Fuzz target of the where-condition grammars: the evaluator (condition) and
// the splitter into single comparisons (parsed_condition). Goal: any input
// ends, at worst, in a rejected condition (false, or an error text); nothing
// crashes, leaks or hangs, the atom graph is acyclic as promised, and a value
// put into a condition as a text literal never changes on the way.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "db/condition.h"
#include "db/parsed_condition.h"

namespace {

// Every atom reachable from entry, each once; aborts on a cycle over next.
// An atom is done when the chain behind it ends without coming back; a walk
// stops at the first done atom, so each atom is walked over once.
void walk(const parsed_condition& pc)
{
	std::set<const atom*> seen, done;
	std::vector<const atom*> pending;
	if (pc.entry)
		pending.push_back(pc.entry);
	while (!pending.empty()) {
		const atom* a = pending.back();
		pending.pop_back();
		if (!seen.insert(a).second)
			continue;
		std::set<const atom*> path;
		for (const atom* n = a; n && !done.count(n); n = n->next) {
			if (!path.insert(n).second)
				abort();
		}
		done.insert(path.begin(), path.end());
		if (a->next)
			pending.push_back(a->next);
		if (a->alt)
			pending.push_back(a->alt);
	}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const cstring text(std::string(reinterpret_cast<const char*>(data), size));

	condition c;
	c.parse(text, condition::preferTrue);
	c.match();
	// Values put in for names, one of them with the characters a literal
	// must escape.
	c.parse(text, condition::preferFalse, true);
	c.define("a", "it's a \\ value", true);
	c.define("n", static_cast<SInt32>(-42));
	c.define("r", 2.5);
	c.define("s", "x", false);
	c.match();

	// A value put in as a text literal reads back as exactly itself, whatever
	// quotes and backslashes it holds (values never hold NUL).
	std::string value(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
	value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
	condition same;
	same.parse("a = b", condition::preferFalse);
	same.define("a", cstring(value), true);
	same.define("b", cstring(value), true);
	if (!same.match())
		abort();

	parsed_condition pc(text);
	walk(pc);
	if (!pc.okay() && pc.errmess.empty())
		abort();
	return 0;
}
