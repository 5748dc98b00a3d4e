#include "script/runtime/unsupported.h"

#include "base/corestate.h"
#include "base/cstring.h"
#include "sdk/calert.h"
#include "script/interpreter/scriptvalues.h"

namespace script {

namespace {

void missing(const callargs& a, const char* answer)
{
	CAlert::ErrorAlert(cstring(nullptr, "Missing cScript function '%s' called, returning %s.", a.name().c_str(), answer));
}

void no_effect(const callargs& a, const char* answer)
{
	wlog("# Function '%s' has no effect in RED Ivazuvor, returning %s.\n", a.name().c_str(), answer);
}

}  // namespace

int64_t SI_missing_int_(cinterpreter&, callargs& a)
{
	missing(a, "-1199");
	return -1199;
}

int64_t SI_missing_float_(cinterpreter&, callargs& a)
{
	missing(a, "-11.99");
	return fbits(-11.99f);
}

int64_t SI_missing_string_(cinterpreter&, callargs& a)
{
	missing(a, "0");
	return 0;
}

int64_t SI_missing_ptr_(cinterpreter&, callargs& a)
{
	missing(a, "NULL ptr");
	return 0;
}

int64_t SI_nop_int_(cinterpreter&, callargs& a)
{
	no_effect(a, "0");
	return 0;
}

int64_t SI_nop_float_(cinterpreter&, callargs& a)
{
	no_effect(a, "0.0");
	return fbits(0.0f);
}

int64_t SI_nop_string_(cinterpreter&, callargs& a)
{
	no_effect(a, "0");
	return 0;
}

}  // namespace script
