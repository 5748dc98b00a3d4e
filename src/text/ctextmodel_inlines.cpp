// Inline frames in the text of a story: anchoring, finding, listing and
// removing them, and the report of overset text and of inline frames that
// were not drawn.
//
// An inline is a start run at its anchor character (U+200C) holding the
// cinline and an end run one character later (name "in", empty content).
// Stored documents write the anchor as the label "inline_" and the frame's
// UID in ten digits; anchoring turns the label back into the anchor.

#include <cstring>
#include <utility>

#include "document/cdocument.h"
#include "document/cpage.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "text/inline_export.h"

namespace {

// The inline of a start run; null for every other run. The interface id,
// which every inline property carries, sorts out the other runs first (the
// walks over a page's stories ask this of every run).
cinline* inline_of(ctext::style* r)
{
	if (!r || !r->fProperty || r->fProperty->fInterfaceID != IID_IINLINE_FRAME || !r->named("in") || r->is_end())
		return nullptr;
	return exact_property<cinline>(r->fProperty);
}

// The code point of character pos of text; 0 outside the text.
uint32_t char_at(const ctext& story, int32 pos)
{
	if (pos < 0)
		return 0;
	const cstring& text = story.fText;
	const size_t at = story.byte_of(pos);
	if (at >= text.size())
		return 0;
	const auto c = static_cast<unsigned char>(text[static_cast<UInt32>(at)]);
	const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
	if (at + len > text.size())
		return c;
	uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
	for (size_t k = 1; k < len; ++k)
		cp = (cp << 6) | (static_cast<unsigned char>(text[static_cast<UInt32>(at + k)]) & 0x3F);
	return cp;
}

// Where the story's tables and cells are reported: "table in cell [r, c]
// of table t of frame f at page n" for a cell story, "" otherwise.
cstring cell_place(ctextmodel* story)
{
	if (!story->fOwner)
		return cstring();
	ccell* cell = story->fOwner;
	const GridAddress at = cell->GetAddress();
	ctablemodel* table = cell->fTable;
	const long tableUID = table ? static_cast<long>(table->fUIDRef.fUID.uid) : -1L;
	long frameUID = 0;
	cstring page;
	if (table && table->fParent) {
		const UIDRef frameRef = table->fParent->fParent ? table->fParent->fParent->fUIDRef
			: table->fParent->GetFrameContaining(0);
		frameUID = static_cast<long>(frameRef.fUID.uid);
		if (auto* frame = frameRef.fDB ? dynamic_cast<chierarchy*>(frameRef.fDB->get_object(frameRef.fUID)) : nullptr)
			page = ctextmodel::page_number_text(frame);
	}
	return cstring(nullptr, "table in cell [%ld, %ld] of table %ld of frame %ld at page %s",
		static_cast<long>(at.row) + 1, static_cast<long>(at.col) + 1, tableUID, frameUID,
		page.empty() ? "0" : page.c_str());
}

// The character position of the table's anchor in text; -1 when absent.
int32 anchor_pos(const cstring& text, ctablemodel* table)
{
	const cstring anchor = ctablemodel::build_anchor(table->fUIDRef);
	const size_t at = text.find(anchor);
	return at == std::string::npos ? -1 : static_cast<int32>(text.get_utf8charpos(static_cast<UInt32>(at)));
}

}  // namespace

ErrorCode ctextmodel::insert_in(cinline* in, int32 position)
{
	if (!in || !in->get_frame())
		return -1;
	// A story without text yet gets its run container: the inline is the
	// story's from here on and must not be lost.
	if (!fText)
		fText = new ctext(this);
	chierarchy* frame = in->get_frame();
	dump("w", "[1] Insert inline @ %ld", static_cast<long>(position));

	const int32 length = fText->length();
	int32 pos = position;
	int32 replace = 1;
	bool append = false;
	const cstring label(nullptr, "inline_%010ld", static_cast<long>(frame->fUIDRef.fUID.uid));
	if (const size_t at = fText->fText.find(label); at != std::string::npos) {
		pos = fText->char_of(at);
		replace = static_cast<int32>(label.size());
	} else if (pos < 0 || pos >= length) {
		// At or behind the end only a placeholder the caller put there is
		// replaced (U+200B, or an anchor character no inline holds yet);
		// a text character never is: the anchor is appended instead.
		pos = length - 1;
		const uint32_t last = char_at(*fText, pos);
		bool taken = false;
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* r = it.first(); r && !taken; r = it.next())
			taken = r->get_pos() == pos && inline_of(r);
		append = !(last == 0x200B || (last == 0x200C && !taken));
	}
	if (append) {
		pos = length;
		text_changed();
		fText->splice(fText->fText.size(), 0, kInlineAnchor);
	} else {
		replace_text(kInlineAnchor, pos, replace, false, cstring(), kRight);
	}
	dump("w", "[2] Insert inline @ %ld", static_cast<long>(pos));

	// The start run in front of the first run behind the anchor, the end
	// run right behind it.
	auto* start = new ctext::style(pos);
	start->fProperty = in;
	start->fIsNew = false;
	auto* end = new ctext::style(pos + 1);
	end->fProperty = new ctaggedval("in", cstring(), IID_IDEFAULTIID);
	end->fIsNew = false;
	SInt32 index = 0;
	bool placed = false;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next(), ++index) {
		if (r->get_pos() > pos) {
			fText->fStyles.insert(start, index);
			fText->fStyles.insert(end, index + 1);
			placed = true;
			break;
		}
	}
	if (!placed) {
		fText->fStyles.insert(start);
		fText->fStyles.insert(end);
	}
	in->set_owner(this);
	frame->rmv_from_parent(false);
	frame->fParent = this;
	dump("w", "[X] Insert inline @ %ld", static_cast<long>(pos));
	return 0;
}

