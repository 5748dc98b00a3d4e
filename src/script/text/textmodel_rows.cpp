// The textmodel:: rows that read and change text, place frames into text and
// answer overset and table questions, over the script text context
// (textpositions.h) and the operations of textmodel.h.
//
// Out arguments follow callargs::put_int and put_real: a missing or 0
// argument stays untouched, a variable takes the value converted to its own
// type (an int variable a float cut toward zero, a float variable an
// integer widened).
// Texts go into caller buffers through callargs::write_text (bounded, a cut
// logged).

#include <iterator>

#include "base/idtype.h"
#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "items/framehandles.h"
#include "items/frametags.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scriptvalues.h"
#include "script/runtime/strings.h"
#include "script/runtime/valueargs.h"
#include "script/text/textmodel_rows.h"
#include "sdk/calert.h"
#include "sdk/lastloaded.h"
#include "tables/ctablemodel.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"

namespace textmodel {
namespace scriptable {

namespace {

using script::callargs;
using script::cinterpreter;
using script::cscript;

// Keeps the selection warnings of get_table to one appearance; it is not reset here.
bool stGetTableWarning = false;

using frame::scriptable::query_frame;

// The story of the frame-placing rows: the script frame's story, else the
// script's own story.
ctextmodel* frame_story(cscript* cis)
{
	if (!cis)
		return nullptr;
	// A frame that is set but has no story does not end the search: the script's own story is used
	// then.
	if (cis->fFrameUID.GetUID() != kInvalidUID && cis->fFrameUID != UIDRef::gNull)
		if (ctextmodel* s = story_of_frame(cis->fFrameUID))
			return s;
	return cis->fTextModel;
}

// The placeholder whose range holds pos in story, with its range.
IDataLinkDataTagTextAttr* tag_at(ctextmodel* story, int32 pos, int32& start, int32& len)
{
	if (!story || !story->fText)
		return nullptr;
	start = -1;
	len = 0;
	InterfacePtr<IDataLinkDataTagTextAttr> tag = story->find_placeholder(pos, start, len, ctextmodel::kForward);
	// The forward search may deliver a placeholder that begins after pos, so the range is checked
	// again. It is half open: start 5 and len 3 hold positions 5 to 7, not 8. On a miss start and
	// len may already be overwritten, so callers use them only with a tag.
	if (!tag || start < 0 || pos < start || pos >= start + len)
		return nullptr;
	return tag.get();
}

// The host and story of the frame-placing rows (frame_story): 404 without a
// script, 1115 with fewer than least arguments, 200 without a story.
int64_t placing_story(cinterpreter& ip, const callargs& a, int least, cscript*& cis, ctextmodel*& story)
{
	// The order of the tests decides which error a script sees: a missing host comes before
	// missing arguments, and these before a missing story.
	cis = host_of(&ip);
	if (!cis)
		return kNoScriptParserErr;
	if (a.count() < least)
		return kParameterMissingErr;
	story = frame_story(cis);
	if (!story)
		return kTextModelErr;
	return 0;
}

// The tag insert and replace hand on: the placeholder at fStart when the
// script has a current tag, else the current tag.
IDataLinkDataTagTextAttr* insert_tag(cscript* cis, ctextmodel* story)
{
	if (!cis->fCurrentTag)
		return nullptr;
	// The range found is not needed here, only the tag.
	int32 s = 0, l = 0;
	IDataLinkDataTagTextAttr* t = tag_at(story, cis->fStart, s, l);
	return t ? t : cis->fCurrentTag;
}

// insert and replace: the change at index over len, fLen following the
// story's length.
int64_t change(cinterpreter& ip, cscript* cis, ctextmodel* story, const char* text, int32 index, int32 len,
	bool autoLoad, IDataLinkDataTagTextAttr* tag)
{
	// fLen is corrected by the measured difference, not by the length of the text, since the
	// stored text can differ in length from what was passed. A story going from 20 to 17
	// characters shortens fLen by 3. Both measurements must use the same index.
	const int32 before = get_story_length(story, index, nullptr);
	const ErrorCode r = textmodel::insert(story, text, index, len, tag, autoLoad, PMRect_(0, 0, 0, 0), true);
	const int32 after = get_story_length(story, index, nullptr);
	cis->fLen = static_cast<int>(static_cast<int32_t>(cis->fLen) + (after - before));
	(void)ip;
	return r;
}

// insert and replace: the change of len characters at index to text, with
// the insertion tag (insert_tag); a selection index is resolved first (116
// when it does not hold), then index and len are justified. With replacing
// false nothing is removed.
int64_t change_checked(cinterpreter& ip, cscript* cis, ctextmodel* story, const char* text, int32 index, int32 len,
	bool replacing, bool autoLoad)
{
	// Looked up before the text changes, while fStart still matches the story. The tag depends on
	// fStart, not on the index being changed.
	IDataLinkDataTagTextAttr* tag = insert_tag(cis, story);
	if (check_selection(&ip, index, len) != 0)
		return kSelectionOutOfRangeErr;
	// This is the script's own justify_index: in a placeholder run it limits the range to the
	// placeholder's text.
	justify_index(&ip, index, len);
	return change(ip, cis, story, text, index, replacing ? len : 0, autoLoad, tag);
}

// The host and story of the text-changing rows.
struct text_target {
	cscript* cis = nullptr;
	ctextmodel* story = nullptr;
};

// The target of a text-changing row: 200 without a script story, 1115
// without arguments.
int64_t script_story(cinterpreter& ip, const callargs& a, text_target& t)
{
	// Both fields are filled even when an error is returned, so they count only after a result of
	// 0.
	t.cis = host_of(&ip);
	t.story = query_textmodel(&ip, nullptr);
	if (!t.cis || !t.story)
		return kTextModelErr;
	return a.count() < 1 ? static_cast<int64_t>(kParameterMissingErr) : 0;
}

}  // namespace

int64_t gettext(cinterpreter& ip, callargs& a)
{
	// Without a destination there is nothing to do, and that is no error.
	if (a.value(0) == 0)
		return 0;
	std::string out;
	ctextmodel* story = query_textmodel(&ip, nullptr);
	if (story) {
		// The defaults, 0 and -1, ask for the text from the start to the end.
		int32 index = a.integer(1, 0), len = a.integer(2, -1);
		const int32 fmt = a.integer(3, 0);
		const bool rel = a.integer(5, 0) != 0;
		check_selection(&ip, index, len);
		bool ok = true;
		// A non-zero argument 5 measures the range against the whole story; otherwise it is read
		// within the script's range, which for a placeholder is its own text.
		if (rel) {
			int32 s = 0, l = 0;
			ok = textmodel::justify_index(story, index, len, s, l) == 0;
			index = s;
			len = l;
		} else {
			justify_index(&ip, index, len);
		}
		if (ok)
			out = get(story, index, len, fmt);
	}
	// Runs on every path that got this far, so without a story or with a bad range the buffer
	// receives an empty text instead of keeping old content.
	return script::put_text(ip, a, 0, out);
}

int64_t get_placeholder(cinterpreter& ip, callargs& a)
{
	const UIDRef frame = query_frame(ip, a, 0);
	if (frame == UIDRef::gNull)
		return kFrameNotFoundErr;
	ctextmodel* story = story_of_frame(frame);
	if (!story)
		return kNoTextModelErr;
	int32 index = a.integer(1, 0), dummy = 0;
	// check_selection turns the selection into kEnd; it fails only when the script has no story,
	// even though the frame has one.
	if (index == kSelection && check_selection(&ip, index, dummy) != 0)
		return kNoSelectionErr;
	int32 start = -1, len = 0;
	IDataLinkDataTagTextAttr* tag = tag_at(story, index, start, len);
	// Outside any placeholder the result is -1 and the output arguments keep their values.
	if (!tag)
		return -1;
	a.put_int(2, start);
	a.put_int(3, len);
	a.put_int(4, tag->GetPlaceholderID());
	if (a.count() > 5)
		if (auto* id = static_cast<idtype*>(a.object(5, script::kIdType)))
			*id = tag->GetID();
	return 0;
}

int64_t insert(cinterpreter& ip, callargs& a)
{
	text_target t;
	if (const int64_t r = script_story(ip, a, t))
		return r;
	std::string text;
	// Missing or empty text is a successful no-op here, unlike in replace, where it is passed on.
	if (!a.text(0, text) || text.empty())
		return 0;
	// The len of 0 together with replacing false keeps existing text; loading is on unless
	// argument 2 is 0.
	return change_checked(ip, t.cis, t.story, text.c_str(), static_cast<int32>(a.integer(1, 0)), 0, false,
		a.integer(2, 1) != 0);
}

int64_t append(cinterpreter& ip, callargs& a)
{
	text_target t;
	if (const int64_t r = script_story(ip, a, t))
		return r;
	// kEnd is resolved against the script's range, so for a placeholder the text goes to the end
	// of the placeholder, not of the story.
	int32 index = kEnd, len = 0;
	justify_index(&ip, index, len);
	std::string text;
	if (!a.text(0, text) || text.empty())
		return 0;
	// Takes the current tag directly, without the lookup at fStart that insert and replace make.
	// The length is a fixed 0, so nothing is removed.
	return change(ip, t.cis, t.story, text.c_str(), index, 0, a.integer(1, 1) != 0, t.cis->fCurrentTag);
}

int64_t replace(cinterpreter& ip, callargs& a)
{
	text_target t;
	if (const int64_t r = script_story(ip, a, t))
		return r;
	std::string text;
	const bool given = a.text(0, text);
	// Recorded before the change and whatever its outcome; a missing text is recorded as empty.
	set_last_loaded_text(cstring(given ? text : std::string()), true);
	// A missing text goes on as a null pointer, an empty one as "", so textmodel::insert can tell
	// them apart. The default length of -1 reaches to the end.
	return change_checked(ip, t.cis, t.story, given ? text.c_str() : nullptr, static_cast<int32>(a.integer(1, 0)),
		static_cast<int32>(a.integer(2, -1)), true, a.integer(3, 1) != 0);
}

int64_t replace_all(cinterpreter& ip, callargs& a)
{
	text_target t;
	if (const int64_t r = script_story(ip, a, t))
		return r;
	cstring tmp;
	prepare_script_tag(tmp, t.cis, t.story);
	int32 start = 0, len = 0;
	// The range counts from the start of the story, not from the script's placeholder. The default
	// length is the primary span less one.
	const int32 r =
		textmodel::justify_index(t.story, a.integer(1, 0), a.integer(2, t.story->GetPrimaryStoryThreadSpan() - 1), start, len);
	if (r != 0)
		return r;
	ctextmodel* target = t.story;
	// Indexes at or beyond the primary span address text in table cells, so the change has to go
	// to the cell's own story.
	if (start >= t.story->GetPrimaryStoryThreadSpan()) {
		// The length is read afresh from the argument, because the justified one belongs to the
		// outer story.
		len = a.integer(2, -1);
		ctextmodel* cell = nullptr;
		const int32 at = t.story->id_index_2_pdf_index(start, cell, nullptr);
		if (!cell)
			return kTableIndexErr;
		const int32 last = cell->TotalLength() > 0 ? cell->TotalLength() - 1 : 0;
		// Limits the change to the cell, short of its last character. With a cell length of 8, at
		// 5 and len 4, the end 9 exceeds 7 and len becomes 2; a negative len also means up to that
		// point.
		if (len < 0 || at + len > last)
			len = last - at;
		target = cell;
		start = at;
	}
	std::string text;
	const bool given = a.text(0, text);
	const ErrorCode res = textmodel::insert(target, given ? text.c_str() : nullptr, start, len, t.cis->fCurrentTag,
		a.integer(3, 1) != 0, PMRect_(0, 0, 0, 0), true);
	update_script_tag(tmp, t.cis, t.story);
	return res;
}

int64_t clear_placeholders(cinterpreter& ip, callargs& a)
{
	cscript* cis = host_of(&ip);
	if (!cis)
		return 0;
	ctextmodel* story = frame_story(cis);
	// A frame in argument 2 replaces the story chosen above; if it is not found or has no story
	// the row returns 0, without falling back to the script.
	if (a.count() > 2) {
		const UIDRef f = query_frame(ip, a, 2);
		if (f == UIDRef::gNull)
			return 0;
		story = story_of_frame(f);
	}
	if (!story)
		return 0;
	const int32 iStart = a.integer(0, 0), iLen = a.integer(1, -1);
	int32 start = 0, len = 0;
	if (textmodel::justify_index(story, iStart, iLen, start, len) != 0)
		return 0;
	// A range touching the end of the primary text is lengthened by one.
	if (start + len >= story->GetPrimaryStoryThreadSpan())
		++len;
	// Tests the values the script asked for, not the justified ones. With a start of 2, a length
	// of 100 and a total of 50, the request passes 49 and the range is stretched to the total
	// length.
	if (iStart + iLen >= story->TotalLength() - 1)
		len = story->TotalLength() - start;
	if (start < 0)
		return 0;
	return story->delete_styles("qz", start, len, false);
}

int64_t coordinates(cinterpreter& ip, callargs& a)
{
	ctextmodel* story = nullptr;
	if (const UIDRef* r = a.object<UIDRef>(0, script::kUIDRef); r && *r != UIDRef::gNull)
		story = story_of_frame(*r);
	// A frame without a story is treated like no frame: the script's own story is used.
	if (!story)
		story = query_textmodel(&ip, nullptr);
	if (!story)
		return kTextModelErr;
	int32 index = a.integer(1, 0), len = -1;
	if (check_selection(&ip, index, len) != 0)
		return kSelectionOutOfRangeErr;
	justify_index(&ip, index, len);
	a.put_real(2, 0.0);
	a.put_real(3, 0.0);
	a.put_real(4, 0.0);
	return 0;
}

int64_t dump(cinterpreter& ip, callargs& a)
{
	ctextmodel* story = nullptr;
	if (const UIDRef f = query_frame(ip, a, 0); f != UIDRef::gNull)
		story = story_of_frame(f);
	if (!story)
		story = query_textmodel(&ip, nullptr);
	if (!story)
		return kTextModelErr;
	const int32 startpos = a.integer(1, 0);
	// An index past the primary text lies in a table, and then the cell's story is dumped. If no
	// cell is found the outer story stays.
	if (startpos >= story->GetPrimaryStoryThreadSpan()) {
		ctextmodel* cell = nullptr;
		story->id_index_2_pdf_index(startpos, cell, nullptr);
		if (cell)
			story = cell;
	}
	std::string title, info[4];
	if (!a.text(2, title) || title.empty())
		title = "textmodel::dump";
	// Missing texts leave their strings empty, so the c_str() calls below still give valid
	// pointers.
	for (int i = 0; i < 4; ++i)
		a.text(3 + i, info[i]);
	// The title is outside text: handed as an argument, never as a format.
	story->dump_with_infos("*", info[0].c_str(), info[1].c_str(), info[2].c_str(), info[3].c_str(), "%s",
		title.c_str());
	return 0;
}

namespace {

// The common steps of inline_, inline_above and anchor.
int64_t place(cinterpreter& ip, callargs& a, int32 type, int32 flagArg, bool spine, int32 refObj, int32 refPt,
	int32 xrel, double xoff, int32 yrel, double yoff, bool keep, bool locked, int32 halign, bool spine2,
	double above, double after, double yoff2)
{
	// Places the frame, then moves the script's stored range along with the text. The rows differ
	// only in the values they pass.
	cscript* cis = nullptr;
	ctextmodel* story = nullptr;
	if (const int64_t r = placing_story(ip, a, 1, cis, story))
		return r;
	// The variable serves as input and output: anchor works on a copy, which is written back only
	// on success.
	UIDRef* var = a.object<UIDRef>(1, script::kUIDRef);
	UIDRef frame = var ? *var : UIDRef::gNull;
	const int32 old = story->TotalLength();
	int32 pos = 0, dummy = 0;
	if (const int32 r = textmodel::justify_index(story, a.integer(0, 0), 1, pos, dummy); r != 0)
		return r;
	const ErrorCode r = textmodel::anchor(story, frame, type, pos, flagArg, spine, refObj, refPt, xrel, xoff, yrel,
		yoff, keep, locked, halign, spine2, above, after, yoff2);
	if (r == 0) {
		if (var)
			*var = frame;
		const int32 now = story->TotalLength();
		// Only growth of the story shifts the range. An insertion at or before fStart moves it:
		// fStart 10, pos 4 and one new character give 11. One inside the range or right at its end
		// lengthens it: fStart 2, fLen 5 and pos 7 give fLen 6. Anything later leaves it alone.
		if (now > old) {
			if (cis->fStart >= pos)
				cis->fStart += now - old;
			else if (cis->fStart + cis->fLen >= pos)
				cis->fLen += static_cast<int>(now - old);
		}
	}
	return r;
}

}  // namespace

int64_t inline_(cinterpreter& ip, callargs& a)
{
	// Argument 3 goes into the last parameter, the offset that only this row fills; argument 4 is
	// the lock.
	return place(ip, a, kStandardInline, a.integer(2, 1), false, 10, 10, 0, 0.0, 0, 0.0, false,
		a.integer(4, 0) != 0, kTextAlignment, false, 0.0, 0.0, a.number(3, 0.0f));
}

int64_t inline_above(cinterpreter& ip, callargs& a)
{
	int32 halign = a.integer(3, 3);
	bool spine2 = false;
	// The script's codes 4 and 5 combine a side with the spine flag, so they are split in two
	// here; get_anchor joins them again. Values up to 3 pass unchanged, and anything above 5 means
	// the text's alignment.
	if (halign == 4 || halign == 5) {
		halign = halign == 4 ? kRightSide : kLeftSide;
		spine2 = true;
	} else if (halign > 5) {
		halign = kTextAlignment;
	}
	return place(ip, a, kAboveLine, a.integer(2, 1), false, 10, 10, 0, 0.0, 0, 0.0, false, a.integer(6, 0) != 0,
		halign, spine2, a.number(4, 0.0f), a.number(5, 0.0f), 0.0);
}

int64_t anchor(cinterpreter& ip, callargs& a)
{
	// The only one of the three rows that passes on spine, reference points and relative offsets;
	// alignment and the space above and below stay neutral.
	return place(ip, a, kAnchoredObject, a.integer(2, 1), a.integer(3, 0) != 0, a.integer(4, 0),
		a.integer(5, 3), a.integer(6, 4), a.number(7, 0.0f), a.integer(8, 4), a.number(9, 0.0f),
		a.integer(10, 1) != 0, a.integer(11, 0) != 0, kTextAlignment, false, 0.0, 0.0, 0.0);
}

int64_t get_anchor(cinterpreter& ip, callargs& a)
{
	cscript* cis = nullptr;
	ctextmodel* story = nullptr;
	if (const int64_t r = placing_story(ip, a, 2, cis, story))
		return r;
	UIDRef frame;
	int32 index = a.integer(0, 0);
	cinline::anchor_v v;
	// index is input and output: argument 0 supplies it, and the value after the call goes to
	// argument 2. On an error no output is written.
	if (const ErrorCode r = textmodel::get_anchor(story, frame, index, a.integer(1, -1), v); r != 0)
		return r;
	// Reverses the split made in inline_above, so a script can feed the value back: kRightSide
	// with the spine flag reads as 4, kLeftSide as 5.
	int32 halign = v.halign;
	if (v.type == kAboveLine && v.spine2)
		halign = halign == kRightSide ? 4 : halign == kLeftSide ? 5 : halign;
	a.put_int(2, index);
	a.put_int(3, v.type);
	if (UIDRef* r = a.object<UIDRef>(4, script::kUIDRef))
		*r = frame;
	a.put_int(5, v.spine ? 1 : 0);
	a.put_int(6, v.refpoint_obj);
	a.put_int(7, v.refpoint_pt);
	a.put_int(8, v.xrel);
	a.put_real(9, v.xoff);
	a.put_int(10, v.yrel);
	a.put_real(11, v.yoff);
	a.put_int(12, v.keepWithin ? 1 : 0);
	a.put_int(13, v.locked ? 1 : 0);
	a.put_int(14, halign);
	a.put_real(15, v.above);
	a.put_real(16, v.below);
	a.put_real(17, v.yoff2);
	return 0;
}

int64_t set_insets(cinterpreter& ip, callargs& a)
{
	if (a.count() < 2)
		return kParameterMissingErr;
	UIDRef frame = a.object<UIDRef>(0, script::kUIDRef) ? *a.object<UIDRef>(0, script::kUIDRef) : UIDRef::gNull;
	// Only a literal 0 as argument 0 selects the frame by text index. A reference variable that
	// holds no frame is an error instead.
	if (a.value(0) == 0) {
		ctextmodel* story = query_textmodel(&ip, nullptr);
		if (!story)
			return kTextModelErr;
		frame = text_query_frame(story, a.integer(1, 0));
	}
	if (frame == UIDRef::gNull)
		return kFrameNotFoundErr;
	const PMRect_ r(a.number(2, 0), a.number(3, 0), a.number(4, 0), a.number(5, 0));
	return textmodel::set_insets(frame, a.number(6, 0), r);
}

int64_t overset(cinterpreter& ip, callargs& a)
{
	const UIDRef frame = query_frame(ip, a, 0);
	if (frame == UIDRef::gNull)
		return 0;
	UIDRef* lastText = a.object<UIDRef>(2, script::kUIDRef);
	// Cleared before any test, so the results of 0 below do not leave an old reference in the
	// script's variable.
	if (lastText)
		*lastText = UIDRef::gNull;
	// A 0 in argument 1 tests just the given frame and leaves the variable cleared. Any other
	// value, or none, tests the last frame of the story's chain.
	if (a.integer(1, -1) == 0) {
		UIDRef dummy;
		return textframe_is_overset(frame, &dummy);
	}
	ctextmodel* story = story_of_frame(frame);
	if (!story)
		return 0;
	const UIDList chain = story->QueryFrameList();
	if (chain.Length() == 0)
		return 0;
	UIDRef last;
	const int32 r = textframe_is_overset(chain.GetRef(chain.Length() - 1), &last);
	if (lastText)
		*lastText = last;
	return r;
}

int64_t solve_overset(cinterpreter& ip, callargs& a)
{
	const UIDRef frame = query_frame(ip, a, 0);
	// A frame that was named but has no text gives an error; the script's story is used only when
	// no frame is given.
	ctextmodel* story = frame == UIDRef::gNull ? query_textmodel(&ip, nullptr) : story_of_frame(frame);
	if (!story)
		return kTextModelErr;
	return textmodel::solve_overset(story, a.integer(1, 2));
}

int64_t get_table(cinterpreter& ip, callargs& a)
{
	ctextmodel* story = nullptr;
	int32 offset = 0;
	if (const UIDRef* r = a.object<UIDRef>(0, script::kUIDRef); r && *r != UIDRef::gNull)
		story = story_of_frame(*r);
	// offset gets a value only on this path: for a script inside a table cell it is the cell's
	// position in the outermost story. With a frame's story it stays 0.
	if (!story)
		story = query_textmodel(&ip, &offset);
	if (!story)
		return kTextModelErr;
	int32 textIndex = a.integer(1, 0);
	if (textIndex == kSelection) {
		if (!stGetTableWarning) {
			stGetTableWarning = true;
			CAlert::WarningAlert("textmodel::get_table with text index -2 (selection) is not supported by vomra_pdf.");
			CAlert::WarningAlert(cstring(nullptr, "textmodel::get_table using text index %ld (first table) instead.",
				static_cast<long>(story->GetPrimaryStoryThreadSpan())));
		}
		// A selection is replaced by the first index after the primary text, where table text
		// begins.
		textIndex = story->GetPrimaryStoryThreadSpan();
	}
	// Shifts an index given relative to the script's cell into the count of the outer story.
	textIndex += offset;
	UIDRef* tableRef = a.object<UIDRef>(2, script::kUIDRef);
	if (tableRef)
		*tableRef = UIDRef::gNull;
	// Outputs start at -1, so whatever the search does not reach reads as not found.
	for (int i = 3; i < 13; ++i)
		a.put_int(i, -1);
	// Tables are indexed behind the primary text, so a smaller index cannot lie in one.
	if (textIndex < story->GetPrimaryStoryThreadSpan())
		return kTableTextModelErr;
	for (int32 t = 0; t < story->fTableModels.GetModelCount(false); ++t) {
		ctablemodel* table = story->fTableModels.QueryNthModel(t);
		ctextmodel* parent = table ? table->GetParent() : nullptr;
		if (!parent)
			continue;
		const int32 start = parent->id_index_of_table(table->fUIDRef);
		const int32 len = table->GetTextLength();
		// The range is half open: start 100 and len 20 hold 100 to 119.
		if (start > textIndex || textIndex >= start + len)
			continue;
		if (tableRef)
			*tableRef = table->fUIDRef;
		a.put_int(9, start);
		a.put_int(10, len);
		bool cellsWanted = false;
		// A missing or 0 argument reads as 0, so when no cell output is asked for the walk over
		// the cells is skipped.
		for (int i : { 3, 4, 5, 6, 11, 12 })
			cellsWanted = cellsWanted || a.integer(i) != 0;
		if (!cellsWanted)
			return 0;
		int32 r = 0;
		for (crow* row = table->FirstRow(); row; row = table->NextRow(), ++r) {
			int32 c = 0;
			for (ccell* cell = row->cells.first(); cell; cell = row->cells.next(), ++c) {
				int32 cellLen = 0;
				const int32 cs = parent->id_index_of_cell(table->fUIDRef, r, c, cellLen);
				// Cells that have no index or do not hold the position are passed over.
				if (cs < 0 || textIndex < cs || textIndex >= cs + cellLen)
					continue;
				const GridSpan span = cell->GetSpan();
				a.put_int(3, c);
				a.put_int(4, r);
				// Right and bottom are exclusive: a cell in column 1 with a width of 2 gives 3.
				a.put_int(5, c + span.width);
				a.put_int(6, r + span.height);
				a.put_int(11, cs);
				a.put_int(12, cellLen);
				return 0;
			}
		}
		// Inside the table but in none of its cells: the table reference, start and length are
		// already set, the cell values stay -1.
		return -1;
	}
	return -1;
}

int64_t image(cinterpreter& ip, callargs& a)
{
	if (a.count() < 1)
		return 0;
	std::string path;
	a.text(0, path);
	const int32 align = a.integer(1, 5);
	const float size = a.number(2, 0.0f);
	clipinfo clip;
	clipinfo* clipping = nullptr;
	// Clipping takes effect from the fourth argument on; with fewer, a null pointer is passed
	// instead of a default clipinfo. Each omitted value keeps the default of clipinfo.
	if (a.count() >= 4) {
		clipping = &clip;
		clip.pathindex = a.integer(3, clip.pathindex);
		std::string s;
		if (a.text(4, s))
			clip.pathname = s;
		clip.flags = a.integer(5, clip.flags);
		clip.cliptoFrame = a.integer(6, clip.cliptoFrame);
		clip.tolerance = a.number(7, static_cast<float>(clip.tolerance));
		clip.minPathSize = a.number(8, static_cast<float>(clip.minPathSize));
		clip.inset = a.number(9, static_cast<float>(clip.inset));
		clip.alphaIndex = a.integer(10, clip.alphaIndex);
		if (a.text(11, s))
			clip.alphaPath = s;
		clip.alphaTreshold = static_cast<UInt32>(a.integer(12, static_cast<int32>(clip.alphaTreshold)));
	}
	// Recorded before the destination is known, so it also holds the path of a call that fails
	// below.
	set_last_loaded_img(cstring(path), true);
	cscript* cis = host_of(&ip);
	if (!cis)
		return kNoScriptParserErr;
	// The script's frame takes precedence over its story; the story is used only without a valid
	// frame, and with neither the row reports a missing destination.
	if (cis->fFrameUID != UIDRef::gNull && cis->fFrameUID.GetUID() != kInvalidUID)
		return textmodel::image(cis->fFrameUID, cstring(path), align, size, PMRect_(0, 0, 0, 0), clipping, 1, 0, 0);
	if (cis->fTextModel)
		return textmodel::image(cis->fTextModel, cstring(path), align, size, clipping, 0);
	return kActionWithNoDestinationErr;
}

}  // namespace scriptable
}  // namespace textmodel

namespace script {
namespace {

namespace tm = textmodel::scriptable;

}  // namespace

#include "builtin_table_textmodel_rows.inc"

}  // namespace script
