#pragma once
// statement1: a stored statement bound to one place of a document, a range of
// a story or a frame. On top of the keywords of the plain statement (record
// ids, string ids, translations) it resolves the keywords of a text range
// ("textlen", "text", "unitext", "taggedtext", ...), "page" of a bound frame
// and "random"; every other keyword goes to the key-value service.
// statements1: the id-sorted owning list of them, as the story walkers keep
// the action statements of placeholders.
//
// The class lives with the script functions because it reads the document
// model (stories, frames, pages), which the data-pool layer below may not
// include, and because the script function system::key_value uses it.
//
// Keywords of a range: the prefixes "Unquoted_" and "Content_" and the key
// functions behind the first word ("<text upper>") are taken off before the
// name is compared (exactly, case-sensitive); the quoting follows the keyword
// as written. The story gives the plain and the tagged form; the other forms
// ("textplus", "tttext", "qztext", "rtftext", the "_notypografics" forms)
// give an empty text. The escaping forms run the text converters.
//
// Database bindings append text values as they are (a bound value is no SQL
// literal: doubled quotes would be stored doubled); XML statement bindings
// double the single quotes of the range texts.
//
// Key-value service: reached through the key_value hook of script::hooks;
// while it is empty no key is known, so an unknown keyword answers false
// (replace gives the keyword itself, bind binds nothing).
//
// Ownership: the story and the frame are borrowed; nothing is deleted.
// statements1 owns its statements.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/statement.h"
#include "sdk/uid.h"

class ctextmodel;
class key_handlers;

class statement1 : public statement {
public:
	ctextmodel* fTextModel = nullptr;  // borrowed; null when bound to a frame or unbound
	SInt32 fStart = 0;                 // start of the range in the story
	SInt32 fLen = 0;                   // length of the range
	UIDRef fRef;                       // the bound frame; no database and UID 0 otherwise

	// Every constructor leaves the statement unbound. The data-file list of
	// the first one is not used.
	statement1(const cstring& command, cxmls* treebuffer = nullptr, cxmlindex* xmlindex = nullptr,
		cxmlentities* entities = nullptr, cxmldatafiles* files = nullptr);
	statement1(SInt32 id, define_type type, const cstring& command, cxmls* treebuffer = nullptr,
		cxmlindex* xmlindex = nullptr, cxmlentities* entities = nullptr);
	// A statement whose text is loaded by id from table and attribute.
	statement1(SInt32 id, const cstring& table, const cstring& attribute, define_type type,
		cxmls* treebuffer = nullptr, cxmlindex* xmlindex = nullptr, cxmlentities* entities = nullptr);

	// Binds to the range of tm from s with length l; the frame is forgotten.
	virtual void Init(ctextmodel* tm, SInt32 s, SInt32 l);
	// Binds to the frame ref; the story is forgotten, start and length 0.
	virtual void Init(const UIDRef& ref);
	// Unbinds: no story, start and length 0, the null frame reference.
	void reset_locals() override;

	// The value of one keyword, in this order: the plain statement's
	// keywords; the range keywords (with a story); "page" (with a frame);
	// "random" (0..254); the key-value service. False leaves the keyword
	// itself in value.
	bool replace(const cstring& tag, cstring& value) override;
	// Binds exactly one value of the keyword to q: the plain statement's
	// keywords; the range keywords ("textlen" as an integer, texts with their
	// quotes doubled and then converted); "page" of a frame as an integer;
	// the key-value service (by the keyword's first word). False binds
	// nothing.
	bool bind(const cstring& tag, database::query* q) override;
	// The same for an XML query, on the keyword as written (no prefixes taken
	// off, no key functions); texts of the key-value service are bound as
	// delivered.
	bool bind(const cstring& tag, cxmltree* tree) override;

	// The 1-based position of the frame's page in its document; -1 when the
	// frame lies on no page.
	static SInt32 page_number(const UIDRef& frame);

private:
	// One entry of the range keywords; null when name is none.
	struct range_keyword;
	static const range_keyword* find_range_keyword(const cstring& name);
	// The text of the bound range in the keyword's form, unconverted.
	cstring range_text(const range_keyword& k) const;
	// Asks the key-value service about key: false when it does not know it.
	bool key_value(const cstring& key, cstring& value, bind_data_type& type) const;
	// The shared part of both bind forms after the plain statement's rules.
	template <class Target>
	bool bind_value(const cstring& written, const cstring& name, key_handlers* kh, Target& target, bool doubleRangeText,
		bool doubleKeyValue);
};

// Placeholder statements sorted by ascending id; owns them.
class statements1 : public statements {
public:
	using statements::insert;
	// The statement with that fID, or null: the list is kept in id order, so
	// the walk from the front ends at the first id that is not below.
	statement* search(SInt32 id) override;
	// The statement with id, created (at its place in id order) when missing;
	// in both cases its command is (re)loaded from pool. The data-file list
	// is not used.
	statement* insert(const datapool& pool, SInt32 id, const cstring& table, const cstring& attribute, define_type type,
		cxmls* treebuffer, cxmlindex* xmlindex, cxmlentities* entities, cxmldatafiles* files) override;
	// The command of the statement with id becomes cmd and its kind follows
	// the new text; an unknown id changes nothing.
	virtual void update(SInt32 id, const cstring& cmd);
};
