// The linklist:: rows that make, fill, walk, search and sort link lists.
// The action rows (load, store, apply) are in linklistactions.cpp, the
// table-of-contents rows in tocentries.cpp; all join one table here.

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/mergesort.h"
#include "edit/frame/frametext.h"
#include "placeholders/funcvars.h"
#include "placeholders/linkcodes.h"
#include "placeholders/linklistrows.h"
#include "placeholders/sclinklist.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/text/textcontext.h"
#include "sdk/resultcodes.h"
#include "services/syncservice.h"

namespace sclinklists {

using script::callargs;
using script::cinterpreter;

// Turns argument i into the list it names, looked up as kLinklist. The result can be null, so the
// rows here that call it test it before use and answer with an error code, 0 or -1, as fits what
// they return.
sclinklist* list_arg(const callargs& a, int i) { return a.object<sclinklist>(i, script::kLinklist); }

namespace {


// Makes the script's handle for a link. The list's own handle, argument 0, goes along with it. A
// null link is passed on as well, so link_handle has to cope with one: a cursor step past the end
// of the list arrives here.
int64_t answer(cinterpreter& ip, callargs& a, sclink* l) { return sclinks::link_handle(ip, a.value(0), l); }

// The type comes from argument 0 and is 0 when left out. The new list is handed to the interpreter
// under kLinklist, and the handle that comes back is what the other rows take as their first
// argument.
int64_t SI_alloc(cinterpreter& ip, callargs& a)
{
	auto* l = new sclinklist(static_cast<int32>(a.integer(0, 0)));
	return ip.alloc(script::kLinklist, l);
}

int64_t SI_release(cinterpreter& ip, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	ip.release(script::kLinklist, l, true, false);
	return 0;
}

// Empties the list but keeps its handle in use, unlike release.
int64_t SI_clear(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	l->clear_links();
	return 0;
}

// The answer is either a type or kLinkListEmptyErr, so a script has to rule out the error code
// before it reads the number as a type.
int64_t SI_type(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	return l ? l->type : linkcodes::kLinkListEmptyErr;
}

// A missing list counts as an empty one, so a script loop over the length does not run at all.
int64_t SI_length(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	return l ? l->length() : 0;
}

// Inserts a new link before pos (negative or past the end: appended) when
// the list's type takes links of that kind (placeholder links: kAny and
// kPlaceholders; record links: kAny and kRecords).
int64_t put(sclinklist& l, std::unique_ptr<sclink> link, bool recordLink, int64_t pos)
{
	// When the kind is refused, the unique_ptr still holds the link and frees it on return, and
	// the list is unchanged.
	if (l.type != sclinklist::kAny && l.type != (recordLink ? sclinklist::kRecords : sclinklist::kPlaceholders))
		return linkcodes::kLinkListTypeErr;
	// release() gives the link up to the list. Position -1 means append: with 3 links, pos 1 goes
	// in before the second link, while pos 3 and pos -5 both become -1.
	l.insert(link.release(), pos < 0 || pos >= l.length() ? -1 : static_cast<SInt32>(pos));
	return 0;
}

// Builds a record id from three numbers starting at argument from, and a string at sidArg, which
// the callers place differently. Missing numbers become 0.
idtype record_id(callargs& a, int from, int sidArg)
{
	return idtype(static_cast<SInt32>(a.integer(from, 0)), static_cast<SInt32>(a.integer(from + 1, 0)),
		static_cast<SInt32>(a.integer(from + 2, 0)), cstring(a.str(sidArg)));
}

// insert and insert2: a placeholder link with up to 4 arguments, else a
// record link (insert2 takes the string id before the position).
int64_t do_insert(callargs& a, bool stringFirst)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	// The number of arguments alone decides the kind of link. A call with (list, 12, 0) has 3, so
	// it puts a link to placeholder 12 at the front.
	if (a.count() <= 4)
		return put(*l, std::make_unique<sclink>(static_cast<int32>(a.integer(1)), -1), false, a.integer(2, -1));
	// A record link has its class id in argument 1 and its three numbers in 2 to 4. After that,
	// insert reads the position from 5 and the string id from 6, and insert2 the other way round.
	// A missing position gives -1 and appends.
	const int posArg = stringFirst ? 6 : 5, sidArg = stringFirst ? 5 : 6;
	return put(*l, std::make_unique<sclink>(record_id(a, 2, sidArg), static_cast<int32>(a.integer(1)), -1), true,
		a.integer(posArg, -1));
}

int64_t SI_insert(cinterpreter&, callargs& a) { return do_insert(a, false); }
int64_t SI_insert2(cinterpreter&, callargs& a) { return do_insert(a, true); }

// Reads its arguments in the order of insert2 but makes a record link whatever their number, so a
// call with 3 or 4 arguments does not turn into a placeholder link.
int64_t SI_insert_id(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	return put(*l, std::make_unique<sclink>(record_id(a, 2, 5), static_cast<int32>(a.integer(1)), -1), true,
		a.integer(6, -1));
}

int64_t SI_insert_placeholder(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	auto link = std::make_unique<sclink>(static_cast<int32>(a.integer(1)), -1);
	// Key values are optional, but once they are given, argument 3 must hold an action from 0 to
	// 4. A bad action returns before put, so the half-built link is freed and the list stays as it
	// was.
	if (auto* values = a.object<KeyValues>(2, script::kKeyValues)) {
		const int64_t action = a.integer(3, -1);
		if (!a.has(3) || action < 0 || action > 4)
			return kParameterMissingErr;
		// The pairs are copied, so the link holds KeyValue objects of its own and the script's
		// list keeps its own.
		clist_iterator<KeyValue> it(values);
		for (const KeyValue* p = it.first(); p; p = it.next())
			link->keyvalues.insert(new KeyValue(*p), -1);
		link->actionType = static_cast<sclink::ActionType>(action);
	}
	return put(*l, std::move(link), false, a.integer(4, -1));
}

int64_t SI_get(cinterpreter& ip, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l || l->length() == 0)
		return 0;
	const int64_t pos = a.integer(1);
	// A position outside the list means the last link: with 3 links, both -1 and 7 give the third.
	// The empty list has already been answered with 0.
	sclink* link = pos < 0 || pos >= l->length() ? l->last() : l->get_object(static_cast<SInt32>(pos));
	return answer(ip, a, link);
}

