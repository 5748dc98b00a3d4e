#pragma once
// Test helper: a cell story (no document) with a given UTF-8 text and runs
// appended in list order.

#include <ostream>
#include <string>

#include "text/ctag.h"
#include "text/ctext.h"
#include "text/ctextmodel.h"

namespace storytest {

// What a range search answers: its position and length ({-1, 0}: none).
struct Found {
	int32 pos;
	int32 len;
	bool operator==(const Found&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Found& f)
{
	return os << "(" << f.pos << ", " << f.len << ")";
}

inline const Found kNone{-1, 0};

struct Story {
	ctextmodel m{UIDRef::gNull, nullptr, nullptr};

	explicit Story(const char* text = "")
	{
		m.fText = new ctext(&m);
		m.fText->fText = text;
	}
	ctext::style* add(int32 pos, cproperty* prop)
	{
		auto* run = new ctext::style(pos);
		run->fProperty = prop;
		run->fIsNew = false;
		m.fText->fStyles.insert(run);
		return run;
	}
	// A tagged value run ("<name:value>"; the empty value ends a range).
	ctext::style* tv(int32 pos, const char* name, const char* value)
	{
		return add(pos, new ctaggedval(name, value, IID_IDEFAULTIID));
	}
	ctext::style* para(int32 pos, const char* name) { return add(pos, new ctaggedval("ParaStyle", name, IID_IPARASTYLE)); }
	// A placeholder start run with the tag value, or its end run.
	ctext::style* qz(int32 pos, const char* value = "") { return add(pos, new ctag(cstring(value))); }
	std::string text(bool forVEZI, bool omitQZ = false)
	{
		return std::string(m.get_text(0, -1, ctextmodel::kTaggedText, forVEZI, omitQZ));
	}
};

}  // namespace storytest
