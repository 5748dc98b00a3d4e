#pragma once
// InterfacePtr<T>: the typed handle through which code reaches document
// objects from a UIDRef or from another object.
//
// The handle asks the interface query (QueryInterface, cdocobject.h) for the
// interface ID and holds the answer as a T, or nothing: an invalid reference,
// a reference into a document that is not open, an unregistered UID, an
// object that does not answer for the ID, or an answer that is not a T all
// give an empty handle. The UseDefaultIID forms ask for T's default interface
// ID (DefaultIID<T>).
//
// Ownership: there is no reference counting. Registered document objects are
// never auto-delete and are never deleted by a handle. An object that marks
// itself auto-delete (a wrapper made on demand by a query) is owned by the
// handle that received it and by all copies of that handle together; the last
// of them to go destroys it, exactly once. The deleteData argument is stored
// and plays no part.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "document/cdocobject.h"

struct UseDefaultIID {};

// The default interface ID of each document class; IID_IUNDEF for classes
// without one.
template <class T>
struct DefaultIID {
	static constexpr PMIID value = IID_IUNDEF;
};

#define VOMRA_DEFAULT_IID(T, IID) \
	class T; \
	template <> \
	struct DefaultIID<T> { \
		static constexpr PMIID value = IID; \
	}

VOMRA_DEFAULT_IID(cdocument, IID_IDOCUMENT);
VOMRA_DEFAULT_IID(cspread, IID_ISPREAD);
VOMRA_DEFAULT_IID(cpage, IID_IPAGE);
VOMRA_DEFAULT_IID(chierarchy, IID_IHIERARCHY);
VOMRA_DEFAULT_IID(cgroup, IID_IGROUP);
VOMRA_DEFAULT_IID(ctextmodel, IID_ITEXTMODEL);
VOMRA_DEFAULT_IID(cimg, IID_IIMAGE);
VOMRA_DEFAULT_IID(IDocumentList, IID_IDOCUMENTLIST);
VOMRA_DEFAULT_IID(ctablemodel, IID_ITABLEMODEL);
VOMRA_DEFAULT_IID(ctablemodellist, IID_ITABLEMODELLIST);
VOMRA_DEFAULT_IID(clayer, IID_IDOCUMENTLAYER);
VOMRA_DEFAULT_IID(cmasterpage, IID_IMASTERPAGE);
VOMRA_DEFAULT_IID(cmasterspread, IID_IMASTERSPREAD);
VOMRA_DEFAULT_IID(cmasterspreadlist, IID_IMASTERSPREADLIST);
VOMRA_DEFAULT_IID(cspreadlist, IID_ISPREADLIST);
VOMRA_DEFAULT_IID(cpagelist, IID_IPAGELIST);
VOMRA_DEFAULT_IID(cswatchlist, IID_ISWATCHLIST);
VOMRA_DEFAULT_IID(cmasteroverridelist, IID_IMASTEROVERRIDELIST);
VOMRA_DEFAULT_IID(cstyle, IID_ISTYLEINFO);
VOMRA_DEFAULT_IID(ICommand, IID_ICOMMAND);
VOMRA_DEFAULT_IID(csectionlist, IID_ISECTIONLIST);
VOMRA_DEFAULT_IID(ctextvariabletable, IID_ITEXTVARIABLETABLE);
VOMRA_DEFAULT_IID(ccolor, IID_ICOLOR);
VOMRA_DEFAULT_IID(IDataLinkDataTagTextAttr, IID_IDataLinkDATATAGTEXTATTR);
VOMRA_DEFAULT_IID(IPageTemplatesTag, IID_IPAGETEMPLATESMODELTAG);
VOMRA_DEFAULT_IID(IFramePolicyTag, IID_IFRAMEPOLICYMODELTAG);
VOMRA_DEFAULT_IID(chyperlink, IID_IHYPERLINK_START);

#undef VOMRA_DEFAULT_IID

