/*
 * Streams a value into a file through a safe_writer, so the target changes only when the whole
 * value has arrived. The first call to handler opens fWriter and copies the old content in, data
 * calls append, and the last call sets fComplete and has close commit. A failed step goes through
 * fail, which drops fWriter; the remaining calls of that value then find no writer and write
 * nothing, while the stream runs on.
 */
#include "services/exportservice.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/corestate.h"
#include "base/regularfile.h"
#include "base/runlimits.h"
#include "base/safewrite.h"
#include "db/define.h"

// Type and creator codes are a Mac file system's: a file here has none.
export_service::export_service(const cfile& theFile, UInt64, UInt64, const cstring& theExtenter)
	: file(theFile), fExtenter(theExtenter)
{
}

export_service::~export_service()
{
	// A writer still open here never got its last call. fail logs that and drops the writer, so
	// the close below has nothing left to do.
	if (fWriter && !fComplete)
		fail(ECANCELED, "the value ended early");
	close();
}

bool export_service::instantiate_file(int32) { return true; }

void export_failed(const cfile& file, int err, const char* what, int& error, std::unique_ptr<safe_writer>& writer)
{
	if (error == 0)
		wlog("# Writing '%s' failed (%s: %s); the earlier file is kept.\n", file.fullpath().c_str(), what,
			std::strerror(err));
	// The first error stays, so a later failure of the same value cannot hide the cause.
	error = error ? error : err;
	if (writer)
		writer->abort();
	writer.reset();
}

void export_service::fail(int err, const char* what) { export_failed(file, err, what, fError, fWriter); }

void export_service::close()
{
	if (!fWriter)
		return;
	if (!fComplete) {
		fWriter->abort();
		fWriter.reset();
		return;
	}
	if (const int r = fWriter->commit())
		fail(r, "commit");
	fWriter.reset();
}

SInt32 export_service::handler(void* in_data, void* id)
{
	auto* exporter = static_cast<define_exporter*>(in_data);
	if (!exporter)
		return 0;
	switch (exporter->callback_type) {
	case define_callback_first: {
		// Aborts a value left open by an earlier stream before the state is reset, so one service
		// can take several values in turn.
		close();
		fError = 0;
		fComplete = false;
		const int32* ID = static_cast<const int32*>(id);
		if (!instantiate_file(ID ? *ID : 0))
			break;
		const std::string path = file.fullpath().c_str();
		// The folder must exist before open, which puts the temporary file there.
		cfile::make_path(file.path('/'));
		fWriter = std::make_unique<safe_writer>();
		if (const int r = fWriter->open(path)) {
			fail(r, "open");
			break;
		}
		// The old content first: the value is appended to it. Read through the
		// checked open (base/regularfile.h): only the size it had when opened,
		// at most VOMRA_LIMIT_XML_BYTES.
		size_t left = 0;
		const int old = regular_file::open_sized(path, limit_of(run_limit::xml_bytes), left);
		// ENOENT only means there is no old content, and the value starts empty.
		if (old < 0) {
			if (errno != ENOENT)
				fail(errno, "read the old content of");
			break;
		}
		char buf[32768];
		// A failed write resets fWriter through fail, which ends this loop as well.
		while (left > 0 && fWriter) {
			const ssize_t got = ::read(old, buf, std::min(left, sizeof(buf)));
			if (got <= 0) {
				if (got < 0)
					fail(errno, "copy");
				break;
			}
			left -= static_cast<size_t>(got);
			if (const int r = fWriter->write(buf, static_cast<size_t>(got)))
				fail(r, "copy");
		}
		::close(old);
		break;
	}
	case define_callback_data:
		if (fWriter && exporter->data_size)
			if (const int r = fWriter->write(exporter->data, exporter->data_size))
				fail(r, "write");
		break;
	case define_callback_last:
		fComplete = true;
		close();
		break;
	}
	return 1;
}
