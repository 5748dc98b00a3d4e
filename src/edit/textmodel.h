#pragma once
// textmodel: the one road by which text reaches a story and is read back,
// and the operations on frames in and around text.
//
// - insert: plain text, tagged text behind a header mark ("%!TT", "%!PP",
//   "%!P+", "%!T+", "%!CC"; "%?TT", "%1TT", "%%TT", "%2TT" mean the same) or
//   HTML behind "%!TT_html_", at a position or over a range; an emptied
//   placeholder keeps one zero-width space.
// - get: a range in one of the export formats; get_xml: the element-list
//   form of a story's text.
// - overset and solve_overset: whether a story's text fits its chain, and new
//   frames (and pages) until it does.
// - image: a file or URL into a frame; anchor and get_anchor: frames in text;
//   set_insets: a frame's text insets.
//
// Positions count characters (textpositions.h): the primary text first, the
// table cells' texts behind it.
//
// What this layer cannot reach itself (HTML conversion, the placeholder
// loader, image import, URL links, the frames of in-text tags, the tag
// filter) is handed down at start-up through edit/edithooks.h; a hook not set
// answers as documented there.
//
// Failure: error codes, never thrown. A story's own operations keep what they
// did when a later step fails.
//
// Threads: main thread only.

#include <cstdint>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "edit/textpositions.h"
#include "sdk/pmreal.h"
#include "sdk/pmrect.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"
#include "text/cinline.h"

class ctextmodel;
class clipinfo;
class IDataLinkDataTagTextAttr;
class LongintList;
class XMLNode;
class idlist;

