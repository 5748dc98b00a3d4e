#pragma once
// Styles at a text position: which paragraph or character style applies at a
// position of a story and over which range it runs without interruption,
// also inside table cells.
//
// A "ParaStyle" run starts a paragraph style (empty content: the next style of
// the one before, or the root style); a "CharStyle" run starts a character
// style, one with empty content ends it. Without a run the root style of the
// kind applies.
//
// Failure: -1 (no style determined) with styleName, runBegin and runLength
// at their neutral values.

#include "base/basetypes.h"
#include "sdk/sdktypes.h"
#include "base/cstring.h"
#include "styles/cstyle.h"
#include "text/ctext.h"

class cdocument;
class ccell;
class cstyle;
class ctextmodel;

namespace textmodel {

// 0 when a style was determined at ipos, else -1. completePath false keeps
// only the part of the name behind its last colon. doContinue has no effect.
int32 get_style(ctextmodel* itextModel, int32 ipos, bool paraStyle, cstring& styleName, int32& runBegin,
	int32& runLength, bool completePath, bool doContinue);
// Applies one run to the lookup state; false when it starts behind pos
// (pos >= 0), which ends the walk.
bool get_local_style(cdocument* doc, ctext::style* st, int32 pos, bool paraStyle, cstring& styleName,
	int32& runBegin, cstyle*& para, const cstring& rootname, bool& wasSet);
// The style of a table cell whose text has no runs.
int32 get_style_of_cell(cdocument* doc, ccell* cell, bool paraStyle, cstring& styleName);
// Whether a character style ending at st starts again at once (at the same
// or the next position).
bool continuing_charstyle(ctext::style* st, ctext::styles* styles, const cstring& styleName);

// Appends the tag of the attribute classid of style (its own value of type
// T: cstringval, crealval, ccolor, cint32val) to startTags as "<name:value>"
// and the tag that resets it, "<name:>", to endTags; nothing for a null
// style, an attribute without tag name or a style without that value.
template <class T>
void get_style_prop(cstyle* style, PMIID classid, cstring& startTags, cstring& endTags)
{
	if (!style)
		return;
	const cstring name = ctext::get_tag_name(classid);
	if (name.empty())
		return;
	T* value = dynamic_cast<T*>(style->QueryInterface(classid));
	if (!value)
		return;
	startTags += "<" + name + ":" + value->write(cproperty::kContent) + ">";
	endTags += "<" + name + ":>";
}

}  // namespace textmodel
