// Previews of document parts: the answers that come before any rendering.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/item_doc.h"
#include "../common/temp_dir.h"
#include "batch/cmdcontext.h"
#include "batch/preview.h"

namespace {

using C = CmdContext;

struct PreviewCase {
	C::Scope scope;
	bool withDocument;
	bool pageTarget;
	long result;
};

// Each row must be turned down before a file is made. The last one has a valid page but no
// document, and gets 201 instead of -1.
const PreviewCase kPreviewCases[] = {
	{C::kDocument, true, false, -1},  // no frames: no page or spread to show
	{C::kSpread, true, true, -1},     // a page is no spread
	{C::kPage, false, true, 201},
};

TEST(Preview, AnswersBeforeRendering)
{
	testutil::temp_dir tmp("preview");
	for (const PreviewCase& p : kPreviewCases) {
		itemtest::Doc doc;
		const UIDRef target = p.pageTarget ? doc.page->fUIDRef : UIDRef::gNull;
		C c(p.withDocument ? doc.d->fUIDRef : UIDRef::gNull, target, p.scope);
		StringList created;
		const std::string path = tmp.path() + "/p/0.jpg";
		EXPECT_EQ(p.result, server::create_preview(c, 72.0, cstring(path.c_str()), nullptr, nullptr, &created));
		// A refused preview leaves neither an entry in the list of created files nor a file at the
		// path.
		EXPECT_EQ(0, created.length());
		EXPECT_FALSE(std::filesystem::exists(path));
		created.clear(true);
	}
}

// The renderer's arguments of the last call.
long gPageNum = -2;
// The start values differ from all expected ones, so the test fails if the renderer is not called.
long gNumPages = -2;
PMRect_ gClip(1, 1, 2, 2);

// Stands in for the real renderer: it notes its arguments, writes no file and reports success.
long recording_renderer(cdocument*, long pageNum, long numPages, const PMRect_& clipping, const cstring&,
	const cstring&, const PMReal&, bool)
{
	gPageNum = pageNum;
	gNumPages = numPages;
	gClip = clipping;
	return 0;
}

TEST(Preview, NoFramesShowTheFirstPageWhole)
{
	testutil::temp_dir tmp("preview");
	itemtest::Doc doc;
	const server::image_renderer old = server::get_image_renderer();
	server::set_image_renderer(recording_renderer);
	C c(doc.d->fUIDRef, UIDRef::gNull, C::kVomraGroup);
	UIDList none(&doc.d->fDB);
	const std::string path = tmp.path() + "/e.png";
	const long result = server::create_preview(c, 72.0, cstring(path.c_str()), nullptr, &none, nullptr);
	// The renderer is shared by the whole process, so it is set back before any check.
	server::set_image_renderer(old);
	EXPECT_EQ(0, result);
	EXPECT_EQ(0, gPageNum);
	EXPECT_EQ(1, gNumPages);
	// An empty clipping rectangle stands for the whole page.
	EXPECT_TRUE(gClip == PMRect_());
}

}  // namespace
