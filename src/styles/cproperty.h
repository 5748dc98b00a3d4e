#pragma once
// Property values: the base cproperty, the three plain value classes
// cstringval, cint32val and crealval, and the property list cproperties.
//
// A property is a small document object holding one value; its interface ID
// says what the value means (fill colour, stroke weight, opacity, ...), so the
// properties of one object are told apart by interface ID alone. Properties
// made in memory have the null reference and are registered nowhere; only
// document swatches (ccolor with a reference) register.
//
// Ownership: a cproperties list owns its elements only in the sense that its
// owner calls clear(true); the destructor only empties the list. insert()
// destroys a property it replaces. duplicate() hands a new object to the
// caller. A shared property (make_shared) belongs to no list: many lists
// hold it at once, none deletes or changes it (set_property gives the list
// its own value first), and it lives until the program ends.
//
// Failure: nothing is reported. Texts that are no numbers read as 0.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "base/clist.h"
#include "document/cdocobject.h"

class IDataBase;

class cproperty : public cdocobject {
public:
	enum info_type { kAll = 0, kName = 1, kContent = 2 };

	// Not registered: the null reference.
	explicit cproperty(PMIID iid) : cdocobject(UIDRef::gNull, iid, false) {}
	// Registered under ref (unless ref is null or iid is the document's).
	cproperty(const UIDRef& ref, PMIID iid);

	// Whether a value is set; false in the base.
	virtual bool16 is_valid() const { return false; }
	// A new independent copy owned by the caller; null in the base.
	virtual cproperty* duplicate(IDataBase* from, IDataBase* into);
	// Sets the value from its text form; nothing in the base.
	virtual void set_str_value(const cstring& value);
	// The value in text form; empty in the base.
	virtual cstring write(info_type tp) const;
	// Whether write(kContent) is not empty; kinds whose content is costly
	// to write answer it without writing.
	virtual bool has_content() const { return !write(kContent).empty(); }
	// write(kName) where the property holds its name as it is, read in
	// place; null in the base (the name must be written).
	virtual const cstring* held_name() const { return nullptr; }

	// Whether the property is one read-only value held by many lists.
	bool shared() const { return fShared; }

protected:
	// Marks a property made for sharing; it is never deleted afterwards.
	void mark_shared() { fShared = true; }

private:
	bool fShared = false;
};

// What the plain value classes share: the value itself, its copy and its
// plain access. Derived is the value class, T the type of its value;
// set_value() only assigns (parent and pos are taken for the callers that
// pass them and are not used).
template <class Derived, class T>
class cvalueproperty : public cproperty {
public:
	T fValue{};

	cproperty* duplicate(IDataBase*, IDataBase*) override { return new Derived(fValue, fInterfaceID); }
	T get_value() const { return fValue; }
	void set_value(const T& value, const UIDRef& = UIDRef::gNull, int32 = -1) { fValue = value; }

protected:
	explicit cvalueproperty(PMIID iid) : cproperty(iid) {}
	cvalueproperty(const T& value, PMIID iid) : cproperty(iid), fValue(value) {}
};

// A text value; "##undef##" marks "not set".
class cstringval final : public cvalueproperty<cstringval, cstring> {
public:
	cstringval() : cvalueproperty(IID_IUNDEF) {}
	cstringval(const cstring& value, PMIID iid) : cvalueproperty(value, iid) {}

	// Defined here, as the other plain values' tests, so that a lookup
	// knowing the class tests in place.
	bool16 is_valid() const override
	{
		const std::string& v = fValue;
		return !(v.size() == 9 && std::memcmp(v.data(), "##undef##", 9) == 0);
	}
	void set_str_value(const cstring& value) override { fValue = value; }
	cstring write(info_type tp) const override;
};

// An integer value; the smallest int32 marks "not set".
class cint32val : public cvalueproperty<cint32val, int32> {
public:
	cint32val() : cvalueproperty(IID_IUNDEF) {}
	explicit cint32val(int value) : cvalueproperty(value, IID_IUNDEF) {}
	cint32val(long value, PMIID iid) : cvalueproperty(value, iid) {}

	bool16 is_valid() const override { return fValue != std::numeric_limits<int32>::min(); }
	// The integer reading of the base library (sign, "0x", fraction cut).
	void set_str_value(const cstring& value) override;
	cstring write(info_type tp) const override;

	// A new shared value (cproperty::shared()) for a value that many
	// objects hold as it is; the caller keeps it for the whole run.
	static cint32val* make_shared(long value, PMIID iid);
};

// A real value; the smallest positive normal double marks "not set".
class crealval final : public cvalueproperty<crealval, double> {
public:
	crealval() : cvalueproperty(IID_IUNDEF) {}
	explicit crealval(double value) : cvalueproperty(value, IID_IUNDEF) {}
	crealval(double value, PMIID iid) : cvalueproperty(value, iid) {}

	// Compared bit for bit: a NaN counts as set, and only the exact marker
	// value (not a number close to it) means "not set".
	bool16 is_valid() const override
	{
		const double marker = std::numeric_limits<double>::min();
		return std::memcmp(&fValue, &marker, sizeof(double)) != 0;
	}
	// "%lf" reading; 0.0 for a text that is no number.
	void set_str_value(const cstring& value) override;
	cstring write(info_type tp) const override;
};

