#pragma once
// Built-in rows that several modules share, made at compile time: a row
// name joined from a module prefix and a function name
// (row_name<"floatlist::", "length">), and one module table joined from
// blocks of rows (join_rows(kBlock, kOwnRows)). Everything is a constant,
// so a joined table is ready before any run reads it.

#include <array>
#include <cstddef>

#include "script/interpreter/intrinsic.h"

namespace script {

// A text usable as a template argument.
template <size_t N>
struct row_text {
	char text[N]{};
	constexpr row_text(const char (&t)[N])
	{
		for (size_t i = 0; i < N; ++i)
			text[i] = t[i];
	}
};

namespace rowjoin_detail {
template <row_text Prefix, row_text Name>
constexpr auto joined()
{
	constexpr size_t p = sizeof(Prefix.text) - 1, n = sizeof(Name.text);
	std::array<char, p + n> out{};
	for (size_t i = 0; i < p; ++i)
		out[i] = Prefix.text[i];
	for (size_t i = 0; i < n; ++i)
		out[p + i] = Name.text[i];
	return out;
}
template <row_text Prefix, row_text Name>
inline constexpr auto kJoined = joined<Prefix, Name>();
}  // namespace rowjoin_detail

// Prefix followed by Name, as a row's name (static storage).
template <row_text Prefix, row_text Name>
constexpr const char* row_name = rowjoin_detail::kJoined<Prefix, Name>.data();

// The rows of the blocks one after the other.
template <size_t... N>
constexpr std::array<INTRINSIC, (N + ... + 0)> join_rows(const std::array<INTRINSIC, N>&... blocks)
{
	std::array<INTRINSIC, (N + ... + 0)> out{};
	size_t at = 0;
	((
		 [&] {
			 for (const INTRINSIC& r : blocks)
				 out[at++] = r;
		 }()),
		...);
	return out;
}

// A plain row array as a block.
template <size_t N>
constexpr std::array<INTRINSIC, N> row_block(const INTRINSIC (&rows)[N])
{
	std::array<INTRINSIC, N> out{};
	for (size_t i = 0; i < N; ++i)
		out[i] = rows[i];
	return out;
}

// The table of rows.
template <size_t N>
constexpr rowtable table_of(const std::array<INTRINSIC, N>& rows)
{
	return {rows.data(), N};
}

}  // namespace script
