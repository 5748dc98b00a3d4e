// The built-in conditions and actions of the layout rules: their log names,
// the script templates with the marker values prepared from an entry's
// parameters, and the native kinds (see layoutrules.h).

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "base/corestate.h"
#include "base/cscanner.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/frame/frametemplate.h"
#include "facades/framecontentfacade.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/framehandles.h"
#include "items/frameimage.h"
#include "items/placeholdertag.h"
#include "items/refpoint.h"
#include "layoutrules/framepolicyservices.h"
#include "layoutrules/layoutrules.h"
#include "layoutrules/lr_internal.h"
#include "messages/messagelist.h"
#include "script/host/execscript.h"

namespace layoutrules {

namespace {

// Turns an entry's id and its four text parameters into a built-in effect, either by script or
// natively. On the script route, builtin_script looks the id up in the condition or action table,
// has prepare_markers translate the parameters into marker values, and returns the template with
// these filled in. The native route starts in run::native_action, which calls the image, magnet,
// event and fitting functions directly. Both routes share the small readers that turn localized
// words, yes/no answers, numbers and reference points into fixed values, so a change to a reader
// reaches many kinds at once.
constexpr double kMM = 2.834645669291339;

// One row of the tables below. A null script makes builtin_script answer an empty text, which is
// also its answer for an unknown id.
struct kind {
	const char* name;
	const char* script;  // null: native or no handler
};

// --- condition templates ---

const char* const kTextOverflow =
	"int main ()\n{\n\tint r;\n\tif ($$LAST$$ == -1) return textmodel::overset (gFrame, -1);\n"
	"\tr = frame::shows_textend (gFrame);\n\tif (r == 1 || r == 2) return 0;\n\treturn 1;\n}\n";

// Source 1 wants a linked image, so an embedded one is ruled out explicitly because has_image is
// tested along with it. Source 2 wants an embedded image, and 3 accepts both.
const char* const kHasImage =
	"int main ()\n{\n\tint src = $$SOURCE$$;\n"
	"\tif (src == 1) { if (frame::has_image (gFrame) && !frame::has_embedded_image (gFrame)) return 1; return 0; }\n"
	"\tif (src == 2) { if (frame::has_embedded_image (gFrame)) return 1; return 0; }\n"
	"\tif (frame::has_image (gFrame)) return 1;\n\treturn 0;\n}\n";

// With marker value 1 the frame is measured, otherwise its image. A side of zero counts as not
// portrait, and so does a square, since only w < h answers 1.
const char* const kPortrait =
	"int main ()\n{\n\tfloat w = 0.0, h = 0.0;\n"
	"\tif ($$FRAME$$ == 1) frame::get_size (gFrame, &w, &h);\n\telse frame::image_getsize (gFrame, &w, &h);\n"
	"\tif (w == 0.0 || h == 0.0) return 0;\n\tif (w < h) return 1;\n\treturn 0;\n}\n";

// Compares one edge of this frame with the same edge of the group member named in gParam3. The
// edge and comparison words must already be base words, which prepare_markers sees to by rewriting
// v1 and v2. A missing member or an unknown edge answers 0; a comparison word other than "kleiner"
// or "gleich" is taken as greater.
const char* const kCompareEdges =
	"int main ()\n{\n\tItemRef other = item::alloc ();\n\tfloat l1, t1, r1, b1, l2, t2, r2, b2, a, b;\n"
	"\tif (frame::get_vomragroup_member (gFrame, gParam3, other) != 0) return 0;\n"
	"\tframe::bbox (gFrame, &l1, &t1, &r1, &b1);\n\tframe::bbox (other, &l2, &t2, &r2, &b2);\n"
	"\tif (strcmp (gParam1, \"links\") == 0) { a = l1; b = l2; }\n"
	"\telse if (strcmp (gParam1, \"rechts\") == 0) { a = r1; b = r2; }\n"
	"\telse if (strcmp (gParam1, \"oben\") == 0) { a = t1; b = t2; }\n"
	"\telse if (strcmp (gParam1, \"unten\") == 0) { a = b1; b = b2; }\n"
	"\telse return 0;\n"
	"\tif (strcmp (gParam2, \"kleiner\") == 0) { if (a < b) return 1; return 0; }\n"
	"\tif (strcmp (gParam2, \"gleich\") == 0) { if (a == b) return 1; return 0; }\n"
	"\tif (a > b) return 1;\n\treturn 0;\n}\n";

// Works like the edge comparison, but any first word other than "Breite" compares the heights.
// "gleich" is an exact float comparison without tolerance.
const char* const kCompareSizes =
	"int main ()\n{\n\tItemRef other = item::alloc ();\n\tfloat l1, t1, r1, b1, l2, t2, r2, b2, a, b;\n"
	"\tif (frame::get_vomragroup_member (gFrame, gParam3, other) != 0) return 0;\n"
	"\tframe::bbox (gFrame, &l1, &t1, &r1, &b1);\n\tframe::bbox (other, &l2, &t2, &r2, &b2);\n"
	"\tif (strcmp (gParam1, \"Breite\") == 0) { a = r1 - l1; b = r2 - l2; }\n"
	"\telse { a = b1 - t1; b = b2 - t2; }\n"
	"\tif (strcmp (gParam2, \"kleiner\") == 0) { if (a < b) return 1; return 0; }\n"
	"\tif (strcmp (gParam2, \"gleich\") == 0) { if (a == b) return 1; return 0; }\n"
	"\tif (a > b) return 1;\n\treturn 0;\n}\n";

// The four parameters are alternative regular expressions: the first one found in the layer name
// answers 1, and empty ones are skipped. The pattern buffer has to hold the "pcre:" prefix plus a
// parameter, which fit_param limits to 5000 bytes: 5 + 5000 + 1 for the end mark fits into 5100.
const char* const kOnLayer =
	"int main ()\n{\n\tchar layer [1024];\n\tchar pat [5100];\n\tframe::get_layer (gFrame, layer);\n"
	"\tif (strlen (gParam1)) { sprintf (pat, \"pcre:%s\", gParam1); if (strstrpos (layer, pat, 0) >= 0) return 1; }\n"
	"\tif (strlen (gParam2)) { sprintf (pat, \"pcre:%s\", gParam2); if (strstrpos (layer, pat, 0) >= 0) return 1; }\n"
	"\tif (strlen (gParam3)) { sprintf (pat, \"pcre:%s\", gParam3); if (strstrpos (layer, pat, 0) >= 0) return 1; }\n"
	"\tif (strlen (gParam4)) { sprintf (pat, \"pcre:%s\", gParam4); if (strstrpos (layer, pat, 0) >= 0) return 1; }\n"
	"\treturn 0;\n}\n";

// --- action templates ---
// The script language groups a chain of additive or of multiplicative
// operators from the right (a - b + c is a - (b + c)): the templates
// bracket every such chain.

const char* const kBeep = "int main ()\n{\n\tbeep ();\n\treturn 0;\n}\n";

// Four parameters of at most 5000 bytes (see fit_param), each with a line break, need 20005 bytes
// with the end mark, so raise the buffer if that limit grows. The text goes through "%s" so that a
// percent sign in a parameter is shown and not read as a format.
const char* const kShowMessage =
	"int main ()\n{\n\tchar msg [30000];\n\tstrcpy (msg, \"\");\n"
	"\tif (strlen (gParam1)) { strcat (msg, gParam1); strcat (msg, \"\\n\"); }\n"
	"\tif (strlen (gParam2)) { strcat (msg, gParam2); strcat (msg, \"\\n\"); }\n"
	"\tif (strlen (gParam3)) { strcat (msg, gParam3); strcat (msg, \"\\n\"); }\n"
	"\tif (strlen (gParam4)) { strcat (msg, gParam4); strcat (msg, \"\\n\"); }\n"
	"\tshowmessage (\"%s\", msg);\n\treturn 0;\n}\n";

// Each non-empty parameter becomes a log line of its own. It is passed as an argument and not as
// the format, so percent signs come out unchanged.
const char* const kWriteLog =
	"int main ()\n{\n"
	"\tif (strlen (gParam1)) wlog (\"\", \"%s\\n\", gParam1);\n"
	"\tif (strlen (gParam2)) wlog (\"\", \"%s\\n\", gParam2);\n"
	"\tif (strlen (gParam3)) wlog (\"\", \"%s\\n\", gParam3);\n"
	"\tif (strlen (gParam4)) wlog (\"\", \"%s\\n\", gParam4);\n"
	"\treturn 0;\n}\n";

// The marker value comes out as 1 for "0", "nein" and "false", so the parameter answers the
// question whether to hide, not whether to show.
const char* const kHideShow = "int main ()\n{\n\tframe::show (gFrame, $$VISIBLE$$);\n\treturn 0;\n}\n";

// Here the last argument is a number taken from v4, and the result of the fit is dropped. The
// newer kind below passes only -1 or 0 there and returns the result of fit_better.
const char* const kFitFrameOld =
	"int main ()\n{\n\tframe::fit (gFrame, $$REFPOINT$$, 0, 0, $$CONSTW$$, $$PRECISION$$);\n\treturn 0;\n}\n";

const char* const kFitFrame =
	"int main ()\n{\n\treturn frame::fit_better (gFrame, $$REFPOINT$$, 0, 0, $$CONSTW$$, $$PRECISION$$);\n}\n";

// Restores the width to height ratio the frame had in gOrgFrame*. With "x" in gParam3 the width
// stays and the height follows, otherwise the other way round: an original of 100 x 50 and a
// present width of 80 give a height of 40. An original without area leaves the frame alone, and an
// unknown position word in either direction falls back to the top left corner as the fixed point.
const char* const kKeepProportions =
	"int main ()\n{\n\tfloat tw = gOrgFrameRight - gOrgFrameLeft, th = gOrgFrameBottom - gOrgFrameTop;\n"
	"\tfloat l, t, r, b, w, h;\n\tchar v [512], hz [512];\n\tint row = 0, col = 0;\n"
	"\tif (tw <= 0.0 || th <= 0.0) return 0;\n"
	"\tframe::bbox (gFrame, &l, &t, &r, &b);\n\tw = r - l;\n\th = b - t;\n"
	"\tif (strcmp (gParam3, \"x\") == 0) h = (th / tw) * w;\n\telse w = (tw / th) * h;\n"
	"\tstrcpy (v, translate (0, gParam2, 1));\n\tstrcpy (hz, translate (0, gParam1, 1));\n"
	"\tif (strcmp (v, \"oben\") == 0) row = 0; else if (strcmp (v, \"mitte\") == 0) row = 1;\n"
	"\telse if (strcmp (v, \"unten\") == 0) row = 2; else row = -1;\n"
	"\tif (strcmp (hz, \"links\") == 0) col = 0; else if (strcmp (hz, \"mitte\") == 0) col = 1;\n"
	"\telse if (strcmp (hz, \"rechts\") == 0) col = 2; else col = -1;\n"
	"\tif (row < 0 || col < 0) { row = 0; col = 0; }\n"
	"\tframe::resize (gFrame, w, h, 0, 3 * row + col);\n\treturn 0;\n}\n";

// Swaps width and height while the reference point stays in place. The marker has three dollar
// signs on each side and must be spelled the same way in prepare_markers.
const char* const kFlip =
	"int main ()\n{\n\tfloat w, h;\n\tframe::get_size (gFrame, &w, &h);\n"
	"\tframe::resize (gFrame, h, w, 0, $$$REFPOINT$$$);\n\treturn 0;\n}\n";

// Aligns one side or centre line with that of the group member named in gParam1. Sides 0 to 2
// change only x and 3 to 5 only y; the offset in millimetres is added to x but subtracted from y.
// Pinning keeps the opposite side by resizing first: a frame from 10 to 50 aligned left to 20
// without offset gets the width 30 and then moves to 20, so its right side stays at 50. The boxes
// are read again after the resize because the final position depends on the new size.
const char* const kJustify =
	"int main ()\n{\n\tItemRef other = item::alloc ();\n\tint side = $$$REFPOINT$$$, pin = $$$PIN$$$;\n"
	"\tfloat off = mm2pt (fval (gParam3));\n\tfloat l1, t1, r1, b1, l2, t2, r2, b2, x, y, w, h;\n"
	"\tif (strlen (gParam1) == 0) return 0;\n"
	"\tif (frame::get_vomragroup_member (gFrame, gParam1, other) != 0) return 0;\n"
	"\tif (pin && (side == 1 || side == 4)) { wlog (\"\", \"# The center of the frame has no oposite side to pin.\\n\"); return 0; }\n"
	"\tframe::bbox (gFrame, &l1, &t1, &r1, &b1);\n\tframe::bbox (other, &l2, &t2, &r2, &b2);\n"
	"\tx = l1; y = t1;\n"
	"\tif (side == 0) x = l2 + off;\n"
	"\telse if (side == 1) x = (l1 + ((l2 + r2) / 2.0 - (l1 + r1) / 2.0)) + off;\n"
	"\telse if (side == 2) x = (r2 - (r1 - l1)) + off;\n"
	"\telse if (side == 3) y = t2 - off;\n"
	"\telse if (side == 4) y = (t1 + ((t2 + b2) / 2.0 - (t1 + b1) / 2.0)) - off;\n"
	"\telse if (side == 5) y = (b2 - (b1 - t1)) - off;\n"
	"\tif (x == l1 && y == t1) return 0;\n"
	"\tif (pin) {\n\t\tw = r1 - l1; h = b1 - t1;\n"
	"\t\tif (side == 0) w = r1 - x;\n\t\telse if (side == 2) w = r2 - l1;\n"
	"\t\telse if (side == 3) h = b1 - y;\n\t\telse if (side == 5) h = b2 - t1;\n"
	"\t\tif (w <= 0.0 || h <= 0.0) { wlog (\"\", \"This action would bring frame %d into a size smaller 0.0.\\n\", item::getint (gFrame)); return 0; }\n"
	"\t\tframe::resize (gFrame, w, h);\n"
	"\t\tframe::bbox (gFrame, &l1, &t1, &r1, &b1);\n\t\tframe::bbox (other, &l2, &t2, &r2, &b2);\n"
	"\t\tx = l1; y = t1;\n"
	"\t\tif (side == 0) x = l2 + off;\n\t\telse if (side == 2) x = (r2 - (r1 - l1)) + off;\n"
	"\t\telse if (side == 3) y = t2 - off;\n\t\telse if (side == 5) y = (b2 - (b1 - t1)) - off;\n"
	"\t}\n\tframe::moveto (gFrame, x, y);\n\treturn 0;\n}\n";

// Puts point ref2 of this frame onto point ref1 of the member. Points count row by row from 0 to
// 8, so % 3 gives the column and / 3 the row: 5 is column 2, row 1, the middle of the right side.
// px and py are page positions, while qx and qy are distances from this frame's own top left
// corner, hence the subtraction.
const char* const kPosition =
	"int main ()\n{\n\tItemRef other = item::alloc ();\n\tint ref1 = $$REF1$$, ref2 = $$REF2$$;\n"
	"\tfloat l1, t1, r1, b1, l2, t2, r2, b2, px, py, qx, qy, x, y;\n"
	"\tif (strlen (gParam1) == 0) return 0;\n"
	"\tif (frame::get_vomragroup_member (gFrame, gParam1, other) != 0) return 0;\n"
	"\tframe::bbox (gFrame, &l1, &t1, &r1, &b1);\n\tframe::bbox (other, &l2, &t2, &r2, &b2);\n"
	"\tif (ref1 % 3 == 0) px = l2; else if (ref1 % 3 == 1) px = (l2 + r2) / 2.0; else px = r2;\n"
	"\tif (ref1 / 3 == 0) py = t2; else if (ref1 / 3 == 1) py = (t2 + b2) / 2.0; else py = b2;\n"
	"\tif (ref2 % 3 == 0) qx = 0.0; else if (ref2 % 3 == 1) qx = (r1 - l1) / 2.0; else qx = r1 - l1;\n"
	"\tif (ref2 / 3 == 0) qy = 0.0; else if (ref2 / 3 == 1) qy = (b1 - t1) / 2.0; else qy = b1 - t1;\n"
	"\tx = (px - qx) + mm2pt ($$OFFSETX$$);\n\ty = (py - qy) + mm2pt ($$OFFSETY$$);\n"
	"\tif (x == l1 && y == t1) return 0;\n\tframe::moveto (gFrame, x, y);\n\treturn 0;\n}\n";

// A negative height asks for the stored HeightFromTemplate, which is used without conversion,
// whereas a given height and the width are millimetres and pass through mm2pt. The include is
// needed because the reference point is put in as a constant name.
const char* const kSetSize =
	"#include \"internal/types.h\"\n"
	"int main ()\n{\n\tfloat w = $$WIDTH$$, h = $$HEIGHT$$;\n"
	"\tfloat th = fval (placeholder::sget_value (gFrame, \"HeightFromTemplate\"));\n"
	"\tif (h < 0.0) h = th; else h = mm2pt (h);\n\tw = mm2pt (w);\n"
	"\treturn frame::resize (gFrame, w, h, 0, $$REFERENCEPOINT$$, 0.0, 0.0, 1);\n}\n";

// In percentage mode the height is multiplied by val, and a negative val restores
// HeightFromTemplate. Otherwise val counts lines: the height of the last visible table row or text
// line is multiplied by it and added. That line is measured before the optional fit, since the
// text position is that of the frame as it stands, and the size is read again after the fit. The
// result is never below 4.0. L is released only when this script allocated it; a table handed over
// by get_textpos is not.
const char* const kChangeHeight =
	"#include \"internal/types.h\"\n"
	"int main ()\n{\n\tfloat w, h, val = $$VAL$$, lh = 0.0, extra = 0.0;\n\tint start, len, pos, n, err;\n"
	"\tTable T = 0, L = 0;\n\tint lastRow = -1;\n"
	"\tframe::get_size (gFrame, &w, &h, 0);\n"
	"\tif ($$USEPERCENTAGE$$) {\n"
	"\t\tif (val < 0.0) {\n"
	"\t\t\th = fval (placeholder::sget_value (gFrame, \"HeightFromTemplate\"));\n"
	"\t\t\tif (h <= 0.0) { wlog (\"\", \"# Cannot reset frame %d to original height. Original height not defined.\\n\", item::getint (gFrame)); return 0; }\n"
	"\t\t} else {\n"
	"\t\t\tif ($$FITBEFORE$$) { frame::fit_better (gFrame, 0, 0, 0, 1); frame::get_size (gFrame, &w, &h, 0); }\n"
	"\t\t\th = h * val;\n\t\t}\n"
	"\t} else {\n"
	"\t\tpos = frame::get_textpos (gFrame, &start, &len, &T, &lastRow);\n"
	"\t\tif (pos < 0) { wlog (\"\", \"# Cannot get text position of frame %d\\n\", item::getint (gFrame)); return 0; }\n"
	"\t\tif (len < 1) { wlog (\"\", \"# Cannot get height of last text llne of frame %d. Frame empty.\\n\", item::getint (gFrame)); return 0; }\n"
	"\t\tlen = len - 1;\n"
	"\t\tif (T == 0) {\n"
	"\t\t\tn = table::count (gFrame, start, len);\n"
	"\t\t\tif (n > 0) {\n\t\t\t\tL = table::alloc ();\n"
	"\t\t\t\tif (table::get (L, gFrame, n - 1) == 0) { T = L; lastRow = table::get_rows (T) - 1; }\n"
	"\t\t\t}\n\t\t}\n"
	"\t\tif (T != 0 && lastRow >= 0) {\n"
	"\t\t\tlh = table::get_row_height (T, lastRow);\n\t\t\textra = 0.005;\n"
	"\t\t\tif (L != 0) table::release (L);\n"
	"\t\t\tif (lh == 0.0) { wlog (\"\", \"# Cannot get height of last visible row of frame %d, error in table::get_row_height.\\n\", item::getint (gFrame)); return 0; }\n"
	"\t\t} else {\n"
	"\t\t\tif (L != 0) table::release (L);\n"
	"\t\t\twlog (\"\", \"# textmodel::coordinates of frame %d for %d+%d;\\n\", item::getint (gFrame), start, len);\n"
	"\t\t\terr = textmodel::coordinates (gFrame, start + len, 0, 0, &lh);\n"
	"\t\t\tif (err != 0) { wlog (\"\", \"# Cannot get height of last text line of frame %d, error %d in textmodel::coordinates.\\n\", item::getint (gFrame), err); return 0; }\n"
	"\t\t}\n"
	"\t\tif (lh == 0.0) return 0;\n"
	"\t\tif ($$FITBEFORE$$) { frame::fit_better (gFrame, 0, 0, 0, 1); frame::get_size (gFrame, &w, &h, 0); }\n"
	"\t\th = h + val * lh + extra;\n"
	"\t}\n"
	"\tif (h < 4.0) h = 4.0;\n"
	"\tframe::resize (gFrame, w, h, 0, $$RP$$);\n\treturn 0;\n}\n";

// The four markers stand as code, and three of them may hold constant names, so the included
// header is needed and prepare_markers checks the free texts before they are put in.
const char* const kSetGeometry =
	"#include \"internal/frameinfos.h\"\n"
	"int main ()\n{\n\treturn frame::apply_frame_info (gDocument, gFrame, $$PROPERTYFLAGS$$, $$FRAMESEARCHFLAGS$$, "
	"$$DOCTYPE$$, $$CONFLICTBEHAVIOR$$);\n}\n";

// Only graphic frames are touched, including empty ones. The profile stands between quotes in the
// script and therefore has to be escaped before it replaces the marker.
const char* const kColorSettings =
	"int main ()\n{\n"
	"\tif (frame::is_graphicframe (gFrame) || frame::is_empty_graphicframe (gFrame) || frame::has_embedded_image (gFrame))\n"
	"\t\tcolor::set_profile (gFrame, \"$$PROFILE$$\", 0, $$RENDERING$$, -1, -1);\n\treturn 0;\n}\n";

// With marker value 1 the text is scaled in any case, with 0 only when it does not fit.
const char* const kScaleText =
	"int main ()\n{\n\tif ($$OV$$ || textmodel::overset (gFrame, -1)) textmodel::scale_text (gFrame, 0, -1, 0.0);\n"
	"\treturn 0;\n}\n";

// Removing the last frame of the chain comes before looking for gFrame: if gFrame is that last
// frame and the chain has others, the single-frame case finds nothing and stops, which keeps the
// last frame unjustified. Modes 0 to 3 are vertical justifications with the distance from gParam4;
// mode 4 resets the justification and then justifies anew.
const char* const kVerticalJustification =
	"#include \"internal/text.h\"\n"
	"int main ()\n{\n\tItemList chain = itemlist::chained (gFrame);\n\tint mode = $$JUSTY$$;\n"
	"\tfloat mind = mm2pt (fval (gParam4));\n"
	"\tif (!chain || itemlist::length (chain) == 0) return 0;\n"
	"\tif ($$LAST$$ && itemlist::length (chain) > 1) itemlist::remove_pos (chain, itemlist::length (chain) - 1);\n"
	"\tif (!$$ALL$$) {\n\t\tif (itemlist::pos (chain, gFrame) < 0) { itemlist::release (chain); return 0; }\n"
	"\t\titemlist::clear (chain);\n\t\titemlist::append (chain, gFrame);\n\t}\n"
	"\tif (mode <= 3) itemlist::apply1 (chain, textmodel::vertical_justification, 0, mode, mind);\n"
	"\telse { itemlist::apply (chain, textmodel::justify_reset, 0); itemlist::apply (chain, textmodel::justify, 0); }\n"
	"\titemlist::release (chain);\n\treturn 0;\n}\n";

// The frame moves only if layer::add answers 0. The marker has no closing dollar signs, and
// prepare_markers uses the same spelling as its key, so change both together or neither.
const char* const kMoveToLayer =
	"int main ()\n{\n\tif (layer::add (gParam1, gParam2) == 0) frame::move_to_layer (gFrame, gParam1, 0, $$AUTOUNLOCK);\n"
	"\treturn 0;\n}\n";

// Table numbers count from 1 in the rule and from 0 in table::get, so 2 asks for index 1. Zero or
// less means all tables, handled from the last one back to the first. A single table object is
// reused for them and released once at the end.
const char* const kTableBreak =
	"int main ()\n{\n\tint n = $$TABLE$$, i;\n\tTable T = table::alloc ();\n"
	"\tif (n > 0) {\n\t\tif (table::get (T, gFrame, n - 1) == 0) table::break_ (T, $$HR$$, $$HRC$$, $$HC$$, $$HCC$$, $$JUST$$, $$DELIM$$, $$PROP$$);\n"
	"\t} else {\n\t\tfor (i = table::count (gFrame) - 1; i >= 0; i--)\n"
	"\t\t\tif (table::get (T, gFrame, i) == 0) table::break_ (T, $$HR$$, $$HRC$$, $$HC$$, $$HCC$$, $$JUST$$, $$DELIM$$, $$PROP$$);\n"
	"\t}\n\ttable::release (T);\n\treturn 0;\n}\n";

// One table or all of them are expressed as the range first to last, which is empty when the frame
// has no table. With CHK set, a table is widened only if get_firstouter_column answers -1; with
// CHK at 0, outer stays -1 and each table is widened.
const char* const kFitTableWidth =
	"int main ()\n{\n\tint n = $$TABLE$$, i, first = 0, last = -1, outer;\n\tTable T = table::alloc ();\n"
	"\tif (n > 0) { first = n - 1; last = n - 1; } else { first = 0; last = table::count (gFrame) - 1; }\n"
	"\tfor (i = last; i >= first; i--) {\n\t\tif (table::get (T, gFrame, i) != 0) continue;\n"
	"\t\touter = -1;\n\t\tif ($$CHK$$) outer = table::get_firstouter_column (T);\n"
	"\t\tif (outer == -1) table::broaden_to_frame (T, $$HR$$, $$COLUMN$$);\n\t}\n"
	"\ttable::release (T);\n\treturn 0;\n}\n";

// The range of -23, -24 and -25 on the first table (see the table rules).
const char* const kRangeHead =
	"int range (int M, int* first, int* count)\n{\n"
	"\tint f = val (gParam1), l;\n\tif (strlen (gParam2)) l = val (gParam2); else l = f;\n"
	"\tif (f < 1 || f > M) return 0;\n\tif (l > M || l == 0) l = M;\n\telse if (l < 0) l = M + l;\n"
	"\tif (l <= 0 || l < f) return 0;\n\t*first = f - 1;\n\t*count = (l - f) + 1;\n\treturn 1;\n}\n\n";

// Needs the range function that builtin_script puts in front. For 10 rows, "2" and "-1" give l =
// 9, so first is 1 and count is 8; an empty end takes just the first row, and 0 or a number beyond
// the table means up to the last. Heights below 0.1 mm count as not given and stay at -1.0, which
// is why the maximum is compared with the minimum only when it is positive.
const char* const kResizeRows =
	"int main ()\n{\n\tTable T = table::alloc ();\n\tint first, count;\n\tfloat mi = -1.0, ma = -1.0;\n"
	"\tif (table::get (T, gFrame, 0) != 0) { table::release (T); return 0; }\n"
	"\tif (strlen (gParam3) && fval (gParam3) >= 0.1) mi = mm2pt (fval (gParam3));\n"
	"\tif (strlen (gParam4) && fval (gParam4) >= 0.1) ma = mm2pt (fval (gParam4));\n"
	"\tif (ma > 0.0 && ma < mi) { wlog (\"\", \"# Resize rows: the maximum height is below the minimum height, nothing done.\\n\"); table::release (T); return 0; }\n"
	"\tif (range (table::rows (T), &first, &count)) table::resize_rows (T, first, count, 0.0, mi, ma);\n"
	"\ttable::release (T);\n\treturn 0;\n}\n";

// Uses the same range function as the rows, here against the column count. The width is read in
// millimetres and applied to the whole range in one call.
const char* const kResizeCols =
	"int main ()\n{\n\tTable T = table::alloc ();\n\tint first, count;\n\tfloat w = mm2pt (fval (gParam3));\n"
	"\tif (table::get (T, gFrame, 0) != 0) { table::release (T); return 0; }\n"
	"\tif (range (table::columns (T), &first, &count)) table::resize_cols (T, first, count, w);\n"
	"\ttable::release (T);\n\treturn 0;\n}\n";

// Collects the zero-based columns of the range. If the table is to be broadened, that happens
// before equalizing, so that the columns are made equal in the widened table and not pulled apart
// afterwards.
const char* const kUniqueCols =
	"int main ()\n{\n\tTable T = table::alloc ();\n\tList L = list::alloc ();\n\tint first, count, i, aware;\n"
	"\tchar w1 [512], w2 [512];\n"
	"\tstrcpy (w1, translate (0, gParam3, 1));\n\tstrcpy (w2, translate (0, gParam4, 1));\n"
	"\taware = strcmp (w2, \"ja\") == 0;\n"
	"\tif (table::get (T, gFrame, 0) == 0 && range (table::columns (T), &first, &count)) {\n"
	"\t\tfor (i = 0; i < count; i++) list::append (L, first + i);\n"
	"\t\tif (strcmp (w1, \"ja\") == 0) table::broaden_to_frame (T, -1, aware);\n"
	"\t\ttable::equal_cols_by_list (T, L);\n\t}\n"
	"\ttable::release (T);\n\tlist::release (L);\n\treturn 0;\n}\n";

// The marker is an integer checked by prepare_markers; -1 is put in when the entry names no table.
const char* const kCellStyles =
	"int main ()\n{\n\treturn frame::refresh_cell_styles (gFrame, $$TABLEINDEX$$);\n}\n";

// The answers of link and load are not the rule's: like every template the
// rule fails only when its script does not run.
const char* const kLinkAndLoad =
	"int main ()\n{\n\tplaceholder::link (gFrame, 0, $$1$$, $$2$$, $$3$$, $$TS$$, $$TE$$, \"$$4$$\");\n"
	"\tplaceholder::load (gFrame, 0, $$TS$$, $$TE$$);\n\treturn 0;\n}\n";

// Built on the first call and kept for the life of the process, so pointers into it stay valid.
// The ids are separate from those of the actions: -1 is 'Text overflow' here and the deprecated
// frame fit there.
const std::map<int32, kind>& conditions()
{
	static const std::map<int32, kind> k = {
		{-1, {"'Text overflow'", kTextOverflow}},
		{-2, {"'Last text frame'", nullptr}},
		{-3, {"'Has image'", kHasImage}},
		{-4, {"'Portrait mode'", kPortrait}},
		{-5, {"'Event Received'", nullptr}},
		{-6, {"'Compare edges'", kCompareEdges}},
		{-7, {"'Compare sizes'", kCompareSizes}},
		{-8, {"'On layer'", kOnLayer}},
	};
	return k;
}

// A kind without a script here must be handled in run::native_action. When adding an id, also give
// prepare_markers a case if its template has markers.
const std::map<int32, kind>& actions()
{
	static const std::map<int32, kind> k = {
		{-1, {"'Fit frame (DEPRECATED)'", kFitFrameOld}},
		{-2, {"'Fit image'", nullptr}},
		{-3, {"'Image placement'", nullptr}},
		{-4, {"'Move to layer'", kMoveToLayer}},
		{-5, {"'Vertical justification'", kVerticalJustification}},
		{-6, {"'Apply magnets'", nullptr}},
		{-7, {"'Reset distances'", nullptr}},
		{-8, {"'Scale text'", kScaleText}},
		{-9, {"'Keep proportions'", kKeepProportions}},
		{-10, {"'Hide/Show'", kHideShow}},
		{-11, {"'Image color settings'", kColorSettings}},
		{-12, {"'Justify frame'", kJustify}},
		{-13, {"'Position frame'", kPosition}},
		{-14, {"'Flip frame proportions'", kFlip}},
		{-15, {"'Send event'", nullptr}},
		{-16, {"'Beep'", kBeep}},
		{-17, {"'Show message'", kShowMessage}},
		{-18, {"'Write a log message'", kWriteLog}},
		{-19, {"'Table break'", kTableBreak}},
		{-20, {"'Fit table width'", kFitTableWidth}},
		{-21, {"'Link and load frame'", kLinkAndLoad}},
		{-22, {"'Fit frame'", kFitFrame}},
		{-23, {"'Resize rows'", kResizeRows}},
		{-24, {"'Resize columns'", kResizeCols}},
		{-25, {"'Unique columns'", kUniqueCols}},
		{-26, {"'Update cell styles'", kCellStyles}},
		{-27, {"'Set frame geometry'", kSetGeometry}},
		{-28, {"'Set frame size'", kSetSize}},
		{-29, {"'Change height of text frame'", kChangeHeight}},
		{-30, {"'Apply frame fitting options'", nullptr}},
	};
	return k;
}

// The flag chooses the table before the id is looked up, because both number their kinds from -1
// downward. Null means an unknown id; otherwise the row belongs to the static table and must not
// be freed.
const kind* find_kind(int32 id, bool isCondition)
{
	const auto& table = isCondition ? conditions() : actions();
	const auto it = table.find(id);
	return it == table.end() ? nullptr : &it->second;
}

}  // namespace

// --- parameter conventions ---

cstring base_word(const cstring& v, bool lowered, const char* def)
{
	// The default replaces only an empty value, and lowering happens before the translation.
	// Callers that compare with mixed-case words such as "Mitte links" must therefore pass lowered
	// as false.
	const cstring w = v.empty() && def ? cstring(def) : v;
	return MessageList::translate(lowered ? w.lower() : w, true);
}

// The default decides what an empty value means: "ja" makes it a yes, "nein" a no. exactOne
// compares the raw value with "1" before any translation. The words must be lower case, as the
// value is lowered before it is compared.
bool is_yes(const cstring& v, const char* def, std::initializer_list<const char*> words, bool exactOne)
{
	if (exactOne && v == "1")
		return true;
	const cstring w = base_word(v, true, def);
	for (const char* y : words)
		if (w == y)
			return true;
	return false;
}

// Rows and columns give 3 * row + col: "unten" and "mitte" are 3 * 2 + 1 = 7. One unknown word is
// enough to return 0, the top left corner, even if the other word is valid. Both words must
// already be lowered base words.
int32 grid_point(const cstring& vertical, const cstring& horizontal)
{
	static const char* const kRows[] = {"oben", "mitte", "unten"};
	static const char* const kCols[] = {"links", "mitte", "rechts"};
	int row = -1, col = -1;
	for (int k = 0; k < 3; ++k) {
		if (vertical == kRows[k])
			row = k;
		if (horizontal == kCols[k])
			col = k;
	}
	return row < 0 || col < 0 ? 0 : 3 * row + col;
}

// Lets a decimal comma be read as a point, "2,5" becoming "2.5". Each comma is replaced, so it is
// not for values in which a comma separates two numbers.
cstring comma_to_point(const cstring& v)
{
	std::string s(v.c_str(), v.size());
	for (char& c : s)
		if (c == ',')
			c = '.';
	return cstring(s);
}

// Text after the number is ignored, so "3.5 mm" gives 3.5, and a value that does not start with a
// number gives 0.0.
double scan_real(const cstring& v)
{
	double d = 0.0;
	return std::sscanf(v.c_str(), "%lf", &d) == 1 ? d : 0.0;
}

// The numbers of v read with the scanner: the first, and the one after it
// (a separator token between them passed over).
double scanned(const cscanner& sc, int t) { return t == cscanner::real_ ? sc.yydouble : static_cast<double>(sc.yylong); }

// Reads one or two numbers, with at most one other token between them: "50%" gives 50 with percent
// set, and "10; 5" gives 10 and 5. If the first token is not a number, all results stay at zero
// and false.
void scan_numbers(const cstring& v, double& first, double& second, bool& percent)
{
	first = second = 0.0;
	percent = false;
	cscanner sc(v, nullptr, true, cscanner::cplus, true, true, true, false);
	int t = sc.yylex(true, true);
	if (t != cscanner::integer_ && t != cscanner::real_)
		return;
	first = scanned(sc, t);
	t = sc.yylex(true, true);
	if (t == cscanner::integer_ || t == cscanner::real_) {
		second = scanned(sc, t);
		return;
	}
	// The token text must be looked at before the next yylex, which moves the scanner on to the
	// second number.
	if (sc.yytext == "%")
		percent = true;
	if (t == cscanner::eof_)
		return;
	t = sc.yylex(true, true);
	if (t == cscanner::integer_ || t == cscanner::real_)
		second = scanned(sc, t);
}

// Writes six decimals, so 10 becomes "10.000000" and stands in the script as a real and not as an
// integer.
cstring lf(double d) { return cstring(nullptr, "%lf", d); }

// An integer written in decimal, with an optional sign. The whole value
// counts, to its length: a NUL inside it is not a digit.
bool is_integer(const cstring& v)
{
	const char* p = v.c_str();
	const char* const end = p + v.size();
	if (p != end && (*p == '-' || *p == '+'))
		++p;
	if (p == end)
		return false;
	for (; p != end; ++p)
		if (!std::isdigit(static_cast<unsigned char>(*p)))
			return false;
	return true;
}

// A number or constant names (letters, digits, underscores) joined by "|".
bool is_flag_expression(const cstring& v)
{
	std::string s(v.c_str(), v.size());
	size_t start = 0;
	for (;;) {
		const size_t bar = s.find('|', start);
		std::string part = s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
		while (!part.empty() && part.front() == ' ')
			part.erase(0, 1);
		while (!part.empty() && part.back() == ' ')
			part.pop_back();
		// An empty part rejects the whole value, so "a||b", a trailing bar and an empty text all
		// fail. This matters because the text is put into the script as code, without quotes.
		if (part.empty())
			return false;
		if (!is_integer(cstring(part))) {
			if (!std::isalpha(static_cast<unsigned char>(part[0])) && part[0] != '_')
				return false;
			for (const char c : part)
				if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
					return false;
		}
		// Reached only after the last part has passed its checks; earlier failures have already
		// returned false.
		if (bar == std::string::npos)
			return true;
		start = bar + 1;
	}
}

// Cuts at the first space, so "links oben" gives "links". A value that starts with a space gives
// an empty word.
std::string first_word(const cstring& v)
{
	std::string s(v.c_str(), v.size());
	const size_t sp = s.find(' ');
	return sp == std::string::npos ? s : s.substr(0, sp);
}

cstring refpoint_name(const cstring& vertical, const cstring& horizontal)
{
	// The order has to follow grid_point, row by row: "mitte" and "rechts" give 3 * 1 + 2 = 5, the
	// name kRefPointRightCenter. The names are inserted into scripts that include
	// internal/types.h.
	static const char* const kNames[] = {"kRefPointTopLeft", "kRefPointTopCenter", "kRefPointTopRight",
		"kRefPointLeftCenter", "kRefPointCenter", "kRefPointRightCenter", "kRefPointBottomLeft",
		"kRefPointBottomCenter", "kRefPointBottomRight"};
	return kNames[grid_point(base_word(vertical, true, nullptr), base_word(horizontal, true, nullptr))];
}

// Returns the replacement for each marker of the entry's kind; a kind without markers gets an
// empty map. On an error the map may be only partly filled and must not be used, which is why
// builtin_script tests error first. The entry itself can change, see the two comparison
// conditions.
markers prepare_markers(tag_rule& r, bool isCondition, const UIDRef& frameRef, ErrorCode& error)
{
	markers m;
	error = 0;
	const auto set = [&m](const char* k, const cstring& v) { m[k] = std::string(v.c_str(), v.size()); };
	if (isCondition) {
		switch (r.id) {
		// -1 makes the template ask textmodel::overset, while 0 makes it judge by whether the
		// frame shows the end of the text.
		case -1: set("$$LAST$$", is_yes(r.v1, nullptr, {"ja", "wahr"}, true) ? "-1" : "0"); break;
		case -3: {
			const cstring w = base_word(r.v1, false, nullptr);
			set("$$SOURCE$$", w == "File" ? "1" : w == "embedded" ? "2" : "3");
			break;
		}
		case -4: set("$$FRAME$$", base_word(r.v1, false, nullptr) == "Image" ? "2" : "1"); break;
		case -6:
		case -7:
			// These templates have no markers and compare gParam1 and gParam2 with base words, so
			// the translated words are written back into the entry. The frame label in v3 is left
			// as it is.
			r.v1 = base_word(r.v1, false, nullptr);
			r.v2 = base_word(r.v2, false, nullptr);
			break;
		default: break;
		}
		return m;
	}
	switch (r.id) {
	case -1:
	case -22: {
		// The newer kind uses only the first word of v1 as the horizontal position, while the old
		// one compares the whole value. An empty v1 ends up as "links" in both.
		const cstring h = r.id == -22 ? cstring(first_word(r.v1.empty() ? cstring("links") : r.v1)) : r.v1;
		set("$$REFPOINT$$", cstring(nullptr, "%d",
			static_cast<int>(grid_point(base_word(r.v2, true, "oben"), base_word(h, true, "links")))));
		set("$$CONSTW$$", is_yes(r.v3, "ja", {"ja"}, false) ? "1" : "0");
		// The old kind takes a number with a comma or point, the newer one a yes or no that
		// becomes -1 or 0.
		if (r.id == -1)
			set("$$PRECISION$$", r.v4.empty() ? cstring("0.0") : lf(scan_real(comma_to_point(r.v4))));
		else
			set("$$PRECISION$$", is_yes(r.v4, nullptr, {"ja"}, false) ? "-1.000000" : "0.000000");
		break;
	}
	case -14:
		set("$$$REFPOINT$$$", cstring(nullptr, "%d",
			static_cast<int>(grid_point(base_word(r.v2, true, "oben"), base_word(r.v1, true, "links")))));
		break;
	case -12: {
		// The index is the side number used in the template: 0 to 2 horizontal, 3 to 5 vertical.
		// The words are compared with their case, and an unknown one leaves 0, the left side.
		static const char* const kSides[] = {"links", "mitte (X)", "rechts", "oben", "mitte (Y)", "unten"};
		const cstring w = base_word(r.v2, false, nullptr);
		int side = 0;
		for (int k = 0; k < 6; ++k)
			if (w == kSides[k])
				side = k;
		set("$$$REFPOINT$$$", cstring(nullptr, "%d", side));
		set("$$$PIN$$$", is_yes(r.v4, "ja", {"ja", "1", "true"}, false) ? "1" : "0");
		break;
	}
	case -13: {
		static const char* const kPoints[] = {"oben links", "oben Mitte", "oben rechts", "Mitte links", "Mitte",
			"Mitte rechts", "unten links", "unten Mitte", "unten rechts"};
		const auto point = [](const cstring& v) {
			const cstring w = base_word(v, false, nullptr);
			// The lower-case "mitte" is accepted for the centre as well as the "Mitte" of the
			// table. Anything that matches neither becomes 0, top left.
			if (w == "mitte")
				return 4;
			for (int k = 0; k < 9; ++k)
				if (w == kPoints[k])
					return k;
			return 0;
		};
		set("$$REF1$$", cstring(nullptr, "%d", point(r.v2)));
		set("$$REF2$$", cstring(nullptr, "%d", point(r.v3)));
		double x = 0, y = 0;
		bool pct = false;
		// v4 holds both offsets, so its commas are not turned into points as they are for widths
		// and heights.
		scan_numbers(r.v4, x, y, pct);
		set("$$OFFSETX$$", lf(x));
		set("$$OFFSETY$$", lf(y));
		break;
	}
	case -28:
	case -29: {
		set(r.id == -28 ? "$$REFERENCEPOINT$$" : "$$RP$$", refpoint_name(r.v1, r.v2));
		double a = 0, b = 0;
		bool pct = false;
		if (r.id == -28) {
			scan_numbers(comma_to_point(r.v3), a, b, pct);
			set("$$WIDTH$$", lf(a));
			scan_numbers(comma_to_point(r.v4), a, b, pct);
			set("$$HEIGHT$$", lf(a));
		} else {
			scan_numbers(comma_to_point(r.v3), a, b, pct);
			// A percentage counts only when it is not zero: "150%" gives the factor 1.5, whereas
			// "0%" goes the line-based way with 0 lines.
			const bool usePct = a != 0.0 && pct;
			set("$$USEPERCENTAGE$$", usePct ? "1" : "0");
			set("$$VAL$$", cstring(nullptr, "%f", usePct ? a / 100.0 : a));
			set("$$FITBEFORE$$", is_yes(r.v4, "nein", {"ja"}, false) ? "1" : "0");
		}
		break;
	}
	case -27: {
		const cstring d = base_word(r.v1, false, nullptr);
		set("$$DOCTYPE$$", d == "Publication" ? "kPublication" : d == "Publicationtype" ? "kPublicationType" : "kLocalDoc");
		const cstring fs = r.v2.empty() ? cstring("kUseDefault") : r.v2;
		const cstring pf = r.v3.empty() ? cstring("0") : r.v3;
		// Both values become code in the script. Refusing other text here means that no script is
		// built and the caller gets 403.
		if (!is_flag_expression(fs) || !is_flag_expression(pf)) {
			error = kScriptExecErr;
			break;
		}
		set("$$FRAMESEARCHFLAGS$$", fs);
		set("$$PROPERTYFLAGS$$", pf);
		const cstring c = base_word(r.v4, false, nullptr);
		if (c == "Ignore")
			set("$$CONFLICTBEHAVIOR$$", "kThrowError");
		else if (c == "Prefer latest")
			set("$$CONFLICTBEHAVIOR$$", "kUseLatest");
		break;
	}
	case -11: {
		set("$$PROFILE$$", cstring(script::literal_escape(std::string(r.v1.c_str(), r.v1.size()))));
		set("$$RENDERING$$", cstring(nullptr, "%d", static_cast<int>(rendering_intent(r.v2))));
		break;
	}
	// A yes gives 0, so the template scales only text that overflows; any other answer scales
	// without asking.
	case -8: set("$$OV$$", is_yes(r.v1, nullptr, {"ja", "wahr"}, true) ? "0" : "1"); break;
	case -5: {
		// Any word not listed here becomes 0. Only "justify paragraphs" gives 4, which takes the
		// template's separate branch for modes above 3.
		const cstring j = base_word(r.v1, true, nullptr);
		set("$$JUSTY$$", j == "mitte" || j == "zentriert" ? "1" : j == "unten" ? "2" : j == "justify" ? "3"
			: j == "justify paragraphs" ? "4" : "0");
		set("$$ALL$$", is_yes(r.v2, "ja", {"ja", "wahr", "1"}, false) ? "1" : "0");
		set("$$LAST$$", is_yes(r.v3, "ja", {"ja", "wahr", "1"}, false) ? "1" : "0");
		break;
	}
	case -4: set("$$AUTOUNLOCK", is_yes(r.v3, "ja", {"ja", "wahr", "1"}, false) ? "1" : "0"); break;
	case -10: set("$$VISIBLE$$", r.v1 == "0" || is_yes(r.v1, nullptr, {"nein", "false"}, false) ? "1" : "0"); break;
	case -19:
	case -20: {
		// An empty table number becomes 0, which the templates take as all tables. Text that is
		// not an integer ends with 403 before any other marker is set.
		const cstring t = r.v1.empty() ? cstring("0") : r.v1;
		if (!is_integer(t)) {
			error = kScriptExecErr;
			break;
		}
		set("$$TABLE$$", t);
		if (r.id == -19) {
			const table_break_values b = table_break(r.v2, r.v3, r.v4);
			set("$$HR$$", cstring(nullptr, "%d", static_cast<int>(b.hr)));
			set("$$HRC$$", cstring(nullptr, "%d", static_cast<int>(b.hrc)));
			set("$$HC$$", cstring(nullptr, "%d", static_cast<int>(b.hc)));
			set("$$HCC$$", cstring(nullptr, "%d", static_cast<int>(b.hcc)));
			set("$$DELIM$$", lf(b.delim));
			set("$$JUST$$", cstring(nullptr, "%d", static_cast<int>(b.just)));
			set("$$PROP$$", cstring(nullptr, "%d", static_cast<int>(b.prop)));
		} else {
			set("$$HR$$", cstring(nullptr, "%d", static_cast<int>(fit_table_column(r.v2))));
			set("$$CHK$$", is_yes(r.v3, "nein", {"ja", "wahr", "1"}, false) ? "0" : "1");
			set("$$COLUMN$$", is_yes(r.v4, "nein", {"ja"}, false) ? "1" : "0");
		}
		break;
	}
	case -26: {
		const cstring t = r.v1.empty() ? cstring("-1") : r.v1;
		if (!is_integer(t))
			error = kScriptExecErr;
		else
			set("$$TABLEINDEX$$", t);
		break;
	}
	case -21: {
		idtype id(0, 0, 0, cstring());
		// The member named in v1 supplies the id to link. If its tag has no id of its own (l1
		// below 1), the id it was built by is taken instead. Without a name, frame or tag the zero
		// id stays and is still passed to the script.
		const UIDRef source = frame::get_vomragroup_member(frameRef, r.v1);
		chierarchy* item = r.v1.empty() ? nullptr : frame::page_item(source);
		if (item && item->fTag) {
			id = item->fTag->GetID();
			if (id.l1 < 1)
				id = item->fTag->GetBuildByID();
		}
		set("$$1$$", cstring(nullptr, "%ld", static_cast<long>(id.l1)));
		set("$$2$$", cstring(nullptr, "%ld", static_cast<long>(id.l2)));
		set("$$3$$", cstring(nullptr, "%ld", static_cast<long>(id.l3)));
		set("$$4$$", cstring(script::literal_escape(std::string(id.s1.c_str(), id.s1.size()))));
		const cstring what = base_word(r.v2, false, nullptr);
		// Both values stay at -1 unless v2 chooses otherwise: "frame only" sets the start to -2,
		// and "text only" takes v3 and v4 with 0 and -1 for empty ones. Only the latter come from
		// the user, but the integer check below covers all cases.
		cstring ts = "-1", te = "-1";
		if (what == "frame only") {
			ts = "-2";
		} else if (what == "text only") {
			ts = r.v3.empty() ? cstring("0") : r.v3;
			te = r.v4.empty() ? cstring("-1") : r.v4;
		}
		if (!is_integer(ts) || !is_integer(te)) {
			error = kScriptExecErr;
			break;
		}
		set("$$TS$$", ts);
		set("$$TE$$", te);
		break;
	}
	default: break;
	}
	return m;
}

int32 rendering_intent(const cstring& v)
{
	// This exact spelling is matched before lowering and translation and gets the same value as
	// "relative colorimetric".
	if (v == "Relativ farbmentrisch")
		return 2;
	const cstring w = base_word(v, true, nullptr);
	static const std::pair<const char*, int32> kIntents[] = {{"leave untouched", -1},
		{"use document image intent", 20}, {"perceptual (images)", 0}, {"saturation (graphics)", 1},
		{"relative colorimetric", 2}, {"absolute colorimetric", 3}};
	for (const auto& [name, value] : kIntents)
		if (w == name)
			return value;
	// An unknown word is treated like "leave untouched".
	return -1;
}

table_break_values table_break(const cstring& v2, const cstring& v3, const cstring& v4)
{
	table_break_values b;
	const std::string s(v2.c_str(), v2.size());
	int hr = 0, hc = 0;
	// Missing numbers stay 0. The sign is split off into a flag: "3 -2" gives hr 3 with hrc 1 and
	// hc 2 with hcc 0, and a zero also has the flag 0.
	std::sscanf(s.c_str(), "%d %d", &hr, &hc);
	b.hr = std::abs(hr);
	b.hrc = hr < 1 ? 0 : 1;
	b.hc = std::abs(hc);
	b.hcc = hc < 1 ? 0 : 1;
	b.delim = scan_real(v3);
	// An unrecognized word changes neither just nor prop, so both keep the defaults of the struct.
	const cstring e = base_word(v4, false, nullptr);
	if (e == "No extras") {
		b.just = 0;
		b.prop = 0;
	} else if (e == "Uniform rows") {
		b.just = 1;
		b.prop = 0;
	} else if (e == "Copy cell properties") {
		b.just = 0;
		b.prop = 1;
	}
	return b;
}

int32 fit_table_column(const cstring& v2)
{
	const int32 c = static_cast<int32>(std::strtol(v2.c_str(), nullptr, 10));
	// Turns a column counted from 1 into an index: "3" gives 2, and "0" or text without a number
	// gives -1. Negative input passes unchanged, so "-1" also means -1.
	return c >= 0 ? c - 1 : c;
}

cstring builtin_name(int32 id, bool isCondition)
{
	const kind* k = find_kind(id, isCondition);
	return k ? cstring(k->name) : cstring();
}

// An empty result has two meanings: with error 0 the kind is native or unknown, with another error
// a parameter was refused. Callers have to check error to tell them apart.
std::string builtin_script(tag_rule& rule, bool isCondition, const UIDRef& frameRef, ErrorCode& error)
{
	error = 0;
	const kind* k = find_kind(rule.id, isCondition);
	if (!k || !k->script)
		return std::string();
	const markers m = prepare_markers(rule, isCondition, frameRef, error);
	if (error)
		return std::string();
	std::string s = k->script;
	// Only these three templates call range. Its text goes in front before the markers are
	// replaced, so the finished script contains the function ahead of its use.
	const bool ranged = !isCondition && (rule.id == -23 || rule.id == -24 || rule.id == -25);
	if (ranged)
		s = kRangeHead + s;
	for (const auto& [marker, value] : m) {
		// The search goes on behind the inserted value, so a value containing its own marker
		// cannot make the loop run forever. Repeated markers, as in the table break template, are
		// all replaced.
		for (size_t p = 0; (p = s.find(marker, p)) != std::string::npos; p += value.size())
			s.replace(p, marker.size(), value);
	}
	if (!isCondition && rule.id == -5)
		wlog("--\n%s\n--\n", s.c_str());
	return s;
}

// --- native kinds ---

bool run::native_action(tag_rule& r, ErrorCode& result)
{
	// True means only that the kind was handled here; whether it succeeded is in result. On false,
	// result is not touched. The ids must match the actions that have no script in the table.
	switch (r.id) {
	case -2: result = fit_image(fFrame, r); return true;
	case -3: result = place_image(fFrame, r); return true;
	case -6: result = apply_magnets(fFrame); return true;
	case -15: result = send_event(r); return true;
	case -30: result = apply_fitting_options(fFrame); return true;
	default: return false;
	}
}

ErrorCode run::send_event(tag_rule& r)
{
	// An empty label and a label not found in the group end the same way: a log line and 0, so the
	// sender's remaining rules still run.
	const UIDRef receiver = r.v2.empty() ? UIDRef() : frame::get_vomragroup_member(fFrame, r.v2);
	if (!receiver) {
		wlog("# Cannot find receiver '%s', no frame with given label inside the Vomra group.\n", r.v2.c_str());
		return 0;
	}
	// The nested walk runs between these two calls, so nothing may return between them, or the
	// state would not be taken up again. The event name goes in as key, v3 and v4 as its data, and
	// this frame as the caller.
	leave_for_event();
	const ErrorCode e = apply_layout_rules(receiver, fWhat, false, fHoldFrame3, fCounter, fObjID, fFrame, r.v1, r.v3,
		r.v4, fSiblings, true, fAutoUndo);
	enter_after_event();
	// The receiver's error is logged but not passed on, so a failing receiver does not stop the
	// sender's rule list.
	if (e != 0)
		wlog("# Error %d while executing rules for key '%s' on '%s'\n", static_cast<int>(e), r.v1.c_str(),
			r.v2.c_str());
	return 0;
}

ErrorCode apply_magnets(const UIDRef& frameRef)
{
	UIDList parents(frameRef);
	// The returned list belongs to this function and is freed by the unique_ptr. Without frames in
	// it there is nothing to apply, which is not an error.
	std::unique_ptr<UIDList> closure(IFramePolicyModelServiceUtils::get_closure(&parents, true));
	if (!closure || closure->Length() == 0)
		return 0;
	const ErrorCode e = IFramePolicyUIServiceUtils::apply(closure.get(), false, true, 0x20);
	if (e != 0)
		wlog("# Apply magnets faild with error %d. Rule ignored.\n", static_cast<int>(e));
	return 0;
}

bool fit_image_params(const UIDRef& frameRef, const tag_rule& r, bool& proportional, bool& noEnlarge, double& inset)
{
	// Proportional is the default: only "0", "nein" or "falsch" turns it off, while enlarging is
	// prevented only on an explicit yes. The inset is converted from millimetres to points, so 10
	// becomes about 28.35.
	proportional = !(r.v1 == "0" || is_yes(r.v1, nullptr, {"nein", "falsch"}, false));
	noEnlarge = is_yes(r.v2, nullptr, {"ja", "wahr"}, true);
	inset = r.v4.empty() ? 0.0 : scan_real(comma_to_point(r.v4)) * kMM;
	chierarchy* item = frame::page_item(frameRef);
	const cstring path = item ? image_link_path(item) : cstring();
	// The exceptions in v3 can only lift the ban on enlarging, so without a ban, a list or a
	// linked file there is nothing to look up.
	if (!noEnlarge || r.v3.empty() || path.empty())
		return noEnlarge;
	const std::string p(path.c_str(), path.size());
	const size_t dot = p.find_last_of('.');
	const cstring ext = cstring(dot == std::string::npos ? std::string() : p.substr(dot + 1)).upper();
	const cstring words = r.v3.upper();
	cscanner sc(words, nullptr, true, cscanner::cplus, true, false, true, false);
	for (;;) {
		const int t = sc.yylex(true, true);
		if (t == cscanner::eof_)
			break;
		const cstring w = sc.yytext;
		// Both sides are upper case here. For "logo.eps", the list "jpg, eps" matches by name and
		// "all" matches because EPS is one of its four formats, so the image may be enlarged; for
		// "photo.jpg", "all" has no effect.
		const bool all = w == "ALL" || w == "ALLE";
		if ((all && (ext == "AI" || ext == "EPS" || ext == "PS" || ext == "PDF")) || w == ext) {
			noEnlarge = false;
			break;
		}
		// Passes over exactly one token between two words, such as a comma. The list ends when
		// nothing follows.
		if (sc.yylex(true, true) == cscanner::eof_)
			break;
	}
	return noEnlarge;
}

ErrorCode fit_image(const UIDRef& frameRef, const tag_rule& r)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item || !item->fImageData) {
		wlog("# Fit image only works on non empty image frames. Rule ignored.\n");
		return 0;
	}
	bool proportional = false, noEnlarge = false;
	double inset = 0.0;
	fit_image_params(frameRef, r, proportional, noEnlarge, inset);
	const frame::refpoint_data topLeft;
	float sx = 1.0f, sy = 1.0f;
	// Unequal scales are levelled to the smaller one before the proportional fit, so that the fit
	// starts from an undistorted image. If the scale cannot be read, this step is skipped and the
	// fit still runs.
	if (proportional && frame::image_getscale(frameRef, &sx, &sy) == 0 && sx != sy) {
		const float m = std::min(sx, sy);
		frame::image_scale(frameRef, m, m, topLeft, false);
	}
	if (const ErrorCode e = ::fitcontent(frameRef, proportional, inset)) {
		wlog("# Fit image only works on non empty image frames, error %d. Rule ignored.\n", static_cast<int>(e));
		return 0;
	}
	if (!noEnlarge)
		return 0;
	if (const ErrorCode e = frame::image_getscale(frameRef, &sx, &sy)) {
		wlog("# Fit image error %d: Cannot get current image size. Rule ignored.\n", static_cast<int>(e));
		return 0;
	}
	// Limits the image to its original size after the fit. Scales of 1.4 and 0.8 become 1.0 and
	// 0.8, but for a proportional fit both become 1.0. Scales up to 1.0 are left alone.
	if (sx > 1.0f || sy > 1.0f) {
		sx = std::min(sx, 1.0f);
		sy = std::min(sy, 1.0f);
		if (proportional)
			sx = sy = 1.0f;
		if (const ErrorCode e = frame::image_scale(frameRef, sx, sy, topLeft, false))
			wlog("# Fit image error %d: Cannot scale image. Rule ignored.\n", static_cast<int>(e));
	}
	return 0;
}

