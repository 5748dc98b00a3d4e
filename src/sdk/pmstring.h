#pragma once
// PMString: the layout-SDK string.
//
// A cstring whose text holds every non-ASCII character as a tagged-text escape
// "<0x%.4X>" (four upper-case hexadecimal digits), plus two flags: fTranslated
// (the text is already translated) and fTranslatable (the text may be
// translated). The flags are stored and copied by assignment; nothing decides
// on them. Every constructor, the copy constructor included, sets both flags to
// false.

#include "base/cstring.h"
#include "sdk/sdktypes.h"

class PMString : public cstring {
public:
	enum TranslateDuringCall { kDontTranslateDuringCall = 0, kTranslateDuringCall = 1 };

	bool16 fTranslated = false;
	bool16 fTranslatable = false;

	PMString();
	// Copies the text; both flags are false afterwards.
	PMString(const PMString& str);
	PMString(const cstring& str);
	PMString(const char* str);
	// The second argument has no effect.
	PMString(const char* str, TranslateDuringCall translate);

	// Copies the text and both flags.
	PMString& operator=(const PMString& str);

	// Replaces the text by the escape form of the first nDblBytes units of x
	// (units below 0x80 as bytes, all others as escapes, each half of a
	// surrogate pair separately; a zero unit ends the text). A null x or a
	// count of 0 or less gives the empty text. Both flags become false.
	void SetXString(const UTF16TextChar* x, int32 nDblBytes);

	// Sets fTranslated; nothing else changes.
	void SetTranslated();
	// Sets fTranslatable to flag.
	void SetTranslatable(bool16 flag);

	// Appends n in decimal ("%ld").
	void AppendNumber(int32 n);
	// Replace the text by its upper-case / lower-case form (cstring's case
	// maps); both flags become false.
	void ToUpper();
	void ToLower();
	// The number of bytes of the text.
	int32 Length() const;
	// The 16-bit value of the UTF-8 sequence starting at byte pos; 0 at or
	// past the end of the text (nothing outside the text is read).
	UTF16TextChar GetWChar(int32 pos) const;
	// Appends the UTF-8 form of one UTF-16 unit; a zero unit appends nothing.
	void AppendW(UTF16TextChar unit);

	// The C-string view of the text, valid until the string changes.
	const char* GrabCString() const;
};

// The empty PMString (constant for the whole run).
extern const PMString kNullString;
