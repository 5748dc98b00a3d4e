// The script rows over the operations of edit/table/tableref.cpp, which does the work:
// Table references and the Table object: the validity tests, address
// normalisation, finding, counting, creating and removing tables in
// stories, row and column counts, and the placeholder-range upkeep.

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "document/interfaceptr.h"
#include "edit/table/tablescript.h"
#include "script/frame/framerows.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/rowbind.h"
#include "script/table/rowtables.h"
#include "script/table/tablerows.h"
#include "script/text/textcontext.h"
#include "tables/rowheights.h"
#include "text/ctextmodel.h"

using namespace script;
using namespace framerows;

namespace table::scriptable {

// Returns a copy, so it only suits reading. Functions that change the script's Table, such as
// SI_get and SI_create, fetch the object's pointer instead.
UIDRef table_ref(const callargs& a, int i)
{
	const UIDRef* r = a.object<UIDRef>(i, kTable);
	return r ? *r : UIDRef::gNull;
}

range_upkeep::range_upkeep(cinterpreter& ip, ctextmodel* text, long position) : fIp(ip), fText(text)
{
	// Without a running script or a story nothing is recorded, and the fields keep their zero
	// defaults.
	cscript* host = textmodel::scriptable::host_of(&ip);
	if (!host || !text)
		return;
	int32 pos = static_cast<int32>(position), len = 0;
	// The position is adjusted in place, and the adjusted one is kept: the destructor has to
	// measure at the same place for the two lengths to be comparable.
	textmodel::justify_index(text, &pos, &len);
	fPosition = pos;
	fStart = host->fStart;
	fLen = host->fLen;
	fStoryLen = textmodel::get_story_length(text, pos, nullptr);
}

range_upkeep::~range_upkeep()
{
	cscript* host = textmodel::scriptable::host_of(&fIp);
	if (!host || !fText)
		return;
	// Start and length are put back first, which undoes whatever the table function did to them in
	// between.
	host->fStart = fStart;
	host->fLen = fLen;
	// The range grows or shrinks with the story: length 10 in a story going from 100 to 120
	// becomes 30. A range of length 0 stays empty.
	if (fLen > 0)
		host->fLen = fLen + (textmodel::get_story_length(fText, static_cast<int32>(fPosition), nullptr) - fStoryLen);
}

}  // namespace table::scriptable

