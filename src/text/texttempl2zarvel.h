#pragma once
// The text-template converter: a text template in QuarkXPress Tags into the
// system's tagged text. The XPress header goes; font, character-style and
// paragraph-style tags and character escapes become tagged-text tags; link
// marks become in-text placeholder tags "<qz:...>text</qz>"; the marks of the
// known inline links become floating-frame tags; every other XPress tag is
// removed and every paragraph gets a paragraph style. The result begins with
// "%!TT", the mark of tagged text.
//
// The input is split at inline links and every part converted on its own in
// eight steps (header, fonts, character styles, paragraph styles, character
// marks, links, other tags, unstyled paragraphs). A step that fails leaves its
// part as far as it got and the part is used all the same; the last failure
// is kept as an error text. Links that are cut short (no backslash after the
// link start, no link end, brackets out of order) stay in the text as they
// are. Every search stays within the text.

#include <string>

#include "base/basetypes.h"
#include "base/cstring.h"

class cxTexttempl2Zarvel {
public:
	explicit cxTexttempl2Zarvel(const cstring& input);
	cxTexttempl2Zarvel(const cstring& input, bool addEnclosingPara);

	// The converted text.
	cstring getTag() const { return wholeIDTag; }
	// Replaces the input and converts it from scratch.
	void setQXPTag(cstring& input);
	void coutTag() {}

	// The error text of the last step that failed (empty while none did),
	// and for a failure of the tag removal the position of the "<" without
	// ">" in its part (else -1) and the part's text from 50 bytes before it.
	const cstring& error_text() const { return idTag; }
	SInt32 error_pos() const { return errPos; }
	const cstring& error_near() const { return errStr; }

private:
	void convert();
	void convert_part(const std::string& part, bool firstPart);
	bool fonts();
	bool char_styles();
	bool para_styles(bool firstPart);
	bool char_marks();
	bool links();
	bool remove_tags();
	bool enclose_paragraphs(bool firstPart);

	cstring wholeQXPTag;
	cstring wholeIDTag;
	std::string qxpTag;
	cstring idTag;
	SInt32 errPos = -1;
	cstring errStr;
	bool addEnclosingPara = true;
	cstring fixedHeader = "%!TT";
};
