#pragma once
// cfile: the system's file object, a file or folder path held as text.
//
// The constructor from a cstring expands a path macro at the start of the path
// ($HOME, $DESKTOP, $DOCUMENTS, $PREFS, $PLUGINS, $VOMRADATA, $VOMRA, $CACHE
// and the aliases of the current XML data folder), turns backslashes into
// slashes, drops a drive prefix and folds ".." segments. The constructor from a
// const char* keeps the text as it is (only one trailing separator goes).
//
// Ownership: a cfile owns its open stream (refNum) and both content buffers
// and releases them when destroyed. Copies never share the stream; a copy gets
// a content buffer of its own holding the same bytes.
//
// Failure: nothing throws. Path parts give empty texts, tests give false, file
// operations return OSStatus_ codes: 0 success, -1 failure without a finer
// code, -39 end of file, -43 not found, -48 a file where a folder is needed,
// -50 bad parameter, -54 not possible here, positive values the system's errno,
// the memory error of the handles for a content buffer that cannot grow.
//
// Threads: objects are not shared between threads. The cached desktop and
// documents folders are resolved without a lock (the program resolves the
// desktop folder at start-up, before any worker thread exists). Expanding
// $PLUGINS, $VOMRA, $VOMRADATA, $CACHE or an alias reads the core services'
// state, which the main thread owns.

#include <cstddef>
#include <cstdio>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/keptanswers.h"
#include "base/memhandle.h"
#include "base/order.h"

class datetime;
class cimage;
class StringList;
class database;
class safe_writer;

typedef cstring* CFURLRef;
typedef signed char SInt8;
typedef SInt32 ByteCount;
typedef UInt32 ItemCount;
typedef UInt32 FSCatalogInfoBitmap;
typedef bool (*CopyObjectFilterProcPtr)(void* data);

class cfile : public service {
public:
	enum { cfiles_path = 1 };
	enum date_type { created = 0, modified = 1, attributes = 2, access = 3, backup = 4 };
	enum forktype { kAllForks = 0, kDataFork = 1, kRsrcFork = 2 };
	// The line-end kind of a text file.
	enum texttype { kUndef_Type = 0, kMac = 1, kDOS = 2, kUnix = 3 };
	enum permission_type { owner_permission = 1, group_permission = 2, all_permission = 3 };

	// The path separator, '/'.
	static const char delimiter;

	// --- construction ---
	cfile();
	// Macros expanded, backslashes to "/", drive prefix dropped, ".." folded.
	cfile(const cstring& full);
	// The text as it is, except that one trailing separator is removed (null:
	// empty): no macro expansion, no backslash conversion, no drive prefix
	// removal, no folding. Paths that may hold macros go through cstring.
	cfile(const char* path);
	// Copies flags, path and err; no stream, no set-aside buffer; a content
	// buffer is copied into one of the copy's own.
	cfile(const cfile& org);
	cfile& operator=(const cfile& org);
	cfile& operator=(const cstring& path);
	virtual ~cfile();

	// --- user folders (the free functions of the same name give the same) ---
	static cstring home();
	static cstring desktop();
	static cstring documents();
	static cstring prefs();

	// --- path parts ---
	// full_path; resets err to 0.
	cstring fullpath() const;
	// The same path without a copy; resets err to 0 as fullpath() does.
	const cstring& fullpath_ref() const;
	cstring volume(char delim = '/') const;
	short volume_id() const { return 0; }
	cstring path(char delim = '/') const;
	// The last component; -50 in err (and an empty result) for an empty path
	// or one that ends with delim.
	cstring name(char delim = '/', bool aliensave = true) const;
	cstring shortname(char delim = '.', bool aliensave = true) const;
	cstring extender(char delim = '.') const;
	cstring relpath(const cstring& base) const;
	cstring mimetype() const;
	// A new heap cstring holding the full path; the caller owns it.
	operator CFURLRef() const;
	bool init_cstring() const { return (flags & cfiles_path) != 0; }

	// --- tests ---
	bool exists() const;
	bool is_file() const;
	bool is_folder() const;
	bool is_visible() const;
	// Equality of the two paths put through the construction once more; resets
	// the err of both.
	bool operator==(const cfile& other) const;
	bool operator!=(const cfile& other) const { return !(*this == other); }

	// --- text helpers ---
	static cstring fixname(const cstring& name, const cstring& rpl);
	static bool is_complete(const cstring& n);
	// Whether the full path cfile(n) makes follows from the text of n alone,
	// so that it may be kept for that text: unless n begins with "$" (a macro
	// or an alias, whose value may change).
	static bool is_fixed(const cstring& n) { return n.empty() || n.front() != '$'; }
	static bool is_url(const cstring& n);
	static bool is_standard(const cstring&) { return false; }

