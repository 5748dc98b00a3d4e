#pragma once
// The built-in translations of the message catalogue: the option values and
// option labels that layout rules and frame adjustments use, in the locales
// deDE, enEN, frFR and jaJP.
//
// The table has 780 rows: four locale blocks in the order deDE, enEN, frFR,
// jaJP, each holding the same 195 keys in the same order (first the 101 text
// keys, German words and English phrases, then the 94 symbolic "k_" keys).
// A symbolic key carries the text of its twin text key in every locale but
// three rows; the jaJP block carries the enEN texts. Texts are UTF-8.
//
// Ownership: the rows point at static texts that live for the whole run.
// Failure: none. Threads: the table is built once, on first use, and only read
// afterwards.

#include <vector>

// One row of the table; locale is "deDE", "enEN", "frFR" or "jaJP".
struct builtin_translation {
	const char* key;
	const char* locale;
	const char* text;
};

// The 780 rows in table order.
const std::vector<builtin_translation>& builtin_translations();
