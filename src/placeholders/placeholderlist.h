#pragma once
// PlaceHolderListService: document individualization. One document becomes a
// series of copies driven by an XML file: for every entry (a child of the
// file's top element with children) the document's file is copied to a new
// ".vezi" file, the copy is opened, its text and frame placeholders are
// loaded with the entry as serial data, an optional post action script runs
// on it, and the copy is saved and closed.
//
// The file's "preferences" element (the first found below the top element)
// may name the copies (destname: "#0", "#1", ... stand for the entry's
// children's texts), their folder (destpath: "DOCPATH" the document's,
// "MYPATH" the file's, else a path made absolute) and the post action
// (postaction: an action id). Copy names have ":", "/" and "\" replaced by
// "_"; without a pattern they are the document's base name, "_" and a
// counter. A copy whose path is the source document's own file, or names a
// folder, is skipped: the source is never touched.
//
// Ownership: one instance per run (init), never deleted; serAllData and
// serData point into the XML tree of the running serialize only.
// Threads: main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/uid.h"

class cfile;
class XMLNode;

class PlaceHolderListService {
public:
	typedef int32 UIFlags;
	typedef int32 LockFlags;
	typedef int32 CloseCmdMode;

	UIDRef serDocRef;
	cstring serDestName;
	cstring serDestPath;
	cstring serDocPath;
	int32 serPostAction = 0;
	cstring serPostActionBody;
	int32 serCounter = 1;
	std::vector<XMLNode*> serAllData;
	XMLNode* serData = nullptr;

	// The single instance, made on the first call.
	static PlaceHolderListService* init();

	PlaceHolderListService() = default;
	PlaceHolderListService(const PlaceHolderListService&) = delete;
	PlaceHolderListService& operator=(const PlaceHolderListService&) = delete;
	~PlaceHolderListService() { clear(); }

	virtual void clear() {}
	// Individualizes idocRef (nil: the front document) with the file at
	// ixmlpath: 0; 114 without document or document path, -43 for a missing
	// file or a folder, 1116 without a top element with children, or the
	// error of making the copies' folder. Failures of single entries are
	// logged and do not stop the others.
	virtual ErrorCode serialize(const UIDRef& idocRef, const cstring& ixmlpath);
	// One copy for the entry serData; 0 for a skipped entry.
	virtual ErrorCode serialize_1();
	// The document's file path (its name when it has none); empty for no
	// document.
	virtual cstring document_path(const UIDRef& docRef);
	// Copies the file of srcRef on disk to destPath (replaced whole, its
	// folders made). -43 for an empty path, -1301 for a folder, 201 for no
	// document, else the error of the write.
	virtual ErrorCode DuplicateDocument(const UIDRef& srcRef, const cstring& destPath);
	// The open document of sysFile, else the file opened as the front
	// document (opened true; resultCode 118 when it cannot be read).
	virtual UIDRef OpenDocument(bool& opened, const cfile& sysFile, UIFlags uiFlags, LockFlags lockFlags,
		ErrorCode* resultCode);
	// -1 for a nil reference, else 0.
	virtual ErrorCode ShowDocument(const UIDRef& docRef);
	// Saves the document as vezi at its own path and closes it: the result of
	// the save (114 for no document). The other arguments have no effect.
	virtual ErrorCode CloseDocument(const UIDRef& documentUIDRef, bool16 saveOnClose, UIFlags uiFlags,
		bool8 allowCancel, CloseCmdMode cmdMode);

private:
	// The path of the copy for serData.
	cstring copy_path() const;
	// The script text in front of the post action.
	std::string post_prolog(const cstring& destPath, const UIDRef& copy, int64_t dataHandle) const;
};

// Number-aware comparisons of keys such as 1.2.10: up to six leading integers
// separated by single characters are compared in turn, a shorter run first;
// keys without a leading integer (and equal runs of the same length) compare
// as text without regard to case.
bool s1_less_s2(const cstring& s1, const cstring& s2);
bool s1_greater_s2(const cstring& s1, const cstring& s2);
