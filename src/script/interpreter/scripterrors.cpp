#include "script/interpreter/scripterrors.h"

namespace script {

namespace {

const char* const stErrStr[] = {
	" ",
	"Unexpected end of file",
	"unrecognized",
	"Duplicate identifier",
	"Symbol table full",
	"Out of heap memory",
	"Undeclared identifier",
	"Syntax error",
	"Unmatched",
	"Missing",
	"Not a function",
	"Out of place",
	"Token buffer overflow",
	"Divide by zero",
	"Pointer error",
	"Parameter error",
	"String too long, try to encrease MAXSTRLEN",
	"Cannot apply operation on strings",
	"Cannot apply operation on float numbers",
	"File not found",
	"Variable points to NULL",
	"Global variable already declared with different size",
	"Global variable already declared with different type",
	("Datatype char is supported for strings (* or []) only, do not use char directly! Please use int instead "
	 "for identifier"),
};

constexpr size_t kMaxMessage = 4095;

}  // namespace

const char* errstr(int code)
{
	if (code < 0 || code >= static_cast<int>(sizeof stErrStr / sizeof stErrStr[0]))
		return stErrStr[0];
	return stErrStr[code];
}

std::string error_message(int code, const std::string& detail)
{
	std::string m = errstr(code);
	if (!detail.empty()) {
		m += " : ";
		m += detail;
	}
	if (m.size() > kMaxMessage)
		m.resize(kMaxMessage);
	return m;
}

}  // namespace script
