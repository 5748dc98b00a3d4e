#pragma once
// The change stamp of page numbering.
//
// Page numbers, page sides and section starts follow from the order of the
// pages, the section each page starts (cpage::fSectionIndex) and the
// numbering values of the sections. A document caches them; the cache knows
// it is stale when the stamp has moved since it was built. Every value that
// page numbers depend on is a numbering_value, whose assignment moves the
// stamp, so writing the field directly is as safe as writing it through a
// setter. The stamp is process-wide (a change in one document makes every
// document recount once). Main thread only.

#include <cstdint>

namespace pagenumbering {

// The current stamp; it only grows.
uint64_t stamp();
// Moves the stamp on.
void changed();

}  // namespace pagenumbering

// A value of type T that moves the numbering stamp whenever it is assigned.
// It reads like T (implicit conversion) and is assigned like T.
template <typename T>
class numbering_value {
public:
	numbering_value() = default;
	numbering_value(T v) : fValue(v) {}
	numbering_value(const numbering_value&) = default;
	numbering_value& operator=(const numbering_value& other)
	{
		fValue = other.fValue;
		pagenumbering::changed();
		return *this;
	}
	numbering_value& operator=(T v)
	{
		fValue = v;
		pagenumbering::changed();
		return *this;
	}
	operator T() const { return fValue; }
	T get() const { return fValue; }

private:
	T fValue{};
};
