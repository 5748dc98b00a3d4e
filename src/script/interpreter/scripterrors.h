#pragma once
// Error codes of script runs and their texts, and the abort that ends a run.
//
// A script error ends the run at once: the interpreter throws script_abort,
// caught only by the run's entry point; nothing of the script executes after.

#include <string>

namespace script {

enum errs : int {
	kNoError = 0,
	EARLYEOF = 1,
	UNRECOGNIZED = 2,
	DUPL_DECLARE = 3,
	TABLEOVERFLOW = 4,
	MEMERR = 5,
	UNDECLARED = 6,
	SYNTAX = 7,
	MATCHERR = 8,
	MISSING = 9,
	NOTFUNC = 10,
	OUTOFPLACE = 11,
	BUFFULL = 12,
	DIVIDEERR = 13,
	POINTERERR = 14,
	PARAMERR = 15,
	STRINGTOOLONG = 16,
	STRINGOPERR = 17,
	FLOATOPERR = 18,
	FNFERR = 19,
	ADRERR = 20,
	GLOBAL_SIZEERR = 21,
	GLOBAL_TYPEERR = 22,
	UNSUPPORTED_CHAR_USE = 23,
};

// The text of an error code; " " for 0 and for unknown codes.
const char* errstr(int code);

// The message of an error: its text, then " : " and the detail when there is
// one, cut to 4,095 bytes.
std::string error_message(int code, const std::string& detail);

// Thrown by the interpreter to end a run; carries the finished message and
// the line the error belongs to.
struct script_abort {
	int code;
	std::string message;
	int line;
};

}  // namespace script
