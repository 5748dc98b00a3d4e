// Text variables and URL links of documents (see doclinks.h): what the rows
// document::linked_urls, embedded_urls, check_url_links, update_url_links,
// remove_url_links and get_image_url_folder do.

#include "edit/document/doclinks.h"

#include <memory>
#include <set>
#include <vector>

#include "base/cfile.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "edit/document/docscript.h"
#include "edit/edithooks.h"
#include "edit/frame/frametext.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "items/urllink_tags.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"

namespace document {

namespace {

// 1 a URL-linked image, 2 one embedded from a URL, 0 none.
int url_kind(const UIDRef& ref) { return URLLink::getLinkType(ref); }

// Every frame of the document (sub-frames, all layers, pasteboard).
std::unique_ptr<UIDList> all_frames(const UIDRef& docRef)
{
	return std::unique_ptr<UIDList>(itemlist::allframes(true, false, -3, 0, docRef));
}

// Appends without clearing, so two calls build one list in call order; link_frames relies on this
// to put linked frames ahead of embedded ones.
void select(const UIDList& from, int kind, UIDList& out)
{
	for (int32 i = 0; i < from.Length(); ++i)
		if (url_kind(from.GetRef(i)) == kind)
			out.Append(from[i]);
}

// Unlike link_frames, this gives null, not an empty list, when no frame matches. A non-null result
// is released from its unique_ptr and belongs to the caller.
UIDList* url_frames(const UIDRef& docRef, int kind)
{
	if (!doc_of(docRef))
		return nullptr;
	std::unique_ptr<UIDList> all = all_frames(docRef);
	if (!all)
		return nullptr;
	auto out = std::make_unique<UIDList>(docRef.fDB);
	select(*all, kind, *out);
	return out->IsEmpty() ? nullptr : out.release();
}

// Appends the inline frames of the frames' stories to the list, and those of
// the inline frames' own stories in turn (the walk goes on while the list
// grows): each story once, however many frames it runs through.
void add_inline_frames(UIDList& frames)
{
	// Stories are told apart by their model pointer, so threaded frames that share one text add
	// its inline frames once.
	std::set<ctextmodel*> seen;
	// The length is read again each round because the loop appends to the list it walks. The walk
	// ends because a story already in the set adds nothing more.
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef ref = frames.GetRef(i);
		ctextmodel* story = frame::scriptable::get_textmodel(ref, false);
		if (!story || !seen.insert(story).second)
			continue;
		const int32 len = story->TotalLength();
		if (len <= 0)
			continue;
		// The range is the whole story, not just the part this frame shows, which is why the
		// story's other frames can be skipped.
		std::unique_ptr<UIDList> inl(itemlist::inlines(ref, 0, len));
		for (int32 k = 0; inl && k < inl->Length(); ++k)
			frames.Append((*inl)[k]);
	}
}

// The linked frames followed by the embedded ones; null without document or
// frames. withInlines: the inline frames of the stories too.
std::unique_ptr<UIDList> link_frames(const UIDRef& docRef, bool withInlines = false)
{
	if (!doc_of(docRef))
		return nullptr;
	std::unique_ptr<UIDList> all = all_frames(docRef);
	if (!all)
		return nullptr;
	// Inline frames must join before the selection below, which filters them by kind like the
	// rest.
	if (withInlines)
		add_inline_frames(*all);
	// Frames without a URL image among them give an empty list, not null, so callers test for
	// both.
	auto out = std::make_unique<UIDList>(docRef.fDB);
	select(*all, 1, *out);
	select(*all, 2, *out);
	return out;
}

bool has_link_tag(const UIDRef& ref) { return !URLLink::getScriptTag(ref, URLLink::stLinkTag).empty(); }

// Files every entry of the checked list by its state (a missing state
// counts as an error).
void file_by_link_states(const UIDList& frames, const std::vector<int32>& states, UIDList* outdated, UIDList* failed)
{
	// States match frames by index. With five frames and three states, entries 3 and 4 are filed
	// as kError.
	for (int32 i = 0; i < frames.Length(); ++i) {
		const int32 s = i < static_cast<int32>(states.size()) ? states[i] : static_cast<int32>(URLLink::LinkState::kError);
		file_by_link_state(s, frames.At(i), outdated, failed);
	}
}

bool is_cross_reference(const cstring& type) { return type == "xref_page_number" || type == "xref_chpater_number"; }

}  // namespace

