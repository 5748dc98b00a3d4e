#pragma once
// Names of the files that hold embedded images in the run's cache folder:
// "<cache folder>/embedded/<n>[.<ext>]", numbered by one counter of the
// process, so that every reader of embedded data (the document reader, the
// script functions) gets a name no other one had in this run.
//
// Threads: main thread only.

#include "base/cstring.h"

namespace helpers {

// The counter's next number (the first path of a run gets 1) in the folder
// "embedded" of the cache folder, with "." and ext when ext is not empty.
// An extension other than 1 to 16 letters and digits is left out, so that
// the name stays inside the folder. The folder is not made here.
cstring get_next_embedded_path(const cstring& ext);

}  // namespace helpers