// The cursor steps: 0 first, 1 next, 2 prev, 3 last, 4 current.
template <int Step>
int64_t cursor(cinterpreter& ip, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return 0;
	// Step is a template argument so that the five steps are five plain functions that fit the
	// table's function column. They share the list's own cursor, so next and prev go on from where
	// earlier calls left it.
	sclink* link = Step == 0 ? l->first() : Step == 1 ? l->next() : Step == 2 ? l->prev() : Step == 3 ? l->last() : l->current();
	return answer(ip, a, link);
}

int64_t SI_set_pos(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l || l->length() == 0)
		return 0;
	const int64_t pos = a.integer(1);
	// The returned link is dropped, as the call is made for its effect on the list. Outside the
	// list this falls back to 0, the first link, whereas get and remove_pos fall back to the last.
	l->get_object(pos < 0 || pos >= l->length() ? 0 : static_cast<SInt32>(pos), true);
	return 0;
}

// Whether a link is one the find arguments name (exactly 2: a placeholder
// id; 5 or more: class id and record id); nothing for other counts.
struct finder {
	// False for counts such as 1, 3 or 4. No link matches then, so find gives -1 and remove leaves
	// the list alone.
	bool usable;
	bool byPlaceholder;
	// Argument 1 as a placeholder id or, with 5 or more arguments, as a class id.
	int32 plid;
	idtype id;
	explicit finder(callargs& a)
		: usable(a.count() == 2 || a.count() >= 5), byPlaceholder(a.count() == 2),
		  plid(static_cast<int32>(a.integer(1))), id(record_id(a, 2, 5))
	{
	}
	bool operator()(const sclink& k) const
	{
		return usable && (byPlaceholder ? k.value.placeholderid == plid : (k.value.classid == plid && k.value.id == id));
	}
};

int64_t SI_find(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l || l->length() == 0)
		return -1;
	const finder match(a);
	SInt32 pos = 0;
	// A separate iterator does the walk in place of the list's own first() and next(). The
	// position counts along with it: a match on the third link returns 2.
	clist_iterator<sclink> it(l);
	for (const sclink* k = it.first(); k; k = it.next(), ++pos)
		if (match(*k))
			return pos;
	return -1;
}

