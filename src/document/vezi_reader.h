#pragma once
// The `vezi` document reader: reads a document file (one XML document whose
// root element is "vkt:elementlist") into a cdocument: settings, metadata,
// XML tags and structure, guides, layers, swatches, style lists, sections,
// text variables, the UID translation table, pages, page items, text chains,
// master spreads with their items, master assignment, overrides and notes.
//
// The reader is installed into the document with install() (cdocument::
// set_reader); cdocument::read(cfile&, bool) then comes here.
//
// Values of a node are read from the node's own attributes and children
// only, never from deeper descendants of the same name (a hyperlink's
// `visible` is not the item's). Elements are found through the read's
// element index (vezi_index.h), so reading is linear in the number of items.
// An item on a page past the last one adds the pages up to its own, at most
// 2,000 pages in one read; an item beyond that is refused with one warning.
//
// Failure: no exceptions. The reader returns -1 for a missing tree or a file
// refused by the revision gate (errmess says why), -49 for a file that cannot
// be used, otherwise the result of the last page-item read. A file that is no
// well-formed XML is reported with the parser's message, its line and the
// text near it. A malformed file
// (wrong root, bad numbers, cycles through parents or chains) ends in an
// error code and messages, never in a crash; the document keeps what was read
// before the reader stopped.
//
// Threads: main thread only (the list of reported relative image paths and
// the embedded-image counter are process-wide).

#include <cstdarg>

#include "base/cfile.h"
#include "base/idtype.h"
#include "document/cdocument.h"

class cxml;
class cannotation;
class cproperty;

// The namespace URI bound to the prefix "vkt" by the writer.
extern const char* const kVeziNamespaceURI;

class vezi_reader {
public:
	// Installs read_file as the document reader.
	static void install();

	// The file (or a built-in document chosen by the run settings) into doc;
	// messages through CAlert. -49 when the file cannot be used.
	static ErrorCode read_file(cdocument& doc, cfile& file, bool deleteFile);
	// The parsed document into doc; errmess receives the revision-gate
	// messages. -1 for a null tree or a refused file. With release, the tree
	// is the reader's to spend: the subtree of a page item's element is
	// emptied once the item is read and nothing later needs it (the
	// document read is the same), so that a long document does not hold
	// its whole tree and all its items at once.
	static ErrorCode read(cdocument& doc, cxml* tree, cstring& errmess, bool release = false);
	// One page item (and what hangs on it) into doc; see the format notes in
	// vezi_items.cpp.
	static ErrorCode read_frame(cdocument& doc, cxml* tree, idtype* frame, cdocobject* parent,
		const cstring& revision);
	// Links the text chains of the entries; always -1.
	static ErrorCode link_textframes(cdocument& doc, cxml* tree, idlist* entries);
	// Fills note (which carries its id) from the notes of tree; always -1.
	static ErrorCode read_annotation(cdocument& doc, cxml* tree, cannotation* note, bool internal);

	// The two built-in documents ("hello", "awesome") as one text each.
	static cstring builtin_document(const cstring& name);
};

// The root element "vkt:elementlist" of a parsed tree; null.
XMLNode* vezi_root(cxml* tree);

// Fills the value objects named in `names` (comma separated, each name with
// its own pointer in the variable arguments; a null pointer skips its name)
// from the node reached from parent along `path` (direct children, the
// index-th for the last step). A name a.b.c walks the direct children a and
// b and reads c there. A value is the text of the node's own child or
// attribute of that name. 0 when at least one value was found, else -1.
long get_node_values(XMLNode* parent, const cstring& path, long index, const char* names, ...);
long vget_node_values(XMLNode* parent, const cstring& path, long index, const char* names, va_list args);
// The index-th (from 0) direct child named exactly name; null.
XMLNode* find_direct_subnode(XMLNode* node, const cstring& name, long index);
// The number of a line-end (arrow head) name; 0 for unknown names.
int32 lineendToInt32(const cstring& name);
