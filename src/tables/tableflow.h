#pragma once
// Tables in the text flow of a story: what the column fitting of the text
// output calls around ctextmodel::draw_table (tableflow.cpp).
//
// place_table draws a table (at its mark, or continued at the top of a
// column) and, in the document export, turns the kit's "no body row fits"
// (error 3425) into an overset of that frame reported as an export problem:
// the export goes on. On the scratch canvas draw_table passes the error on.
//
// Threads: main thread only.

#include "base/cstring.h"
#include "sdk/pmrect.h"
#include "sdk/uid.h"

typedef struct PDF_s PDF;
class chierarchy;
class ctextmodel;
struct table_anchor;

// Draws the table tableUID of story into the column box (frameBox) below
// top; the table's box comes back in tableBox. 0, or draw_table's result.
int place_table(ctextmodel* story, PDF* p, const UID& tableUID, const table_anchor* style, const PMRect_& frameBox,
	double top, PMRect_& tableBox, double& bottomStroke, chierarchy* frame);
// Whether a table's fit result ends the column: rows remain ("_boxfull",
// "_boxempty") or a row starts in the next frame or column.
bool table_ends_column(const cstring& result);
// The space before (before true) or after a table in its story's text.
double table_space(ctextmodel* story, const UID& tableUID, bool before);
