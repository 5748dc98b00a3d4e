#pragma once
// The folder import processor (fsimportproc) of "fs" services: its sources
// are folders (locations); one row is one entry, file or folder, met while
// walking a location with fsiterator, which lists one folder at a time,
// chooses entries by include and exclude patterns over their names and
// descends into sub-folders of recursive locations (never through a link to
// a folder). Property units ("$name", "$mtime", ...) take the entry's
// properties; "$" alone names none.

#include <memory>
#include <vector>

#include "base/cfile.h"
#include "base/cregex.h"
#include "base/cstring.h"
#include "import/processor.h"

// A location: id, folder path as written, and whether it is walked deep.
class PathInfo : public IDValue {
public:
	bool recursive = false;
	PathInfo(SInt32 id, const cstring& path, bool deep) : IDValue(id, path), recursive(deep) {}
};

typedef std::vector<std::unique_ptr<cregex>> regexs;

class fsiterator {
public:
	enum mode { recursive = 0, flat = 1 };

	// A walk whose pattern lists are compiled from the texts.
	fsiterator(const cstring& theBasePath, mode theMode, StringList& onlyThese, StringList& excludeThese,
		SInt32 theDepth);
	// A walk that shares compiled lists.
	fsiterator(const cstring& theBasePath, mode theMode, std::shared_ptr<regexs> theIncludePatterns,
		std::shared_ptr<regexs> theExcludePatterns, SInt32 theDepth);
	// The full path of the next entry; false when the walk has ended.
	bool read(cstring& result);

private:
	std::shared_ptr<regexs> includePatterns;
	std::shared_ptr<regexs> excludePatterns;
	std::vector<cstring> entries;
	SInt32 count = 0;
	SInt32 currentIndex = -1;
	std::unique_ptr<fsiterator> currentChild;
	cstring currentEntry;
	cstring basePath;
	mode m;
	SInt32 depth;

	bool skipped(const cstring& name) const;
};

class fsimportproc : public cxmltree2::row_processor {
public:
	class fsunit;

	fsimportproc(cxmltree2::definition* d, XMLNode* defs);
	~fsimportproc() override;

	bool is_data_available(SInt32 sourceId) override;
	bool open(SInt32 sourceId, const cstring& destPath, cstring& csvPath, bool& exists) override;
	bool fetch_row(cxmltree2::ctmpobjects* result) override;
	void close() override;
	SInt32 row() override { return rowindex; }
	bool process_value(cxmltree2::unit* u, cstring& result) override;
	StringList* get_env() override;
	datetime get_data_mtime(SInt32 sourceId) override;
	cstring debug() override;
	virtual bool next_row();

	const cfile& current_file() const { return currentFile; }

private:
	StringList includeThese;
	StringList excludeThese;
	SInt32 rowindex = -1;
	std::unique_ptr<fsiterator> reader;
	cfile currentFile;
	StringList currentRow;

	PathInfo* find_folder(SInt32 sourceId);
};

class fsimportproc::fsunit : public cxmltree2::unit {
public:
	enum target {
		unknown = -1,
		name = 0,
		shortname = 1,
		extender = 2,
		parent = 3,
		path = 4,
		location = 5,
		mtime = 6,
		ctime = 7,
		atime = 8,
		size = 9,
		ostype = 10,
		mimetype = 11,
		serial = 12,
		kNoProperty = 99
	};
	static keymap fskeymap[];
	target t = unknown;
	cxmltree2::processor* proc;
	fsunit(cxmltree2::definition* def, XMLNode* defs, cxmltree2::element* elementRef, cxmltree2::processor* p);
};

// The value of a property of the entry at path (serial: the given count).
cstring fs_property(fsimportproc::fsunit::target t, const cfile& entry, SInt32 serial);
