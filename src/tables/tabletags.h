#pragma once
// The table part of tagged text: the vocabulary of table tags, the reader
// (ctextmodel::read_table, in tabletags.cpp) and the writer
// (ctablemodel::get_tagged_text).
//
// A table is written in the nested form: "<TableStart:" carries its four
// counts and then the table's own tags before its closing ">", "<ColStart:"
// its width tag, "<RowStart:" its row tags and "<CellStart:" its spans and
// the cell's property tags. The tagged-text import flattens that nesting
// before the reader runs; the reader takes one flat tag after the other and
// the cell contents between "<CellStart:...>" (and its property tags) and
// "<CellEnd:>", which go into the cell stories through their own import, so
// nested tables are read recursively.
//
// Limits: a table start declaring more than ctablemodel::kMaxTableCells
// cells is refused with a warning (the table is skipped, the text behind
// it goes on); smaller ones are held to what their text could describe (see
// read_table), with header and footer rows within the rows and spans within
// the grid; tables nested deeper than ctablemodel::kMaxTableNesting are
// skipped with one log line. The data-driven attributes of "qzTable" and
// "qzCell" become ctableattr and ctablecellattr (tables/ctableattr.h).
//
// Threads: main thread only (the nesting depth is a file-static counter).

#include "base/cstring.h"
#include "sdk/iids.h"

// Whether the tag tt ("<" name ":" value ">") is a table tag: its name (up
// to the first ":") is one of the 173 names of the vocabulary. False
// without ":". With the verbosity letter "c" (or "*") a tag with ":" outside
// the vocabulary is reported on standard output.
bool is_table_tag(const cstring& tt);

// The number of names in the vocabulary (173).
size_t table_tag_count();

// The tag name under which the table reader takes a table property
// (forCell false) or cell property (forCell true) of interface ID iid;
// empty when it takes none.
cstring table_tag_name(PMIID iid, bool forCell);

// Whether a table read the first time follows its rows dry until its end
// keeps their text, making rows and cells only for a table that cannot keep
// them (on, the default), or makes them as it reads (off: the reading the
// dry one stands for, which the tests compare it with). Main thread only.
void read_tables_dry(bool on);

// The kept text of a cell whose story writes text (ctextmodel::get_text in
// the document form): the form a cell's content takes in a table's tagged
// text read whole (ccell::set_text_kept).
cstring kept_cell_text(const cstring& text);
