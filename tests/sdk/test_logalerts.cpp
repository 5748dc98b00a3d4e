// Typed log lines, the value alerts, the error alert with its number and the
// switch of the alerts for failed XML statements.

#include <gtest/gtest.h>

#include <string>

#include "sdk/calert.h"
#include "sdk/logalerts.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

#include "../common/main_log.h"

TEST(LogAlerts, TypedLogLines)
{
	MainLog log;
	const PMRect_ r(0, 0, 10, 20);
	wlog(r);
	EXPECT_EQ(log.take(), "(L:0, T:0, R:10, B:20 = W:10 H:20)");
	wlog(PMPoint(1.5, 2));
	wlog(PMReal(2.25));
	EXPECT_EQ(log.take(), "(1.5, 2)2.25");
	wlogf(cstring(), r, cstring());
	EXPECT_EQ(log.take(), "(L:0, T:0, R:10, B:20 = W:10 H:20)");
	wlogf(cstring("w"), PMReal(2), cstring("\n"));
	wlogf(cstring("p"), PMPoint(1, 2), cstring());
	EXPECT_EQ(log.take(), "w 2\np (1, 2)");
	wlog(idtype(1, 2, 3, cstring("it's")));
	EXPECT_EQ(log.take(), "[1, 2, 3, 'it''s']");
	set_logstate(0);
	wlog(r);
	wlogf(cstring("x"), PMReal(1), cstring("y"));
	EXPECT_EQ(log.take(), "");
}

TEST(LogAlerts, AlertTexts)
{
	EXPECT_EQ(std::string(alert_text(PMReal(2), cstring("w"))), "w = 2.000000");
	EXPECT_EQ(std::string(alert_text(3, cstring("k"))), "k : 3");
	EXPECT_EQ(std::string(alert_text(1, -2, 3, 4, cstring("k"))), "k : 1, -2, 3, 4");
	EXPECT_EQ(std::string(alert_text(PMRect_(1, 2, 4, 8), cstring("r"))),
		"r LeftTop = [1.000000x2.000000], Size = [3.000000x6.000000]");
	EXPECT_EQ(std::string(alert_text(PMPoint(1.5, 2), cstring("p"))), "p = [1.500000x2.000000]");
	EXPECT_EQ(std::string(alert_text(idtype(1, 2, 3, cstring("s")), cstring("id"))), "id = <1, 2, 3>");
	EXPECT_EQ(std::string(show_error_text(PMString("Failed"), 0)), "Failed");
	EXPECT_EQ(std::string(show_error_text(PMString("Failed"), -43)), "Failed (ErrorCode -43).");
}

TEST(LogAlerts, XMLErrorSwitch)
{
	EXPECT_TRUE(cxmltree_errors::stShowMessage);
	cxmlerrors_off();
	cxmlerrors_off();
	EXPECT_FALSE(cxmltree_errors::stShowMessage);
	cxmlerrors_on();  // does not nest
	EXPECT_TRUE(cxmltree_errors::stShowMessage);
	EXPECT_EQ(cxmltree_errors::handler(nullptr), 1);
	EXPECT_EQ(std::string(cxmltree_errors::text(nullptr)), "");
}

// A statement on a file that is not there: the alert names the file, the
// error and the statement while the switch is on, and nothing while it is off.
TEST(LogAlerts, FailedXMLStatementAlerts)
{
	const order old = cxmltree::show_error_handler;
	const bool16 shown = CAlert::GetShowAlerts();
	CAlert::SetShowAlerts(true);
	init_cxmltree_errors();
	auto failing = []() {
		cxmltree t(cstring("/nonexistent-folder/missing.xml"), cxml::kParserDefault);
		t.fQuiet = true;
		t.send(cstring("xmlget a node x"));
		testing::internal::CaptureStdout();
		t.execute(false);
		return testing::internal::GetCapturedStdout();
	};
	const std::string shownText = failing();
	EXPECT_NE(shownText.find("missing.xml\n\nError : "), std::string::npos) << shownText;
	EXPECT_EQ(shownText.find("/missing.xml\n\nError : "), std::string::npos) << shownText;  // the name only
	EXPECT_NE(shownText.find("\n\nCommand : xmlget a node x"), std::string::npos) << shownText;
	cxmlerrors_off();
	EXPECT_EQ(failing(), "");
	cxmlerrors_on();
	CAlert::SetShowAlerts(shown);
	cxmltree::change_error_hdl(old);
}
