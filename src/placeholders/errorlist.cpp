/*
 * Collects errors as they are reported and hands them out by index, sorting on the first read.
 * Each add_error goes through admits, which ties an empty list to the document of the error and
 * asks closewatch to call forget_closed; only then is the entry built, because its page lookup
 * needs gErrorDocRef to be set. An entry takes its page and box once, on construction, while its
 * frame and tag are looked up again whenever they are needed. The global error code is separate
 * from the list and is not reset when the list is emptied. frame_infos::get shares no state with
 * the list and only binds result columns.
 */
#include "placeholders/errorlist.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/corestate.h"
#include "db/query.h"
#include "db/statement.h"
#include "document/cdocument.h"
#include "document/closewatch.h"
#include "document/cpage.h"
#include "document/idatabase.h"
#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/taglinkservice.h"
#include "script/host/execscript.h"
#include "services/textservice.h"
#include "text/ctextmodel.h"
#include "xmldb/cxmltree.h"

namespace {

std::vector<std::unique_ptr<error_place>> gErrorPlaces;
UIDRef gErrorDocRef;
// Goes back to false only in forget_closed, together with the entries and the document reference.
bool gListSorted = false;
// Set by UsersErrorOpinion while it is still 0, or directly by set_global_error.
ErrorCode gGlobalError = 0;

// The document of ref's database as a reference; the null reference.
UIDRef document_of(const UIDRef& ref)
{
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	return doc ? doc->get_uidref() : UIDRef();
}

// The list goes with the document of its errors.
void forget_closed(const cdocument* doc)
{
	// A repeated call finds a null gErrorDocRef and returns, so it does no harm if the function
	// was registered more than once.
	if (!doc || !gErrorDocRef || doc->get_uidref() != gErrorDocRef)
		return;
	gErrorPlaces.clear();
	gErrorDocRef = UIDRef();
	gListSorted = false;
}

// Whether an error of doc may join the list: the list takes the errors of
// the document of its first error only.
bool admits(const UIDRef& doc)
{
	if (!doc)
		return false;
	if (gErrorPlaces.empty()) {
		closewatch::add(&forget_closed);
		gErrorDocRef = doc;
		return true;
	}
	return doc == gErrorDocRef;
}

void write_block()
{
	if (gErrorPlaces.size() == 1)
		wlog("\n# Action completed with one error : \n");
	else
		wlog("\n# Action completed with %d errors : \n", static_cast<int>(gErrorPlaces.size()));
	wlog("# Complete list of errors\n");
	for (const std::unique_ptr<error_place>& e : gErrorPlaces) {
		// An entry whose frame was not found keeps its defaults: page -1 prints as 0, and the size
		// prints as -1 x -1.
		const double l = ToDouble(e->rect.left), t = ToDouble(e->rect.top);
		const double w = ToDouble(e->rect.right) - l, h = ToDouble(e->rect.bottom) - t;
		IDataLinkDataTagTextAttr* tag = nullptr;
		if (e->is_frame()) {
			wlog("#\tPage %d, Frame at %0.4f x %0.4f, %0.4f x %0.4f\n", static_cast<int>(e->pg + 1), l, t, w, h);
			// The tag is looked up now, not when the error was recorded; if the item or its tag is
			// gone, the placeholder line is left out.
			auto* item = dynamic_cast<chierarchy*>(e->uidref.get_data());
			tag = item ? item->fTag.get() : nullptr;
		} else {
			wlog("#\tPage %d, Textframe at %0.4f x %0.4f, %0.4f x %0.4f\n", static_cast<int>(e->pg + 1), l, t, w, h);
			// The second number is the position after the range: start 10 with length 5 prints as
			// 10 - 15.
			wlog("#\tPosition %d - %d\n", static_cast<int>(e->start), static_cast<int>(e->start + e->len));
			if (auto* story = dynamic_cast<ctextmodel*>(e->uidref.get_data())) {
				// get_tag receives a copy, so the start of the entry cannot change here.
				int32 at = e->start, length = 0;
				tag = ITagLinkServiceUtils::get_tag(story, at, length);
			}
		}
		if (tag) {
			const idtype id = tag->GetID();
			wlog("#\tPlaceholder %d, [%d, %d, %d, '%s']\n", static_cast<int>(tag->GetPlaceholderID()),
				static_cast<int>(id.l1), static_cast<int>(id.l2), static_cast<int>(id.l3), id.s1.c_str());
		}
		if (e->script_result != 0)
			wlog("#\tScripterror %d : %s\n\n", static_cast<int>(e->script_result),
				script_error_text(e->script_errstr).c_str());
		else
			wlog("#\tError %d : %s\n\n", static_cast<int>(e->result), script::serror(e->result).c_str());
	}
}

}  // namespace

