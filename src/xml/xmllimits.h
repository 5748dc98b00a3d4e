#pragma once
// The bounds of the XML reader, in one place. Outside input never makes the
// reader work beyond them: past a bound the parse fails with error 1109.

// Elements nested deeper than this end the parse with the error "nesting
// deeper than 512", for the tree and for the XPath kind alike: the tree
// builder, the writers, the searches and copies of a tree recurse once per
// level (the node destructor does not). The bound leaves room on the stack
// for the sanitizer builds' larger frames.
constexpr int kMaxXMLDepth = 512;

// Bytes of the input shown after "Near" in a syntax error report.
constexpr long kXMLErrorNearBytes = 511;
