#pragma once
// The text-flow option list of one chunk of story text: what the text
// attribute state (local_style) holds at the chunk, written in the kit's
// inline option syntax (font, size, colour, leading, alignment, decorations,
// spacing, indents), together with what the caller keeps between chunks.
//
// provisional: h24cascade replaces this (local_style::write). Until then the
// story export calls write_textflow_options; the outputs have the names and
// meanings the caller relies on.
//
// Failure: a font the registry cannot load is substituted by the registry
// (and reported there); a colour that does not resolve writes no fill colour.

#include "base/cstring.h"
#include "document/cdocobject.h"

typedef struct PDF_s PDF;
class cdocument;
class ctextmodel;
class local_style;

struct textflow_option_outputs {
	cstring usedFont;       // in-out: the font and size options written are appended
	cstring usedLeading;    // the leading option written
	cstring lastalignment;  // the alignment options written
	cstring fontName;       // the kit font name written
	double fontSize = 0.0;  // the font size written
	double spaceBefore = 0.0;
	int32 wordSplitting = 0;  // ctextmodel::WordSplittingMethod
};

// The option list for chunk with the state sty, starting from base (empty:
// the story base options). isTop writes no leading, alignment or indents.
// Indents, space before and space after that were written are unset in the
// state so that the next chunk of the paragraph does not repeat them.
cstring write_textflow_options(local_style& sty, PDF* p, cdocument* doc, ctextmodel* story, const cstring& base,
	cdocobject::ExportState state, const cstring& chunk, bool isTop, textflow_option_outputs& out);
