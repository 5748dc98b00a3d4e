#pragma once
// parsed_condition: a where condition taken apart into its single
// comparisons (atoms), linked by how AND and OR join them.
//
// It understands parentheses, AND and OR (in any case, also written as
// quoted strings) and nothing else; what an atom says is left to its
// consumer. The atoms are linked into a directed acyclic graph:
//   - next: the atom that follows when this one holds (the next atom of its
//     conjunction, or the atom after the parenthesised group it ends); null
//     at the end;
//   - alt: the first atom of the next alternative, set on the first atom of
//     an alternative followed by OR.
// Consumers walk from entry over next; an atom with alt belongs to an OR.
//
// An atom's text is its tokens joined by one blank: the first token as it
// reads (a string without its quotes), every later string between double
// quotes, ">=", "==", "!=", "<=" and "<>" joined even when written apart, the
// parentheses of a function call kept inside the atom.
//
// Ownership: the parsed condition owns every atom reachable from entry
// (several atoms may lead to the same one) and deletes each once. Atoms
// handed to consumers stay valid until the parsed condition is destroyed.
//
// Failure: a missing ")" appends ") expected\n" to errmess, and parentheses
// nested deeper than kMaxDepth append "nesting too deep\n"; the parse stops
// there, keeps the atoms built so far, and okay() is false. Consumers ignore
// a condition that is not okay.

#include "base/basetypes.h"
#include "base/cscanner.h"
#include "base/cstring.h"

class atom {
public:
	cstring value;          // the text of one comparison
	atom* next = nullptr;   // the atom that follows when this one holds; not owned by the atom
	atom* alt = nullptr;    // the first atom of the next alternative; not owned by the atom
	bool visited = false;   // mark used while the graph is deleted

	explicit atom(const cstring& value);
	atom(const atom&) = delete;
	atom& operator=(const atom&) = delete;

	// Walks the chain that begins at p over next and sets every next on it
	// to q.
	static void link(atom* p, atom* q);
};

class parsed_condition {
public:
	// Deepest nesting of parentheses that is parsed.
	enum { kMaxDepth = 500 };

	atom* entry = nullptr;        // the first atom; null for an empty text
	cstring errmess;              // the error messages; empty when the text parsed
	cscanner* scanner = nullptr;  // the lexer; exists only during construction
	int token = 0;                // the current token

	// Parses text; the lexer is deleted before the constructor returns.
	explicit parsed_condition(const cstring& text);
	parsed_condition(const parsed_condition&) = delete;
	parsed_condition& operator=(const parsed_condition&) = delete;
	// Deletes the graph.
	virtual ~parsed_condition();

	// Appends m to errmess.
	virtual void error(const cstring& m);
	// True when errmess is empty.
	virtual bool okay();

	// Deletes every atom reachable from a that is not yet visited, each
	// once, marking them visited first; nothing for a null atom.
	static void delete_entry(atom* a);

private:
	SInt32 fDepth = 0;  // parentheses open in the parse

	void read();
	// True when the current token's text is word without regard to case.
	bool is_word(const char* word) const;
	// The rules. Each delivers the first atom (p), the atom on which a
	// following alternative hangs (q), the chain of atoms whose next is still
	// open (r, threaded through their next members) and its last atom (s).
	void expression(atom*& p, atom*& q, atom*& r, atom*& s);
	void term(atom*& p, atom*& q, atom*& r, atom*& s);
	void factor(atom*& p, atom*& q, atom*& r, atom*& s);
};
