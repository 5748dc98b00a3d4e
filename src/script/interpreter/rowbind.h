#pragma once
// Binding plain C++ functions as built-ins: a row written as
//   {"layer::rename_all", bind<&layer_rename_all>, int_, 1, kParameterMissingErr}
// reads each parameter of the function from the call's arguments by the
// callargs rule for its type and turns the result into the call's value, so
// a one-line forwarder needs no body of its own.
//
// Parameters: integers, enums and bool read callargs::integer, floats and
// doubles callargs::number, std::string and cstring callargs::str (empty
// when missing). A parameter of type cinterpreter& or const callargs& gets
// the run or the arguments and takes no argument position.
// Results: void answers 0, bool 0 or 1, integers themselves, floats a float
// slot (the row's type must be float_), std::string and cstring a text the
// built-in holds until its next call (callargs::text_result).
//
// assign<T, Kind> is the row of an object kind's copy.

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/cstring.h"
#include "script/interpreter/cinterpreter.h"

namespace script {

namespace rowbind_detail {

template <class T>
using bare = std::remove_cvref_t<T>;

template <class T>
constexpr bool is_context = std::is_same_v<bare<T>, cinterpreter> || std::is_same_v<bare<T>, callargs>;

template <class F>
struct signature;
template <class R, class... P>
struct signature<R (*)(P...)> {
	using result = R;
	using params = std::tuple<P...>;
};

// The argument position of parameter k: the parameters before it that are
// not the run or the arguments.
template <class Params, size_t K>
constexpr int position()
{
	int n = 0;
	[&]<size_t... I>(std::index_sequence<I...>) {
		((n += (I < K && !is_context<std::tuple_element_t<I, Params>>) ? 1 : 0), ...);
	}(std::make_index_sequence<std::tuple_size_v<Params>>{});
	return n;
}

template <class T>
decltype(auto) read(cinterpreter& ip, callargs& a, int i)
{
	using U = bare<T>;
	if constexpr (std::is_same_v<U, cinterpreter>)
		return (ip);
	else if constexpr (std::is_same_v<U, callargs>)
		return (a);
	else if constexpr (std::is_same_v<U, bool>)
		return a.integer(i) != 0;
	else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
		return static_cast<U>(a.integer(i));
	else if constexpr (std::is_floating_point_v<U>)
		return static_cast<U>(a.number(i));
	else if constexpr (std::is_same_v<U, std::string>)
		return a.str(i);
	else if constexpr (std::is_same_v<U, cstring>)
		return cstring(a.str(i).c_str());
	else
		static_assert(sizeof(U) == 0, "no argument rule for this parameter type");
}

template <class R>
int64_t answer(callargs& a, R&& r)
{
	using U = bare<R>;
	if constexpr (std::is_same_v<U, bool>)
		return r ? 1 : 0;
	else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
		return static_cast<int64_t>(r);
	else if constexpr (std::is_floating_point_v<U>)
		return float_slot(static_cast<float>(r));
	else if constexpr (std::is_same_v<U, std::string>)
		return a.text_result(r);
	else if constexpr (std::is_same_v<U, cstring>)
		return a.text_result(std::string(r.c_str()));
	else
		static_assert(sizeof(U) == 0, "no result rule for this type");
}

}  // namespace rowbind_detail

template <auto F>
int64_t bind(cinterpreter& ip, callargs& a)
{
	using sig = rowbind_detail::signature<decltype(F)>;
	using params = typename sig::params;
	return [&]<size_t... K>(std::index_sequence<K...>) -> int64_t {
		if constexpr (std::is_void_v<typename sig::result>) {
			F(rowbind_detail::read<std::tuple_element_t<K, params>>(ip, a, rowbind_detail::position<params, K>())...);
			return 0;
		} else {
			return rowbind_detail::answer(
				a, F(rowbind_detail::read<std::tuple_element_t<K, params>>(ip, a, rowbind_detail::position<params, K>())...));
		}
	}(std::make_index_sequence<std::tuple_size_v<params>>{});
}

// A row copying objects: the object of kind Kind argument 0 names becomes a
// copy of argument 1's; the call answers argument 0, or 0 unless both are
// such objects.
template <class T, alloc_type Kind>
int64_t assign(cinterpreter&, callargs& a)
{
	T* dest = a.object<T>(0, Kind);
	const T* src = a.object<T>(1, Kind);
	if (!dest || !src)
		return 0;
	*dest = *src;
	return a.value(0);
}

// A row releasing the object of kind Kind argument 0 names (nothing for any
// other argument); the call answers 0.
template <alloc_type Kind>
int64_t release_object(cinterpreter& ip, callargs& a)
{
	if (void* object = a.object(0, Kind))
		ip.release(Kind, object, true, false);
	return 0;
}

}  // namespace script
