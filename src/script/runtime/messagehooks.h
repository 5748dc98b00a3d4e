#pragma once
// The message catalogue, the help page opener and the publishing server's
// document id for the script modules, through script::get_hooks().message
// (installed at start-up). Until installed: the text itself, 0, and "".

#include "base/cstring.h"
#include "sdk/uid.h"

namespace message {

cstring catalogue(const cstring& key, bool findKey);
long showhelp(const cstring& url, const cstring& anchor);
cstring document_id(const UIDRef& docRef);

}  // namespace message
