#pragma once
// The data-driven table attributes a table and each of its cells carry in
// their property lists: ctableattr (IID_IDATALINKTABLETABLEATTR, tag
// "qzTable") and ctablecellattr (IID_IDATALINKTABLEATTR, tag "qzCell"). Each
// wrapper owns its attribute object, builds it from the key=value text of
// the data-driven table module or copies another one, writes it back as
// that text or as its tagged-text tag, and hands the object out through
// QueryInterface.
//
// The attribute objects keep the key=value text as given: the wrappers pass
// it through unchanged, and reading single fields is the module's.
//
// Ownership: a wrapper belongs to the property list it is inserted into and
// deletes its attribute object with itself; duplicates are independent.
// Failure: none; an empty text or a null source gives an empty attribute.

#include <memory>

#include "styles/cproperty.h"

// The attribute object: the module's key=value text.
class cdatalinkattr : public cdocobject {
public:
	cstring fText;
	explicit cdatalinkattr(PMIID iid) : cdocobject(UIDRef::gNull, iid, false) {}
	void ReadFromString(const cstring& text) { fText = text; }
	cstring WriteToString(bool forTaggedText = false) const
	{
		(void)forTaggedText;
		return fText;
	}
	void CopyFrom(const cdatalinkattr* org) { fText = org ? org->fText : cstring(); }
};

class IDataLinkTableTableAttr : public cdatalinkattr {
public:
	static constexpr PMIID kIID = IID_IDATALINKTABLETABLEATTR;
	static constexpr const char* kTagName = "qzTable";
	IDataLinkTableTableAttr() : cdatalinkattr(kIID) {}
	static IDataLinkTableTableAttr* Instantiate() { return new IDataLinkTableTableAttr; }
};

class IDataLinkTableAttr : public cdatalinkattr {
public:
	static constexpr PMIID kIID = IID_IDATALINKTABLEATTR;
	static constexpr const char* kTagName = "qzCell";
	IDataLinkTableAttr() : cdatalinkattr(kIID) {}
	static IDataLinkTableAttr* Instantiate() { return new IDataLinkTableAttr; }
};

// The wrapper of an attribute class A.
template <class A>
class cdatalinkwrapper : public cproperty {
public:
	std::unique_ptr<A> fData;

	// With copy a copy of org, else org itself (owned from now on).
	cdatalinkwrapper(A* org, bool copy) : cproperty(A::kIID)
	{
		if (copy)
			set_value(org);
		else
			fData.reset(org);
	}
	explicit cdatalinkwrapper(const cstring& str, PMIID iid = A::kIID) : cproperty(iid) { set_value(str); }

	A* get_value() const { return fData.get(); }
	// A fresh attribute object holding a copy of v (empty for null).
	void set_value(A* v)
	{
		fData.reset(A::Instantiate());
		fData->CopyFrom(v);
	}
	// A fresh attribute object read from str (empty for an empty text).
	void set_value(const cstring& str)
	{
		fData.reset(A::Instantiate());
		if (!str.empty())
			fData->ReadFromString(str);
	}
	// A copy with the class's interface ID.
	virtual cproperty* duplicate_tag(IDataBase*) { return new cdatalinkwrapper(fData.get(), true); }
	cproperty* duplicate(IDataBase*, IDataBase* into) override { return duplicate_tag(into); }
	bool16 is_valid() const override { return true; }
	// kName the tag name, kContent the key=value text, otherwise the tag.
	cstring write(info_type tp) const override
	{
		const cstring content = fData ? fData->WriteToString(false) : cstring();
		if (tp == kName)
			return cstring(A::kTagName);
		if (tp == kContent)
			return content;
		return cstring("<") + A::kTagName + ":" + content + ">";
	}
	// The attribute object for the class's interface ID; null otherwise.
	cdocobject* QueryInterface(PMIID iid) override { return iid == A::kIID ? fData.get() : nullptr; }
};

using ctableattr = cdatalinkwrapper<IDataLinkTableTableAttr>;
using ctablecellattr = cdatalinkwrapper<IDataLinkTableAttr>;
