#pragma once
// tempfiles: the temporary files of the process that must not outlive it.
// Whoever makes a temporary file that is renamed into place later (a file
// being replaced, beside its target) lists it here while it exists, so a
// handler of SIGTERM or SIGINT can remove it before the process ends.
//
// The list has a fixed number of slots and no locks: tempfiles::add copies
// the path into a free slot, tempfiles::remove frees it again, and
// tempfiles::unlink_all, which only reads slots and calls unlink(2), is
// async-signal-safe. Add a path before the file is created and remove it
// after the rename (or the unlink), so no moment passes in which a signal
// would leave the file behind.
//
// Threads: any; a slot belongs to the caller that added it.

#include <string>

namespace tempfiles {

// Lists path; answers the slot for remove, or -1 when the list is full or
// the path too long (the file is then only removed by its owner).
int add(const std::string& path);
// Frees the slot of add; -1 is ignored.
void remove(int slot);
// Unlinks every listed file. Async-signal-safe; the list stays as it is.
void unlink_all();

}  // namespace tempfiles
