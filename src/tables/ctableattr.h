#pragma once
// The data-driven table attributes a table and each of its cells carry in
// their property lists: ctableattr (IID_IDATALINKTABLETABLEATTR, tag
// "qzTable") and ctablecellattr (IID_IDATALINKTABLEATTR, tag "qzCell"). Each
// wrapper owns its attribute object, builds it from the key=value text of
// the data-driven table module or copies another one, writes it back as
// that text or as its tagged-text tag, and hands the object out through
// QueryInterface.
//
// The attribute objects are the data-driven table module's records
// (tables/datalinktableattr.h, tables/datalinktabletableattr.h): a wrapper
// reads its text into a fresh record and writes the record's text form. A
// table attribute is copied as reading its text would give it (through the
// text when only that gives the same), a cell attribute member by member.
//
// Ownership: a wrapper belongs to the property list it is inserted into and
// deletes its attribute object with itself; duplicates are independent.
// Failure: none; an empty text or a null source gives an empty attribute.

#include <memory>

#include "styles/cproperty.h"
#include "tables/datalinktableattr.h"
#include "tables/datalinktabletableattr.h"

// What the wrapper needs of each attribute class: its interface id, tag name,
// text form and copy.
template <class A>
struct datalinktraits;

template <>
struct datalinktraits<IDataLinkTableTableAttr> {
	static constexpr PMIID kIID = IID_IDATALINKTABLETABLEATTR;
	static constexpr const char* kTagName = "qzTable";
	static cstring text(const IDataLinkTableTableAttr* a) { return a->WriteToString(false); }
	static IDataLinkTableTableAttr* copy_of(const IDataLinkTableTableAttr* org)
	{
		IDataLinkTableTableAttr* into = IDataLinkTableTableAttr::Instantiate(nullptr);
		copy(into, org);
		return into;
	}
	// A table attribute is copied as its text form reads back.
	static void copy(IDataLinkTableTableAttr* into, const IDataLinkTableTableAttr* org)
	{
		if (into->CopyAsRead(org))
			return;
		const cstring t = text(org);
		if (!t.empty())
			into->ReadFromString(t);
	}
};

template <>
struct datalinktraits<IDataLinkTableAttr> {
	static constexpr PMIID kIID = IID_IDATALINKTABLEATTR;
	static constexpr const char* kTagName = "qzCell";
	static cstring text(const IDataLinkTableAttr* a) { return a->WriteToString(); }
	static IDataLinkTableAttr* copy_of(const IDataLinkTableAttr* org) { return DataLinkTableAttr::copy_of(org); }
};

// The wrapper of an attribute class A.
template <class A>
class cdatalinkwrapper : public cproperty {
	using T = datalinktraits<A>;

public:
	std::unique_ptr<A> fData;

	// With copy a copy of org, else org itself (owned from now on).
	cdatalinkwrapper(A* org, bool copy) : cproperty(T::kIID)
	{
		if (copy)
			set_value(org);
		else
			fData.reset(org);
	}
	explicit cdatalinkwrapper(const cstring& str, PMIID iid = T::kIID) : cproperty(iid) { set_value(str); }

	A* get_value() const { return fData.get(); }
	// A fresh attribute object holding a copy of v (empty for null).
	void set_value(A* v)
	{
		fData.reset(v ? T::copy_of(v) : A::Instantiate(nullptr));
	}
	// A fresh attribute object read from str (empty for an empty text).
	void set_value(const cstring& str)
	{
		fData.reset(A::Instantiate(nullptr));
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
		const cstring content = fData ? T::text(fData.get()) : cstring();
		if (tp == kName)
			return cstring(T::kTagName);
		if (tp == kContent)
			return content;
		return cstring("<") + T::kTagName + ":" + content + ">";
	}
	// The attribute object for the class's interface ID; null otherwise.
	cdocobject* QueryInterface(PMIID iid) override { return iid == T::kIID ? fData.get() : nullptr; }
};

using ctableattr = cdatalinkwrapper<IDataLinkTableTableAttr>;
using ctablecellattr = cdatalinkwrapper<IDataLinkTableAttr>;
