// The script rows over the operations of edit/document/doclinks.cpp, which does the work:
// Text variables and URL links of documents (see doclinks.h) and the rows
// document::linked_urls, embedded_urls, check_url_links, update_url_links,
// remove_url_links and get_image_url_folder.

#include <memory>
#include <set>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/document/doclinks.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "items/urllink_tags.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/frame/frametext_rows.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/valueargs.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"

using namespace script;

namespace {

// Gives scripts access to the URL links of a document, found through argument 0 by links_doc_arg.
// The two listing rows return new lists through list_result, while the check row fills lists the
// script passes in. Removal is done here, frame by frame; the other rows leave the work to
// document:: functions. This holder is static and shared by all calls of the folder row, so its
// storage outlives each call.
scvalues::text_holder stImageURLFolder;

UIDRef links_doc_arg(cinterpreter& ip, const callargs& a) { return document::scriptable::query_docref(ip, a, 0); }

// A null list becomes 0 instead of a script object.
int64_t list_result(cinterpreter& ip, UIDList* list) { return list ? ip.alloc(kItemlist, list) : 0; }

int64_t SI_linked_urls(cinterpreter& ip, callargs& a) { return list_result(ip, document::linked_urls(links_doc_arg(ip, a))); }

int64_t SI_embedded_urls(cinterpreter& ip, callargs& a)
{
	return list_result(ip, document::embedded_urls(links_doc_arg(ip, a)));
}

int64_t SI_check_url_links(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = links_doc_arg(ip, a);
	// This test must precede the lists below, which are built on the reference's database.
	if (!document::doc_of(ref))
		return rowcodes::kNoFrontDocument;
	// Results are gathered in local lists so that the script's own lists keep their contents when
	// the check fails.
	UIDList outdated(ref.fDB), missing(ref.fDB);
	const ErrorCode r =
		document::check_url_links(ref, &outdated, &missing, static_cast<int32>(a.integer(3)));
	if (r == 0) {
		// Both lists are optional and independent of each other. A list that is given is replaced,
		// not appended to.
		if (auto* l = a.count() > 1 ? static_cast<UIDList*>(a.object(1, kItemlist)) : nullptr)
			*l = outdated;
		if (auto* l = a.count() > 2 ? static_cast<UIDList*>(a.object(2, kItemlist)) : nullptr)
			*l = missing;
	}
	return r;
}

int64_t SI_update_url_links(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = links_doc_arg(ip, a);
	if (!document::doc_of(ref))
		return rowcodes::kNoFrontDocument;
	return document::update_url_links(ref, static_cast<int32>(a.integer(1)));
}

int64_t SI_remove_url_links(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = links_doc_arg(ip, a);
	if (!document::doc_of(ref))
		return rowcodes::kNoFrontDocument;
	// The returned list is owned here and freed on every way out.
	std::unique_ptr<UIDList> all(itemlist::allframes(true, false, -3, 0, ref));
	// A document without frames answers -1, not 0.
	if (!all || all->IsEmpty())
		return -1;
	// Frames are not tested for links first, so 0 says only that all frames were visited.
	for (int32 i = 0; i < all->Length(); ++i)
		URLLink::removeTags(all->GetRef(i));
	return 0;
}

int64_t SI_get_image_url_folder(cinterpreter& ip, callargs& a)
{
	return scvalues::hold_text(ip, stImageURLFolder, document::get_image_url_folder(links_doc_arg(ip, a)));
}

}  // namespace

#include "builtin_table_doclinks.inc"
