#include "script/runtime/messagehooks.h"

#include "script/interpreter/scripthooks.h"

namespace message {

using script::get_hooks;
using script::message_services;

cstring catalogue(const cstring& key, bool findKey)
{
	const message_services& m = get_hooks().message;
	return m.translate ? m.translate(key, findKey) : key;
}

long showhelp(const cstring& url, const cstring& anchor)
{
	const message_services& m = get_hooks().message;
	return m.showhelp ? m.showhelp(url, anchor) : 0;
}

cstring document_id(const UIDRef& docRef)
{
	const message_services& m = get_hooks().message;
	return m.document_id ? m.document_id(docRef) : cstring();
}

}  // namespace message
