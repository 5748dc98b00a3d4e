#pragma once
// The login job of a run that names a connection (-l) or a data-pool type
// (--l_type): the entry of the connections file (the later of two entries of
// one name wins; a stored PASSWORD is read when password is empty), the login
// options over it, the login to the XML data folder or the ODBC database
// ("Connection okay." or exit code 13), the check-out by id, and then the
// document job.
//
// Passwords: the entry's password, the deciphered stored one and the option's
// are handed to the connection only and wiped afterwards; none reaches a log,
// an alert or a child process.
//
// Failure: every failure is reported in rs (exit codes 9, 10, 13, the
// check-out's error number, or those of the document job). Nothing throws.
// Threads: main thread only.

#include "base/cstring.h"
#include "driver/jobs.h"

// One entry of the connections file.
struct connection_entry {
	SInt32 id = 0;
	cstring name, type, service, username, password, client, dbname, language;
	SInt32 passcredentials = 0;
	// Overwrites the password text before it is released.
	void wipe_password();
};

// Reads the entry logname of the connections file path into e: true when one
// was found (the last of that name).
bool read_connection_entry(const cstring& path, const cstring& logname, connection_entry& e);

// The login options over the entry's values (an empty option and "IGNORE"
// keep the entry's value).
void apply_login_overrides(connection_entry& e);

// The whole job.
void run_job_with_login(run_state& rs);

// The end of a run that checked its document out: the check-in after a
// successful merge step, else the revert. Neither changes the exit code.
void finish_checked_out_document(const run_state& rs, bool merged);
