// What the core services ask of the layers above them comes down at
// start-up. Without it (a run that never started up) each call keeps its
// fallback: placeholder tags stay as written, no HTML is converted, the
// statement cache has nothing to forget; after start-up the placeholders and
// the HTML converter answer.

#include <gtest/gtest.h>

#include <string>

#include "../common/services.h"
#include "services/connection.h"
#include "services/servicehooks.h"
#include "services/textservice.h"

namespace {

// The hooks and the server factory of the run, put back at the end.
class no_startup {
public:
	no_startup() : fSaved(services::get_hooks())
	{
		services::set_hooks(services::hooks());
		connection::set_server_factory(nullptr);
	}
	~no_startup()
	{
		services::set_hooks(fSaved);
		testutil::services_scope again;
	}
	no_startup(const no_startup&) = delete;
	no_startup& operator=(const no_startup&) = delete;

private:
	services::hooks fSaved;
};

}  // namespace

TEST(ServiceHooks, WithoutStartUpEachCallKeepsItsFallback)
{
	const no_startup none;
	cstring out("old");
	EXPECT_TRUE(services::replace_tags(cstring("id <ID> of <Name>"), out, nullptr, -1, -1, UIDRef::gNull));
	EXPECT_EQ(std::string(out.c_str()), "id <ID> of <Name>");
	EXPECT_FALSE(services::set_safe_taggedtext(true));
	EXPECT_FALSE(services::set_safe_taggedtext(false));
	services::reset_statements();
	cstring tagged("kept");
	EXPECT_EQ(textservice::html_to_tagged(cstring("<b>bold</b>"), tagged, 0), -1);
	EXPECT_EQ(std::string(tagged.c_str()), "kept");
}

TEST(ServiceHooks, StartUpHandsTheLayersAboveDown)
{
	const testutil::services_scope services;
	const services::hooks& h = services::get_hooks();
	EXPECT_TRUE(h.reset_statements && h.replace_tags && h.set_safe_taggedtext && h.frame_context &&
		h.html_to_tagged && h.product_list && h.product_list_handle);
	cstring tagged;
	EXPECT_EQ(textservice::html_to_tagged(cstring("<b>bold</b>"), tagged, 0), 0);
	EXPECT_NE(std::string(tagged.c_str()).find("bold"), std::string::npos);
	// The safe switch answers the state before it.
	const bool before = services::set_safe_taggedtext(true);
	EXPECT_TRUE(services::set_safe_taggedtext(before));
}
