#pragma once
// text::hooks: what the text of the document model (stories, style runs,
// numbering, text variables, inline frames, table row heights and the font
// database of the script's text functions) needs of the layers above it: the
// font-name registry, the language registry (typographic quotes,
// hyphenation, language texts), the translation of output text and the
// in-text frame placement. The driver hands them down in one piece at
// start-up (driver/startup.h).
//
// Every member may be null; a null member keeps the fallback written beside
// it, which is also what a run without start-up gets.
//
// Threads: set on the main thread before any text is read or written.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

typedef struct PDF_s PDF;
class ctextmodel;
class cinline;
class IDataLinkDataTagTextAttr;
class idtype;

namespace text {

// The anchor settings of an inline frame that size its place in the line
// (type 0 inline, 1 anchored, 2 above the line).
struct inline_anchor {
	int32 type = 0;
	double yoff2 = 0.0;
	double above = 0.0;
	double below = 0.0;
};

struct hooks {
	// --- the font-name registry ---
	// The kit name of a document font's display name, loading it into p when
	// p is given; level as the registry reports substitutions (3: the
	// missing-font substitute was used); owner is only quoted in warnings.
	// Null: the name itself is the kit name, nothing is loaded.
	cstring (*font_name)(const cstring& fontID, PDF* p, int32& level, ctextmodel* owner) = nullptr;
	// The ascender correction of a display name as a fraction of the size;
	// false when the name has none. Null: no corrections.
	bool (*font_ascender)(const cstring& fontID, double& ascender) = nullptr;
	// The kit colour of text set in the missing-font substitute; "" for
	// none. Null: none.
	cstring (*missing_font_color)() = nullptr;
	// The substitute font_name takes for a name it has no kit font for
	// (level 2) while text is being set: it depends on the text. Null:
	// none is asked for.
	const cstring& (*chunk_substitute)(const cstring& text) = nullptr;
	// Whether the registry resolves "family face" without substitution (no
	// warnings while it asks). Null: every face is taken.
	bool (*face_check)(const cstring& name) = nullptr;

	// --- the language registry ---
	// The typographic quotes of a language: double start, double end, single
	// start, single end (plain text or "<0xXXXX>" escapes); false: none.
	// Null: straight quotes stay.
	bool (*quote_source)(const cstring& language, cstring quotes[4]) = nullptr;
	// The text with soft hyphens inserted for the language; a text of fewer
	// than four bytes or without a letter comes back as it is (the story
	// output does not ask for those). Null: no hyphenation.
	cstring (*hyphenate)(const cstring& language, const cstring& text) = nullptr;
	// The language texts of text variables. Null: "AM"/"PM", "no image",
	// "multiple images".
	cstring (*am_pm)(const cstring& language, int32 hour) = nullptr;
	cstring (*no_image)(const cstring& language) = nullptr;
	cstring (*multiple_images)(const cstring& language) = nullptr;

	// --- the translation of output text ---
	// The text every chunk adds to a PDF text flow (null: unchanged), and
	// the end of one export's translations (its cache; null: nothing).
	cstring (*translate)(const cstring& text) = nullptr;
	void (*translations_done)() = nullptr;

	// --- inline frames ---
	// The anchor settings of an inline frame, read from its tag. Null: every
	// inline frame is an inline one with no offsets.
	inline_anchor (*anchor_of)(cinline* frame) = nullptr;
	// Makes the frame of an inline from its scanned tag for story at pos and
	// gives it to the inline: 0 or the placement's error. Null: inlines are
	// made without frames.
	ErrorCode (*make_frame)(ctextmodel* story, cinline* in, int32 pos) = nullptr;

	// --- placeholder tags ---
	// Gives tag the definition of placeholder placeholderID of the data pool
	// and the record id (a tag read from tagged text without a definition).
	// Null: the tag keeps what it read.
	ErrorCode (*define_tag)(IDataLinkDataTagTextAttr* tag, int32 placeholderID, const idtype& id) = nullptr;
	// The mark colour of a placeholder's tag colour id (red, green, blue
	// 0..255) for the placeholder adornments of the PDF output. Null: light
	// green 204, 255, 204 for every id.
	void (*tag_color)(int32 colorID, int& r, int& g, int& b) = nullptr;
};

// Replaces all hooks at once.
void set_hooks(const hooks& h);
// The hooks in force (all null until set).
const hooks& get_hooks();

// The text whose options the story output is writing (local_style::write),
// for the font-name registry's choice of a substitute that covers it; empty
// otherwise. Main thread only.
const cstring& current_chunk();
// Makes chunk the current text for the life of the object.
class chunk_scope {
public:
	explicit chunk_scope(const cstring& chunk);
	~chunk_scope();
	chunk_scope(const chunk_scope&) = delete;
	chunk_scope& operator=(const chunk_scope&) = delete;

private:
	const cstring* fBefore;
};

}  // namespace text
