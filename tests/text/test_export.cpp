// The story export's bookkeeping: indent-to-here names and positions, the
// placed text size, and the passes that do no PDF work.
#include <gtest/gtest.h>

#include "pdfkit/pdf_api.h"
#include "story_util.h"

using storytest::Story;

TEST(StoryExport, IndentToHereNamesCountFromOne)
{
	Story s("a\x07" "b");
	ctextmodel& m = s.m;
	EXPECT_EQ(std::string(m.get_indent_to_here_name(ctextmodel::kNextIndex)), "indent_to_here_1");
	for (int i = 0; i < 3; ++i)
		m.set_indent_to_here(ctextmodel::kNextIndex, 0.0);
	// The writer's next name and the reader's names of the stored marks agree.
	EXPECT_EQ(std::string(m.get_indent_to_here_name(ctextmodel::kNextIndex)), "indent_to_here_4");
	EXPECT_EQ(std::string(m.get_indent_to_here_name(0)), "indent_to_here_1");
	EXPECT_EQ(std::string(m.get_indent_to_here_name(-1)), "indent_to_here_0");
	m.set_indent_to_here(1, 7.5);
	EXPECT_EQ(m.fIndentsToHere.size(), 3u);
	EXPECT_DOUBLE_EQ(m.get_indent_to_here(1), 7.5);
	EXPECT_DOUBLE_EQ(m.get_indent_to_here(-1), 0.0);
	EXPECT_DOUBLE_EQ(m.get_indent_to_here(3), 0.0);
}

TEST(StoryExport, TextSizeGrows)
{
	Story s("x");
	s.m.update_textsize(10, 10, 50, 30);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.x), 40);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.y), 20);
	s.m.update_textsize(10, 10, 20, 0);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.x), 40);
	EXPECT_DOUBLE_EQ(ToDouble(s.m.fTextSize.y), 20);
}

TEST(StoryExport, PassesWithoutPdfWork)
{
	Story s("text");
	EXPECT_EQ(s.m.export_(nullptr, cdocobject::kExport, true), -1);
	PDF* p = PDF_new();
	// Without a database nothing is built: no flow, nothing fitted.
	EXPECT_EQ(s.m.export_(p, cdocobject::kExport, true, true, false, ctextmodel::kStdWordSplitting), 0);
	EXPECT_EQ(s.m.fTextflow, -1);
	EXPECT_EQ(std::string(s.m.fTextflowResult), "_boxempty");
	EXPECT_EQ(s.m.export_(p, cdocobject::kExportDone, false), 0);
	EXPECT_TRUE(s.m.fTextflowResult.empty());
	PDF_delete(p);
}
