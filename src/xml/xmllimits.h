#pragma once
// The bounds of the XML reader, in one place. Outside input never makes the
// reader work beyond them: past a bound the parse fails with error 1109.

// Elements nested deeper than this end the parse: the tree builder, the
// writers and the node destructor recurse once per level.
constexpr int kMaxXMLDepth = 512;

// Bytes of the input shown after "Near" in a syntax error report.
constexpr long kXMLErrorNearBytes = 511;
