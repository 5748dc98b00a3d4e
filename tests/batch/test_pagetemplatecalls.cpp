// Page templates in batch calls: the side check with its opposites, the
// master of a template, the following pages, and the stored ids.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/services.h"
#include "../common/temp_dir.h"
#include "base/corestate.h"
#include "base/idtype.h"
#include "batch/cmdcontext.h"
#include "batch/pagetemplatecalls.h"
#include "document/cdocument.h"
#include "document/cmasterspread.h"
#include "document/cpage.h"
#include "document/cspread.h"
#include "document/pagetemplates.h"
#include "products/pagetemplatelist.h"
#include "sdk/calert.h"
#include "services/coreservices.h"

namespace fs = std::filesystem;

namespace {

using C = CmdContext;

// The templates of the fixture folder: 21 a left-page template (masters
// "Missing,B-Master", opposite 22), 22 a right-page one ("A-Master",
// opposite 21), 23 for either side without masters, 24 a right-page one
// without opposite.
struct TemplatePool {
	testutil::temp_dir dir{"vomra-batchtemplates"};
	testutil::services_scope services;
	TemplatePool()
	{
		for (const char* f : {"pagetemplates.xml", "panelstatements.xml"})
			fs::copy_file(fs::path(VOMRA_FIXTURES) / "batchtemplates" / f, fs::path(dir.path()) / f);
		ICoreServiceUtils::set_xmlpath(cstring(dir.path()));
		IPageTemplatesUIServiceUtils::release_pagetemplates();
	}
	~TemplatePool()
	{
		IPageTemplatesUIServiceUtils::release_pagetemplates();
		ICoreServiceUtils::clear_xml_actions();
		corestate::set_xmlpath(cstring(), nullptr);
		ICoreServiceUtils::reset_global_buffers();
	}
};

// Three facing pages: page 1 alone, pages 2 and 3 one spread; every page on
// "A-Master", "B-Master" unused.
struct FacingDoc {
	bool16 oldShow = CAlert::GetShowAlerts();
	cdocument* d = new cdocument(cstring(), PMPoint(595.276, 841.89), kZeroRect, kZeroRect, 2, true);
	cmasterspread* a = nullptr;
	cmasterspread* b = nullptr;
	FacingDoc()
	{
		CAlert::SetShowAlerts(false);
		a = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "A", "Master", PMPoint(595.276, 841.89), 2, UID());
		b = new cmasterspread(UIDRef(&d->fDB, d->fDB.get_next_uid()), "B", "Master", PMPoint(595.276, 841.89), 2, UID());
		for (int i = 0; i < 3; ++i)
			d->add_page(UIDRef::gNull, kNoPosition, -1, cstring(), kZeroPoint, kZeroRect, kZeroRect, a->fUIDRef.fUID);
	}
	~FacingDoc()
	{
		delete d;
		CAlert::SetShowAlerts(oldShow);
	}
	cpage* page(int i) { return d->get_page(static_cast<uint32>(i)); }
	cspread* spread(int i) { return d->get_spread(static_cast<uint32>(i)); }
	// The stored template ids of the pages, then their masters' prefixes.
	std::string state()
	{
		std::string out;
		for (int i = 0; i < 3; ++i)
			out += std::to_string(server::get_template_id(page(i)->fUIDRef)) + " ";
		for (int i = 0; i < 3; ++i) {
			cmasterspread* m = page(i)->get_masterspread();
			out += m == a ? "A" : m == b ? "B" : "-";
		}
		return out;
	}
};

struct SetCase {
	C::Scope scope;
	int target;  // spread or page index
	int32 templateID;
	const char* options;
	bool result;
	const char* state;
};

const SetCase kSets[] = {
	// A right-page template on the left/right spread: the left page takes the
	// opposite (masters "Missing,B-Master": the second applies), the right
	// page the opposite's opposite.
	{C::kSpread, 1, 22, "", true, "0 21 22 ABA"},
	{C::kSpread, 1, 21, "apply-master:off", true, "0 21 22 AAA"},
	// Without master names: the information only.
	{C::kPage, 0, 23, "", true, "23 0 0 AAA"},
	// The following pages alternate.
	{C::kPage, 0, 22, "apply-following:on", true, "22 21 22 ABA"},
	{C::kDocument, 0, 22, "apply-following:on", true, "22 21 22 ABA"},
	// No template, no opposite: nothing stored.
	{C::kPage, 1, 0, "", true, "0 0 0 AAA"},
	{C::kPage, 1, 24, "", true, "0 0 0 AAA"},
	{C::kSpread, 0, 22, "", true, "22 0 0 AAA"},
	{C::kPage, 0, 22, "", true, "22 0 0 AAA"},
};