namespace textmodel {

// The export formats of get (values fixed; script constants too).
enum export_format : int32 {
	kExportPlain = 0,
	kExportTagged = 1,
	kExportTT = 2,
	kExportQZ = 3,
	kExportUnitext = 4,
	kExportXUnitext = 5,
	kExportXT = 6,
	kExportPlainWithTables = 7,
	kExportUnitextWithTables = 8,
	kExportXUnitextWithTables = 9,
	kExportPlainNoTypografics = 10,
	kExportPlainWithTablesNoTypografics = 11,
	kExportHTML = 12,
	kExportHTMLWithTables = 13,
	kExportRTF = 14,
	kExportXMLUnitext = 15,
	kExportXMLUnitextWithTables = 16,
	kExportHTMLWithStyles = 17,
	kExportQZRaw = 18,
	kExportPlusPlain = 19,
	kExportPlusUnitext = 20,
	kExportPlusXUnitext = 21,
	kExportPlusXMLUnitext = 22,
	kExportPlusPlainNoTypografics = 23,
	kExportPlusHTML = 24,
	kExportVEZI = 25,
	kExportHTMLWithStylesAndCSS = 26,
};

// Image alignment flags (tested on the absolute alignment).
enum : int32 { kPlaceLikeExisting = 0x100000, kPlaceRemoveIfNoExist = 0x400000 };

// Anchor kinds of frames in text.
enum : int32 { kStandardInline = 0, kAnchoredObject = 1, kAboveLine = 2 };
// Above-line alignment.
enum : int32 { kRightSide = 0, kCenter = 1, kLeftSide = 2, kTextAlignment = 3 };

// Error codes of this module (besides those of textpositions.h).
enum : int32 {
	kRangeErr = 106,
	kTableCellNotFoundErr = 804,
	kNotSupportedErr = -1199,
	kFileMissingErr = -43,
	kNullFrameErr = 602,
	kNoPageItemErr = 1107,
	kNoPageErr = 1219,
	kNoEndFrameErr = 1237,
	kPageCreateErr = 1213,
	kNoTemplateTextFrameErr = 1271,
};

// The HTML converter, the placeholder loader, the image import and the URL
// images come from the layers above through edit::get_hooks().
// The placeholder loader on [pos, pos + len) of story; 0 without loader.
ErrorCode load_placeholders(ctextmodel* story, int32 pos, int32 len, IDataLinkDataTagTextAttr* current);

// --- insertion (textmodel.cpp) ---
// Inserts istr at ipos (ilen <= 0) or replaces ilen characters at ipos by it.
// currentTag: the placeholder being set (an empty value or a bare mark over
// its whole range becomes U+200B); autoLoad: load the placeholders inside the
// new text; justifyIndex: clamp ipos and ilen first (justify_index). 300 without
// story or for a failed clamp, 804 for a table position without cell story,
// else the story's answer.
ErrorCode insert(ctextmodel* story, const char* istr, int32 ipos, int32 ilen, IDataLinkDataTagTextAttr* currentTag,
	bool autoLoad, const PMRect_& defaultFrameForTableCells, bool justifyIndex);
// The header of text read as its mark: "%?TT", "%1TT", "%%TT", "%2TT" (and the
// other mark names) become "%!..". A copy; text shorter than 4 unchanged.
cstring normalise_mark(cstring text);
// The log switch of inserted texts (the script's prefs::set_logstate): 0
// logs nothing (the default); set answers the switch as it was before.
int64_t log_text_inserts();
int64_t set_log_text_inserts(int64_t mode);
// The text log (log_text_inserts): trail as a heading, then the text,
// at most 5,000,000 bytes of it (cut on a character boundary).
void wlog_text(const char* trail, const char* rstr);
// The first ">" closing a tag of str (backslash escapes and "<0x....>"
// escapes passed over); null.
const char* end_of_tag(const char* str);
// The attribute tags reproducing paragraph style styleName: start tags and
// the matching end tags; both empty for an unknown style.
void para_style_2_char_style(ctextmodel* story, const cstring& styleName, cstring& startTags, cstring& endTags);
// Style names inside tags.
cstring fix_stylename(const cstring& str);
bool check_stylename(const cstring& str);
void replace_special(cstring& str, const cstring& rpl);

// --- reading (textmodel_get.cpp) ---
// The text of [pos, pos + len) in fmt (clamped first); "" for no story, a
// failed clamp or length 0.
cstring get(ctextmodel* story, int32 pos, int32 len, int32 fmt);
// The element-list form: textcontent / paragraph seq="0" / content
// format="tagged" holding the text as CDATA. Null unless exportFormats holds
// 2. forVEZI: vezi form, parastyle attribute, inline frames (and their story
// positions) appended to inlineFrames / inlinePositions when given. The
// caller owns the node.
XMLNode* get_xml(ctextmodel* story, int32 pos, int32 len, LongintList* exportFormats, UIDList* inlineFrames,
	bool forVEZI, idlist* inlinePositions);

// --- overset (textmodel_overset.cpp) ---
// The overset of the story's chain (non-zero: text left over); 0 without
// story or frame.
int32 overset(ctextmodel* story, int32 textIndex = 0);
// One frame: its overset; lastWithText (may be null) the chain's last frame
// holding text. 0 when the fit cannot be measured.
int32 textframe_is_overset(const UIDRef& frameRef, UIDRef* lastWithText);
// How much of the story its chain cannot show: about the number of
// characters left over (at least 1 when any are); 0 when it all fits or
// cannot be measured.
int32 overset_length(ctextmodel* story);
// New frames behind the chain's last frame until the text fits: method 0
// margins, 2 page template (without template: copy), other copy. 0; 300,
// 1237, 1107, 1219, 1213, 1271 or -1 (also when a new frame took no text:
// it is removed again and solving stops).
ErrorCode solve_overset(ctextmodel* story, int method);
// Removes all text of the frame's story; 0 without story, -1 for null.
ErrorCode delete_all_text(const UIDRef& frameRef);

// --- frames in and around text (textmodel_frames.cpp) ---
// A file or URL into frame (see kPlace* flags). 602 null frame; -43 with
// kPlaceRemoveIfNoExist and no file (image removed); 0 for an empty path.
ErrorCode image(const UIDRef& frame, const cstring& path, int32 align, float size,
	const PMRect_& defaultFrameForTableCells, clipinfo* clip, int32 pdfPage, int32 pdfCropto, int32 flags);
// Images at a text position are not supported: -1199.
ErrorCode image(ctextmodel* story, const cstring& path, int32 align, float size, clipinfo* clip, int32 flags);
// Anchors frameRef at index as type (kStandardInline, kAnchoredObject,
// kAboveLine). An inline already at index: flag 0 a new one in front, 1
// replaces it (its frame goes), 2 rewrites its settings only. 200 no story,
// -1 bad flag or nothing to anchor.
ErrorCode anchor(ctextmodel* story, UIDRef& frameRef, int32 type, int32 index, int32 flag, bool spine,
	int32 refpoint_obj, int32 refpoint_pt, int32 xrel, const PMReal& xoff, int32 yrel, const PMReal& yoff,
	bool keepWithin, bool locked, int32 halign, bool spine2, const PMReal& above, const PMReal& after,
	const PMReal& yoff2);
// The next inline from index within len (negative: to the end): its frame
// and settings (a); 200, 106 for an empty range, -1 when none (outputs kept).
// index becomes -1 for an inline without frame.
ErrorCode get_anchor(ctextmodel* story, UIDRef& frameRef, int32& index, int32 len, cinline::anchor_v& a);
// The frame's text insets; 1244 null frame, 1107 no page item.
ErrorCode set_insets(const UIDRef& frameRef, const PMReal& insetText, const PMRect_& insetRect);

// The frame of story's chain whose text holds pos: the frame the last layout
// put it in; before the story is laid out (again: an edit drops the layout)
// its chain's only frame, else the first frame of its chain. Null without
// story or frame.
UIDRef frame_containing(ctextmodel* story, int32 pos);

}  // namespace textmodel
