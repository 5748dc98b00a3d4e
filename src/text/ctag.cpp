#include "text/ctag.h"

#include <cctype>
#include <cstdlib>

#include "base/textconv.h"
#include "items/frametags.h"

namespace {

// A cursor over the tagged-text value of a placeholder tag.
struct value_reader {
	const std::string& s;
	size_t at = 0;

	void skip_ws()
	{
		while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at])))
			++at;
	}
	bool comma()
	{
		skip_ws();
		if (at < s.size() && s[at] == ',') {
			++at;
			return true;
		}
		return false;
	}
	bool number(int32& out)
	{
		skip_ws();
		size_t i = at;
		if (i < s.size() && (s[i] == '-' || s[i] == '+'))
			++i;
		const size_t digits = i;
		while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
			++i;
		if (i == digits)
			return false;
		out = static_cast<int32>(std::strtoll(s.c_str() + at, nullptr, 10));
		at = i;
		return true;
	}
	// A string in single or double quotes: the quote doubled stands for
	// itself, a backslash takes the next byte literally.
	bool quoted(cstring& out)
	{
		skip_ws();
		if (at >= s.size() || (s[at] != '\'' && s[at] != '"'))
			return false;
		const char q = s[at];
		std::string text;
		for (size_t i = at + 1; i < s.size(); ++i) {
			if (s[i] == '\\' && i + 1 < s.size()) {
				text += s[++i];
			} else if (s[i] == q) {
				if (i + 1 < s.size() && s[i + 1] == q) {
					text += q;
					++i;
				} else {
					out = cstring(text);
					at = i + 1;
					return true;
				}
			} else {
				text += s[i];
			}
		}
		return false;
	}
};

// The tag's text form as written into "<qz:...>".
cstring text_form(IDataLinkDataTagTextAttr* tag)
{
	cstring value;
	DataLinkAttrImportExport(tag).GetTagValue(&value, reinterpret_cast<IDataBase*>(1));
	return value;
}

}  // namespace

// --- DataLinkAttrImportExport ---

void DataLinkAttrImportExport::GetTagValue(cstring* value, IDataBase* db) const
{
	if (!value)
		return;
	*value = cstring();
	if (!fTag)
		return;
	const idtype id = fTag->GetID();
	cstring sid = id.s1;
	// A backslash escapes on reading, so it is doubled to come back as itself.
	sid.replace_all("\\", "\\\\");
	if (!db) {
		sid.replace_all("<", "\\<");
		sid.replace_all(">", "\\>");
		sid.replace_all(":", "\\:");
		sid.replace_all("_", "\\_");
	}
	sid.replace_all("'", "''");
	cstring out(nullptr, " %ld, %ld, %ld, %ld, '", static_cast<long>(fTag->GetPlaceholderID()), static_cast<long>(id.l1),
		static_cast<long>(id.l2), static_cast<long>(id.l3));
	out += s_UTF8Str2TaggedText(sid.c_str());
	out += "'";
	if (auto* t = dynamic_cast<DataLinkDataTagTextAttr*>(fTag))
		out += t->fTaggedRest;
	*value = out;
}

int DataLinkAttrImportExport::SetTagValue(const cstring& value, IDataBase*)
{
	if (!fTag)
		return kInvalidValue;
	value_reader r{value};
	int32 placeholder = 0;
	if (!r.number(placeholder))
		return kInvalidValue;
	fTag->SetPlaceholderID(placeholder);
	int32 l1 = 0;
	if (!r.comma() || !r.number(l1))
		return kInvalidValue;
	// The record id ends where the expected number or string does not come;
	// what follows from there is kept as the further attributes.
	int32 l2 = 0, l3 = 0;
	cstring s1;
	size_t rest = r.at;
	if (r.comma() && r.number(l2)) {
		rest = r.at;
		if (r.comma() && r.number(l3)) {
			rest = r.at;
			if (r.comma() && r.quoted(s1))
				rest = r.at;
		}
	}
	fTag->SetID(idtype(l1, l2, l3, s1));
	if (auto* t = dynamic_cast<DataLinkDataTagTextAttr*>(fTag))
		t->fTaggedRest = cstring(value, static_cast<UInt32>(rest), static_cast<UInt32>(-1));
	return kNoError;
}

bool qz_tag_changed(IDataLinkDataTagTextAttr* a, IDataLinkDataTagTextAttr* b)
{
	if (!a || !b)
		return a != b;
	return a->GetPlaceholderID() != b->GetPlaceholderID() || a->GetID() != b->GetID();
}

// --- ctag ---

ctag::ctag(IDataLinkDataTagTextAttr* org, bool doCopyData) : cproperty(IID_IDataLinkDATATAGTEXTATTR_PROP)
{
	if (doCopyData)
		set_value(org);
	else
		fData = org;
}

ctag::ctag(const cstring& str) : cproperty(IID_IDataLinkDATATAGTEXTATTR_PROP) { set_value(str); }

ctag::~ctag() { delete fData; }

cdocobject* ctag::QueryInterface(PMIID id) { return id == IID_IDataLinkDATATAGTEXTATTR ? fData : nullptr; }

cproperty* ctag::duplicate(IDataBase*, IDataBase*) { return nullptr; }

cstring ctag::write(info_type tp) const
{
	if (tp == kName)
		return "qz";
	if (tp == kContent)
		return text_form(fData);
	if (tp == kAll)
		return cstring("<qz:") + text_form(fData) + ">";
	return "<qz:>";
}

ctag* ctag::duplicate_tag(IDataBase*) { return new ctag(fData, true); }

void ctag::set_value(IDataLinkDataTagTextAttr* v) { set_value(text_form(v)); }

void ctag::set_value(const cstring& val)
{
	if (val == fDataAsString)
		return;
	delete fData;
	fData = nullptr;
	fDataAsString = val;
	if (val.empty())
		return;
	auto* tag = new DataLinkDataTagTextAttr(nullptr);
	DataLinkAttrImportExport(tag).SetTagValue(val, nullptr);
	idtype id = tag->GetID();
	id.s1 = cstring(s_TaggedText2UTF8StrNoConv(id.s1.c_str()));
	tag->SetID(id);
	fData = tag;
}