namespace tablerows {

using table::scriptable::range_upkeep;
using table::scriptable::table_ref;

namespace {

// Counterpart of the new in SI_table_alloc; it must only get references made there.
void free_ref(void* p) { delete static_cast<UIDRef*>(p); }

int64_t SI_table_alloc(cinterpreter& ip, callargs& a)
{
	// A Table argument is copied into a new reference, so the two can change independently.
	// Without one the new Table starts as the null reference.
	const UIDRef* src = a.count() > 0 ? a.object<UIDRef>(0, kTable) : nullptr;
	return ip.alloc(kTable, new UIDRef(src ? *src : UIDRef::gNull), free_ref);
}

constexpr builtin_fn SI_assign = assign<UIDRef, kTable>;

int64_t SI_release(cinterpreter& ip, callargs& a)
{
	if (UIDRef* t = a.count() > 0 ? a.object<UIDRef>(0, kTable) : nullptr)
		ip.release(kTable, t, true, false);
	return 0;
}

// Needs a table model behind the reference, so a reference that is set but leads to no table
// counts as undefined.
int64_t SI_defined(cinterpreter&, callargs& a) { return a.count() > 0 && table::model(table_ref(a, 0)) ? 1 : 0; }

// The text of table::get and table::count: the frame argument's story, the
// script's, or the story of the script's frame.
ctextmodel* search_text(cinterpreter& ip, const callargs& a, int frameArg)
{
	cscript* host = textmodel::scriptable::host_of(&ip);
	ctextmodel* text = host ? host->fTextModel : nullptr;
	// A given frame takes precedence, but one without a story leaves the script's own text in use.
	if (const UIDRef* f = a.object<UIDRef>(frameArg, kUIDRef); f && *f != UIDRef::gNull)
		if (ctextmodel* s = textmodel::story_of_frame(*f))
			text = s;
	// Last resort, for a script that has no text model of its own.
	if (!text && host)
		text = textmodel::story_of_frame(host->fFrameUID);
	return text;
}

// A start and length of table::get and table::count: -1 passes the whole
// text on.
void search_range(ctextmodel* text, const callargs& a, int at, long& start, long& len)
{
	start = a.integer(at, -1);
	len = a.integer(at + 1, -1);
	// A start of -1 means the whole text, so a length given along with it is dropped.
	if (start == -1) {
		len = -1;
		return;
	}
	// justify_index works in place on 32-bit values, so the range goes through copies and back.
	int32 s = static_cast<int32>(start), l = static_cast<int32>(len);
	textmodel::justify_index(text, &s, &l);
	start = s;
	len = l;
}

int64_t SI_get(cinterpreter& ip, callargs& a)
{
	if (!textmodel::scriptable::host_of(&ip))
		return table::noScriptParserErr;
	// The pointer is needed because the table found is written back into the script's Table; on a
	// failed search that Table ends up as the null reference.
	UIDRef* t = a.object<UIDRef>(0, kTable);
	if (!t)
		return table::tableRefErr;
	ctextmodel* text = search_text(ip, a, 1);
	if (!text)
		return -1;
	long start = 0, len = 0;
	search_range(text, a, 3, start, len);
	*t = table::get_nth(text, static_cast<long>(a.integer(2)), start, len);
	return *t == UIDRef::gNull ? int64_t{table::tableIndexErr} : 0;
}

int64_t SI_count(cinterpreter& ip, callargs& a)
{
	if (!textmodel::scriptable::host_of(&ip))
		return 0;
	// There is no Table argument here, so the frame and the range sit one place earlier than in
	// SI_get. Errors answer 0, like a text without tables.
	ctextmodel* text = search_text(ip, a, 0);
	if (!text)
		return 0;
	long start = 0, len = 0;
	search_range(text, a, 1, start, len);
	return table::count(text, start, len);
}

int64_t SI_create(cinterpreter& ip, callargs& a)
{
	cscript* host = textmodel::scriptable::host_of(&ip);
	if (!host)
		return table::noScriptParserErr;
	UIDRef* t = a.object<UIDRef>(0, kTable);
	if (!t)
		return table::tableRefErr;
	*t = UIDRef::gNull;
	// The script's Table has already been set to null at this point, so a refused size does not
	// leave it on an older table.
	const long nrows = static_cast<long>(a.integer(2)), ncols = static_cast<long>(a.integer(3));
	if (nrows < 1 || ncols < 1)
		return table::tableCreateCommandErr;
	ctextmodel* text = nullptr;
	int32 insertion = static_cast<int32>(a.integer(4, 0)), removes = static_cast<int32>(a.integer(5, 0));
	// Settles the story, the insertion position and the number of characters to replace, so it
	// must come before the upkeep and the deletion.
	if (!host->text_destination(a.object<UIDRef>(1, kUIDRef), text, insertion, removes))
		return table::textModelErr;
	// Opened before the deletion so that the text removed and the table inserted both enter the
	// difference: 5 characters out and 8 in lengthen the range by 3.
	range_upkeep upkeep(ip, text, insertion);
	if (removes > 0)
		if (const int32 e = text->delete_text(insertion, removes); e != 0)
			return e;
	*t = table::create(text, insertion, nrows, ncols, PMReal(a.number(6, 20.0f)), PMReal(a.number(7, 30.0f)),
		static_cast<int>(a.integer(8, 0)), static_cast<int>(a.integer(9, 0)));
	return *t == UIDRef::gNull ? int64_t{table::tableCreateCommandErr} : 0;
}

int64_t SI_remove(cinterpreter& ip, callargs& a)
{
	cscript* host = textmodel::scriptable::host_of(&ip);
	// The count decides the form: a single argument is the Table itself, more are a frame and an
	// index.
	if (a.count() == 1) {
		UIDRef* t = a.object<UIDRef>(0, kTable);
		if (!t || !table::ref_test(*t))
			return table::tableNotFoundErr;
		ctablemodel* m = table::model(*t);
		// Story and anchor position must be read while the table still exists.
		range_upkeep upkeep(ip, m ? m->GetParent() : nullptr, table::get_anchorpos(*t, nullptr));
		const long r = table::remove(*t);
		// The script's Table is set to null only after a successful removal; on failure it still
		// refers to the table.
		if (r == 0)
			*t = UIDRef::gNull;
		return r;
	}
	if (!host)
		return table::noScriptParserErr;
	ctextmodel* text = host->fTextModel;
	// Unlike in search_text, a given frame without a story is an error here and does not fall back
	// to the script's text.
	if (const UIDRef* f = a.object<UIDRef>(0, kUIDRef); f && *f != UIDRef::gNull)
		text = textmodel::story_of_frame(*f);
	if (!text)
		return table::textModelErr;
	long index = static_cast<long>(a.integer(1));
	const long total = text->fTableModels.GetModelCount(false);
	// A negative index means the last table: with 3 tables it becomes 2. With none it becomes -1
	// and fails the range test that follows.
	if (index < 0)
		index = total - 1;
	if (index < 0 || index >= total)
		return table::tableIndexErr;
	const UIDRef ref = table::get_nth(text, index, 0, text->GetPrimaryStoryThreadSpan());
	if (ref == UIDRef::gNull)
		return table::tableNotFoundErr;
	range_upkeep upkeep(ip, text, index);
	return table::remove(ref);
}

int64_t SI_rows(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	// Without argument 1 the row type is 0; an invalid table has 0 rows.
	return table::uid_test(t) ? table::rows(t, static_cast<table::row_type>(a.integer(1, 0))) : 0;
}

int64_t SI_columns(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	return table::uid_test(t) ? table::columns(t) : 0;
}

int64_t SI_get_anchorpos(cinterpreter&, callargs& a)
{
	const UIDRef t = table_ref(a, 0);
	long len = 0;
	// The table needs a model as well as a valid UID; otherwise the position is -1.
	const long pos = table::uid_test(t) && table::model(t) ? table::get_anchorpos(t, &len) : -1;
	// The length is optional, and is written as 0 when there is no position.
	if (a.count() > 1)
		a.put_int(1, pos < 0 ? 0 : len);
	return pos;
}

}  // namespace

}  // namespace tablerows

#include "builtin_table_tableref.inc"
