#pragma once
// What the script modules need of the layers above them, installed by the
// program at start: the message catalogue, the help page opener and the
// publishing server's document id. Until installed: the text itself, 0,
// and "".

#include "base/cstring.h"
#include "sdk/uid.h"

namespace message {

struct hooks {
	// The catalogue text of key, or with findKey the key of that text.
	cstring (*translate)(const cstring& key, bool findKey) = nullptr;
	long (*showhelp)(const cstring& url, const cstring& anchor) = nullptr;
	cstring (*document_id)(const UIDRef& docRef) = nullptr;
};
void set_hooks(const hooks& h);

cstring catalogue(const cstring& key, bool findKey);
long showhelp(const cstring& url, const cstring& anchor);
cstring document_id(const UIDRef& docRef);

}  // namespace message
