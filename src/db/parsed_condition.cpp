#include "db/parsed_condition.h"

#include <memory>
#include <vector>

#include "base/asciicase.h"

atom::atom(const cstring& value) : value(value) {}

void atom::link(atom* p, atom* q)
{
	while (p) {
		atom* following = p->next;
		p->next = q;
		p = following;
	}
}

parsed_condition::parsed_condition(const cstring& text)
{
	// The lexer reads text in place; text outlives the constructor's use.
	auto lexer = std::make_unique<cscanner>(text, nullptr, true, cscanner::cplus, true, false, true, false);
	scanner = lexer.get();
	read();
	atom *p = nullptr, *q = nullptr, *r = nullptr, *s = nullptr;
	expression(p, q, r, s);
	atom::link(r, nullptr);
	entry = p;
	scanner = nullptr;
}

parsed_condition::~parsed_condition()
{
	delete_entry(entry);
	entry = nullptr;
}

void parsed_condition::error(const cstring& m)
{
	errmess += m;
}

bool parsed_condition::okay()
{
	return errmess.empty();
}

void parsed_condition::delete_entry(atom* a)
{
	// Atoms are collected first and deleted afterwards: an atom reached on
	// two ways must not be looked at again after it was deleted. The walk
	// uses its own stack, so long chains need no deep recursion.
	std::vector<atom*> found;
	std::vector<atom*> pending;
	if (a)
		pending.push_back(a);
	while (!pending.empty()) {
		atom* x = pending.back();
		pending.pop_back();
		if (x->visited)
			continue;
		x->visited = true;
		found.push_back(x);
		if (x->alt)
			pending.push_back(x->alt);
		if (x->next)
			pending.push_back(x->next);
	}
	for (atom* x : found)
		delete x;
}

void parsed_condition::read()
{
	token = scanner->yylex(true, true);
}

bool parsed_condition::is_word(const char* word) const
{
	// At the end of the text the lexer keeps the last token's text.
	if (token == cscanner::eof_)
		return false;
	const cstring& t = scanner->yytext;
	size_t i = 0;
	for (; i < t.size() && word[i]; ++i) {
		if (ascii_upper(t[i]) != word[i])
			return false;
	}
	return i == t.size() && !word[i];
}

void parsed_condition::expression(atom*& p, atom*& q, atom*& r, atom*& s)
{
	term(p, q, r, s);
	while (okay() && is_word("OR")) {
		read();
		atom *p2 = nullptr, *q2 = nullptr, *r2 = nullptr, *s2 = nullptr;
		term(p2, q2, r2, s2);
		if (!p2)
			break;  // the text ended after OR
		if (q)
			q->alt = p2;
		else
			p = p2;
		// The term's open chain goes behind ours.
		if (s)
			s->next = r2;
		else
			r = r2;
		q = q2;
		s = s2;
	}
}

void parsed_condition::term(atom*& p, atom*& q, atom*& r, atom*& s)
{
	factor(p, q, r, s);
	while (okay() && is_word("AND")) {
		read();
		atom *p2 = nullptr, *q2 = nullptr, *r2 = nullptr, *s2 = nullptr;
		factor(p2, q2, r2, s2);
		if (!p2)
			break;  // the text ended after AND
		if (p) {
			atom::link(r, p2);
		} else {
			p = p2;
			q = q2;
		}
		r = r2;
		s = s2;
	}
}

void parsed_condition::factor(atom*& p, atom*& q, atom*& r, atom*& s)
{
	if (token == '(') {
		if (fDepth >= kMaxDepth) {
			error("nesting too deep\n");
			return;
		}
		++fDepth;
		read();
		expression(p, q, r, s);
		--fDepth;
		if (token == ')')
			read();
		else
			error(") expected\n");
		return;
	}
	if (token == cscanner::eof_)
		return;

	atom* a = new atom(scanner->yytext);
	p = q = r = s = a;
	int depth = 0;
	for (;;) {
		read();
		if (token == cscanner::eof_ || is_word("AND") || is_word("OR"))
			break;
		if (token == ')') {
			if (depth == 0)
				break;
			--depth;
		} else if (token == '(') {
			++depth;
		}
		a->value += ' ';
		if (token == cscanner::string_) {
			a->value += '"';
			a->value += scanner->yytext;
			a->value += '"';
			continue;
		}
		const int first = token;
		if (first == '>' || first == '=' || first == '!' || first == '<') {
			const int second = scanner->yylook(true, true);
			if (second == '=' || (first == '<' && second == '>')) {
				read();
				a->value += static_cast<char>(first);
				a->value += static_cast<char>(second);
				continue;
			}
			a->value += static_cast<char>(first);
			continue;
		}
		a->value += scanner->yytext;
	}
}