error_place::error_place(ErrorCode err, const UIDRef& frame) : result(err), uidref(frame) { fill(err); }

error_place::error_place(ErrorCode err, ctextmodel* story, int32 istart, int32 ilen)
	: result(err), uidref(story ? story->get_uidref() : UIDRef()), start(istart), len(ilen)
{
	fill(err);
}

// uidref and start must be set before this runs, because the page and box lookups go through
// get_frame_ref. Called from a constructor, the virtual queries run as error_place defines them,
// even for a derived class. For 403, the code of a failed script, the interpreter's global error
// is copied now, before another script can replace it.
void error_place::fill(ErrorCode err)
{
	query_page();
	query_rect();
	if (err != 403)
		return;
	int res = 0;
	std::string text;
	script::get_global_scripterror(res, text);
	script_result = res;
	script_errstr = cstring(text);
}

UIDRef error_place::get_frame_ref() const
{
	if (!uidref)
		return UIDRef();
	// A frame place is its own frame. A text place is resolved on each call, so after the text has
	// moved the answer may differ from the stored page and box.
	UIDRef frame = uidref;
	if (is_text()) {
		auto* story = dynamic_cast<ctextmodel*>(uidref.get_data());
		frame = story ? textservice::text_query_frame(story, start) : UIDRef();
	}
	return frame::page_item(frame) ? frame : UIDRef();
}

void error_place::query_page()
{
	chierarchy* item = gErrorDocRef ? frame::page_item(get_frame_ref()) : nullptr;
	cpage* page = item ? item->get_page() : nullptr;
	cdocument* doc = page && item->fUIDRef.fDB ? item->fUIDRef.fDB->get_document() : nullptr;
	if (doc)
		pg = doc->get_page_index(page->fUIDRef.fUID);
}

void error_place::query_rect()
{
	const UIDRef frame = get_frame_ref();
	if (frame)
		rect = frame::get_bbox(frame, 0);
}

// Page decides first. Within one frame the frame entry precedes its text, and two places of one
// story go by position. Otherwise the boxes decide, top before left: with equal tops of 50, a box
// at left 20 comes before one at 200.
bool error_place::operator<(const error_place& b) const
{
	if (pg != b.pg)
		return pg < b.pg;
	const UIDRef fa = get_frame_ref(), fb = b.get_frame_ref();
	if (fa == fb && is_frame() != b.is_frame())
		return is_frame();
	if (is_text() && b.is_text() && uidref == b.uidref)
		return start < b.start;
	return rect.top < b.rect.top || (rect.top == b.rect.top && rect.left < b.rect.left);
}

bool error_place::operator==(const error_place& b) const
{
	// Only the place counts, not the error code or the length: two different errors on one frame
	// are equal, as both have start -1.
	return this == &b || (uidref == b.uidref && start == b.start);
}

bool error_place::operator>(const error_place& b) const { return !(*this == b) && !(*this < b); }

void add_error(ErrorCode err, const UIDRef& frame)
{
	if (!frame || !frame.fDB || !admits(document_of(frame)))
		return;
	gErrorPlaces.push_back(std::make_unique<error_place>(err, frame));
}

void add_error(ErrorCode err, ctextmodel* textModel, int32 start, int32 len)
{
	const UIDRef ref = textModel ? textModel->get_uidref() : UIDRef();
	if (!ref || !ref.fDB || !admits(document_of(ref)))
		return;
	gErrorPlaces.push_back(std::make_unique<error_place>(err, textModel, start, len));
}

bool get_error(int32 ix, ErrorCode& err, UIDRef& ref, int32& start, int32& len)
{
	if (ix < 0 || ix >= count_errors())
		return false;
	if (!gListSorted) {
		gListSorted = true;
		// The stable sort keeps errors of the same place in the order they were reported. Only the
		// owning pointers move, not the entries.
		std::stable_sort(gErrorPlaces.begin(), gErrorPlaces.end(),
			[](const std::unique_ptr<error_place>& a, const std::unique_ptr<error_place>& b) {
				return sortByPage(a.get(), b.get()) == 1;
			});
		if (get_logstate() > 0)
			write_block();
	}
	const error_place& e = *gErrorPlaces[static_cast<size_t>(ix)];
	err = e.result;
	ref = e.uidref;
	start = e.start;
	len = e.len;
	return true;
}

