#pragma once
// Case folding of the ASCII letters alone: "A" to "Z" and "a" to "z" change
// case, every other byte (digits, punctuation, the bytes of UTF-8 sequences)
// stays as it is. For names, keywords and header fields that are ASCII by
// definition; texts of a language go through cstring's case mapping.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

constexpr char ascii_lower(char c)
{
	return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c)
{
	return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Folds text in place; Text is std::string or a string type built on it.
template <typename Text>
void ascii_lower_in_place(Text& text)
{
	for (char& c : text)
		c = ascii_lower(c);
}

template <typename Text>
void ascii_upper_in_place(Text& text)
{
	for (char& c : text)
		c = ascii_upper(c);
}

// A folded copy of text, of text's own type.
template <typename Text>
	requires std::is_base_of_v<std::string, Text>
Text ascii_lowered(Text text)
{
	ascii_lower_in_place(text);
	return text;
}

template <typename Text>
	requires std::is_base_of_v<std::string, Text>
Text ascii_uppered(Text text)
{
	ascii_upper_in_place(text);
	return text;
}

// A folded copy of a text that is only viewed.
inline std::string ascii_lowered(std::string_view text)
{
	return ascii_lowered(std::string(text));
}

inline std::string ascii_uppered(std::string_view text)
{
	return ascii_uppered(std::string(text));
}

// a and b alike but for the case of their ASCII letters.
constexpr bool ascii_iequals(std::string_view a, std::string_view b)
{
	if (a.size() != b.size())
		return false;
	for (std::size_t i = 0; i < a.size(); i++) {
		if (ascii_lower(a[i]) != ascii_lower(b[i]))
			return false;
	}
	return true;
}

// text begins with prefix but for the case of their ASCII letters.
constexpr bool ascii_istarts_with(std::string_view text, std::string_view prefix)
{
	return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}
