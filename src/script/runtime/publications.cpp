#include "script/runtime/publications.h"

#include <iterator>

#include "script/interpreter/alloctypes.h"

namespace script {

publicationlist* publicationlist_arg(const callargs& args, int i)
{
	return static_cast<publicationlist*>(args.object(i, kPublicationList));
}

namespace {

int64_t PL_alloc(cinterpreter& ip, callargs&) { return ip.alloc(kPublicationList, new publicationlist); }

// With delete_items (default 1) every record goes, else the records a
// handle names stay with the run.
int64_t PL_release(cinterpreter& ip, callargs& args)
{
	if (publicationlist* l = publicationlist_arg(args, 0)) {
		l->empty(ip, kPublication, args.integer(1, 1) != 0);
		ip.release(kPublicationList, l, true, false);
	}
	return 0;
}

int64_t PL_length(cinterpreter&, callargs& args)
{
	publicationlist* l = publicationlist_arg(args, 0);
	return l ? l->length() : 0;
}

int64_t PL_get(cinterpreter& ip, callargs& args)
{
	publicationlist* l = publicationlist_arg(args, 0);
	const int64_t i = args.integer(1);
	if (!l || i < 0 || i >= l->length())
		return 0;
	return scvalues::handle(ip, kPublication, l->get_object(static_cast<SInt32>(i)));
}

// Selectors 1 to 26: the text of the field (empty for a number field and a
// selector the record does not know); no string outside.
int64_t PUB_gets(cinterpreter& ip, callargs& args)
{
	auto* p = scvalues::held_arg<publication>(args, 0, kPublication);
	const int64_t sel = args.integer(1);
	if (!p || sel < documents_records::id || sel > documents_records::documentId)
		return 0;
	int32 l = 0;
	cstring s;
	documents_records::get_publication_value(p, static_cast<documents_records::value_selector>(sel), l, s, nullptr,
		nullptr);
	return ip.own_result(args, s.c_str());
}

int64_t PUB_release(cinterpreter& ip, callargs& args)
{
	if (auto* p = scvalues::held_arg<publication>(args, 0, kPublication))
		ip.release(kPublication, p, true, false);
	return 0;
}

}  // namespace

#include "builtin_table_publications.inc"

}  // namespace script