int32 count_errors() { return static_cast<int32>(gErrorPlaces.size()); }

UIDRef get_error_docref() { return gErrorDocRef; }

ErrorCode get_global_error() { return gGlobalError; }

void set_global_error(ErrorCode err) { gGlobalError = err; }

int sortByPage(const error_place* p1, const error_place* p2) { return p1 && p2 && *p1 < *p2 ? 1 : 0; }

bool layer_locked(const UIDRef&, bool) { return false; }

// The return value is always 0, so a caller that passes it on reports success; the error survives
// only in the list and in the global code. The first non-zero code stays there, later ones only
// join the list.
ErrorCode ITagLinkServiceUtils::UsersErrorOpinion(ErrorCode err, const UIDRef& frame, const cstring&, int32, int32)
{
	if (err == 0)
		return 0;
	add_error(err, frame);
	if (gGlobalError == 0)
		gGlobalError = err;
	return 0;
}

namespace {

// Binds result column `column` (2 to 12) of in to its member of f.
template <typename Source>
void bind_column(Source& in, frame_infos& f, SInt32 column)
{
	// The has_ flags are raised when a column is bound, not when a value arrives.
	switch (column) {
	case 2: in >> f.position; f.has_position = true; break;
	case 3: in >> f.size; f.has_size = true; break;
	case 4: in >> f.clip.pathindex; f.has_clip = true; break;
	case 5: in >> f.clip.pathname; break;
	case 6: in >> f.clip.flags; break;
	case 7: in >> f.clip.cliptoFrame; break;
	case 8: in >> f.clip.tolerance; break;
	case 9: in >> f.clip.minPathSize; break;
	case 10: in >> f.clip.inset; break;
	case 11: in >> f.clip.alphaIndex; break;
	default: in >> f.clip.alphaPath; break;
	}
}

} // namespace

// data must fit the statement type: a cxmltree for kXMLGet, otherwise a database query. The bound
// members are filled by later fetches, so this object must outlive them.
SInt32 frame_infos::get(void* stmt, void* data)
{
	auto* s = static_cast<statement*>(stmt);
	if (!s || !data)
		return 1;
	if (s->fStmtType == statement::kXMLGet) {
		cxmltree& tree = *static_cast<cxmltree*>(data);
		// A fetch fills a binding with cells of its row or leaves it as it
		// is: the columns past the widest result row keep their values
		// unbound just as well, and are not bound.
		const SInt32 reach = tree.widest_row() - tree.count_bindings();
		// With a widest row of 5 cells and 1 binding made before, reach is 4 and columns 2 to 5
		// are bound.
		for (SInt32 column = 2; column <= 12 && column - 2 < reach; ++column)
			bind_column(tree, *this, column);
		// Raised even for columns that were not bound; those keep their defaults, such as position
		// -7.
		has_position = has_size = has_clip = true;
		return 1;
	}
	auto* q = static_cast<database::query*>(data);
	cstring name;
	define_type type;
	short precision = 0, scale = 0;
	bool nullable = false;
	for (SInt32 column = 2; column <= 12; ++column) {
		// The first column without a description ends the binding: a result of three columns sets
		// position and size and leaves has_clip false.
		if (!q->column_description(column, name, type, precision, scale, nullable))
			break;
		bind_column(*q, *this, column);
	}
	return 1;
}

cstring script_error_text(const cstring& text)
{
	// The first 500 characters: a byte that starts a character (not 10xxxxxx)
	// past the 500th ends the cut.
	size_t end = 0;
	for (int chars = 0; end < text.size(); ++end) {
		if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && chars++ == 500)
			break;
	}
	// Blank lines are folded before the indenting, as the tabs would keep the breaks apart
	// afterwards. "a\n\nb" becomes "\na\nb" and then "\n\t\ta\n\t\tb".
	cstring out = "\n" + cstring(std::string(text.c_str(), end));
	out.replace_all("\n\n", "\n");
	out.replace_all("\r\r", "\n");
	out.replace_all("\n", "\n\t\t");
	return out;
}
