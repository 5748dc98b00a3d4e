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
		EXPECT_EQ(0, created.length());
		EXPECT_FALSE(std::filesystem::exists(path));
		created.clear(true);
	}
}

}  // namespace