// Whether a and b are one type, as a == b answers. Most answers come from
// the type names alone: the same address (one name for each class where the
// program holds one) is the type, names that differ in a letter are two
// types. Only equal texts at two addresses are left to a == b.
inline bool same_type(const std::type_info& a, const std::type_info& b)
{
	const char* x = a.name();
	const char* y = b.name();
	if (x == y)
		return true;
	for (; *x == *y; ++x, ++y) {
		if (!*x)
			return a == b;
	}
	return false;
}

// p as a T where it is one, else null. T is a final property class, so the
// test is of the class itself, without a search of the class hierarchy.
template <class T>
T* exact_property(cproperty* p)
{
	static_assert(std::is_final_v<T>, "only a final class is known by its own type");
	return p && same_type(typeid(*p), typeid(T)) ? static_cast<T*>(p) : nullptr;
}

template <class T>
const T* exact_property(const cproperty* p)
{
	return exact_property<T>(const_cast<cproperty*>(p));
}

class cpropertiesPrivate : public typedlist<cproperty> {
};

// The properties attached to one object, in insertion order.
//
// Beside the list a 64-bit key set tells which interface IDs the list may
// hold, so that a lookup of a kind the object does not have (the common case:
// most items have no stroke, most cells none of the table's many kinds)
// answers without walking the list. The set is made from the list and used
// only while the list has not changed since (clist::changes()); after any
// change made other than through insert() and clear() it is made again on the
// next lookup. It may hold more keys than the list (a taken-out property's
// key stays, keys may collide): a key found means "walk the list as always",
// so every answer is the list's own. The interface ID of a property must not
// change while it is in a list.
class cproperties : public cpropertiesPrivate {
public:
	cproperties() = default;
	// Shallow: the elements are shared.
	cproperties(const cproperties& other) : cpropertiesPrivate(other) { take_keys(other); }
	cproperties& operator=(const cproperties& other)
	{
		cpropertiesPrivate::operator=(other);
		take_keys(other);
		return *this;
	}

	// Inserts prop at ipos (kNoPosition or a position at or past the end
	// appends). Unless allowDoubles, the first property of the same interface
	// ID is taken out and destroyed first (a shared one only taken out; ipos
	// moves down by one when that property stood before it). Null is ignored.
	void insert(cproperty* prop, UInt32 ipos = kNoPosition, bool allowDoubles = false);
	// insert(prop) at the end; a property whose interface ID the list cannot
	// hold yet goes there at once (a copy of another object's properties).
	void append(cproperty* prop);
	// Empties the list; with delete_items every property that is not shared
	// is deleted.
	void clear(bool delete_items = false);
	int32 CountBosses() { return length(); }
	// The interface ID at n; 0 outside the list or for an empty slot.
	PMIID GetClassN(int32 n);
	// The property at n; null outside the list.
	cproperty* QueryBossN(int32 n, PMIID) { return n < 0 ? nullptr : get_object(n); }
	// The first property of that interface ID before the first null element;
	// null. The list's cursor is not touched.
	cproperty* find(PMIID iid) { return may_hold(iid) ? find_listed(iid) : nullptr; }

	// Changes the value of the first property of kind iid in place (a
	// shared one is replaced at its place by a new T(val, iid)), or appends
	// a new T(val, iid). Each interface ID is used with one value class
	// only; a first match of another class is left alone and a new property
	// replaces it.
	template <class T, class V>
	void set_property(PMIID iid, V val)
	{
		if (T* found = dynamic_cast<T*>(find(iid))) {
			if (found->shared())
				replace(found, new T(val, iid));
			else
				found->set_value(val, UIDRef::gNull, -1);
			return;
		}
		insert(new T(val, iid), kNoPosition, false);
	}

private:
	// No list change makes changes() this (it is a 32-bit count).
	static constexpr std::uint64_t kNoKeys = ~std::uint64_t{0};

	// The key of an interface ID: one of 64 bits, spread by a multiplicative
	// hash so that runs of neighbouring IDs fall on different bits.
	static std::uint64_t key_of(PMIID iid)
	{
		return std::uint64_t{1} << ((static_cast<std::uint32_t>(iid) * 0x9E3779B9u) >> 26);
	}
	// False when no property before the first null element has that
	// interface ID; true when one may have it.
	bool may_hold(PMIID iid)
	{
		if (fKeysAt != changes())
			make_keys();
		return (fKeys & key_of(iid)) != 0;
	}
	// The key set made again from the list.
	void make_keys();
	// The key set of other for this list, when other's is up to date (the
	// two lists hold the same elements after a copy).
	void take_keys(const cproperties& other)
	{
		const bool current = other.fKeysAt == other.changes();
		fKeys = current ? other.fKeys : 0;
		fKeysAt = current ? changes() : kNoKeys;
	}
	// find() past the key test: the walk of the list.
	cproperty* find_listed(PMIID iid);

	std::uint64_t fKeys = 0;    // the keys of the list's interface IDs (a superset)
	std::uint64_t fKeysAt = 0;  // changes() when fKeys was made; kNoKeys: never
};

// The UIDs of the page items lying directly on the page pageRef, or with
// completeSpread on every page of its spread in page order. -1 and frames
// untouched for a null reference, a reference to no page and (with
// completeSpread) a page without spread; 0 otherwise. The last flag has no
// effect.
ErrorCode GetFramesOfPage(UIDList& frames, const UIDRef& pageRef, bool16 completeSpread, bool16 unused = false);
