// The text of frames for scripts (frametext.h): the moved text context and
// the rows frame::insert, append, replace, replace_all (greplace), rinsert,
// rappend, rreplace, textlength, gettext and shows_textend.

#include "script/frame/frametext.h"

#include <string>
#include <vector>

#include "edit/rowcodes.h"
#include "items/chierarchy.h"
#include "script/frame/framefit.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cscript.h"
#include "script/text/textcontext.h"
#include "script/text/textmodel_rows.h"
#include "text/ctextmodel.h"

using namespace script;

namespace {

// Gives scripts access to a frame's text by finding the story behind the frame and running the
// text functions on it. One group of rows moves the script's text context to that story with
// moved_context, calls the matching text function without the frame argument through call_shifted,
// and lets the destructor put the context back. The other group resolves the frame with
// query_frame and inserts directly, leaving the context alone. Both get the story from
// get_textmodel, whose autoCreate flag decides whether a frame without text is converted.
constexpr int64_t kNoTextModelErr = 300;
constexpr int64_t kCarriageReturnMark = -1199;

}  // namespace

namespace frame {
namespace scriptable {

// Returns the text of the first frame in the chain, so any linked frame leads to the same story.
// Null without a page item, or without text when autoCreate is false.
ctextmodel* get_textmodel(const UIDRef& ref, bool autoCreate)
{
	chierarchy* item = page_item(ref);
	if (!item)
		return nullptr;
	chierarchy* first = item;
	// Stops on coming back to the starting frame and after 100000 steps, so a circular chain
	// cannot hang the loop.
	for (int n = 0; first->fPrev && first->fPrev != item && n < 100000; ++n)
		first = first->fPrev;
	if (first->fTextData)
		return first->fTextData;
	if (!autoCreate)
		return nullptr;
	item->convert_to_textframe();
	return item->fTextData;
}

// Saves the host's text context and points it at story. If the interpreter is not a cscript,
// nothing is moved or restored. The current tag is saved but left in place; a caller that needs it
// cleared does so through host().
moved_context::moved_context(cinterpreter& ip, ctextmodel* story, int32 start, int32 len)
	: fHost(dynamic_cast<cscript*>(&ip))
{
	if (!fHost)
		return;
	fStory = fHost->fTextModel;
	fStart = fHost->fStart;
	fLen = fHost->fLen;
	fTag = fHost->fCurrentTag;
	fFrame = fHost->fFrameUID;
	fHost->fTextModel = story;
	fHost->fStart = start;
	fHost->fLen = len;
	fHost->fFrameUID = UIDRef::gNull;
}

// Runs at the end of the scope, so results that depend on the moved context must be fetched before
// then.
moved_context::~moved_context()
{
	if (!fHost)
		return;
	fHost->fFrameUID = fFrame;
	fHost->fCurrentTag = fTag;
	// When fKeepRangeOf names the story the script was already on, the host keeps the story, start
	// and length as they stand now; only frame and tag go back.
	if (fKeepRangeOf && fKeepRangeOf == fStory)
		return;
	fHost->fTextModel = fStory;
	fHost->fStart = fStart;
	// A positive saved length takes the growth along: 20 with a growth of 3 becomes 23. Zero or
	// negative lengths return unchanged.
	fHost->fLen = fLen > 0 ? fLen + fGrow : fLen;
}

// Builds a new argument list from first onwards, values together with their type codes, so
// argument 2 of a frame row is argument 1 for fn when first is 1.
int64_t call_shifted(cinterpreter& ip, const callargs& a, int first, builtin_fn fn)
{
	std::vector<int64_t> values;
	std::vector<uint8_t> types;
	for (int i = first; i < a.count(); ++i) {
		values.push_back(a.value(i));
		types.push_back(a.type(i));
	}
	callargs shifted(ip, values, types, a.name());
	return fn(ip, shifted);
}

}  // namespace scriptable
}  // namespace frame

