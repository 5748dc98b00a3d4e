// A float handed where a built-in reads an integer converts as the
// interpreter converts a float assigned to an int (cut toward zero), the same
// in every module: one table of cases run through a frame row and a text
// model row.

#include <gtest/gtest.h>

#include <string>

#include "items/chierarchy.h"
#include "script/host/execscript.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"

#include "../common/item_doc.h"

namespace {

// A text frame holding the digits; scripts run with it as their frame and
// its story as their text.
struct digits_frame {
	itemtest::Doc doc{600, 800};
	chierarchy* frame = doc.item(10, PMRect_(20, 30, 320, 330));
	digits_frame()
	{
		frame->convert_to_textframe();
		frame->fTextData->insert_text(cstring("0123456789"), 0, false, nullptr, false, cstring(), 0);
	}
	std::string run(const std::string& body)
	{
		CAlert::SetShowAlerts(false);
		testing::internal::CaptureStdout();
		UIDRef docRef = doc.d->fUIDRef;
		script::exec_script_text("int main () { " + body + " return 0; }", &docRef, frame->fTextData, 0, 0, nullptr,
			frame->fUIDRef, 1, nullptr, "", 0);
		return testing::internal::GetCapturedStdout();
	}
};

struct rule_case {
	const char* given;  // the argument as the script writes it
	const char* read;   // the integer the built-in reads
};

const rule_case kCases[] = {
	{"2.7", "2"},
	{"3.0", "3"},
	{"0.4", "0"},
	{"7.99", "7"},
	{"-0.9", "0"},  // toward zero, not down
	{"5", "5"},     // an integer stays as it is
};

TEST(FloatForInteger, FrameAndTextModelRowsCutTowardZero)
{
	digits_frame f;
	for (const rule_case& c : kCases) {
		const std::string g = c.given;
		// The frame module: the wrap side is stored as read and answered back.
		EXPECT_EQ(f.run("frame::wrap_side (0, " + g + "); printf (\"%d\", frame::getwrap_side (0));"), c.read)
			<< "frame::wrap_side " << g;
		// The text model module: one character from the index read (the
		// digit at that index is the index).
		EXPECT_EQ(f.run("String s = string::alloc (); textmodel::gettext (s, " + g + ", 1); printf (\"%s\", s);"),
			c.read)
			<< "textmodel::gettext " << g;
	}
}

}  // namespace
