// The publication rows of scripts without a publishing server and without a
// document: the document's parameters and root attributes, the products of a
// document and the drop-down values answer their codes, no string or 0 and
// write their warning lines; rows called with too few arguments answer 1115
// and write theirs too.

#include <gtest/gtest.h>

#include <string>

#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../script/script_run.h"
#include "script/host/rows.h"
#include "services/publicationrows.h"

namespace {

struct row {
	const char* body;
	const char* out;
	const char* log;  // a line of the main log; null for none
};

TEST(PublicationRows, WithoutServerOrDocument)
{
	const testutil::Quiet quiet;  // the script runs leave the alerts off
	script::add_rows(publication::kServerRows);
	script::add_rows(publication::kQueryRows);
	const row kRows[] = {
		{R"(printf ("%d", publication::apply_parameters (0, "D7"));)", "201",
			"# Warning! Error '201' when trying to apply publication parameters to document\n"},
		{R"(printf ("%d", publication::apply_parameters ());)", "201",
			"# Warning! Error '201' when trying to apply publication parameters to document\n"},
		{R"(printf ("[%s]", publication::get_parameter_from_document (0, "a"));)", "[NULL]", nullptr},
		{R"(printf ("[%s]", publication::get_parameter_from_document (0));)", "[NULL]", nullptr},
		// No data pool answers: no list, no warning (the id was given).
		{R"(printf ("%d", publication::get_document_product_selection ("D7"));)", "0", nullptr},
		{R"(printf ("%d", publication::get_document_product_planning ("D7", "e", "s", 1));)", "0", nullptr},
		// Without an id and without a front document: the lookup's code.
		{R"(printf ("%d", publication::get_document_product_selection ());)", "0",
			"# Warning! Error '114' when trying to get document product selection from server\n"},
		{R"(printf ("%d", publication::get_document_product_planning (""));)", "0",
			"# Warning! Error '114' when trying to get document product planning from server\n"},
		{R"(printf ("%d %d %d", publication::get_parameter_values (), publication::get_parameter_values (0), publication::get_parameter_values (-3));)",
			"0 0 0", nullptr},
		// Too few arguments: 1115 before the id is looked up, with the row's
		// warning line.
		{R"(printf ("%d", publication::set_property ("D7", "k"));)", "1115",
			"# Warning! Error '1115' when trying to write document property to server.\n"},
		{R"(printf ("%d", publication::set_property ());)", "1115",
			"# Warning! Error '1115' when trying to write document property to server.\n"},
		{R"(printf ("[%s]", publication::get_property ("D7"));)", "[NULL]",
			"# Warning! Error '1115' when trying to get document property from server\n"},
		{R"(printf ("%d", publication::set_label ("D7"));)", "1115",
			"# Warning! Error '1115' when trying to write document label to server\n"},
		{R"(printf ("%d", publication::set_parameter ("D7", "n"));)", "1115",
			"# Warning! Error '1115' when trying to write document parameters to server\n"},
		{R"(printf ("%d", publication::set_document_workflow_status ("D7"));)", "1115",
			"# Warning! Error '1115' when trying write document workflow status to server\n"},
	};
	for (const row& r : kRows) {
		MainLog log;
		const script_test::outcome o = script_test::run(std::string("int main () { ") + r.body + " return 0; }");
		EXPECT_TRUE(o.ok) << r.body;
		EXPECT_EQ(o.out, r.out) << r.body;
		const std::string text = log.take();
		if (r.log) {
			EXPECT_NE(text.find(r.log), std::string::npos) << r.body << "\n" << text;
		} else {
			EXPECT_EQ(text.find("# Warning!"), std::string::npos) << r.body << "\n" << text;
		}
		// Too few arguments stop before the front document's id is asked.
		if (r.log && std::string(r.log).find("'1115'") != std::string::npos) {
			EXPECT_EQ(text.find("documentId of front document"), std::string::npos) << r.body << "\n" << text;
		}
	}
}

}  // namespace
