#pragma once
// The run's cache folder and those of earlier runs.
//
// check_cache_folder is the start-up check of the run's cache folder
// (XCache/U<pid> beside the program, or below the folder of -x): the scratch
// canvas that measures text and images, converted pictures and downloads all
// live there, so a folder that cannot be made or written makes every picture
// fail to import later. It says so once, as an error alert naming the
// folder, the reason and the remedy ("give a cache folder with -x"); the run
// goes on.
//
// Earlier runs: Each run keeps its files in a folder
// U<process id> of the cache root (XCache beside the program, or the folder
// of -x) and removes it at its end; a run killed without that chance (kill
// -9, a power cut) leaves its folder behind, and nothing else would ever
// remove it.
//
// remove_dead_cache_folders removes, from the root of the run's cache folder,
// the folders named "U" and digits whose process no longer exists (kill(pid,
// 0) answers ESRCH): never the run's own folder, a folder of a live process
// (or of another user's process, which cannot be probed), a folder that a
// run kept with -V X (it holds the file kKeptCacheMarker), a symbolic link or
// any other name. Each removal is logged.
//
// Failure: a folder that cannot be read or removed stays; nothing is
// reported to the caller. Threads: main thread, at the start of a run.

#include "base/cstring.h"

namespace driver {

// The file a run that keeps its cache folder (-V X) leaves in it.
inline constexpr const char* kKeptCacheMarker = ".kept";

void remove_dead_cache_folders(const cstring& ownCacheFolder);

// Makes folder when it is missing and checks that it can be written: true
// when it can, false (reported) when it cannot.
bool check_cache_folder(const cstring& folder);

}  // namespace driver
