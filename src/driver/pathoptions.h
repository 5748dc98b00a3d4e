#pragma once
// The start-up look at the options that name a file or a folder the run
// uses on the side (logs, markers, side inputs, the data folders).
// Such an option given a FIFO, a device or another kind of file than it
// takes would be skipped without a word where it is used; here each one is
// named with a warning, once, before the job starts, and the run goes on as
// the option's own use lets it:
//   files read:    -E, --awesome, --scriptin: a FIFO or device is not read
//   files written: -v, --logx, --pidstart, --piddone: a FIFO, device or
//                  folder is not written; nor is a log whose folder is read-only
//   folders:       -f, --playback_path, --update_path: a path that is there
//                  but no folder is not used
// (The cache folder of -x is checked where it is made: driver/cachefolders.h.)
// A path that is not there is left to the option's own use (a missing log
// or marker is made, a missing side input is reported where it is read).
//
// Threads: main thread, after the options are read.

namespace driver {

// Warns of every option of the run settings (gArgs) that names an unusable
// path, as above. Nothing when gArgs is null.
void warn_unusable_path_options();

}  // namespace driver
