#pragma once
// Form-field items as PDF text fields (--interactive with flag 1).
//
// A page item that the document marks as a form element (push button, check
// box, radio button, text field, list, combo box or signature) becomes one
// PDF text field over its outer box instead of being drawn: its fill and
// stroke colours give the field's background and border, its stored field
// options (required, password, read-only, multiline, scrollable, font size,
// tooltip) the field's flags and entries, and the run's flags 2 (tab order)
// and 4 (article order) the field's place in the page's tab order. The
// field's rectangle is the outer box in the item's current user space, so
// rotations, the page's place in a spread-wide PDF page, bleed and mark
// margins are all accounted for.
//
// Names: the item's user-assigned name, periods written as "_"; an item
// without a name is called "field_<UID>". Items of the same name are widgets
// of one field (they share its value), as a master item repeated on several
// pages is.
//
// Failure: an item without a page, or a field the kit refuses, makes no
// field and files one export warning; the page goes on. A form element inside
// a group with object effects is drawn into the group's transparency group,
// where no field can be made: it gets the same warning. The result is 0.

#include "base/cstring.h"

class ccolor;
class chierarchy;
typedef struct PDF_s PDF;

// Creates the field of item on p (the item's transformation in force). The
// colours may be null; tints as the drawing attributes hold them.
int export_form_field(chierarchy* item, PDF* p, ccolor* fillColor, double fillTint, ccolor* strokeColor,
	double strokeTint, double strokeW);

// The option list of item's field (without font and rectangle), for the
// run's interactive flags; outside texts quoted. Exposed for tests.
cstring form_field_options(chierarchy* item, int interactive);

// The field name of item: its name with periods as "_", or "field_<UID>".
cstring form_field_name(const chierarchy* item);
