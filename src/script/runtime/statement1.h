#pragma once
// statement1: a stored statement bound to one place of a document, a range of
// a story or a frame. On top of the keywords of the plain statement (record
// ids, string ids, translations) it resolves the keywords of a text range
// ("textlen", "text", "taggedtext", ...), "page" of a bound frame and
// "random"; every other keyword goes to the key-value service.
//
// The class lives with the script functions because it reads the document
// model (stories, frames, pages), which the data-pool layer below may not
// include, and because the script function system::key_value uses it.
//
// Text forms: the story gives the plain and the tagged form; the other forms
// of the table ("textplus", "tttext", "qztext", "rtftext", the
// "_notypografics" forms and the character-escaping forms) answer the plain
// text until the story can produce them.
//
// Key-value service: not built yet; an unknown keyword answers false with
// the keyword itself as its value, so the statement text keeps it.
//
// Ownership: the story and the frame are borrowed; nothing is deleted.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/statement.h"
#include "sdk/uid.h"

class ctextmodel;

class statement1 : public statement {
public:
	ctextmodel* fTextModel = nullptr;  // borrowed; null when bound to a frame or unbound
	SInt32 fStart = 0;                 // start of the range in the story
	SInt32 fLen = 0;                   // length of the range
	UIDRef fRef;                       // the bound frame; no database and UID 0 otherwise

	// Every constructor leaves the statement unbound.
	statement1(const cstring& command, cxmls* treebuffer = nullptr, cxmlindex* xmlindex = nullptr,
		cxmlentities* entities = nullptr, cxmldatafiles* files = nullptr);
	statement1(SInt32 id, define_type type, const cstring& command, cxmls* treebuffer = nullptr,
		cxmlindex* xmlindex = nullptr, cxmlentities* entities = nullptr);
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

	// The 1-based position of the frame's page in its document; -1 when the
	// frame lies on no page.
	static SInt32 page_number(const UIDRef& frame);

private:
	// The text of the bound range for a range keyword (name prepared: no
	// prefixes, first word); false when name is no range keyword.
	bool range_text(const cstring& name, cstring& text) const;
};
