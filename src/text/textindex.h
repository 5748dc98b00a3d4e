#pragma once
// text_index: character positions of a story's UTF-8 text without counting
// from the text's start each time.
//
// The index keeps marks (a character position with its byte index) every
// kMarkStep characters and the character count. A question is answered from
// the nearest mark in front of it: at most kMarkStep characters are stepped
// over. An edit through splice steps over the bytes it removes and inserts
// only and moves the marks behind it; the marks in front stay.
//
// Answers are those of cstring: characters are stepped over by their lead
// byte as cstring::utf8_length and get_realindex step (a malformed sequence
// too), so that an index answer and a count from the start never differ.
// An edit whose removed or inserted bytes do not step over exactly (a cut
// through a sequence) drops the marks behind the edit; they are counted again
// from there at the next question.
//
// The index describes one text: the owner routes every change of the text
// through splice, or calls reset after changing it some other way. As a
// safety net a text whose byte length differs from the one described is
// counted again from the start.
//
// No allocation beyond the marks (one per kMarkStep characters); nothing is
// reported. One thread at a time, as the text it describes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/basetypes.h"
#include "sdk/sdktypes.h"

class text_index {
public:
	// The characters between two marks.
	static constexpr int32 kMarkStep = 128;

	// The number of characters of text (cstring::utf8_length). Counted
	// already for a text of this length (what check keeps and extend stops
	// at): most questions of a story's length are answered here.
	int32 chars(const std::string& text)
	{
		if (fComplete && text.size() == fSize)
			return fTotal;
		return count(text);
	}
	// Whether the last step over text ends at its end (no sequence cut
	// short there).
	bool aligned(const std::string& text);
	// The byte index of character pos (cstring::get_realindex: pos characters
	// stepped over from the start, stopping at the text's end; a negative pos
	// is 0).
	size_t byte_of(const std::string& text, int32 pos);
	// The number of characters in front of byte index at
	// (cstring::get_utf8charpos).
	int32 char_of(const std::string& text, size_t at);
	// The byte index of the first NUL byte of text; std::string::npos when
	// it has none (searched once, then kept through the edits).
	size_t first_nul(const std::string& text);
	// text.replace(from, len, with) with the index kept (from and len clamped
	// to the text as std::string::replace does for len).
	void splice(std::string& text, size_t from, size_t len, std::string_view with);
	// The text changed some other way: counted again at the next question.
	void reset();

private:
	struct mark {
		int32 chars;
		size_t bytes;
	};
	// Whether the index describes a text of that many bytes; resets it when
	// not.
	void check(const std::string& text);
	// chars for a text not counted to its end yet.
	int32 count(const std::string& text);
	// Steps on from the last mark, adding marks, until character pos or byte
	// at is reached or the text ends.
	void extend(const std::string& text, int32 pos, size_t at);
	// The last mark at or in front of character pos (by bytes: of byte at).
	size_t mark_before_char(int32 pos) const;
	size_t mark_before_byte(size_t at) const;

	std::vector<mark> fMarks{mark{0, 0}};  // ascending; each a step boundary inside the text or 0
	bool fComplete = false;                // the steps from the last mark reached the text's end
	bool fNulKnown = false;                // fNul holds the first NUL's byte index
	int32 fTotal = 0;                      // with fComplete: the character count
	size_t fEnd = 0;                       // with fComplete: the byte index behind the last step
	size_t fSize = 0;                      // the byte length of the text described
	size_t fNul = std::string::npos;
};
