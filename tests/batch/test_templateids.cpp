// The page templates of pages for batch operations: the page the scope
// picks for the template id, and assigning templates.

#include <gtest/gtest.h>

#include <memory>

#include "../common/item_doc.h"
#include "batch/cmdcontext.h"
#include "batch/templateids.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pagetemplates.h"

namespace {

using C = CmdContext;

// Writes the id directly into the page's info without server::set_template_id, so that reading an
// id is tested apart from assigning one.
void set_id(cpage* page, int32 id)
{
	IPageTemplatesModelServiceUtils::set_pageinfo(page->fUIDRef, kPageInfoID, idtype(id), cstring(), PMRect_(),
		PMReal());
}

TEST(TemplateIDs, ThePageTheScopePicks)
{
	itemtest::Doc doc;
	cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	set_id(doc.page, 12);
	set_id(second, 34);
	EXPECT_EQ(34, server::get_template_id(second->fUIDRef));
	// A null page reference gives -1, whereas the overload that takes a context gives 0 when it
	// finds no page.
	EXPECT_EQ(-1, server::get_template_id(UIDRef::gNull));
	struct Case {
		const char* name;
		C::Scope scope;
		UIDRef target;
		int32 id;
		ErrorCode error;
	};
	// The second page is alone in its spread, so page and spread scope both give 34, while
	// document scope takes the first page and gives 12. Without a target both scopes give 0, but
	// only page scope sets the context's error to -1.
	for (const Case& k : {Case{"page", C::kPage, second->fUIDRef, 34, 0},
			 Case{"spread", C::kSpread, second->get_spread()->fUIDRef, 34, 0},
			 Case{"document", C::kDocument, UIDRef::gNull, 12, 0},
			 Case{"no spread", C::kSpread, UIDRef::gNull, 0, 0},
			 Case{"no page", C::kPage, UIDRef::gNull, 0, -1}}) {
		C c(doc.d->fUIDRef, k.target, k.scope);
		EXPECT_EQ(k.id, server::get_template_id(c)) << k.name;
		EXPECT_EQ(k.error, c.error) << k.name;
	}
	C none(UIDRef::gNull, UIDRef::gNull, C::kDocument);
	EXPECT_EQ(0, server::get_template_id(none));
	EXPECT_EQ(nullptr, server::get_pagetemplate(none));
}

TEST(TemplateIDs, Assigning)
{
	itemtest::Doc doc;
	cpage* second = doc.d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, UID());
	// Gives the following page an id of its own, so that a change by apply-following would show.
	set_id(second, 34);
	// An id of 0 changes nothing; the flag is true with a target.
	C page(doc.d->fUIDRef, doc.page->fUIDRef, C::kPage);
	EXPECT_TRUE(server::set_template_id(page, 0));
	EXPECT_EQ(0, server::get_template_id(doc.page->fUIDRef));
	C following(doc.d->fUIDRef, doc.page->fUIDRef, C::kPage);
	// The option text is handed over first and then parsed, both before the context is used. With
	// id 0 the following page still keeps its 34.
	following.validateRequest("apply-following:empty");
	following.parseOptions();
	EXPECT_TRUE(server::set_template_id(following, 0));
	EXPECT_EQ(34, server::get_template_id(second->fUIDRef));
	C noSpread(doc.d->fUIDRef, UIDRef::gNull, C::kSpread);
	EXPECT_FALSE(server::set_template_id(noSpread, 5));
	C none(UIDRef::gNull, UIDRef::gNull, C::kPage);
	EXPECT_FALSE(server::set_template_id(none, 5));
	// Binding a page to a template again sets its id.
	EXPECT_TRUE(server::set_template_id(doc.page->fUIDRef, 7));
	EXPECT_EQ(7, server::get_template_id(doc.page->fUIDRef));
	EXPECT_FALSE(server::set_template_id(UIDRef::gNull, 7));
}

}  // namespace
