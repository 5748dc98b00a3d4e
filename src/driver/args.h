#pragma once
// args: the run settings of one run of vomra_pdf, reached through gArgs.
//
// The driver creates the one settings object with init before it reads the
// command line and destroys it with release at the end of the run; every
// other part of the program reads it through gArgs, which is null before init
// and after release. This holds the settings the document model reads.
//
// Threads: set up on the main thread before any worker starts; read-only
// afterwards.

#include "base/basetypes.h"
#include "base/cstring.h"

class args {
public:
	// Non-zero: console messages carry no ANSI colours.
	SInt32 no_bash_colors = 0;
	// Read the built-in 'hello' document instead of the input file.
	bool hello = false;
	// When not empty: the PostScript name of an icon font; the built-in
	// 'awesome' document is read instead of the input file.
	cstring awesometest;

	// Creates the settings with pp as the program folder when there are none
	// yet and stores them in gArgs; returns gArgs (existing settings are
	// returned unchanged).
	static args* init(const cstring& pp);
	// Destroys the settings and sets gArgs to null; nothing without settings.
	static void release();

	virtual ~args() = default;

	// The program folder given to init.
	cstring fProgramFolder;

private:
	explicit args(const cstring& pp) : fProgramFolder(pp) {}
};

// The run settings; null while there are none. Owned by args::init/release.
extern args* gArgs;
