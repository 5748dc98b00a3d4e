#pragma once
// Where the element children of one container element lie in the bytes of
// an XML document, found by reading the markup only: start and end tags,
// comments, CDATA sections and processing instructions are told apart and
// stepped over, nothing is parsed or checked. What the scan finds is a
// proposal: each child and the rest of the document still have to be
// parsed, and a document that is not well-formed is either refused here or
// fails there.
//
// The container is the first element of its name in the document and a
// direct child of the document element, which has to be the first element
// of the document and carry the root name. Its content must be element
// children with XML white space and comments between them (comments
// without control characters, which the parser drops whole). Anything else
// (a document type declaration, a second top-level element before the
// container, a container of no children, text, instructions or other
// comments between them, markup that does not end) refuses the scan.
//
// Failure: false, with nothing reported. Nothing throws; the scan never
// reads outside [text, text + size).
//
// Threads: any.

#include <cstddef>
#include <functional>
#include <string_view>

struct xml_container_scan {
	size_t contentBegin = 0;  // just past the container's start tag
	size_t contentEnd = 0;    // the '<' of the container's end tag
};

// Calls child(offset, length) for each child element of the container in
// document order (the bytes from its '<' to the '>' that ends it); a false
// answer ends the scan with false. True when the whole container was
// scanned and had at least one child.
bool scan_container_children(const char* text, size_t size, std::string_view rootName,
	std::string_view containerName, const std::function<bool(size_t offset, size_t length)>& child,
	xml_container_scan& found);
