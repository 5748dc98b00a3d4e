#pragma once
// HTML to tagged text: a string of HTML becomes the system's tagged text
// (paragraph and character style tags, local character attributes, lists,
// tables, inline images and special characters). A pure function of its input
// and options in two stages: HTML::Parser builds the node tree with its
// inline CSS, and HTML2TT::Converter walks the tree and writes tagged text.
//
// Every result starts with the prefix (default "%!TT"); a paragraph without a
// class gives "<ParaStyle:NormalParagraphStyle>" right behind it. Problems go
// to the main log as "# HTML to Tagged Text Error: ..." or "... Warning: ..."
// lines, each followed by a line with the node path.
//
// Bounds: the walk keeps its own stack (no recursion per element) and carries
// the inherited attributes down with it, so each node costs the same whatever
// its depth; tables nest at most kMaxTableNesting deep (a deeper table is
// reported and left out like an invalid one).

#include "base/cstring.h"
#include "html/html_utils.h"

namespace HTML2TT {

struct Options {
	enum CSSUnescapeMode { kCSSUnescapeModeAny = -1, kCSSUnescapeModeHexMode = 0, kCSSUnescapeModeSlashMode = 1 };
	int32_t fCSSUnescapeMode = kCSSUnescapeModeAny;
	cstring fPrefix = "%!TT";
	cstring toString() const;
};

constexpr int kMaxTableNesting = 32;

// 0 with the tagged text in oOutput; the parser's non-zero code when parsing
// fails, the converter's when converting fails, -1 when there is no tree. On
// failure oOutput is empty.
int toTagged(const cstring& input, cstring& oOutput, const Options& options);

}  // namespace HTML2TT

namespace html {
// toTagged after clearing the output.
int to_tagged(const cstring& input, cstring& output, const HTML2TT::Options& options);
}  // namespace html
