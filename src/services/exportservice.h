#pragma once
// export_service: the callback target that writes a value streamed from the
// data pool (a define_exporter column: a first call, one call per piece, a
// last call) into a file. Used for stored documents, page items, snippets and
// previews.
//
// The file is written through the safe writer of base/safewrite.h: the first
// call starts a temporary file in the target's folder (missing folders are
// made) holding the target's old content, so that a value streamed into an
// existing file is appended to it (callers wanting a fresh file delete it
// first); the pieces follow; the last call commits it over the target. A
// value with no pieces gives an empty file (or the old content unchanged).
// A failed write (or a stream that ends without its last call: the service is
// destroyed first) is logged and leaves the earlier file as it was. The
// handler answers 1 in every case, so the query runs to its end.
//
// Threads: one service per transfer, on the thread running the query.

#include <memory>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/order.h"
#include "sdk/sdktypes.h"

class define_exporter;
class safe_writer;

// The failure of a streamed value written into file (errno err in the step
// what): the first one of a value is logged and kept in error; the writer
// aborts (the earlier file stays) and goes.
void export_failed(const cfile& file, int err, const char* what, int& error, std::unique_ptr<safe_writer>& writer);

class export_service : public service {
public:
	explicit export_service(const cfile& theFile, UInt64 theMacType = 0, UInt64 theMacCreator = 0,
		const cstring& theExtenter = cstring());
	virtual ~export_service();
	export_service(const export_service&) = delete;
	export_service& operator=(const export_service&) = delete;

	// Commits an open value; an incomplete one is dropped (see above).
	virtual void close();
	// The order method: in_data the define_exporter, out_data its user data
	// (a pointer to the record id, may be null).
	virtual SInt32 handler(void* exporter, void* id);
	// Prepares the file for the value of record ID: true, file unchanged.
	virtual bool instantiate_file(int32 ID);
	// The order bound to handler.
	order as_order() { return order(this, &export_service::handler); }
	// The first write error of the last value (an errno value); 0.
	int error() const { return fError; }

	cfile file;

private:
	void fail(int err, const char* what);

	cstring fExtenter;
	std::unique_ptr<safe_writer> fWriter;
	bool fComplete = false;
	int fError = 0;
};