ErrorCode place_image(const UIDRef& frameRef, const tag_rule& r)
{
	// Both words are needed; if one is empty, the image goes to the top left. The cast below
	// relies on ReferencePointPosition counting its points in the same row order as grid_point.
	const int32 point = r.v1.empty() || r.v2.empty()
		? 0 : grid_point(base_word(r.v2, true, nullptr), base_word(r.v1, true, nullptr));
	const double distance = r.v3.empty() ? 0.0 : scan_real(comma_to_point(r.v3)) * kMM;
	if (const ErrorCode e = ::align_image(frameRef, static_cast<PMRect_::ReferencePointPosition>(point), distance))
		wlog("# Image placement error %d: Cannot align image. Rule ignored.\n", static_cast<int>(e));
	return 0;
}

ErrorCode apply_fitting_options(const UIDRef& frameRef)
{
	UIDList items(frameRef);
	// Unlike the other native kinds, which log their failures and answer 0, this one hands the
	// facade's error code back as the result of the rule.
	return Utils<Facade::IFrameContentFacade>()->ApplyFittingOptionsToContent(items);
}

// --- frame helpers ---

int32 smart_type(const UIDRef& frameRef) { return frame::smart_item_data(frameRef, true).type; }

// The item must not be null, so callers test it first. A frame without image data gives an empty
// path.
cstring image_link_path(chierarchy* item) { return item->fImageData ? item->fImageData->fPath : cstring(); }

bool is_last_text_frame(const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return false;
	chierarchy* first = item;
	// The text data is looked up on the first frame of the chain, so the walk goes back to it from
	// any member. A single text frame counts as the last one; a frame outside a text chain or
	// without page item does not.
	while (first->fPrev)
		first = first->fPrev;
	return first->fTextData != nullptr && item->fNext == nullptr;
}

}  // namespace layoutrules
