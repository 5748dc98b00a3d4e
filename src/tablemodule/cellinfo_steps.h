#pragma once
// What the steps of a table build share (cellinfo_prepare.cpp,
// cellinfo_load.cpp, cellinfo_expand.cpp, cellinfo_clean.cpp,
// cellinfo_link.cpp and the driver in cellinfo_build.cpp): the empty ids,
// the log lines, the texts of numbers and quoted values, the replacing of a
// quoted key, and the command sequence a build or a cleaning runs in.
// Internal to the table module.

#include <cstdio>

#include "base/corestate.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "base/optquote.h"
#include "facades/cmdutils.h"
#include "sdk/pmstring.h"

namespace cellbuild {

inline const idtype kNoRecord(0L, 0L, 0L, cstring());
inline const idtype kNoPair(0L, 0L);

// The log's printf with every integer argument written as an int.
inline int narrow(long v) { return static_cast<int>(v); }
inline int narrow(int v) { return v; }
inline const char* narrow(const char* v) { return v; }

template <class... A>
void logf(const char* fmt, A... args)
{
	if constexpr (sizeof...(A) == 0)
		wlog("%s", fmt);
	else
		wlog(fmt, narrow(args)...);
}

inline void log_error(long code, const cstring& message)
{
	logf("# Error %d : ", static_cast<int>(code));
	wlog(message);
	logf("\n");
}

inline cstring format(const char* fmt, long a, long b = 0, long c = 0, long d = 0, long e = 0)
{
	char buf[256];
	std::snprintf(buf, sizeof buf, fmt, a, b, c, d, e);
	return cstring(buf);
}

inline cstring number(long long v)
{
	cstring out;
	append_decimal(out, v);
	return out;
}

// A value as a quoted SQL literal: single quotes doubled inside.
inline cstring quoted(const cstring& v)
{
	cstring s(v);
	s.replace_all("'", "''");
	return cstring("'") + s + "'";
}

// Every key an action's text is prepared with (of ids, variables, mappings, parent macros, tags) begins
// with "<": a text without one holds none, and no step writes one but a value it replaces a key with.
inline bool keyless(const cstring& text) { return text.find('<') == std::string::npos; }

// The three forms of a quoted key ("<&Name>"): <Name> quoted, <Unquoted_Name>
// with its quotes doubled, <Content_Name> as it stands.
inline void replace_key(cstring& text, const char* name, const cstring& value)
{
	// All three forms hold the name.
	if (keyless(text) || text.find(name) == std::string::npos)
		return;
	text.replace_qu(cstring("<&") + name + ">", value);
}

// A command sequence of the build or of a cleaning: begun with its name,
// ended when the work returned 0 and aborted otherwise, on every path.
class command_sequence {
public:
	explicit command_sequence(const char* name) : fSeq(CmdUtils::BeginCommandSequence())
	{
		if (fSeq)
			fSeq->SetName(PMString(name));
	}
	~command_sequence()
	{
		if (!fSeq)
			return;
		if (fResult == 0)
			CmdUtils::EndCommandSequence(fSeq);
		else
			CmdUtils::RollBackCommandSequence(fSeq);
	}
	command_sequence(const command_sequence&) = delete;
	command_sequence& operator=(const command_sequence&) = delete;
	int32 done(int32 result)
	{
		fResult = result;
		return result;
	}

private:
	ICommandSequence* fSeq;
	int32 fResult = -1;
};

}  // namespace cellbuild
