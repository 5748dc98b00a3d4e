#pragma once
// kit_output.h: the files a document writes: the output file, written to a
// temporary file beside its target and renamed into place (the font resource
// file of kit_resources.h is written the same way), and the spill file that
// holds finished page content outside memory until the document is written.
//
// The output file follows one rule: a link at the output path is written
// through to its target; the temporary file is created exclusively (never
// through an existing name) beside that target and takes the permission bits
// (not the set-id bits) and, where the process may give them, the owner and
// group of the file it replaces; a new file gets 0666 less the umask, which is
// never changed. A folder or another file that is not a regular file is not
// replaced. Every write, the flush, the size, the fsync and the close are
// checked before the rename; any failure leaves the old file as it was and
// removes the temporary file. The file and the rename are synced to the disk,
// except for a scratch file (a file nobody keeps, as a measuring document's):
// that one is checked the same way but left to the system's own writing.
//
// Every temporary file the kit makes is listed in a fixed-size registry while
// it exists, so a signal handler can remove them (PDF_unlink_temp_files).
// What a process killed without a handler (kill -9) leaves is removed by the
// next output file of the same folder: the ".pdfkit-<pid>-<n>.tmp" files of
// processes that no longer exist.
//
// Failure: kit_failure (kErrFileOpen, kErrFileWrite). Threads: one document
// per thread; the registry is lock-free and safe to read from a signal
// handler.

#include <cstdint>
#include <memory>
#include <string>

class Pipeline;

namespace pdfkit {

// The temporary-file registry. tempfile_register answers a slot for
// tempfile_unregister (-1 when the registry is full: the file is then only
// removed by its owner). tempfile_unlink_all is async-signal-safe.
int tempfile_register(const std::string& path);
void tempfile_unregister(int slot);
void tempfile_unlink_all();

// A temporary file created exclusively in folder with a fresh name
// (".pdfkit-<pid>-<n>.tmp"), registered, opened for reading and writing.
// Throws kErrFileOpen with what.
class temp_file {
public:
	temp_file(const std::string& folder, int mode, const std::string& what);
	~temp_file();  // closes and removes the file unless it was kept
	temp_file(const temp_file&) = delete;
	temp_file& operator=(const temp_file&) = delete;

	int fd() const { return fFd; }
	const std::string& path() const { return fPath; }
	// Closes the descriptor; false (errno set) when the close fails.
	bool close();
	// The file was renamed away: it is no longer removed.
	void keep();

private:
	std::string fPath;
	int fFd = -1;
	int fSlot = -1;
	bool fKept = false;
};

// The number of output files and folders synced to the disk in this process
// (for tests that prove which writes are synced).
uint64_t output_syncs();

class output_file {
public:
	// Resolves links at path and creates the temporary file beside the
	// target; scratch: the file is not synced to the disk (above); what
	// names the file in messages. Throws kErrFileOpen.
	explicit output_file(const std::string& path, bool scratch = false, const std::string& what = "PDF file");
	~output_file();
	output_file(const output_file&) = delete;
	output_file& operator=(const output_file&) = delete;

	// The folder the temporary files of the document go to.
	const std::string& folder() const { return fFolder; }
	// The pipeline qpdf writes to; it throws kit_failure when a write fails.
	Pipeline& pipeline();
	// Checks and closes the temporary file and renames it over the target.
	// Throws kErrFileWrite; the temporary file is removed then.
	void commit();

private:
	class sink;
	std::string fPath;    // as given, for messages
	std::string fWhat;    // "PDF file", for messages
	std::string fTarget;  // the file the rename replaces
	std::string fFolder;
	std::unique_ptr<temp_file> fTemp;
	std::unique_ptr<sink> fSink;
	bool fScratch = false;
};

// Finished content streams (and held pages, kit_writer.h) outside memory:
// appended to one temporary file and read back while the document is written.
class spill_file {
public:
	explicit spill_file(const std::string& folder) : fFolder(folder) {}
	~spill_file();
	// Appends data (the file is made on the first call) and answers its
	// offset. Throws kErrFileWrite.
	uint64_t append(const std::string& data);
	// Writes the bytes at offset to p. Throws kErrFileWrite.
	void read(uint64_t offset, size_t length, Pipeline& p) const;
	// The bytes at offset, in out. Throws kErrFileWrite.
	void read(uint64_t offset, size_t length, std::string& out) const;

private:
	// Hands the bytes at offset to take(data, n), a buffer at a time.
	template <class F>
	void read_chunks(uint64_t offset, size_t length, F&& take) const;
	std::string fFolder;
	std::unique_ptr<temp_file> fFile;
	uint64_t fSize = 0;
};

}  // namespace pdfkit
