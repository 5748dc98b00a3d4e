#pragma once
// service and order: the callback pair of the system.
//
// An order is a plain value made of a target object (a `service`) and one of
// its member functions taking two untyped pointers and returning an SInt32.
// It serves for progress reports, error receivers, login and logout actions,
// document actions, release hooks of buffers, list walks and parse events.
// What the two pointers and the result mean is fixed by each place that
// executes orders.
//
// Ownership: an order never owns or deletes its destination. Whoever registers
// an order keeps the destination alive for as long as the order may be
// executed.
//
// Failure: nothing is reported. Executing an undefined order calls nothing and
// gives 0.

#include <type_traits>

#include "base/basetypes.h"

// The empty base of every class whose member functions are bound into an
// order. A plain, non-virtual base without members.
class service {
public:
	service() {}
};

// The member function type an order calls. A member function of a derived
// class is bound by converting its pointer to this type (the template
// constructor of order does that).
typedef SInt32 (service::*order_function)(void* in_data, void* out_data);

class order {
public:
	service* destination = nullptr;  // not owned
	order_function method = nullptr;

	// The undefined order: no destination, no method.
	order() = default;
	order(service* destination, order_function method) : destination(destination), method(method) {}
	// Binds a member function of a class derived from service, e.g.
	// order(this, &cfile::progress). The class is taken from the member
	// function, so a method inherited from a base class binds to an object of
	// a derived class. The pointer conversion keeps virtual dispatch: a
	// virtual method calls the destination's override.
	template <class T>
	order(std::type_identity_t<T>* dest, SInt32 (T::*fn)(void*, void*))
		: destination(static_cast<service*>(dest)), method(static_cast<order_function>(fn))
	{
	}
	order(const order&) = default;
	order& operator=(const order&) = default;

	// Same destination and same member function (two null methods are equal).
	bool operator==(const order& other) const;
	bool operator!=(const order& other) const { return !(*this == other); }

	// True when the destination and the method are both set.
	bool defined() const;

	// Calls the method on the destination with the two pointers and returns
	// its result; 0 without calling anything when the order is not defined.
	SInt32 execute(void* in_data, void* out_data) const;
};