	// --- creating, renaming, moving, copying, deleting ---
	OSStatus_ create(bool create_file = true, bool create_path = false, OSType creator = 0, OSType type = 0,
		bool suppresslog = false);
	static OSStatus_ make_path(const cstring& pth);
	static OSStatus_ make_file(const cstring& path, OSType creat = 0, OSType typ = 0);
	OSStatus_ rename(const cstring& new_name);
	// Moves into the folder dest: rename on one file system, otherwise (and on
	// EXDEV) copy then delete the source; on a failed delete the copy is
	// removed again and the source stays with its path.
	OSStatus_ move(cfile* dest);
	OSStatus_ operator>>(cfile& dest);
	OSStatus_ duplicate(cfile& newFile, cfile& destDir, const char* destName = nullptr, bool createDestDir = false,
		ItemCount maxLevels = 0, FSCatalogInfoBitmap whichInfo = 0, bool wantName = false,
		CopyObjectFilterProcPtr filterProcPtr = nullptr, void* yourDataPtr = nullptr);
	OSStatus_ remove();
	// null: remove(); anything else: err = -50, returns -50.
	OSStatus_ operator>>(cfile* dest);
	OSStatus_ launch();

	// --- archives, transfers and cached server files (cfile_archive.cpp, cfile_net.cpp) ---
	// The progress record of a transfer: every number 0, every flag false,
	// notify empty. clean() releases nothing.
	class notify_data {
	public:
		virtual ~notify_data() {}
		virtual void clean() {}
		OSStatus_ errorCode = 0;
		bool done = false;
		bool userCanceled = false;
		SInt32 percentComplete = 0;
		UInt32 downloadThread = 0;
		order notify;
		bool threaded = false;
		SInt32 fullSize = 0;
		SInt32 currentSize = 0;
	};
	enum unzip_action { kListTopLevel = 0, kListAll = 1, kDecompress = 2 };
	// This object is the archive; destpath the file or folder to pack. 0, -43
	// for a missing item, or the code of the step that failed (folder
	// creation, the zip tool's process status, the final rename or move).
	OSStatus_ zip(const cstring& destpath, int level = 0, bool keepRsrc = false);
	// This object is the archive. kListAll fills paths (emptied first, its
	// strings deleted) with the entry names; kDecompress unpacks into the
	// folder destpath after checking that no entry is a link or leaves the
	// folder (-50 otherwise). -43 for a file at destpath; -50 for other
	// actions; otherwise the unzip tool's process status.
	OSStatus_ unzip(const cstring& destpath, unzip_action action, bool rsrc = false, StringList* paths = nullptr);
	// Fetches an http or https address (other schemes: -50) into this path
	// with the transfer tool, or copies a plain path beside it. The status of
	// the tool or of the copy. notify and threaded are not used: the call
	// blocks until the transfer has ended.
	OSStatus_ download(const cstring& url, order notify = order(), bool threaded = false);
	// Sends this file to an http or https address (other schemes: -50), or
	// copies it into the folder of a plain path.
	OSStatus_ upload(const cstring& url, order notify = order(), bool threaded = false);
	static bool url_idle(notify_data* info);
	// The value of the field info in the header text head; empty when none.
	static cstring get_url_head_info(const cstring& head, const cstring& info);
	// The local copy of the server file id in the folder base, fetched through
	// dbc when missing, older than startTime or removeExisting asks for it;
	// an empty cfile when id is empty, dbc is no server connection or the
	// download fails. The cache works on the connection and belongs to the
	// database code (db/serverfiles.h), which the run installs as
	// corestate::hooks::server_cache at start-up; without it an empty cfile.
	static cfile soap_cached(database* dbc, const cstring& base, const cstring& id, const datetime& startTime,
		order progress, bool doCrypt, bool removeExisting);

	// --- listing a folder ---
	UInt32 count() const;
	cfile operator[](UInt32 index) const;
	// Appends a new cstring (owned by the list) per entry; never empties first.
	OSStatus_ directory_contents(StringList& result) const;