int64_t SI_remove(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l || l->length() == 0)
		return linkcodes::kLinkListEmptyErr;
	// Uses the same test as find, so a link that find reports also matches here.
	l->take_out_matching(finder(a));
	return 0;
}

int64_t SI_remove_pos(cinterpreter&, callargs& a)
{
	sclinklist* l = list_arg(a);
	// A call without a position returns here; otherwise a forgotten argument would be read as some
	// position and a link would go.
	if (!l || l->length() == 0 || a.count() < 2)
		return 0;
	const int64_t pos = a.integer(1);
	l->take_out(pos < 0 || pos >= l->length() ? l->last() : l->get_object(static_cast<SInt32>(pos)));
	return 0;
}

// collect and collect_any.
int64_t do_collect(callargs& a, bool any)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return linkcodes::kLinkListEmptyErr;
	// Page 0 and a missing page both become -1.
	int32 page = static_cast<int32>(a.integer(1, -1));
	if (page == 0)
		page = -1;
	const cstring layer(a.str(2));
	UIDList* frames = nullptr;
	// The layer name --list-- turns argument 1 from a page number into the handle of an item list.
	// For collect the page is then set back to -1, because the number read before was that handle.
	if (layer == "--list--" && a.count() >= 2) {
		frames = a.object<UIDList>(1, script::kItemlist);
		if (!any)
			page = -1;
	}
	const auto findType = static_cast<tagref::findType>(a.integer(3, tagref::firstIgnore));
	const auto sortType = static_cast<sclinklist::Sorttype>(a.integer(4, 0));
	bool checkText = !any;
	std::unique_ptr<PlaceholderDefinitions> defs;
	if (a.count() > 5) {
		defs = std::make_unique<PlaceholderDefinitions>();
		// Placeholder ids start at argument 5 and end at the first value below 1. A 0 may be
		// followed by a flag that replaces the default of checkText: 12, 15, 0, 0 gives the ids 12
		// and 15 with checkText off. A negative value ends the ids without a flag.
		for (int i = 5; i < a.count(); ++i) {
			const int64_t v = a.integer(i);
			if (v >= 1) {
				defs->insert(new PlaceholderDefinition(static_cast<long>(v)), -1);
				continue;
			}
			if (v == 0 && a.has(i + 1))
				checkText = a.integer(i + 1) != 0;
			break;
		}
	}
	// defs keeps owning the definitions and frees them on return; it is null when no argument
	// follows the sort type. The fifth argument is true just for collect without a frame list.
	l->collect(page, layer, findType, sortType, any ? false : frames == nullptr, checkText, defs.get(), frames);
	return 0;
}

int64_t SI_collect(cinterpreter&, callargs& a) { return do_collect(a, false); }
int64_t SI_collect_any(cinterpreter&, callargs& a) { return do_collect(a, true); }

int64_t SI_text_collect(cinterpreter& ip, callargs& a)
{
	sclinklist* l = list_arg(a);
	if (!l)
		return 0;
	ctextmodel* story = nullptr;
	// A usable frame reference in argument 1 picks the story. Without one, or if the frame yields
	// no text model, the interpreter is asked for its own.
	if (const UIDRef* ref = a.object<UIDRef>(1, script::kUIDRef); ref && *ref)
		story = frame::scriptable::get_textmodel(*ref, false);
	if (!story)
		story = textmodel::scriptable::query_textmodel(&ip, nullptr);
	if (!story)
		return 0;
	int32 start = static_cast<int32>(a.integer(2, 0)), len = static_cast<int32>(a.integer(3, -1));
	// justify_index gets pointers to both numbers and may change them. If it refuses the range,
	// nothing is collected and the row still returns 0.
	if (textmodel::justify_index(story, &start, &len) != 0)
		return 0;
	const bool checkText = a.integer(4, 0) != 0;
	std::unique_ptr<PlaceholderDefinitions> defs;
	if (a.count() > 5) {
		defs = std::make_unique<PlaceholderDefinitions>();
		// The ids stop at the first value below 1. No flag follows them as in collect, because
		// checkText has its own argument here.
		for (int i = 5; i < a.count() && a.integer(i) >= 1; ++i)
			defs->insert(new PlaceholderDefinition(static_cast<long>(a.integer(i))), -1);
	}
	l->collect(story, start, len, true, checkText, defs.get());
	return 0;
}