namespace interface_detail {

// dynamic_cast<T*>(obj) for an object that is not null. The answer depends
// only on the class of the whole object and on where obj's part lies in it,
// so each thread keeps the last such pair cast to T and the answer it had (a
// null one, or the offset of T's part from obj's): another object of that
// class and place takes the kept answer without the general cast.
template <class T>
[[gnu::noinline]] T* kept_cast(cdocobject* obj)
{
	struct last_cast {
		const std::type_info* type = nullptr;
		std::ptrdiff_t place = 0;
		std::ptrdiff_t offset = 0;
		bool found = false;
	};
	static thread_local last_cast kept;
	char* const at = reinterpret_cast<char*>(obj);
	const std::type_info* const type = &typeid(*obj);
	const std::ptrdiff_t place = at - static_cast<char*>(dynamic_cast<void*>(obj));
	if (type == kept.type && place == kept.place)
		return kept.found ? reinterpret_cast<T*>(at + kept.offset) : nullptr;
	T* const cast = dynamic_cast<T*>(obj);
	kept.type = type;
	kept.place = place;
	kept.found = cast != nullptr;
	kept.offset = cast ? reinterpret_cast<char*>(cast) - at : 0;
	return cast;
}

}  // namespace interface_detail

// dynamic_cast<T*>(obj). An object whose class is T itself (its type
// information is T's: most answers for a class without subclasses) is T's
// part of it in line; other objects go through interface_detail::kept_cast.
template <class T>
T* interface_cast(cdocobject* obj)
{
	if constexpr (std::is_base_of_v<T, cdocobject>)
		return obj;
	else {
		if (!obj)
			return nullptr;
		// (T's part of it is one, reached from obj without the general cast:
		// T has one cdocobject part, not a virtual one.)
		if constexpr (requires(cdocobject* o) { static_cast<T*>(o); })
			if (&typeid(*obj) == &typeid(T))
				return static_cast<T*>(obj);
		return interface_detail::kept_cast<T>(obj);
	}
}

template <class T>
class InterfacePtr {
public:
	bool fDeleteData = false;
	T* fData = nullptr;
	PMIID interfaceID = IID_IUNDEF;

	InterfacePtr(const UIDRef& ref, PMIID iid, bool deleteData = false)
		: fDeleteData(deleteData), interfaceID(iid)
	{
		take(QueryInterface(ref, iid));
	}
	InterfacePtr(const UIDRef& ref, const UseDefaultIID&, bool deleteData = false)
		: InterfacePtr(ref, DefaultIID<T>::value, deleteData)
	{
	}
	// No open-document check is made for a query from an object.
	InterfacePtr(cdocobject* obj, PMIID iid, bool deleteData = false) : fDeleteData(deleteData), interfaceID(iid)
	{
		take(QueryInterface(obj, iid));
	}
	InterfacePtr(cdocobject* obj, const UseDefaultIID&, bool deleteData = false)
		: InterfacePtr(obj, DefaultIID<T>::value, deleteData)
	{
	}
	InterfacePtr(const InterfacePtr&) = default;
	InterfacePtr& operator=(const InterfacePtr&) = default;
	~InterfacePtr() { fData = nullptr; }

	explicit operator bool() const { return fData != nullptr; }
	bool operator!() const { return fData == nullptr; }
	T* operator->() const { return fData; }
	operator T*() const { return fData; }
	T* get() const { return fData; }
	PMIID get_interfaceID() const { return interfaceID; }
	bool operator==(const InterfacePtr& o) const { return fData == o.fData; }
	bool operator!=(const InterfacePtr& o) const { return fData != o.fData; }

private:
	// The auto-delete object, shared by the copies of this handle.
	std::shared_ptr<T> fOwned;

	void take(cdocobject* found)
	{
		fData = interface_cast<T>(found);
		if (fData && fData->get_autodelete())
			fOwned.reset(fData);
	}
};
