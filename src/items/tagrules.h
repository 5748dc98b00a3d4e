#pragma once
// tag_rule, tag_rules: the layout rules a placeholder tag carries.
//
// A placeholder tag keeps a text of layout rules (its LayoutRules text): a
// list of rule and condition entries that the frame layout rules parse and
// apply to the tag's frame after its content changed. Here are the entry, the
// list, the text form the list is stored in, the choice of parameter defaults
// and the navigation over the if/else/end blocks that conditions form. What a
// rule kind does belongs to the layout rules; this file only holds and walks
// the entries.
//
// Text form of a list: the entries one after another, separated by one blank.
// One entry is
//     id when 'v1'<TAB>'v2'<TAB>'v3'<TAB>'v4'
// with id and when in 32-bit signed decimal and each value between single quotes, a
// single quote inside a value written twice. Names, choice lists and
// defaults are not part of the text.
//
// Kinds of entry by when, taken as a 32-bit signed value however wide the
// field is (int32 is 64-bit here):
//     kEndMarker  (0x80000001)             end of a block
//     kElseMarker (0x80000002)             else of a block
//     -2147483645 .. -1                    condition opening a block (IF);
//                                          its trigger bits are -when
//     0 and above                          ordinary rule with trigger bits
// 0x80000000 is none of these.
//
// Ownership: a tag_rules list owns its entries and deletes those it still
// holds when it is destroyed; clear(true) deletes them at once, clear(false)
// hands them back to the caller. A copy of a list holds copies of the
// entries. An entry owns its four choice lists.
//
// Failure: nothing is reported; reading stops at the first token that is not
// of the expected kind, navigation answers -1 where it finds nothing.

#include <cstdint>

#include "base/basetypes.h"
#include "base/cscanner.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "sdk/pmstring.h"

class tag_rule {
public:
	static constexpr std::int32_t kEndMarker = INT32_MIN + 1;   // 0x80000001
	static constexpr std::int32_t kElseMarker = INT32_MIN + 2;  // 0x80000002

	int32 id = 0;
	cstring name;
	int32 when = 0;
	cstring n1, n2, n3, n4;
	cstring v1, v2, v3, v4;
	StringList pl1, pl2, pl3, pl4;
	int32 default1 = 0, default2 = 0, default3 = 0, default4 = 0;

	// Reads one entry from scanner (set up over the rule text by the
	// caller: no keyword table, C-style identifiers, signed numbers, no
	// operators, comments allowed): an integer id, an integer when and four
	// quoted values, white space and comments skipped. Returns a new entry
	// owned by the caller, or null when a token is of another kind or the
	// text ends; the tokens taken so far are consumed.
	static tag_rule* read(cscanner* scanner);

	// An entry with empty name and parameter names, no choices, defaults 0.
	tag_rule(int32 id, int32 when, const cstring& v1, const cstring& v2, const cstring& v3, const cstring& v4);
	// A full entry. For each of l1..l4 given, its strings are copied into the
	// entry's own list and the given list is cleared with deletion.
	tag_rule(const cstring& name, int32 id, int32 when, const cstring& n1, const cstring& n2, const cstring& n3,
		const cstring& n4, const cstring& v1, const cstring& v2, const cstring& v3, const cstring& v4,
		StringList* l1, StringList* l2, StringList* l3, StringList* l4, int32 default1, int32 default2,
		int32 default3, int32 default4);
	tag_rule(const tag_rule& other);
	tag_rule& operator=(const tag_rule& other);
	virtual ~tag_rule();

	// when as the 32-bit value the kinds are told by.
	std::int32_t when32() const { return static_cast<std::int32_t>(when); }
	bool is_if() const { return when32() < 0 && when32() > kElseMarker; }
	bool is_else() const { return when32() == kElseMarker; }
	bool is_end() const { return when32() == kEndMarker; }

	// For each parameter with choices: the value becomes the choice at its
	// default index (the first for an index of 0 or below, the last for one
	// past the choices); a value then equal to emptyLabel becomes empty.
	// Parameters without choices keep their values.
	virtual void set_defaults(const PMString& emptyLabel);

private:
	void copy_from(const tag_rule& other);
};

class tag_rules_imp : public typedlist<tag_rule> {
};

class tag_rules : public tag_rules_imp {
public:
	tag_rules() = default;
	tag_rules(const tag_rules& other);
	tag_rules& operator=(const tag_rules& other);
	// Deletes the entries the list still holds.
	virtual ~tag_rules();

	// Block navigation by position (from 0); the list's cursor is not moved,
	// and a position without an entry gives -1.
	// The IF of the block that holds pos (pos itself when it is an IF).
	virtual SInt32 find_if(SInt32 pos);
	// The ELSE or END that closes the part of the block after pos (pos
	// itself when it is one); isElse tells which.
	virtual SInt32 find_else_end(SInt32 pos, bool& isElse);
	// The END of the block opened at or holding pos, ELSEs passed over.
	virtual SInt32 find_end(SInt32 pos);
	// The block depth of pos: a condition, its ELSE and its END stand on the
	// level of the block that holds them, the entries between them one
	// deeper.
	virtual SInt32 get_nesting_level(SInt32 pos);
	// The text form of the list; a value equal to emptyLabel is written empty.
	virtual cstring write(const PMString& emptyLabel);

private:
	void copy_entries(const tag_rules& other);
	// The END closing the block part after pos, or with atElse also an ELSE
	// on the same level.
	SInt32 find_closing(SInt32 pos, bool atElse, bool& isElse);
};
