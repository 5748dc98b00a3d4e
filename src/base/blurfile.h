#pragma once
// blurfile: a reversible scrambling of a file by runs of random bytes inserted
// at fixed positions, and the reading of such a file back into memory.
//
// blur() rewrites the file with one random run inserted for each pair (a, b)
// of the position table whose start a lies inside the data at that point:
// b - a random bytes at a, so a short file gets fewer runs. clean() reads a
// blurred file and leaves the original bytes in buf and buflen; the file is
// not changed. Cleaning a file that blur() wrote gives back its bytes exactly,
// whatever its length. The table is built into the program; a file blurred
// with other values does not clean. Like the text cipher this hides content
// from a casual look only.
//
// Ownership: a blurfile owns buf (released by reset(), setfile() and the
// destructor) and keeps its own copy of the file object. Not copyable.
//
// Failure: blur() and clean() return 0 or -43 (missing file or a folder), -36
// (empty file; also a FIFO or device, which is not opened), -41 (no memory),
// -39 (short read), -4444 (empty position table), EFBIG (a file larger than
// VOMRA_LIMIT_IMAGE_BYTES of base/runlimits.h, not read) or the error of the
// failed open, read or write. The file is read through the checked read of
// base/regularfile.h. A failed blur() leaves
// the file as it was: the rewrite goes through a temporary file that replaces
// the old one only when every byte was written. A failed clean() leaves buf
// null and buflen 0.
//
// Threads: no shared state besides the constant table; blur() draws from the
// process-wide random generator (csystem::random).

#include "base/basetypes.h"
#include "base/cfile.h"

class blurfile {
public:
	// One inserted run: the bytes from a to b - 1 of the blurred file.
	struct position {
		SInt64 a;
		SInt64 b;
	};
	// Four ascending, non-overlapping pairs with 0 <= a < b, then a pair of
	// negative values that ends the table.
	static const position pp[5];

	explicit blurfile(const cfile& file);
	virtual ~blurfile();
	blurfile(const blurfile&) = delete;
	blurfile& operator=(const blurfile&) = delete;

	// Takes another file; forgets the cleaned bytes.
	virtual void setfile(const cfile& file);
	// Frees the cleaned bytes; buflen becomes 0.
	virtual void reset();

	// Scrambles the file in place.
	OSStatus_ blur();
	// Reads the blurred file into buf/buflen without its inserted runs.
	OSStatus_ clean();

	cfile fi;
	unsigned char* buf = nullptr;  // owned; new[]
	SInt64 buflen = 0;
};
