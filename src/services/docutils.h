#pragma once
// Small utilities the shared plug-in code calls: message strings, file and
// path conversion, document and spread references, the reader of image
// placement-info texts, two string functions, the number sort callbacks and
// the interface calls this program answers with fixed results.
//
// Failure: missing objects give the null reference or -1; a placement-info
// text stops being read at its first value of the wrong kind. measure_text
// shows its error alert once per run.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "document/interfaceptr.h"
#include "sdk/pmrect.h"
#include "sdk/pmreal.h"
#include "sdk/pmstring.h"
#include "sdk/uid.h"

class clipinfo;
class ctextmodel;
class cxmltree;
class IDataBase;

// A colour of the layout program's colour engine: its space and up to four
// components. This program has no selection to take one from.
struct RealAGMColor {
	int32 space = 0;
	double components[4] = {0, 0, 0, 0};
};

// A message text that is not to be translated.
class PlainString : public PMString {
public:
	explicit PlainString(const char* theString);
};

// A message text handed to the translation hook (which keeps it as it is).
class TranslatedString : public PMString {
public:
	explicit TranslatedString(const char* theString);
	TranslatedString& operator=(const PMString& other);
	TranslatedString& operator=(const TranslatedString& other);
	TranslatedString& operator=(const char* text);
};

// The full path of the file, path macros expanded; the file of a path.
cstring IDFile2Path(const cfile& file);
cfile Path2IDFile(const cstring& path);

// The document of a database or of a reference; the null reference.
UIDRef get_docref(IDataBase* db);
UIDRef get_docref(const UIDRef& ref);
// The story of a frame (or the story itself): the object frameRef yields for
// the story's interface; a null handle (the null reference) for anything else.
InterfacePtr<ctextmodel> get_TOP_textmodel(const UIDRef& frameRef);
UIDRef get_TOP_textmodel_ref(const UIDRef& frameRef);
// The 0-based index of the page's spread in its document; -1.
int32 get_spread_index(const UIDRef& pageRef);
// Always (0, 0).
PMPoint GetStdRefPoint(const UIDRef& frameRef);
// Overrides the master item frameRef on the page pageRef
// (IMasterSpreadUtils::OverrideMasterPageItem); newItem receives the page's
// copy. The facade's answer: true only when the item was copied.
bool16 OverrideMasterPageItem(const UIDRef& frameRef, const UIDRef& pageRef, UIDRef& newItem);

// A new XML statement engine on the file in_path of the current data pool (a
// leading alias "$name" of an enabled data file resolved first), without
// autocommit, sharing the core services' tree cache, index definitions,
// entities and data-file list. The caller owns and deletes it.
cxmltree* create_tree(const cstring& in_path);

// A copy of sourceStr with every findStr replaced, left to right.
PMString pm_replace_all(const PMString& sourceStr, const PMString& findStr, const PMString& replaceWith);
// Style names are used as they are (no group path).
PMString internal_style_path(const PMString& styleName);

// Reads up to 16 placement values (alignment, size, box, then the clipping
// and alpha fields of ci) in their fixed order; alig starts at 5, sz at 0,
// bb empty and ci's pathindex at -2.
void scan_placement_info(const cstring& infostr, int32& alig, PMReal& sz, PMRect_& bb, clipinfo& ci);

// Not served here: (0, 0) after an error alert on the first call of a run.
PMPoint measure_text(const PMString& txt, const PMReal& fsize, const cstring& fontName, int32 style);
ErrorCode register_shortcuts(const int64_t& actionID);
UIDRef get_front_page();
int32 get_front_pageNum();
// No selection here: col is left as it is.
void get_selection_font_color(RealAGMColor& col);

namespace cs2stuff {
// Numbers kept in list slots, compared as signed pointer-width integers.
bool sortNumber(void* pa, void* pb);
bool sortNumber_desc(void* pa, void* pb);
}  // namespace cs2stuff
