#pragma once
// Get/Set pairs of a record written from one table instead of by hand. A
// record lists its attributes in a table macro whose rows are
// X(type, Name, where the value lives), and expands it once in its interface
// with VOMRA_ACCESSOR_DECLARE (the pure virtual pair GetName / SetName) and
// once in its implementation with VOMRA_ACCESSOR_DEFINE (the getter answers
// the value, the setter stores it; both final, so that a call through the
// implementation needs no dispatch) or VOMRA_ACCESSOR_DEFINE_CHANGED (the
// setter stores only a value that differs from the member by the type's own
// comparison, so an id equal in the numbers it compares stays whole). The setter takes scalars (numbers,
// enumerations) by value and every other type by const reference.
//
//   #define THING_ATTRS(X) X(int32, Size, fSize) X(cstring, Label, fLabel)
//   class IThing { public: THING_ATTRS(VOMRA_ACCESSOR_DECLARE) };
//   class Thing : public IThing { public: THING_ATTRS(VOMRA_ACCESSOR_DEFINE) int32 fSize = 0; cstring fLabel; };
//
// VOMRA_ACCESSOR_COPY sets each attribute from the same one of `org` (a
// pointer to another record of the interface, in scope where it expands).

#include <type_traits>

template <typename T>
using accessor_arg = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

#define VOMRA_ACCESSOR_DECLARE(T, N, M) \
	virtual T Get##N() const = 0;       \
	virtual void Set##N(accessor_arg<T> v) = 0;

#define VOMRA_ACCESSOR_DEFINE(T, N, M)       \
	T Get##N() const final { return M; } \
	void Set##N(accessor_arg<T> v) final { M = v; }

#define VOMRA_ACCESSOR_DEFINE_CHANGED(T, N, M) \
	T Get##N() const override { return M; }    \
	void Set##N(accessor_arg<T> v) override    \
	{                                          \
		if (M != v)                            \
			M = v;                             \
	}

#define VOMRA_ACCESSOR_COPY(T, N, M) Set##N(org->Get##N());
