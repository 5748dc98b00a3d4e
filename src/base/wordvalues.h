#pragma once
// Values named by words: a small constant table of rows (word, value) read
// by one look-up either way, in place of a chain of comparisons or a switch.
// Word to value: the first row whose word equals the text exactly (bytes,
// case kept) gives the value. Value to word: the first row holding the
// value gives its word. What no row names gives the caller's fallback. Rows
// may repeat a value under several words; the first is the value's word.

#include <cstddef>
#include <string_view>
#include <type_traits>

template <typename T>
struct word_row {
	const char* word;
	T value;
};

template <typename T, std::size_t N>
constexpr T word_value(std::string_view text, const word_row<T> (&rows)[N], std::type_identity_t<T> fallback)
{
	for (const word_row<T>& r : rows) {
		if (text == r.word)
			return r.value;
	}
	return fallback;
}

template <typename T, std::size_t N>
constexpr const char* value_word(std::type_identity_t<T> value, const word_row<T> (&rows)[N], const char* fallback)
{
	for (const word_row<T>& r : rows) {
		if (r.value == value)
			return r.word;
	}
	return fallback;
}