// The variable is built aside and joins the table as the last step, so a -1 leaves the table as it
// was.
ErrorCode create_text_variable(const UIDRef& docRef, const cstring& name, const cstring& basetype,
	const cstring& content, const cstring& text_before, const cstring& text_after, const cstring& scope,
	const cstring& use, bool delete_end_punct, bool incl_extension, bool incl_path, bool emperor_date,
	const cstring& formatter, const UIDRef& styleRef)
{
	const bool inlinePlaceholder = name == "Inline-Placeholder";
	cdocument* doc = doc_of(docRef);
	if (!doc || !doc->fTextVariables)
		return -1;
	// Answered before get_next_uid is called, so a cross reference uses up no uid.
	if (is_cross_reference(basetype))
		return 0;
	auto v = std::make_unique<ctextvariable>(UIDRef(&doc->fDB, doc->fDB.get_next_uid()));
	if (basetype.empty() && inlinePlaceholder)
		v->fBaseTypeID = ctextvariable::kCustom;
	else if (basetype != "olumn_title (charstyle)")
		v->SetBaseTypeID(basetype);
	if (v->fBaseTypeID == ctextvariable::kNone)
		return -1;
	v->SetFormatterID(formatter);
	if (v->fFormatterID == ctextvariable::kNone) {
		if (!inlinePlaceholder)
			return -1;
		v->fFormatterID = 55;
	}
	v->SetName(name);
	v->SetContents(content);
	v->SetTextBefore(text_before);
	v->SetTextAfter(text_after);
	v->SetScope(scope);
	v->SetUse(use);
	v->SetDeleteEndPunctuation(delete_end_punct);
	v->SetIncludeExtension(incl_extension);
	v->SetIncludePath(incl_path);
	v->SetEmperorDate(emperor_date);
	v->SetStyleUID(styleRef.fUID);
	// release() hands the variable over to the table; on the earlier returns the unique_ptr frees
	// it.
	doc->fTextVariables->AddVariable(v.release());
	return 0;
}

UIDList* linked_urls(const UIDRef& docRef) { return url_frames(docRef, 1); }
UIDList* embedded_urls(const UIDRef& docRef) { return url_frames(docRef, 2); }

// The lists are cleared after the document test but before the frames are gathered, so a -1 for a
// document without URL frames leaves them empty. Inline frames are not checked here, while
// update_url_links includes them.
ErrorCode check_url_links(const UIDRef& docRef, UIDList* outdated, UIDList* missing, int32 flags)
{
	if (!doc_of(docRef))
		return -1;
	if (outdated)
		outdated->Clear();
	if (missing)
		missing->Clear();
	std::unique_ptr<UIDList> list = link_frames(docRef);
	if (!list || list->IsEmpty())
		return -1;
	const auto check = edit::get_hooks().url_check;
	if (!check)
		return rowcodes::kNoLinkState;
	std::vector<int32> states;
	check(*list, flags, states);
	file_by_link_states(*list, states, outdated, missing);
	return 0;
}

ErrorCode check_url_list(const UIDList& frames, UIDList* outdated, UIDList* failed, int32 flags)
{
	// Tested before the clearing, so an empty input list leaves the caller's lists as they were.
	if (frames.IsEmpty())
		return -1;
	if (outdated)
		outdated->Clear();
	if (failed)
		failed->Clear();
	std::vector<int32> states;
	// Without the service the states are made up here, one per frame, so both ways end in the same
	// filing step.
	if (const auto check = edit::get_hooks().url_check)
		check(frames, flags, states);
	else
		for (int32 i = 0; i < frames.Length(); ++i)
			states.push_back(has_link_tag(frames.GetRef(i)) ? static_cast<int32>(URLLink::LinkState::kError)
															: static_cast<int32>(URLLink::LinkState::kOk));
	file_by_link_states(frames, states, outdated, failed);
	return 0;
}

ErrorCode update_url_list(const UIDList& frames, int32 flags)
{
	if (frames.IsEmpty())
		return 0;
	// kCanDeleteOld is added to whatever flags the caller passes, here and in update_url_links.
	if (const auto update = edit::get_hooks().url_update)
		return update(frames, flags | URLLink::kCanDeleteOld);
	for (int32 i = 0; i < frames.Length(); ++i)
		if (has_link_tag(frames.GetRef(i)))
			return rowcodes::kNoLinkState;
	return 0;
}

void file_by_link_state(int32 state, UID entry, UIDList* outdated, UIDList* failed)
{
	// An entry to update is dropped when outdated is null; it does not move to failed.
	if (state == URLLink::LinkState::kNeedUpdate) {
		if (outdated)
			outdated->Append(entry);
	} else if (state != URLLink::LinkState::kOk && failed) {
		failed->Append(entry);
	}
}

ErrorCode update_url_links(const UIDRef& docRef, int32 flags)
{
	if (!doc_of(docRef))
		return -1;
	std::unique_ptr<UIDList> list = link_frames(docRef, true);
	if (!list)
		return -1;
	// Comes before the hook test, so a document without URL frames succeeds even when no service
	// is installed.
	if (list->IsEmpty())
		return 0;
	const auto update = edit::get_hooks().url_update;
	return update ? update(*list, flags | URLLink::kCanDeleteOld) : rowcodes::kNoLinkState;
}

cstring get_image_url_folder(const UIDRef& docRef)
{
	cdocument* doc = doc_of(docRef);
	if (!doc || doc->fPath.empty())
		return cstring();
	const cfile file(doc->fPath);
	return file.path('/') + "/" + file.shortname('.', false) + "_Links";
}

}  // namespace document
