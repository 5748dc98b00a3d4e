#pragma once
// cfiletype: the Mac OS type and creator codes that belong to a file name
// extension, and the extension that belongs to a type code.
//
// Files on this platform carry no codes of their own; documents and server
// answers still do, so the codes are derived from the extension where a caller
// needs them. The table is fixed and searched from its first row; the first
// match wins, which is why the second psd and gif rows are never found by
// extension.
//
// An OSType holds a four-character code in its low 32 bits, first character
// most significant: 'PDF ' is 0x50444620.
//
// Failure: nothing fails. An unknown extension gives '????' for both codes, an
// unknown type code the extension "txt".
//
// Threads: no state besides the constant table.

#include "base/basetypes.h"
#include "base/cstring.h"

// One row of the table: the extension without its dot and the two codes.
struct type_mapping {
	char extenter[256];
	OSType creator;
	OSType type;
};

class cfiletype {
public:
	// The four-character code of the text c (exactly four bytes).
	static constexpr OSType code(const char (&c)[5])
	{
		return (OSType(static_cast<unsigned char>(c[0])) << 24) | (OSType(static_cast<unsigned char>(c[1])) << 16) |
			(OSType(static_cast<unsigned char>(c[2])) << 8) | OSType(static_cast<unsigned char>(c[3]));
	}
	// '????', the answer for an extension that has no row.
	static constexpr OSType kUnknownCode = 0x3F3F3F3FUL;

	// The codes of the first row whose extension equals ext, both compared in
	// lower case; '????' for both without a match.
	static void mactypes(cstring ext, OSType& creator, OSType& typ);
	// The extension of the first row whose type equals type (compared as a
	// number, so case matters); "txt" when no row has it.
	static cstring extenter(OSType type);

	// The table: 18 rows and a row of zeros that ends it.
	static const type_mapping type_mappings[];
};
