// How a script row finds its frame (frame::scriptable::query_frame, the one
// rule of the frame, text model and image rows): the frame argument, else
// the fall-back the row asks for.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../common/item_doc.h"
#include "edit/frame/frameref.h"
#include "items/chierarchy.h"
#include "script/interpreter/alloctypes.h"
#include "script/interpreter/cscript.h"
#include "script/runtime/framequery.h"
#include "text/ctextmodel.h"

using frame::scriptable::frame_default;
using frame::scriptable::query_frame;
using script::callargs;
using script::cscript;

namespace {

// A text frame with a story, a second frame the run is for, and the two
// kinds of run: one over the story, one for the second frame alone.
struct framequery_fixture {
	itemtest::Doc doc;
	chierarchy* textFrame = doc.item(10, PMRect_(20, 30, 320, 330));
	chierarchy* runFrame = doc.item(11, PMRect_(20, 400, 120, 500));
	UIDRef docRef = doc.d->fUIDRef;
	framequery_fixture()
	{
		textFrame->convert_to_textframe();
		textFrame->fTextData->insert_text(cstring("0123456789"), 0, false, nullptr, false, cstring(), 0);
	}
};

// Answers query_frame for one argument value (no argument when values is
// empty).
UIDRef ask(cscript& host, const std::vector<int64_t>& values, frame_default fallback)
{
	const std::vector<uint8_t> types(values.size(), script::int_);
	const callargs a(host, values, types, "frame::test");
	return query_frame(host, a, 0, fallback);
}

}  // namespace

TEST(FrameQuery, TheArgumentElseTheFallBackTheRowAsksFor)
{
	framequery_fixture f;
	cscript textRun(&f.docRef, f.textFrame->fTextData, 3, 2, 1 << 16, nullptr, "", -2000);
	textRun.fFrameUID = f.runFrame->fUIDRef;
	const int64_t named = textRun.alloc(script::kUIDRef, new UIDRef(f.runFrame->fUIDRef));
	const int64_t nullRef = textRun.alloc(script::kUIDRef, new UIDRef(UIDRef::gNull));
	const UIDRef text = f.textFrame->fUIDRef, run = f.runFrame->fUIDRef;
	struct querycase {
		std::vector<int64_t> values;
		frame_default fallback;
		UIDRef want;
	};
	const querycase cases[] = {
		// a live frame reference answers itself
		{{named}, frame_default::text_position, run},
		{{named}, frame_default::run_frame_strict, run},
		// no argument or 0: the frame showing the text position, or the run's
		{{}, frame_default::text_position, text},
		{{0}, frame_default::text_position, text},
		{{}, frame_default::run_frame_strict, run},
		{{0}, frame_default::run_frame_strict, run},
		// an argument naming no frame: the fall-back, or null for the strict
		// rows
		{{12345}, frame_default::text_position, text},
		{{nullRef}, frame_default::text_position, text},
		{{12345}, frame_default::run_frame_strict, UIDRef::gNull},
		{{nullRef}, frame_default::run_frame_strict, UIDRef::gNull},
	};
	for (const querycase& c : cases)
		EXPECT_EQ(ask(textRun, c.values, c.fallback), c.want)
			<< (c.values.empty() ? -1 : c.values[0]) << " " << static_cast<int>(c.fallback);
}

TEST(FrameQuery, ARunWithoutStoryOrFrameFindsNone)
{
	framequery_fixture f;
	// A run for a frame, without text: that frame either way.
	cscript frameRun(&f.docRef, f.runFrame->fUIDRef, 1 << 16, "", -2000);
	EXPECT_EQ(ask(frameRun, {}, frame_default::text_position), f.runFrame->fUIDRef);
	EXPECT_EQ(ask(frameRun, {}, frame_default::run_frame_strict), f.runFrame->fUIDRef);
	// A bare run: nothing.
	cscript bare(1 << 16, "", -2000);
	EXPECT_EQ(ask(bare, {}, frame_default::text_position), UIDRef::gNull);
	EXPECT_EQ(ask(bare, {0}, frame_default::run_frame_strict), UIDRef::gNull);
}
