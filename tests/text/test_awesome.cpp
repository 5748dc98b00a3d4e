// The icon list: the user's icon file, the two orders of the list.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "text/awesomeicons.h"
#include "../common/temp_dir.h"

namespace {

std::string names(const std::vector<awesome_entry>& v)
{
	std::string out;
	for (const awesome_entry& e : v)
		out += std::string(e.name) + (e.builtin ? "" : "*") + " ";
	return out;
}

}  // namespace

TEST(AwesomeIcons, UserFileRows)
{
	const testutil::temp_dir scratch("awesomes");
	const std::string path = scratch.file("awesomes.xml");
	std::ofstream(path) << "<awesomes><awesome key=\"ring\" value=\"61683\"/><other key=\"x\" value=\"1\"/>"
						   "<awesome key=\"\" value=\"61684\"/><awesome key=\"far\" value=\"2000000\"/>"
						   "<awesome key=\"Flag\" value=\"61476\"/></awesomes>";
	std::vector<awesome_entry> v;
	ASSERT_EQ(read_awesome_file(cstring(path), v), 0);
	ASSERT_EQ(v.size(), 2u);
	EXPECT_EQ(names(v), "ring* Flag* ");
	EXPECT_EQ(v[0].code, 0xF0F3);
	EXPECT_EQ(std::string(v[0].character), "\xEF\x83\xB3");
	EXPECT_EQ(std::string(v[1].upper), "FLAG");
	EXPECT_EQ(read_awesome_file(cstring(scratch.file("none.xml")), v), -1);
	EXPECT_EQ(v.size(), 2u);
}

TEST(AwesomeIcons, Orders)
{
	std::vector<awesome_entry> v;
	for (const auto& [name, code] : {std::pair{"yoast", 0xF2B1}, {"at", 0xF1FA}, {"zhihu", 0xF63F}, {"address-book", 0xF2B9},
			 {"check", 0xF00C}, {"same", 0xF00C}})
		v.push_back({name, "", "", code, true});
	sort_awesomes(v, false);
	EXPECT_EQ(names(v), "address-book zhihu yoast check same at ");
	sort_awesomes(v, true);
	// Equal codes keep their order.
	EXPECT_EQ(names(v), "check same at yoast address-book zhihu ");
}

// Without run settings the list is the built-in table, longest names first:
// a name inside another word is replaced too (book, 0xF02D).
TEST(AwesomeIcons, Replacement)
{
	EXPECT_EQ(awesome_list().size(), kAwesomeIconCount);
	EXPECT_EQ(std::string(replace_awesome_names("address-book ADDRESS-BOOK Address-book")),
		"\xEF\x8A\xB9 \xEF\x8A\xB9 Address-\xEF\x80\xAD");
	EXPECT_TRUE(is_awesome_font("fontsize=9 fontname={/usr/share/fonts/FontAwesome} x"));
	EXPECT_FALSE(is_awesome_font("fontname={Font Awesome 5 Pro}"));
}