TEST(PageTemplateCalls, SetsPagesOfTheScope)
{
	TemplatePool pool;
	for (const SetCase& s : kSets) {
		FacingDoc doc;
		ASSERT_EQ(doc.d->count_spreads(), 2);
		const UIDRef target = s.scope == C::kSpread ? doc.spread(s.target)->fUIDRef
			: s.scope == C::kPage                   ? doc.page(s.target)->fUIDRef
													: UIDRef::gNull;
		C c(doc.d->fUIDRef, target, s.scope);
		c.validateRequest(s.options);
		c.parseOptions();
		EXPECT_EQ(server::set_template_id(c, s.templateID), s.result) << s.options;
		EXPECT_EQ(doc.state(), s.state) << s.templateID << " " << s.options;
	}
}

TEST(PageTemplateCalls, FollowingEmptyPagesOnly)
{
	TemplatePool pool;
	FacingDoc doc;
	// Stored; a template without masters applies none, which is no success.
	EXPECT_FALSE(server::set_template_id(doc.page(2)->fUIDRef, 23));
	C c(doc.d->fUIDRef, doc.page(0)->fUIDRef, C::kPage);
	c.validateRequest("apply-following:empty;apply-master:off");
	c.parseOptions();
	EXPECT_TRUE(server::set_template_id(c, 22));
	EXPECT_EQ(doc.state(), "22 21 23 AAA");

	// A spread target that is no spread.
	C notSpread(doc.d->fUIDRef, doc.page(0)->fUIDRef, C::kSpread);
	EXPECT_FALSE(server::set_template_id(notSpread, 22));
}

TEST(PageTemplateCalls, FixAnswersAndMasters)
{
	TemplatePool pool;
	FacingDoc doc;
	const UIDRef left = doc.page(1)->fUIDRef;
	const UIDRef right = doc.page(2)->fUIDRef;
	const struct {
		int32 id;
		UIDRef page;
		ErrorCode result;
		int32 after;
	} fixes[] = {
		{0, left, kPageTemplateNotFoundErr, 0},
		{99, left, kPageTemplateNotFoundErr, 99},
		{24, left, kPageTemplateOpositeNotFoundErr, 0},
		{21, right, 0, 22},
		{22, right, 0, 22},
		{23, left, 0, 23},
	};
	for (const auto& f : fixes) {
		int32 id = f.id;
		EXPECT_EQ(FixPageTemplate(id, f.page, false, false), f.result) << f.id;
		EXPECT_EQ(id, f.after) << f.id;
	}
	EXPECT_EQ(GetMasterPage(21, left), doc.b->fUIDRef.fUID);
	EXPECT_EQ(GetMasterPage(22, left), doc.a->fUIDRef.fUID);
	EXPECT_EQ(GetMasterPage(23, left), UID(0));
	EXPECT_EQ(GetMasterPage(22, UIDRef::gNull), UID(0));
	EXPECT_EQ(ApplyMasterPage(0, left), 0);
	EXPECT_EQ(ApplyMasterPage(21, left), 0);
	EXPECT_EQ(doc.page(1)->get_masterspread(), doc.b);

	// The ids read back by scope.
	ASSERT_TRUE(server::set_template_id(doc.page(0)->fUIDRef, 22));
	ASSERT_TRUE(server::set_template_id(left, 21));
	const struct {
		C::Scope scope;
		UIDRef target;
		int32 id;
	} reads[] = {
		{C::kDocument, UIDRef::gNull, 22},
		{C::kSpread, doc.spread(1)->fUIDRef, 21},
		{C::kPage, doc.page(0)->fUIDRef, 22},
		{C::kSpread, left, 0},
	};
	for (const auto& r : reads) {
		C c(doc.d->fUIDRef, r.target, r.scope);
		EXPECT_EQ(server::get_template_id(c), r.id) << r.scope;
	}
	EXPECT_EQ(server::get_template_id(UIDRef::gNull), -1);
	C none(doc.d->fUIDRef, UIDRef::gNull, C::kDocument);
	EXPECT_EQ(server::get_pagetemplate(none), nullptr);
}

}  // namespace