namespace framerows {

namespace {

using frame::scriptable::call_shifted;
using frame::scriptable::get_textmodel;
using frame::scriptable::moved_context;
using frame::scriptable::query_frame;

// The values index kTextRows in moved_call, so both must keep the same order.
enum class op { insert, append, replace, replace_all };

// Characters of the primary text of story (without its end mark).
int32 span_less_one(ctextmodel* story) { return story->GetPrimaryStoryThreadSpan() - 1; }

// The length of the text stretch (main text or table cell) at pos.
int32 stretch_length(ctextmodel* story, int32 pos)
{
	const int32 n = textmodel::get_story_length(story, pos, nullptr);
	return n < 0 ? 0 : n;
}

// A single carriage return at pos. The story's import drops line ends at
// the end of an inserted text, so the return goes in with a zero-width
// space behind it, which is taken out again.
int64_t carriage_return(ctextmodel* story, int32 pos)
{
	int32 len = 0;
	if (textmodel::justify_index(story, &pos, &len) != 0)
		return kNoTextModelErr;
	const ErrorCode r =
		story->insert_text(cstring("\r\xE2\x80\x8B"), pos, false, nullptr, false, cstring(), ctextmodel::kRight);
	// Only after a successful insert is the character at pos + 1 the zero-width space; otherwise
	// the deletion would take existing text.
	if (r == 0)
		story->delete_text(pos + 1, 1);
	return r;
}

// With the mark in argument 3 the text only has to be non-empty; its content is not used, and a
// single return goes in instead.
bool has_cr_mark(const callargs& a, const std::string& text)
{
	return !text.empty() && a.count() >= 4 && a.integer(3) == kCarriageReturnMark;
}

// insert, append, replace, replace_all: the text function on the frame's
// story with the script context moved there for the call.
int64_t moved_call(cinterpreter& ip, callargs& a, op what)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	if (!ref || !*ref)
		return kInvalidObjectErr;
	const std::string text = a.str(1);
	// Leaves before get_textmodel, which would convert the frame for nothing. An empty text for
	// replace goes on.
	if ((what == op::insert || what == op::append) && text.empty())
		return 0;
	ctextmodel* story = get_textmodel(*ref, true);
	if (!story)
		return rowcodes::kTextModelErr;
	if (what == op::insert && has_cr_mark(a, text))
		return carriage_return(story, static_cast<int32>(a.integer(2, 0)));
	int32 at = static_cast<int32>(a.integer(2, 0));
	if (what == op::append) {
		at = 0;
	} else {
		int32 len = 0;
		textmodel::justify_index(story, &at, &len);
	}
	const int32 before = stretch_length(story, at);
	int32 len = span_less_one(story);
	// Widens the range from the main text to the whole story, so that later positions can be
	// reached. With a primary span of 101 and a total length of 151, a replace at 120 lies beyond
	// 100 and gets the length 150.
	if (what == op::insert || (what == op::replace && at > len))
		len = story->TotalLength() - 1;
	int64_t result = 0;
	{
		cscript* host = dynamic_cast<cscript*>(&ip);
		// replace_all works on the range the script has set, so start and length are read before
		// moved overwrites them.
		const int32 start = what == op::replace_all && host ? host->fStart : 0;
		if (what == op::replace_all && host)
			len = host->fLen;
		moved_context moved(ip, story, start, len);
		if (what == op::replace_all && moved.host())
			moved.host()->fCurrentTag = nullptr;
		// The text row of each operation, in the order of op.
		static constexpr builtin_fn kTextRows[] = {textmodel::scriptable::insert,
			textmodel::scriptable::append, textmodel::scriptable::replace, textmodel::scriptable::replace_all};
		result = call_shifted(ip, a, 1, kTextRows[static_cast<int>(what)]);
		// Must come before the closing brace, where the destructor adds the growth to the saved
		// length.
		moved.grow_len_by(stretch_length(story, at) - before);
	}
	return result;
}

int64_t SI_insert(cinterpreter& ip, callargs& a) { return moved_call(ip, a, op::insert); }
int64_t SI_append(cinterpreter& ip, callargs& a) { return moved_call(ip, a, op::append); }
int64_t SI_replace(cinterpreter& ip, callargs& a) { return moved_call(ip, a, op::replace); }
int64_t SI_replace_all(cinterpreter& ip, callargs& a) { return moved_call(ip, a, op::replace_all); }

// rinsert, rappend, rreplace: straight into the resolved frame's story.
int64_t direct_call(cinterpreter& ip, callargs& a, op what)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kInvalidObjectErr;
	const std::string text = a.str(1);
	if (what != op::replace && text.empty())
		return 0;
	// rreplace does not create a story; without one the call below still goes to
	// textmodel::insert, whose result is returned.
	ctextmodel* story = get_textmodel(ref, what != op::replace);
	if (!story && what != op::replace)
		return rowcodes::kTextModelErr;
	if (what == op::insert && has_cr_mark(a, text))
		return carriage_return(story, static_cast<int32>(a.integer(2, 0)));
	// Position -1 stands for appending, and length -1 is the default of rreplace; the other two
	// replace nothing.
	int32 pos = what == op::append ? -1 : static_cast<int32>(a.integer(2, 0));
	int32 len = what == op::replace ? static_cast<int32>(a.integer(3, -1)) : 0;
	if (!story)
		return textmodel::insert(story, text.c_str(), pos, len, nullptr, false, PMRect_(), true);
	textmodel::justify_index(story, &pos, &len);
	// The placeholder that covers the position takes the text.
	int32 tagPos = -1, tagLen = 0;
	InterfacePtr<IDataLinkDataTagTextAttr> tag = story->find_placeholder(pos, tagPos, tagLen, ctextmodel::kForward);
	// The flag has a different index in each row: 3 for rinsert, 2 for rappend and 4 for rreplace.
	// It counts as set when left off.
	return textmodel::insert(story, text.c_str(), pos, len, tag.fData, a.integer(what == op::replace ? 4 : what == op::append ? 2 : 3, 1) != 0,
		PMRect_(), false);
}