// Sorts the links by a comparison function of the running script: a link
// stands before another exactly when the function, run on the pair in a
// fresh interpreter over the script's text, returns 0. The script text and
// the function name are this call's own, so a sort started inside a
// comparison leaves the outer sort's untouched.
int64_t SI_sort(cinterpreter& ip, callargs& a)
{
	sclinklist* l = list_arg(a);
	// Fewer than 2 links are in order already, so this returns before the function name is looked
	// at.
	if (!l || l->length() < 2)
		return 0;
	const std::string function = ip.get_sym_name(a.value(1));
	if (function.empty())
		return kItemEmptyErr;
	const std::string text = ip.get_scripttext();
	const int64_t listHandle = a.value(0);
	std::vector<sclink*> links;
	for (sclink* k = l->first(); k; k = l->next())
		links.push_back(k);
	stable_merge_sort(links, [&](sclink* x, sclink* y) {
		script::cscript cmp(static_cast<int>(sync_service::script_buffer_size()), function, -1234);
		std::vector<script::runarg> args(2);
		args[0].letter = args[1].letter = 'D';
		// Both handles are made with the handle of the list being sorted, since the links stay in
		// it until the last comparison is done.
		args[0].i = sclinks::link_handle(ip, listHandle, x);
		args[1].i = sclinks::link_handle(ip, listHandle, y);
		return cmp.run(text, false, true, function, args);
	});
	// clear(false) has to leave the link objects alive, because the same pointers go back in, now
	// in sorted order. Clearing after the sort means that comparison scripts still find the list
	// filled.
	l->clear(false);
	for (sclink* k : links)
		l->insert(k, -1);
	return 0;
}

// Rows without the last two columns, such as length, first and remove_pos, deal with a missing
// list or position in the function itself.
const script::INTRINSIC kRows[] = {
	{"linklist::alloc", SI_alloc, script::int_},
	{"linklist::release", SI_release, script::int_, 1, kParameterMissingErr},
	{"linklist::clear", SI_clear, script::int_, 1, kParameterMissingErr},
	{"linklist::type", SI_type, script::int_, 1, kParameterMissingErr},
	{"linklist::length", SI_length, script::int_},
	{"linklist::insert", SI_insert, script::int_, 2, kParameterMissingErr},
	{"linklist::insert2", SI_insert2, script::int_, 2, kParameterMissingErr},
	{"linklist::insert_id", SI_insert_id, script::int_, 3, kParameterMissingErr},
	{"linklist::insert_placeholder", SI_insert_placeholder, script::int_, 2, kParameterMissingErr},
	{"linklist::get", SI_get, script::int_, 2, 0},
	{"linklist::first", cursor<0>, script::int_},
	{"linklist::next", cursor<1>, script::int_},
	{"linklist::prev", cursor<2>, script::int_},
	{"linklist::last", cursor<3>, script::int_},
	{"linklist::current", cursor<4>, script::int_},
	{"linklist::set_pos", SI_set_pos, script::int_, 2, 0},
	{"linklist::find", SI_find, script::int_, 1, -1},
	{"linklist::remove", SI_remove, script::int_, 1, kParameterMissingErr},
	{"linklist::remove_pos", SI_remove_pos, script::int_},
	{"linklist::collect", SI_collect, script::int_, 1, kParameterMissingErr},
	{"linklist::collect_any", SI_collect_any, script::int_, 1, kParameterMissingErr},
	{"linklist::text_collect", SI_text_collect, script::int_},
	{"linklist::sort", SI_sort, script::int_, 2, kParameterMissingErr},
	{"linklist::load", SI_load, script::int_, 1, kParameterMissingErr},
	{"linklist::store", SI_store, script::int_, 1, kParameterMissingErr},
	{"linklist::apply", SI_apply, script::int_, 2, kParameterMissingErr},
	{"linklist::insert_toc_entry", SI_insert_toc_entry, script::int_, 1, kParameterMissingErr},
	{"linklist::delete_toc_entry", SI_delete_toc_entry, script::int_, 1, kParameterMissingErr},
};

}  // namespace

// The row count is taken from the array, so a row added to kRows is included without a number to
// keep in step.
const script::rowtable kListRows = {kRows, std::size(kRows)};

}  // namespace sclinklists
