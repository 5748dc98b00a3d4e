#pragma once
// The run's cache folder and those of earlier runs.
//
// settle_cache_folder is the start-up check of the run's cache folder
// (XCache/U<pid> beside the program, or below the folder of -x): the scratch
// canvas that measures text, tables and images, converted pictures and
// downloads all live there, so a run without one could draw no picture. A
// folder that cannot be made or written (an installed program run by a user
// who cannot write its folder, a read-only -x) is replaced by U<pid> in a
// folder of the user's own, the first of these that can be made and written:
//   $XDG_CACHE_HOME/vomra_pdf (an absolute $XDG_CACHE_HOME), else
//   $HOME/.cache/vomra_pdf;
//   <temporary folder>/vomra_pdf-<user id>, the temporary folder being
//   $TMPDIR (absolute) or /tmp; taken only as a folder of mode 0700 owned by
//   the user (not a link), since others can make names there.
// The run says so in one warning naming both folders (speaking of -x only
// when the option was given) and goes on with the folder it found. When
// none can be had, the caller ends the run with a failure, whose text names
// every folder tried and why it failed.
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

// Makes the run's cache folder (ICoreServiceUtils::cache_path) ready, or a
// folder of the user's own in its place (set as the run's cache folder), as
// above; optionGiven: the folder came from -x. True when the run has a cache
// folder; false with failure set when it has none.
bool settle_cache_folder(bool optionGiven, cstring& failure);

}  // namespace driver
