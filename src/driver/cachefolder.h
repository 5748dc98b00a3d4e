#pragma once
// The start-up check of the run's cache folder (XCache/U<pid> beside the
// program, or below the folder of -x): the scratch canvas that measures text
// and images, converted pictures and downloads all live there, so a folder
// that cannot be made or written makes every picture fail to import later.
//
// Failure: says so once, as an error alert naming the folder, the reason and
// the remedy ("give a cache folder with -x"); the run goes on.
// Threads: main thread only.

#include "base/cstring.h"

// Makes folder when it is missing and checks that it can be written: true
// when it can, false (reported) when it cannot.
bool check_cache_folder(const cstring& folder);
