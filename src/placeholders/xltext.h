#pragma once
// Outside texts of text placeholders (XL texts): the prefix and postfix a
// placeholder's definition puts in front of and behind its loaded text (or
// the if-empty pair for an empty placeholder). An outside text is plain or
// tagged text ("/r" paragraph break, "/t" tab, "/n" forced line break), the
// form "/r+" (a paragraph break whose new paragraph takes the next style), or
// a command list starting with "#" (strings, Script n, pStyle, pStyle1,
// cStyle). An inserted text sits outside the placeholder's range inside an
// "outqz" run; placing it again replaces that run.
//
// Ownership: the story and tag are the caller's.
// Failure: the text model's error of the insertion; command lists and
// scripts never fail.
// Threads: main thread only.

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

class ctextmodel;
class IDataLinkDataTagTextAttr;

namespace xltext {

enum tagtype { kPlaceholder = 0, kPrefix = 1, kPostfix = 2, kPrefixIfEmpty = 3, kPostfixIfEmpty = 4 };

// Places txt of type at pos (posxl: where an older one would start).
ErrorCode insert_xl_text(ctextmodel* textModel, int32 pos, int32 posxl, const cstring& txt, tagtype type,
	IDataLinkDataTagTextAttr* org, const cstring& paraStyle);
ErrorCode create_new_xl(ctextmodel* textModel, int32 ipos, const cstring& itxt, tagtype type,
	IDataLinkDataTagTextAttr* org, const cstring& paraStyle);
// Runs action aid as a script on the placeholder's range (unless it is
// empty); its outcome is not evaluated.
void exec_xl_script(ctextmodel* textModel, int32 aid, IDataLinkDataTagTextAttr* org);
ErrorCode apply_style(ctextmodel* textModel, IDataLinkDataTagTextAttr* org, const cstring& style, bool isPara,
	bool firstParaOnly);
// Resolves a style name given by data (backslashes removed) and applies it:
// 105 without story, 0 for an empty name, -1 for no such style.
ErrorCode set_parastyle(ctextmodel* textModel, int32 start, int32 len, const cstring& iname, short replaceOverrides,
	bool isPara);

}  // namespace xltext
