// The script rows over the operations of edit/document/docsettings.cpp, which does the work:
// Document-wide settings rows: the transparency blending space, the sorted
// style names, and the preflight, story-scrap, invisibles and placeholder
// visibility calls, which have nothing to act on without a user interface
// and answer fixed codes, as do the mission rows.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lcms2.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/cfile.h"
#include "base/clist.h"
#include "base/regularfile.h"
#include "base/typedlists.h"
#include "document/ccolorprofiles.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/document/docscript.h"
#include "edit/document/docsettings.h"
#include "edit/frame/framescript.h"
#include "edit/rowcodes.h"
#include "edit/table/tablescript.h"
#include "items/chierarchy.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/frame/framerows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/numeric.h"
#include "script/text/textcontext.h"
#include "sdk/iids.h"
#include "sdk/resultcodes.h"
#include "settings/stringkeys.h"
#include "styles/cstyle.h"
#include "tables/ctablemodel.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

using namespace script;

namespace {

// The document of argument 0 by the query rule.
UIDRef settings_doc_ref(cinterpreter& ip, const callargs& a) { return document::scriptable::query_docref(ip, a, 0); }

int64_t SI_schwarzfilmtausch(cinterpreter& ip, callargs& a) { return document::schwarzfilmtausch(settings_doc_ref(ip, a)); }

int64_t SI_get_blendingspace(cinterpreter& ip, callargs& a) { return document::get_blendingspace(settings_doc_ref(ip, a)); }

int64_t SI_set_blendingspace(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = settings_doc_ref(ip, a);
	// The document is checked before the argument count, so a call without arguments and without a
	// front document gets the no-document code and not -1.
	if (!ref)
		return rowcodes::kNoFrontDocument;
	if (a.count() < 2)
		return -1;
	// The value is passed on unchecked, because set_blendingspace treats anything but 1 and 2 as a
	// request to clear the space.
	return document::set_blendingspace(ref, static_cast<int32>(a.integer(1)));
}

int64_t SI_get_styles(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = settings_doc_ref(ip, a);
	if (!ref)
		return -1;
	std::string name;
	// Argument 2 must be a string list the script has registered. The row fills that list in place
	// and creates none, so the old content of the list is lost.
	auto* list = static_cast<StringList*>(a.object(2, kCLStringList));
	// All three conditions are tested before get_styles runs, so a call with a bad name or without
	// a list leaves an existing list as it was.
	if (!a.text(1, name) || name.empty() || !list)
		return kParameterMissingErr;
	document::get_styles(ref, name, list);
	return -1;
}

int64_t SI_export_color_profiles(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = settings_doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	std::string folder, xml;
	if (!a.text(1, folder) || folder.empty())
		return kParameterMissingErr;
	// The third argument is optional. Its result is ignored on purpose of the call, and xml stays
	// an empty string when no text is given.
	a.text(2, xml);
	return document::export_color_profiles(ref, cstring(folder.c_str()), cstring(xml.c_str()));
}

int64_t SI_preflight(cinterpreter& ip, callargs& a)
{
	if (!settings_doc_ref(ip, a))
		return rowcodes::kNoFrontDocument;
	std::string profile;
	// The arguments are still checked in order, document first and profile second, so a script can
	// tell a bad call from the fixed -1 below.
	if (!a.text(1, profile) || profile.empty())
		return kParameterMissingErr;
	return -1;
}

int64_t SI_clean_storyscrap(cinterpreter& ip, callargs& a) { return settings_doc_ref(ip, a) ? 0 : rowcodes::kNoFrontDocument; }

int64_t SI_show_invisibles(cinterpreter& ip, callargs& a)
{
	if (!settings_doc_ref(ip, a))
		return -1;
	script::run_javascript();
	return -1;
}

int64_t SI_set_placeholder_visibility(cinterpreter& ip, callargs& a)
{
	if (!settings_doc_ref(ip, a))
		return rowcodes::kNoFrontDocument;
	const int64_t state = a.integer(1);
	// States 0 to 3 are accepted, while -1 or 4 gives the range error. The state is checked in 64
	// bits and is not kept.
	return state >= 0 && state <= 3 ? 0 : rowcodes::kRangeErr;
}

int64_t SI_get_placeholder_visibility(cinterpreter& ip, callargs& a)
{
	// The codes differ so that a script can tell "no document" from the fixed answer -1.
	return settings_doc_ref(ip, a) ? -1 : rowcodes::kNoFrontDocument;
}

// Missions: the stored objects' handler answers (-1 while it keeps none).
int64_t document_mission(cinterpreter& ip, callargs& a, long (*op)(const UIDRef&))
{
	const UIDRef ref = settings_doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	// op is null while no handler is installed for the mission call. The document is checked
	// first, so its error takes precedence over the -1.
	return op ? op(ref) : -1;
}

int64_t SI_delete_missions(cinterpreter& ip, callargs& a)
{
	// The hook is fetched at each call and not stored, so a handler installed later is picked up.
	return document_mission(ip, a, script::get_hooks().missions.remove);
}

int64_t SI_execute_missions(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = settings_doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	// The two flags have opposite defaults. With the document alone the handler gets true and
	// false; with the further arguments 0 and 1 it gets false and true.
	const bool deleteAfterDone = a.count() < 2 || a.integer(1) != 0;
	const bool alsoDeleteFailed = a.count() >= 3 && a.integer(2) != 0;
	const auto execute = script::get_hooks().missions.execute;
	// The handler's answer goes back to the script unchanged.
	return execute ? execute(ref, deleteAfterDone, alsoDeleteFailed) : -1;
}

int64_t SI_count_missions(cinterpreter& ip, callargs& a)
{
	// The output is zeroed before any check, so a script that ignores the result reads 0 and not
	// an old value when there is no document or no handler.
	a.put_int(1, 0);
	const UIDRef ref = settings_doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	const auto count = script::get_hooks().missions.count;
	if (!count)
		return -1;
	long n = 0;
	const long r = count(ref, n);
	// Written whatever r is. n starts at 0, so a handler that fails without setting it still
	// yields 0.
	a.put_int(1, n);
	return r;
}

int64_t SI_remove_duplicate_missions(cinterpreter& ip, callargs& a)
{
	return document_mission(ip, a, script::get_hooks().missions.remove_duplicates);
}

}  // namespace

#include "builtin_table_docsettings.inc"