int64_t SI_rinsert(cinterpreter& ip, callargs& a) { return direct_call(ip, a, op::insert); }
int64_t SI_rappend(cinterpreter& ip, callargs& a) { return direct_call(ip, a, op::append); }
int64_t SI_rreplace(cinterpreter& ip, callargs& a) { return direct_call(ip, a, op::replace); }

int64_t SI_textlength(cinterpreter&, callargs& a)
{
	const UIDRef* ref = a.object<UIDRef>(0, kUIDRef);
	ctextmodel* story = ref && *ref ? get_textmodel(*ref, false) : nullptr;
	if (!story)
		return 0;
	const int32 n = a.integer(1, 0) ? story->TotalLength() : story->GetPrimaryStoryThreadSpan();
	// Leaves out the end mark, so a span of 101 gives 100; an empty span stays 0.
	return n > 0 ? n - 1 : n;
}

int64_t SI_gettext(cinterpreter& ip, callargs& a)
{
	if (!a.value(1))
		return 0;
	// Emptied first, so a frame without text leaves "" and not an old value.
	a.write_text(1, "");
	// Set here for the early return below, and again after the text function has run.
	if (a.type(1) == cstring_)
		ip.override_return_type(cstring_);
	UIDRef ref;
	if (const UIDRef* given = a.object<UIDRef>(0, kUIDRef); given && *given)
		ref = *given;
	else
		ref = query_frame(ip, a, -1);
	ctextmodel* story = ref ? get_textmodel(ref, false) : nullptr;
	if (!story)
		return a.value(1);
	moved_context moved(ip, story, 0, span_less_one(story));
	const int64_t r = call_shifted(ip, a, 1, textmodel::scriptable::gettext);
	if (a.type(1) == cstring_)
		ip.override_return_type(cstring_);
	return r;
}

// Gives 0 when text is left over, 1 when it ends in this frame, 2 when fit reports another frame
// as the last, and -1 without a story or when fit fails.
int64_t SI_shows_textend(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref || !get_textmodel(ref, false))
		return -1;
	PMReal w, h;
	long overset = 0;
	UIDRef last = UIDRef::gNull;
	if (frame::fit(ref, 0, w, h, true, &overset, &last, nullptr) != 0)
		return -1;
	if (overset > 0)
		return 0;
	return last && last != ref ? 2 : 1;
}

}  // namespace

}  // namespace framerows

#include "builtin_table_frametext.inc"
