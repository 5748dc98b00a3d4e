#pragma once
// The property of a run as one of the final property classes of stories,
// told by its exact class: a final class has no derived class, so the test
// answers as a dynamic_cast does, without the cast's search.

#include <type_traits>
#include <typeinfo>

#include "styles/cproperty.h"

template <class T>
T* exact_class(cproperty* p)
{
	static_assert(std::is_final_v<T>, "only a final class is told by its exact class");
	return p && typeid(*p) == typeid(T) ? static_cast<T*>(p) : nullptr;
}

template <class T>
const T* exact_class(const cproperty* p)
{
	return exact_class<T>(const_cast<cproperty*>(p));
}
