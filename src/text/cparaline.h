#pragma once
// cparaline: a paragraph rule (above or below a paragraph) of a story's text
// output. The attribute cascade fills it from paragraph styles and rule tags;
// the text output places it where the rule's anchor matchbox ends up after a
// fit (fOwner, fStart, fEnd) and draws it with the frame's rules.
//
// Ownership: the story's rule list (ctextmodel::fParaLines) owns its rules;
// the cascade only points at them.

#include "base/cstring.h"
#include "sdk/iids.h"
#include "sdk/pmreal.h"
#include "sdk/uid.h"

class cparaline {
public:
	PMIID fKind;          // IID_IABOVELINE or IID_IBELOWLINE
	int32 fMark = 0;      // 1, 2, 3 ... in order of creation in the story
	int32 fOn = 0;
	double fOffset = 0.0;
	double fWidth = 1.0;  // stroke weight in points
	cstring fStroketype = "solid";
	cstring fMode;
	double fLeftIndent = 0.0;
	double fRightIndent = 0.0;
	cstring fColor;       // swatch name
	double fTint = -1.0;  // -1: full colour
	cstring fGapColor;
	double fGapTint = -1.0;
	int32 fKeep = 0;
	int32 fOverprint = 0;
	int32 fGapOverprint = 0;
	// Placement: the frame whose fit holds the rule's anchor (null while
	// unplaced) and the rule's two end points in that frame's drawing.
	UIDRef fOwner;
	PMPoint fStart;
	PMPoint fEnd;

	cparaline(PMIID kind, int32 mark) : fKind(kind), fMark(mark) {}
	void set_width(double w) { fWidth = w; }
	// The stroke weight; 1 for a weight of 0 or less.
	double get_width() const { return fWidth > 0 ? fWidth : 1.0; }
	bool is_valid() const { return fMark != 0; }
	bool is_drawable() const { return is_valid() && fOn != 0; }
};
