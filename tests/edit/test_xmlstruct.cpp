// The text xml::exec runs: the document id reaches gDocumentID byte for
// byte, whatever it holds.

#include <gtest/gtest.h>

#include <string>

#include "edit/xmlscript.h"
#include "../script/script_run.h"

namespace {

TEST(XMLExecText, DocumentIdKeepsEveryByte)
{
	const std::string ids[] = {"", "plain-7", "a\\b\"c\nd", std::string("\t\x01\x7f\xc3\xa4%s", 7)};
	for (const std::string& id : ids) {
		const std::string body =
			"int main () { int i = 0; while (gDocumentID[i]) { printf (\"%d \", gDocumentID[i]); i = i + 1; } return 0; }";
		const script_test::outcome o = script_test::run(xmlscript::exec_text(id, body));
		std::string want;
		for (char c : id)  // the script's char is signed
			want += std::to_string(static_cast<signed char>(c)) + " ";
		EXPECT_TRUE(o.ok) << script::cinterpreter::stErrDescr;
		EXPECT_EQ(o.out, want);
	}
}

}  // namespace