	// --- reading and writing ---
	// Permission 2 without append (rewrite) replaces the file as
	// base/safewrite.h says (a link is written through, permissions kept):
	// close() puts the new file in place when every write succeeded and
	// removes it otherwise, so a failed write leaves the old file. A target
	// that cannot be replaced (a device, a pipe) or whose folder may not be
	// written (EACCES) is written in place.
	OSStatus_ open(SInt8 permission, bool binary = true, bool append = false);
	OSStatus_ read(short positionMode, SInt32 positionOffset, size_t pRequestCount, void* buffer,
		ByteCount* actualCount);
	OSStatus_ write(short positionMode, SInt32 positionOffset, size_t pRequestCount, const void* buffer,
		ByteCount* actualCount);
	OSStatus_ write(const char* s);
	cfile& operator<<(const char* s);
	cfile& operator<<(const cstring& s);
	cfile& operator<<(SInt32 n);
	// Closes the stream (nothing in content mode) and, for a rewrite, puts the
	// temporary file in place.
	void close();
	// Forgets the stream without closing it; its new owner closes it. A
	// pending rewrite is put in place first, so the owner's writes reach the
	// target.
	void mark_as_closed();
	FILE* stream() const { return refNum; }

	// --- content buffer ---
	bool open_content();
	bool get_content(char*& content, SInt32& contentSize) const;
	void hide_content();
	void close_content();

	// --- sizes, lines, dates, permissions, locks ---
	UInt64 size(forktype fork = kDataFork) const;
	// Lines are counted as line ends plus one for an unterminated last line.
	OSStatus_ count_lines(texttype& tp, SInt32& ls);
	datetime get_date(date_type what) const;
	OSStatus_ set_date(const datetime& dt, date_type what);
	SInt32 permissions() const;
	OSStatus_ permissions(SInt32* owner, SInt32* group, SInt32* perm) const;
	OSStatus_ permissions(cstring* owner, cstring* group, SInt32* perm) const;
	static bool can_read(permission_type who, SInt32 p);
	static bool can_write(permission_type who, SInt32 p);
	static bool can_execute(permission_type who, SInt32 p);
	OSStatus_ set_permissions(SInt32 perm);
	bool is_locked() const;

	// --- Mac OS Finder operations: fixed answers on this platform ---
	bool is_name_locked() const { return false; }
	bool is_stationary() const { return false; }
	bool is_has_custom_icon() const { return false; }
	bool is_has_been_inited() const { return false; }
	OSStatus_ set_visible(bool) { return kNotPossibleHere; }
	OSStatus_ set_name_locked(bool) { return kFailure; }
	OSStatus_ set_stationary(bool) { return kFailure; }
	OSStatus_ set_has_custom_icon(bool) { return kFailure; }
	OSStatus_ set_has_been_inited(bool) { return kFailure; }
	OSType type() const { return 0; }
	OSType creator() const { return 0; }
	OSStatus_ set_type(OSType) { return kNoErr; }
	OSStatus_ set_creator(OSType) { return kNoErr; }
	cstring finder_comment() const { return cstring("No finder comments on Linux"); }
	OSStatus_ set_finder_comment(const cstring&) { return kNoErr; }
	cimage* get_icon() const { return nullptr; }

	// --- data ---
	int flags = cfiles_path;
	cstring full_path;
	mutable OSStatus_ err = 0;
	FILE* refNum = nullptr;
	Handle fContent = nullptr;
	Handle fHiddenContent = nullptr;
	SInt32 fContentSize = 0;

private:
	void release_all();
	void commit_rewrite(bool keep);

	// A rewrite in progress (base/safewrite.h), owned; null otherwise.
	safe_writer* fRewrite = nullptr;
	bool fWriteFailed = false;
};

// The full path cfile makes of a folder's path, or of a file's in it, for a
// folder asked for again and again: made again only for another folder path,
// and at every call for one that is not fixed (cfile::is_fixed). Not shared
// between threads.
class kept_fullpath {
public:
	// name empty: the folder's own full path; else that of folder "/" name.
	explicit kept_fullpath(const char* name = "") : fName(name) {}
	const cstring& of(const cstring& folder);

private:
	const char* fName;
	kept_answers<cstring, cstring, 1> fKept;
	cstring fMade;
};

// The user folders behind the path macros; the class-level ones forward here.
cstring home();
cstring desktop();
cstring documents();
cstring prefs();

// The path hooks that supply the macro values.
cstring plugins_path();
cstring vomra_path();
cstring xml_path();
cstring cache_path();
// Rewrites a leading $alias of the current XML data folder in place.
void replace_alias(cstring& path);

// A path text serves as its own URL reference; returns its argument.
cstring* OS108URLRef(cstring* url);

// Copies the folder tree source to destination (which must not exist); true on
// success. Links are copied as links; unreadable files are skipped.
bool CopyDir(const cstring& source, const cstring& destination);
