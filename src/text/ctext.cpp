#include "text/ctext.h"

#include "base/textconv.h"
#include "text/ctextmodel.h"

cproperty* ctaggedval::duplicate(IDataBase*, IDataBase*) { return new ctaggedval(fName, fValue, fInterfaceID); }

cstring ctaggedval::write(info_type tp) const
{
	if (tp == kName)
		return fName;
	if (tp == kContent)
		return fValue;
	cstring out = "<";
	out += fName;
	out += ":";
	if (char* tagged = UTF8Str2TaggedText(fValue.c_str())) {
		out += tagged;
		delete[] tagged;
	}
	out += ">";
	return out;
}

ctext::style* ctext::style::new_style(const UIDRef&, const cstring& tt, int32 p, void*)
{
	if (tt.size() <= 2)
		return nullptr;
	const cstring inner(tt, 1, static_cast<UInt32>(tt.size() - 2));
	const size_t colon = inner.find(':');
	if (colon == std::string::npos || colon == 0)
		return nullptr;
	const cstring name(inner, 0, static_cast<UInt32>(colon));
	cstring value(inner, static_cast<UInt32>(colon + 1), static_cast<UInt32>(-1));
	auto* run = new style(p);
	if (name == "ParaStyle") {
		if (value.find("QZENHANCEDPARA_LEFT_") != std::string::npos) {
			run->fOutshining = "qz";
			run->fOutshiningDirection = 1;
			value.replace_all("QZENHANCEDPARA_LEFT_", "");
		}
		if (value.find("QZENHANCEDPARA_RIGHT_") != std::string::npos) {
			run->fOutshining = "qz";
			run->fOutshiningDirection = 2;
			value.replace_all("QZENHANCEDPARA_RIGHT_", "");
		}
		if (value.find("QZENHANCEDPARA_") != std::string::npos) {
			run->fOutshining = "qz";
			run->fOutshiningDirection = 2;
			value.replace_all("QZENHANCEDPARA_", "");
		}
		if (value.find("OUTERENHANCEDPARA_") != std::string::npos) {
			run->fOutshining = "outqz";
			value.replace_all("OUTERENHANCEDPARA_", "");
		}
		run->fProperty = new ctaggedval(name, value, IID_IPARASTYLE);
	} else {
		run->fProperty = new ctaggedval(name, value, IID_IDEFAULTIID);
	}
	return run;
}

cdocobject* ctext::get_parent() { return fParent; }

ErrorCode ctext::insert_style(int32 ipos, cproperty* prop, style** new_style, LeanType leanType)
{
	if (new_style)
		*new_style = nullptr;
	if (!prop || !fParent)
		return -1;
	if (ipos < 0)
		ipos = fParent->GetPrimaryStoryThreadSpan() - 2;
	if (ipos < 0)
		return -1;
	auto* run = new style(ipos);
	run->fProperty = prop;
	SInt32 index = 0;
	bool placed = false;
	clist_iterator<style> it(&fStyles);
	for (style* r = it.first(); r; r = it.next(), ++index) {
		if ((r->fPos == ipos && (leanType == kLeanLeft || (leanType == kLeanDefault && r->is_start()))) ||
			r->fPos > ipos) {
			fStyles.insert(run, index);
			placed = true;
			break;
		}
	}
	if (!placed)
		fStyles.insert(run);
	if (new_style)
		*new_style = run;
	return -1;
}
