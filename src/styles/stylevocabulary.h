#pragma once
// The style attribute vocabulary of the vezi document: the attribute names of
// a style's "properties" element that become property values of the style,
// with the value class and the interface ID each becomes, and the number
// readings of attribute texts.
//
// Names are compared whole, byte for byte and case-sensitively; a name
// outside the vocabulary becomes nothing. The values are not interpreted
// here: keywords and colour names are stored as written.
//
// Numbers come from outside input and are read defensively: a text that does
// not begin with a number reads as 0, and readings are saturated (integers to
// the 32-bit range, reals to +-kMaxReal) so that no later sum, product or
// conversion to an integer overflows or turns into inf or NaN.
//
// Ownership: make_properties hands its new properties to the caller.

#include "sdk/iids.h"

class cproperty;
class cstring;
class IDataBase;

namespace stylevocabulary {

// What an attribute's text becomes.
enum ValueClass {
	kText = 0,       // cstringval, the text as written
	kInteger = 1,    // cint32val, the whole-number reading
	kReal = 2,       // crealval, the real reading
	kColor = 3,      // ccolor named by the text, bound to the document's swatch
	kUnderline = 4,  // cint32val, 1 for exactly "single", else 0
	kTrackkern = 5,  // crealval, the real reading times 1000
	kRotation = 6    // cint32val, the real reading truncated toward zero
};

struct Entry {
	ValueClass cls;
	PMIID iid;
	PMIID iid2;  // a second property of the same value ("space_before", "space_after"); 0 for none
};

constexpr double kMaxReal = 1e9;
constexpr SInt64 kMaxInteger = 2147483647;

// The entry of an attribute name; null outside the vocabulary.
const Entry* find(const cstring& name);
// The number of names in the vocabulary.
int32 size();
// The attribute name a property with the interface ID iid is read from (of
// several names, the first in byte order), with its entry; null for an ID
// no name gives.
const char* name_of(PMIID iid, const Entry** entry);

// The whole-number reading: the number when the text begins (after blanks)
// with a whole number (decimal, "0x" or "#" and hexadecimal digits, an
// optional sign before decimal and "0x" forms); 0 otherwise, also for a
// decimal number such as 1.5. Saturated at +-kMaxInteger.
SInt64 read_integer(const cstring& text);
// The real reading: the number when the text begins with a whole or decimal
// number (digits with a point, optionally an exponent); 0 otherwise.
// Saturated at +-kMaxReal; never inf or NaN.
double read_real(const cstring& text);

// The properties attribute name with the text value becomes (0, 1 or 2 of
// them, written to out), colours bound to the swatches of db's document.
// The caller owns them.
int32 make_properties(const cstring& name, const cstring& value, IDataBase* db, cproperty* out[2]);

}  // namespace stylevocabulary
