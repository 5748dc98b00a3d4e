#pragma once
// sync_service: the key-value service of the data-linking code. It turns the
// key names of placeholder statements and of frame values ("<date>",
// "<document>", "<linkname2>", ...) into texts: date and time, user and
// machine settings, the data-pool connection, program folders, document
// facts, the story's text, its page and layer, the file linked into its
// frame, an attribute of the document's root XML element or a global of the
// running script. Beside it: the document id of a document, the size of the
// global script buffer and the path scanner of XML references.
//
// Failure: get_key_value answers false for a key that names nothing; missing
// context (no connection, story, frame or document) gives the empty texts,
// "0" or "-1" of the key table, never an error.
// Threads: main thread only.

#include <memory>

#include "base/basetypes.h"
#include "base/cfile.h"
#include "base/cstring.h"
#include "base/order.h"
#include "db/cbind.h"
#include "document/interfaceptr.h"
#include "sdk/uid.h"

class ctextmodel;
class safe_writer;

class sync_service {
public:
	// The single instance, made on the first call; release deletes it.
	static sync_service* init();
	static void release();

	// The document-watch state: the core services switch watching off while
	// they work in a temporary document and put it back afterwards.
	static bool GetWatchState() { return watchDocs; }
	static void SetWatchState(bool state, bool explicitDisable)
	{
		watchDocs = state;
		explicitDisabled = explicitDisable;
	}
	static bool is_explicit_disabled() { return explicitDisabled; }

	// The value of ikey ("Unquoted_" and "Content_" taken off anywhere, key
	// functions after the first blank applied) for the story (may be null)
	// or the frame (may be unset); typ becomes bind_type_cstr, or
	// bind_type_long for the numeric keys. False for a key that is neither
	// in the table nor a global of the running script: value is untouched.
	// startPos and ilen are not read: the text keys give the whole story.
	static bool get_key_value(ctextmodel* textModel, int32 startPos, int32 ilen, const UIDRef& frame, cstring ikey,
		cstring& value, bind_data_type& typ);
	static bool get_key_value(InterfacePtr<ctextmodel> textModel, int32 startPos, int32 ilen, const UIDRef& frame,
		const cstring& ikey, cstring& value, bind_data_type& typ)
	{
		return get_key_value(textModel.get(), startPos, ilen, frame, ikey, value, typ);
	}

	// The attribute "documentId" of the document's root XML element; empty
	// when there is none.
	cstring get_document_id(const UIDRef& docRef);

	// The size in bytes of the global script buffer (1 MB unless the script
	// preferences changed it).
	static long script_buffer_size();

	// Scans the text at a as a path of names ("/"-separated segments, each
	// ".." or a name, optionally with an index "[n]" or a qualifier
	// "<name>") and answers the end of its longest complete leading part. str
	// is not read.
	static char* extract_path(const cstring& str, char* a);

	// The script choosing the folders of URL-linked images: panel statement
	// kURLLinkClassID of the current data pool (the last row found), looked
	// for once per run (also when no data pool is defined then). True when
	// it is not empty.
	enum : int32 { kURLLinkClassID = 141 };
	static bool has_urllink_dest_script();
	// Runs that script for the image at url with the local name destName
	// and answers the folder it leaves in gDestFolder ("" without script).
	// The script sees the texts gURL, gDestName and gDocumentID (the batch
	// document id of docRef) and the text buffer gDestFolder (4096 bytes).
	static cstring get_urllink_dest(const UIDRef& docRef, const cstring& url, const cstring& destName);

private:
	static inline sync_service* stSync = nullptr;
	static inline bool watchDocs = true;
	static inline bool explicitDisabled = false;
};

// export_service_2: the callback target that writes a value streamed from the
// data pool (a define_exporter: a first call, one call per piece, a last
// call) into a file, replacing what stood there. The first call makes the
// file's missing folders and starts a fresh temporary file beside it through
// the safe writer of base/safewrite.h; the pieces follow; close (the last
// call makes it) puts the new file in place.
//
// Failure: a failed start, write or commit is logged and leaves the earlier
// file as it was; later pieces of that value are dropped. A service destroyed
// while a value is open drops it the same way. The handler answers 1 (0 for
// a null exporter), so the query runs to its end.
// Threads: one service per transfer, on the thread running the query.
class export_service_2 : public service {
public:
	explicit export_service_2(const cfile& theFile);
	virtual ~export_service_2();
	export_service_2(const export_service_2&) = delete;
	export_service_2& operator=(const export_service_2&) = delete;

	// Puts the value written so far in place (when one is open).
	virtual void close();
	// The order method: in_data the define_exporter, out_data its user data
	// (the record id, not read).
	virtual SInt32 handler(void* exporter, void* ID);
	order as_order() { return order(this, &export_service_2::handler); }

	cfile file;
	bool opened = false;
	// The first error number of the last value; 0.
	int error() const { return fError; }

private:
	void fail(int err, const char* what);

	std::unique_ptr<safe_writer> fWriter;
	int fError = 0;
};
