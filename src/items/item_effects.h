#pragma once
// Colours and transparency effects of page items as PDF kit texts: the
// blend-mode option (and the blend mode's CSS keyword), the graphics-state
// options of a stroke or a fill, the options of the transparency group that
// an item with object effects is drawn into, and the kit colour of a
// document colour at a tint.
//
// The option builders are pure: they answer text and touch no kit object.
// apply_gstate_options creates and applies one graphics state. Nothing here
// throws on its own; kit calls may raise the kit's error as usual.

#include "base/cstring.h"
#include "items/chierarchy.h"

class ccolor;
class IDataBase;

// The kit's blend option of a blend-mode number without a leading blank:
// 1 "blendmode=Multiply" ... 15 "blendmode=Luminosity"; "blendmode=Normal"
// for 0, 16 and every other number.
cstring blendmode_option(int32 mode);
// The CSS mix-blend-mode keyword of a blend-mode number: 1 "multiply" ...
// 15 "luminosity"; "normal" for 0, 16 and every other number.
cstring blendmode_css_name(int32 mode);

// Graphics-state options for the strokes of an item (line items, frame
// strokes): opacity for fill and stroke, the blend option, overprint. Empty
// when e asks for none of them (no opacity, blend mode <= 0, no overprint).
cstring stroke_effects_options(const chierarchy::effects& e);
// The same for the fill: fill opacity, the blend option, fill overprint.
cstring fill_effects_options(const chierarchy::effects& e);
// Options of the transparency-group template of an item with object
// effects: "topdown=true", then the group's knockout and isolation when
// knockout or isolation is 1 or the opacity is set.
cstring template_effects_options(const chierarchy::effects& e);
// Options of the graphics state the template is placed with (possibly
// empty): opacity for fill and stroke and the blend option.
cstring placement_effects_options(const chierarchy::effects& e);
// Creates a graphics state from opts and applies it at once. Nothing for a
// null p.
void apply_gstate_options(PDF* p, const char* opts);
void apply_gstate_options(PDF* p, const cstring& opts);

// A tint made usable: a negative tint is none (1), above 1 a percentage.
double normalized_tint(double tint);

// The kit colour of col at tint: space is "gray", "rgb", "cmyk", "lab" or
// "spot" (then c[0] is the kit's spot handle, made on first use with the
// colour's own values as alternate, and c[1] the tint). The colour's own
// tint, when set, replaces tint. A colour bound to a swatch of the document
// that ccolor::is_spot calls a spot colour prints as one (under its own
// name); every other colour keeps its process
// space, with the tint applied towards paper. -1 when the colour space is
// unknown; 0 otherwise.
ErrorCode color_tinted_values(PDF* p, ccolor* col, double tint, cstring& space, double c[4]);
