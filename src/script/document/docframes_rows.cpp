// The script rows over the operations of edit/document/docframes.cpp, which does the work:
// Frame lists of documents, the frame-info rows and the diagnostic rows of
// documents. Frame infos are records the frame-info store of the services
// layer keeps outside the document (edit::hooks frameinfo; without it
// writing and deleting answer -1, and applying 0 once the frames were
// collected). A placeholder-record filter takes the record ids of a script
// link list through script::hooks linklist_records.

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "edit/document/docframes.h"
#include "edit/document/docscript.h"
#include "edit/frame/frameref.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "facades/itemref.h"
#include "facades/layoutfacades.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/framequery.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace {

constexpr ErrorCode kNoTranslationTable = 304;

UIDRef doc_ref(cinterpreter& ip, const callargs& a) { return document::scriptable::query_docref(ip, a, 0); }

// The placeholder link list of argument i (0-based); null for 0 or a value
// that is not a link list of the script.
void* link_list(const callargs& a, int i) { return a.object(i, kLinklist); }

// Restoring: the property flags, then search flags, document type and
// conflict behaviour from the argument at First on (15, 0, 0 by default).
ErrorCode store_restore(const UIDRef& doc, const UIDList& frames, const callargs& a, int first)
{
	return document::restore_frame_infos(doc, frames, static_cast<uint32>(a.integer(first - 1, 0)),
		static_cast<uint32>(a.integer(first, 15)), static_cast<uint32>(a.integer(first + 1, 0)),
		static_cast<uint32>(a.integer(first + 2, 0)));
}

// document::apply_frame_info: 0 once the frames were collected, whatever
// the store answers.
int64_t SI_doc_apply_frame_info(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	UIDList frames(ref.fDB);
	if (document::get_frames(ref, frames, static_cast<int32>(a.integer(6, 0)), static_cast<int32>(a.integer(5, -2)),
			link_list(a, 7)) != 0)
		return -1;
	store_restore(ref, frames, a, 2);
	return 0;
}

// The document and the one-frame list of the frame rows: 0 with both set,
// 201 without document, 1244 for frame 0.
int64_t doc_and_frame(cinterpreter& ip, callargs& a, UIDRef& doc, UIDList& frames)
{
	doc = doc_ref(ip, a);
	if (!doc)
		return rowcodes::kDocNotFound;
	if (a.value(1) == 0)
		return rowcodes::kFrameNotFound;
	frames = UIDList(frame::scriptable::query_frame(ip, a, 1));
	return 0;
}

// frame::apply_frame_info: 201, 1244, else the store's answer.
int64_t SI_frame_apply_frame_info(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	UIDList frames;
	if (const int64_t e = doc_and_frame(ip, a, ref, frames))
		return e;
	return store_restore(ref, frames, a, 3);
}

// Frame infos of the frames of a document: the frames are collected (-1 when
// that fails), then the store answers. The search flags, document type and
// conflict behaviour follow the document (flags 15, type 0, conflict
// Conflict by default).
template <auto Store, int64_t Conflict, int PageArg, int KindArg>
int64_t SI_doc_frame_info(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	UIDList frames(ref.fDB);
	if (document::get_frames(ref, frames, static_cast<int32>(a.integer(KindArg, 0)),
			static_cast<int32>(a.integer(PageArg, -2)), link_list(a, 6)) != 0)
		return -1;
	return Store(ref, frames, static_cast<uint32>(a.integer(1, 15)), static_cast<uint32>(a.integer(2, 0)),
		static_cast<uint32>(a.integer(3, Conflict)));
}

int64_t SI_delete_frame_info2(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref)
		return rowcodes::kNoFrontDocument;
	return document::remove_document_frame_infos(ref);
}

// Frame infos of one frame: 201 without document, 1244 for frame 0, else the
// store's answer for a list of that frame.
template <auto Store, int64_t Conflict>
int64_t SI_frame_frame_info(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	UIDList frames;
	if (const int64_t e = doc_and_frame(ip, a, ref, frames))
		return e;
	return Store(ref, frames, static_cast<uint32>(a.integer(2, 15)), static_cast<uint32>(a.integer(3, 0)),
		static_cast<uint32>(a.integer(4, Conflict)));
}

// Documents of this program keep no UID translation table.
int64_t SI_dump_uidtranstable(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	if (!ref || !document::doc_of(ref))
		return rowcodes::kNoFrontDocument;
	return kNoTranslationTable;
}

// Individualizes the document with the file of argument 2 through the
// placeholder list service; -1 in every case, whatever the service answers.
int64_t SI_individualization(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = doc_ref(ip, a);
	cstring path(a.str(1));
	if (!path.empty())
		path = cfile(path).full_path;
	if (const auto fn = script::get_hooks().individualizer)
		fn(ref, path);
	return -1;
}

}  // namespace

#include "builtin_table_docframes.inc"
