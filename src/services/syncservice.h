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

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/cbind.h"
#include "sdk/uid.h"

class ctextmodel;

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
