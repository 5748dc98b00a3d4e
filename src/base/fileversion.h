#pragma once
// file_version: what tells one version of a file from another by its stat
// answer, for an answer kept from the file's bytes (a parsed data file, a
// script's text): the same version has the same file (device and inode: not
// another file moved in under the name), the same size, and the same
// modification and status change times to the nanosecond. The modification
// time alone does not tell: a file copied or unpacked with its time kept, or
// given its old time back, holds other bytes under the same time; the status
// change time is set by the system at every such change.
//
// Threads: any (a value).

#include <sys/stat.h>

#include "base/basetypes.h"

struct file_version {
	SInt64 device = 0, inode = 0;
	SInt64 size = 0;
	SInt64 sec = 0, nsec = 0;              // modification time
	SInt64 changeSec = 0, changeNsec = 0;  // status change time

	static file_version of(const struct stat& st)
	{
		file_version v;
		v.device = static_cast<SInt64>(st.st_dev);
		v.inode = static_cast<SInt64>(st.st_ino);
		v.size = static_cast<SInt64>(st.st_size);
		v.sec = static_cast<SInt64>(st.st_mtim.tv_sec);
		v.nsec = static_cast<SInt64>(st.st_mtim.tv_nsec);
		v.changeSec = static_cast<SInt64>(st.st_ctim.tv_sec);
		v.changeNsec = static_cast<SInt64>(st.st_ctim.tv_nsec);
		return v;
	}
	bool operator==(const file_version&) const = default;
};
