// The frame functions that read a frame's placeholder tag by slot: the page
// item and the page-break id come from the tag's stored line.

#include <gtest/gtest.h>

#include <string>

#include "items/frametags.h"
#include "script/interpreter/cscript.h"
#include "sdk/calert.h"

#include "../common/item_doc.h"

using namespace script;

TEST(FrameTagValues, PageItemAndPageBreakIdOfTheStoredLine)
{
	itemtest::Doc doc;
	chierarchy* f100 = doc.item(100);
	chierarchy* f110 = doc.item(110);
	chierarchy* f120 = doc.item(120);
	doc.item(130);
	f100->fTag->ReadFromString("Placeholder=12 ID=5 ID2=6 ID3=7 StringID='a''b' Class=3 /* c */ PageitemID=0x4D "
							   "Name='Price ''net''' Group=100 MyGroupMembers='110 ' Foo=1 "
							   "reserved3s1='1 2 3 \"x\" 4 0 0 0.000000 33 0 0 '''''",
		false);
	f110->fTag->ReadFromString("Group=100", false);
	// Reading stops at a key without "=".
	f120->fTag->ReadFromString("PageitemID=5 Placeholder 3 PageitemID=9", false);

	CAlert::SetShowAlerts(false);
	cscript s(nullptr, f100->fUIDRef, 1 << 16, "", -2000);
	testing::internal::CaptureStdout();
	const bool ok = s.run("int main () { ItemRef a = item::alloc (); ItemRef b = item::alloc (); "
						  "ItemRef c = item::alloc (); "
						  "item::define (a, 0, 110); item::define (b, 0, 120); item::define (c, 0, 130); "
						  "printf (\"%d %d %d %d %d\", frame::get_template (0), frame::get_chapter_id (0), "
						  "frame::get_template (a), frame::get_template (b), frame::get_chapter_id (c)); return 0; }",
		false);
	const std::string out = testing::internal::GetCapturedStdout();
	EXPECT_TRUE(ok) << cinterpreter::stErrDescr;
	EXPECT_EQ(out, "77 33 0 5 0");
}