ErrorCode ctextmodel::rmv_inline(const UIDRef& frameRef, bool removeFrame)
{
	if (!frameRef || !frameRef.fDB)
		return -1;
	auto* frame = dynamic_cast<chierarchy*>(frameRef.fDB->get_object(frameRef.fUID));
	if (!frame)
		return -1;
	return rmv_inline(frame, removeFrame);
}

ErrorCode ctextmodel::rmv_inline(chierarchy* hier, bool removeFrame)
{
	if (!hier || !fText)
		return -1;
	ctext::style* start = nullptr;
	int32 startIndex = 0;
	{
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next(), ++startIndex) {
			cinline* in = inline_of(r);
			if (in && in->get_frame() == hier) {
				start = r;
				break;
			}
		}
	}
	if (!start)
		return -1;
	const int32 pos = start->get_pos();
	text_changed();
	const int32 from = static_cast<int32>(fText->byte_of(pos));
	const int32 to = static_cast<int32>(fText->byte_of(pos + 1));
	if (to > from)
		fText->splice(static_cast<size_t>(from), static_cast<size_t>(to - from), std::string_view());
	ctext::style* end = find_end_tag(&fText->fStyles, "in", startIndex, false, true, false);
	fText->fStyles.remove_object(start);
	auto* in = static_cast<cinline*>(start->fProperty);
	if (!removeFrame) {
		// The frame goes back to the page its story lies on.
		cpage* page = hier->get_page();
		in->set_frame(nullptr, false);
		hier->fParent = nullptr;
		if (page)
			page->add_child(hier);
	}
	delete start;
	if (end && end != start) {
		fText->fStyles.remove_object(end);
		delete end;
	}
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		if (r->get_pos() > pos)
			r->set_pos(r->get_pos() - 1);
	return 0;
}

int32 ctextmodel::get_inline_pos(const UIDRef& frameRef) const
{
	if (!frameRef || !fText)
		return -1;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		cinline* in = inline_of(r);
		if (in && in->get_frame() && in->get_frame()->fUIDRef == frameRef)
			return r->get_pos();
	}
	return -1;
}

UIDList ctextmodel::get_inlines(int32 pos, int32 len)
{
	UIDList out(fUIDRef.fDB ? fUIDRef.fDB : fDB);
	if (fText) {
		clist_iterator<ctext::style> it(&fText->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next()) {
			cinline* in = inline_of(r);
			if (in && in->get_frame() && r->get_pos() >= pos && r->get_pos() < pos + len)
				out.Append(in->get_frame()->fUIDRef.fUID);
		}
	}
	// Reaching the end of the text: the inline frames of the anchored
	// tables' cells too.
	if (!fText || pos + len < GetPrimaryStoryThreadSpan() - 1)
		return out;
	for (int32 t = 0; t < fTableModels.GetModelCount(false); ++t) {
		ctablemodel* table = fTableModels.QueryNthModel(t);
		if (table && anchor_pos(fText->fText, table) <= pos + len)
			any_cell_story(table, [&](ctextmodel* story) {
				out.Append(story->get_inlines(0, story->GetPrimaryStoryThreadSpan()));
				return false;
			});
	}
	return out;
}

void ctextmodel::get_critical_inlines()
{
	if (!fText)
		return;
	// The place a message names, made only for a message: a cell finds its
	// address by a walk over its table's rows.
	auto place = [this] {
		if (!fParent)
			return cell_place(this);
		// The last frame of the chain, the page of the first.
		const UIDList frames = QueryFrameList();
		const int32 lastUID = frames.fUIDs.empty() ? fParent->fUIDRef.fUID.uid : frames.fUIDs.back();
		const cstring pageText = page_number_text(fParent);
		return cstring(nullptr, "text of frame %d at page %s", static_cast<int>(lastUID),
			pageText.empty() ? "0" : pageText.c_str());
	};
	const cstring& flowResult = std::as_const(*this).ex().fTextflowResult;
	const bool overset = !fText->fText.empty() &&
		((!flowResult.empty() && flowResult != "_stop") || (fOwner && fCellOverset));
	if (overset)
		cdocument::add_export_error(fUIDRef, cdocument::kOverset, CAlert::kWarningAlert, "Overset in " + place());

	auto inlinePlace = [&] {
		return fParent ? cstring(nullptr, "text of frame %d", static_cast<int>(fParent->fUIDRef.fUID.uid)) : place();
	};
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		cinline* in = inline_of(r);
		if (in && !in->was_drawn())
			cdocument::add_export_error(fUIDRef, cdocument::kInlineNotDrawn, CAlert::kWarningAlert,
				"Inline not drawn in " + inlinePlace());
	}

	for (int32 t = 0; t < fTableModels.GetModelCount(false); ++t)
		any_cell_story(fTableModels.QueryNthModel(t), [](ctextmodel* story) {
			story->get_critical_inlines();
			return false;
		});
}
