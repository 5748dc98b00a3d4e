#pragma once
// The key=value text form shared by the two data-driven table attributes
// (tables/datalinktableattr.h, tables/datalinktabletableattr.h): an item
// table names each stored key with its member, the writer appends every item
// in table order, the reader applies what it finds.
//
// Writing: every item begins with one blank; an integer is " Key=%d" (the low
// 32 bits), a text " Key='value'" with "'" doubled and "\" doubled, an id
// three integers Key1..Key3 and the text KeyString, the content map four
// integers Key1..Key4.
// Reading: the list scanner (tables/tablelists.h) with backslash escapes;
// key, "=", value, repeatedly; the first place that does not continue so
// ends the reading. Unknown keys are passed over with their value; an
// integer key whose value is not an integer stores 0. Reading sets the
// numbers and the text of an id member and keeps how many numbers it
// compares.
//
// Failure: none.

#include <string>
#include <type_traits>
#include <unordered_map>

#include "base/base64.h"
#include "base/cscanner.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/textconv.h"
#include "sdk/sdktypes.h"
#include "tables/tablelists.h"

namespace attrtext {

enum class kind {
	integer,   // a number member
	text,      // a text member
	tagged,    // a text member written as tagged text when the options say so
	original,  // the table's replaced placeholder text (options below)
	id,        // an idtype: three numbers and its text
	map,       // an idtype: four numbers, no text
};

// A record's block of rarely set members, when it keeps one: A::extras_type,
// read through a.extras() (the defaults without a block) and written through
// a.extras_for_write() (which makes it).
struct no_extras {};
template <class A, class = void>
struct extras_of {
	using type = no_extras;
};
template <class A>
struct extras_of<A, std::void_t<typename A::extras_type>> {
	using type = typename A::extras_type;
};
template <class A>
using extras_t = typename extras_of<A>::type;

// A text or id item names its member in A (text, id) or, for a record with a
// block of rarely set members, in that block (xtext, xid).
template <class A>
struct item {
	const char* key;
	kind k;
	int32 A::*number = nullptr;
	cstring A::*text = nullptr;
	idtype A::*id = nullptr;
	cstring extras_t<A>::*xtext = nullptr;
	idtype extras_t<A>::*xid = nullptr;
};

// The member of a that an item names, in a itself (in) or in its block
// (inBlock); to write into, the block made for a member of it.
template <class A, class V>
const V& held(const A& a, V A::*in, V extras_t<A>::*inBlock)
{
	if constexpr (!std::is_same_v<extras_t<A>, no_extras>) {
		if (!in)
			return a.extras().*inBlock;
	}
	return a.*in;
}

template <class A, class V>
V& to_write(A& a, V A::*in, V extras_t<A>::*inBlock)
{
	if constexpr (!std::is_same_v<extras_t<A>, no_extras>) {
		if (!in)
			return a.extras_for_write().*inBlock;
	}
	return a.*in;
}

template <class A>
const cstring& text_of(const A& a, const item<A>& it) { return held(a, it.text, it.xtext); }
template <class A>
const idtype& id_of(const A& a, const item<A>& it) { return held(a, it.id, it.xid); }
template <class A>
cstring& text_ref(A& a, const item<A>& it) { return to_write(a, it.text, it.xtext); }
template <class A>
idtype& id_ref(A& a, const item<A>& it) { return to_write(a, it.id, it.xid); }

struct options {
	bool tagged = true;     // tagged items converted to tagged text; original items left out
	bool base64 = false;    // original items written as "[[64[[" and their Base64 text
};

// The setters' rule: the member changes only when v differs from it by the
// type's own comparison (an id equal in its compared numbers stays whole).
template <class T>
void set_if(T& member, const T& v)
{
	if (member != v)
		member = v;
}

inline void put_int(std::string& out, const std::string& key, long v)
{
	out += ' ';
	out += key;
	out += '=';
	out += std::to_string(static_cast<int>(v));
}

inline void put_text(std::string& out, const std::string& key, const std::string& v)
{
	out += ' ';
	out += key;
	out += "='";
	for (char c : v) {
		if (c == '\'' || c == '\\')
			out += c;
		out += c;
	}
	out += '\'';
}

template <class A>
cstring write(const A& a, const item<A>* items, size_t n, const options& opt = options())
{
	std::string out;
	out.reserve(1024);
	for (size_t i = 0; i < n; ++i) {
		const item<A>& it = items[i];
		const std::string key = it.key;
		switch (it.k) {
		case kind::integer: put_int(out, key, a.*it.number); break;
		case kind::text: put_text(out, key, text_of(a, it)); break;
		case kind::tagged: {
			const cstring& v = text_of(a, it);
			if (opt.tagged) {
				const char* t = s_UTF8Str2TaggedText(v.c_str());
				put_text(out, key, t ? std::string(t) : std::string());
			} else {
				put_text(out, key, v);
			}
			break;
		}
		case kind::original: {
			if (opt.tagged)
				break;
			const std::string& v = text_of(a, it);
			if (opt.base64)
				put_text(out, key,
					"[[64[[" + Base64Encode(reinterpret_cast<const unsigned char*>(v.data()),
								   static_cast<unsigned int>(v.size())));
			else
				put_text(out, key, v);
			break;
		}
		case kind::id:
		case kind::map: {
			const idtype& id = id_of(a, it);
			put_int(out, key + "1", id.l1);
			put_int(out, key + "2", id.l2);
			put_int(out, key + "3", id.l3);
			if (it.k == kind::map)
				put_int(out, key + "4", id.l4);
			else
				put_text(out, key + "String", id.s1);
			break;
		}
		}
	}
	return cstring(out);
}

// Whether the text written for v (put_text) reads back as v: the reading
// ends at a zero byte, and a text beginning with "{", CR, "tf" is taken for
// an RTF literal.
inline bool text_reads_back(const std::string& v)
{
	return v.find('\0') == std::string::npos && v.compare(0, 4, "{\rtf", 4) != 0;
}

// Gives into what reading org's text form (write with opt) into it gives,
// member by member, without the text: every item of the table takes org's
// value as written (numbers to their low 32 bits; ids their three or four
// numbers and text). Answers false, changing nothing, when a text would not
// read back as it is or opt converts texts (tagged, base64): then the copy
// has to go through the text form. The items' keys must be distinct.
template <class A>
bool copy_as_read(A& into, const A& org, const item<A>* items, size_t n, const options& opt)
{
	if (opt.tagged || opt.base64)
		return false;
	for (size_t i = 0; i < n; ++i) {
		const item<A>& it = items[i];
		if (it.k == kind::integer || it.k == kind::map)
			continue;
		if (!text_reads_back(it.k == kind::id ? id_of(org, it).s1 : text_of(org, it)))
			return false;
	}
	const auto low = [](long v) { return static_cast<int>(v); };
	for (size_t i = 0; i < n; ++i) {
		const item<A>& it = items[i];
		switch (it.k) {
		case kind::integer: into.*it.number = low(org.*it.number); break;
		case kind::text:
		case kind::tagged:
		case kind::original: text_ref(into, it) = text_of(org, it); break;
		case kind::id:
		case kind::map: {
			const idtype& from = id_of(org, it);
			idtype& to = id_ref(into, it);
			to.l1 = low(from.l1);
			to.l2 = low(from.l2);
			to.l3 = low(from.l3);
			if (it.k == kind::map)
				to.l4 = low(from.l4);
			else
				to.s1 = from.s1;
			break;
		}
		}
	}
	return true;
}

// The keys of an item table: key text -> (row, part); part 0 the member
// itself, 1 to 4 a number of an id, 5 its text.
template <class A>
class keys {
public:
	struct target {
		const item<A>* row;
		int part;
	};
	keys(const item<A>* items, size_t n)
	{
		for (size_t i = 0; i < n; ++i) {
			const item<A>& it = items[i];
			const std::string k = it.key;
			if (it.k == kind::id || it.k == kind::map) {
				for (int p = 1; p <= (it.k == kind::map ? 4 : 3); ++p)
					fMap.emplace(k + std::to_string(p), target{&it, p});
				if (it.k == kind::id)
					fMap.emplace(k + "String", target{&it, 5});
			} else {
				fMap.emplace(k, target{&it, 0});
			}
		}
	}
	const target* find(const std::string& key) const
	{
		const auto f = fMap.find(key);
		return f == fMap.end() ? nullptr : &f->second;
	}

private:
	std::unordered_map<std::string, target> fMap;
};

template <class A>
void read(A& a, const keys<A>& k, const cstring& text)
{
	if (text.empty())
		return;
	cscanner sc = tablelists::scanner(text);
	for (;;) {
		if (sc.yylex(true, true) == cscanner::eof_)
			return;
		const std::string key = sc.yytext;
		if (sc.yylex(true, true) != '=')
			return;
		const int tok = sc.yylex(true, true);
		if (tok == cscanner::eof_)
			return;
		const typename keys<A>::target* t = k.find(key);
		if (!t)
			continue;
		const long number = tok == cscanner::integer_ ? sc.yylong : 0;
		const item<A>& row = *t->row;
		if (t->part == 0 && row.k == kind::integer) {
			a.*(row.number) = number;
			continue;
		}
		// A value a member already holds is not written again, so that a
		// block of rarely set members is made only for another value.
		if (t->part == 0) {
			if (text_of(a, row) != sc.yytext)
				text_ref(a, row) = sc.yytext;
			continue;
		}
		if (t->part == 5) {
			if (id_of(a, row).s1 != sc.yytext)
				id_ref(a, row).s1 = sc.yytext;
			continue;
		}
		SInt32 idtype::*const numbers[] = {&idtype::l1, &idtype::l2, &idtype::l3, &idtype::l4};
		SInt32 idtype::*const part = numbers[t->part - 1];
		if (id_of(a, row).*part != number)
			id_ref(a, row).*part = number;
	}
}

}  // namespace attrtext
