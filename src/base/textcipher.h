#pragma once
// textcipher: the reversible byte scrambling of stored scripts, cached server
// files, frame-policy action texts and stored passwords, and the reading and
// writing of the scrambled script files (".crpt") of a data pool.
//
// THIS IS OBFUSCATION, NOT ENCRYPTION. The scrambling is a byte substitution
// through a fixed table that is built into the program, with a base value that
// travels in clear inside every scrambled text. Anyone who has the program (or
// a few pairs of plain and scrambled texts) can restore any scrambled text. It
// keeps texts from being read at a glance and nothing more: do not rely on it
// to protect passwords or other secrets. The table and the shift values below
// must stay as they are, or scripts, caches and settings stored by earlier
// runs no longer restore.
//
// Format: the scrambled text has one byte more than the plain text. The base
// value (1 to 254) stands in clear at index 6, or last when the plain text has
// six bytes or fewer; every other byte is chmap[(plain + s) mod 255] with
// s = (base + additionalShift) mod 255. Scrambled bytes are never zero. Plain
// bytes 0x00 to 0xFE restore exactly; 0xFF restores as 0x00 (the modulus is
// 255; UTF-8 text never holds 0xFF).
//
// Failure: crypt and decrypt never fail; a text that was not scrambled, or one
// restored with another shift, gives meaningless bytes without any error. The
// script file operations return 0 or the codes listed at each.
//
// Threads: no state besides the constant table. The script file operations
// touch the file system and the server connection and run on the main thread.
//
// The script file operations work on a data pool and its connection, so they
// are defined with the database code (db/scriptfiles.cpp); this layer only
// declares them.

#include <string_view>

#include "base/basetypes.h"
#include "base/cstring.h"

class database;
class datapool;

class textcipher {
public:
	// The shifts by place of use; each is the same on the writing and the
	// reading side.
	// Stored scripts and actions, cached server files, frame-policy action
	// texts, ".crpt" files of the asset server and the script functions.
	static constexpr unsigned char kScriptShift = 0;
	// Login passwords: command line, connections file, the --crypto side mode.
	static constexpr unsigned char kLoginShift = 37;
	// The password part of URL credentials.
	static constexpr unsigned char kURLShift = 101;

	// The substitution table: 255 distinct non-zero bytes.
	static const unsigned char chmap[255];

	// The scrambled form of org with a base value taken from the clock's
	// current second; empty for an empty org.
	static cstring crypt(const cstring& org, unsigned char additionalShift);
	// The same with a given base value (1 to 254; other values are brought
	// into that range). Two different base values give two different
	// scrambled texts that restore to the same text.
	static cstring crypt(const cstring& org, unsigned char additionalShift, unsigned char base);
	// The restored form of org; empty for an empty org.
	static cstring decrypt(const cstring& org, unsigned char additionalShift);
	// The index (0 to 254) of ch in chmap; 0 when ch is not there (only 0).
	static int find_index(unsigned char ch);
	// The base value for a scrambling at the second sec (0 to 60):
	// sec * 254 / 60, 0 replaced by 1.
	static unsigned char base_value(int sec);

	// Whether bytes read as a scrambled file are a plain text that was
	// never scrambled: UTF-8 of printable characters, tabs and line ends,
	// whose restored form is not. A scrambled text restores to its plain
	// text, and its own bytes are almost never all printable.
	static bool unscrambled(std::string_view bytes, unsigned char additionalShift);
	// The message for a script file that was not scrambled, naming path and
	// how to scramble it.
	static cstring unscrambled_message(const cstring& path);
	// The same the first time path is reported in the run, empty after
	// (main thread only).
	static cstring unscrambled_report(const cstring& path);
	// The answer of decrypt_script for a file found unscrambled.
	static constexpr int kNotScrambled = -1212;

	// The path of the script file of ID relative to the data pool: "table/ID.crpt",
	// or "ID.crpt" without a table. Empty for a negative ID or a pool that is
	// neither an XML data folder nor a publishing-server pool.
	static cstring get_crypt_path(SInt32 ID, const char* table, const datapool& pool);

	// Scrambles str and stores it as the script file of ID: in the XML data
	// folder, or on the publishing server (or asset server) followed by a
	// reload into the local cache. attr is not used by the file storage.
	// 0 success; 1 nothing to do (no path, or a folder stands at it); -47 an
	// old file could not be deleted; the error of creating or opening the
	// file; the status of the reload after an upload; -889 a failed upload;
	// -1 for the asset server when the run has no cache folder.
	static int crypt_script(const cstring& str, SInt32 ID, const char* table, const char* attr, datapool pool);
	// Loads the script file of ID into str as plain text. removeExisting makes
	// a cached server copy be fetched again. 0 success (an empty file gives an
	// empty str); 1 no path or a folder at it; -1 the cached copy cannot be
	// had; -43 no file; kNotScrambled (str empty) for a file that holds plain
	// text; the error of opening or reading the file.
	static int decrypt_script(cstring& str, SInt32 ID, const char* table, const char* attr, datapool pool,
		bool removeExisting = false);
	// Loads one scrambled file into str as plain text: through dbc's buffer
	// download when a connection is given (path is then the server id),
	// otherwise from the file path. 0 success (an empty file gives an empty
	// str); 1 a folder at path; -1 the download failed; -43 no file at path;
	// kNotScrambled (str empty; reported once per file) for plain text that was never
	// scrambled; the error of opening or reading the file.
	static int decrypt_script(cstring& str, const cstring& path, database* dbc);
};
