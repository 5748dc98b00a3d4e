#pragma once
// datapool: the description of the current data source (an XML data folder,
// an SQL database or a publishing server), passed by value.
//
// Ownership: a datapool owns only its texts, its time and its flags. It never
// deletes or closes its connection and never deletes its data-file list; both
// belong to the core services, which keep them alive while descriptors that
// point at them are in use. Copies share the connection and the list, and
// the two path texts, which no pool changes (a new path is a new text).
//
// Failure: no operation fails. A missing XML folder makes defined() false.

#include <memory>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/datetime.h"

class database;
class cxmldatafiles;

class datapool {
public:
	enum pool_type { XML_Pool = 1, DATABASE_Pool = 16, SOAP_Pool = 256 };

	// The feature flags of the connected data model, filled at login.
	class infos {
	public:
		infos() { reset(); }
		infos(const infos&) = default;
		infos& operator=(const infos&) = default;
		virtual ~infos() {}
		// All flags false and importConvertQuotas 0.
		virtual void reset();
		// Writes the configuration report of the flags to the main log.
		virtual void write_configuration(const cstring& name);

		bool hasStringID;
		bool hasPageitemScript;
		bool hasPageitemKind;
		bool hasPageitemRecordIDs;
		bool hasGridDirection;
		bool hasMagnets;
		bool hasFrameRules;
		bool hasPIMirror;
		bool hasPageitemFormats;
		bool useUTF8;
		bool hasGlobals;
		bool hasPageitemActive;
		bool hasPageitemContinue;
		bool hasPageitemColor;
		bool hasObjectName;
		bool hasPageitemMemberships;
		bool hasPreviewButtonState;
		bool hasPreviewLinkScript;
		bool hasPlaceholderPrefix;
		bool hasPageitemTFPrefix;
		bool hasPageitemCheckAfter;
		bool hasShapes;
		bool hasVEZI;
		bool hasSetting;
		bool hasMoreSetting;
		SInt64 importConvertQuotas;
		bool hasVomraSnippets;
		bool hasVEZIPageTemplates;
		bool hasPageitemMinSize;
		bool hasVariants;
	};

	// No connection, empty paths, start time now, no data files, flags reset.
	datapool();
	datapool(database* dbc, const cstring& xmlPath, const datetime& startTime, const cstring& cachePath,
		cxmldatafiles* datafiles);
	// A path text the pools share (null for an empty path), made by share.
	typedef std::shared_ptr<const cstring> shared_path;
	static shared_path share(const cstring& path);
	// The same with the paths already shared.
	datapool(database* dbc, shared_path xmlPath, const datetime& startTime, shared_path cachePath,
		cxmldatafiles* datafiles);
	datapool(const datapool& other) = default;
	datapool(datapool&& other) noexcept = default;
	datapool& operator=(const datapool& other) = default;
	datapool& operator=(datapool&& other) noexcept = default;
	~datapool() {}

	// A copy of the current data pool of the run (base/corestate.h): without a
	// connection, the current XML data folder (empty when none); its cache
	// folder is corestate::cache_path(), its start time the moment of the
	// first call.
	static datapool current();
	// Where current() asks instead: the layer that owns the logins hands its
	// current pool (with the open connection) down here at start-up
	// (driver/startup.h); every reader of the run's pool below that layer asks
	// current(). Null restores the folder-only answer above. Answers the
	// source it replaces.
	typedef datapool (*current_source)();
	static current_source set_current_source(current_source source);

	database* dbc() const { return fDBC; }
	cstring xml() const { return xml_path(); }
	// The XML path itself, valid while the pool lives unchanged.
	const cstring& xml_path() const { return fXMLPath ? *fXMLPath : no_path(); }
	cstring cache() const { return fCachePath ? *fCachePath : cstring(); }
	datetime starttime() const { return datetime(fStartTime, shortDateTime); }
	cxmldatafiles* datafiles() const { return fDatafiles; }
	void set_dbc(database* d) { fDBC = d; }
	void set_xml(const cstring& path) { fXMLPath = share(path); }
	void set_cachepath(const cstring& path) { fCachePath = share(path); }
	void set_starttime(const datetime& t) { fStartTime = datetime(t, shortDateTime); }
	void set_datafiles(cxmldatafiles* list) { fDatafiles = list; }

	// True when the XML path is not empty.
	bool xmled() const { return fXMLPath != nullptr; }
	// A connection that is not a SOAP connection (an SQL database).
	bool dbased() const;
	// A SOAP connection (a publishing server).
	bool soaped() const;
	// The connection when soaped(), else null.
	database* soap() const;
	bool xmlbased() const { return soaped() || xmled(); }
	// True with a connection; otherwise when the XML path names an existing
	// folder. While a folder scope is open (begin_folder_scope), a folder
	// found once is not looked at again for the same path; the end of the
	// outermost scope forgets it.
	bool defined();
	// Opens and closes a folder scope; scopes nest (main thread only).
	static void begin_folder_scope();
	static void end_folder_scope();
	// For a pool with an XML folder: a complete name unchanged, a relative one
	// joined to the folder; for any other pool the name unchanged.
	cstring path(const cstring& name) const;
	// Whether path(name) is given, without making it.
	bool gives_path(const cstring& name, const cstring& given) const;
	// folder, the path delimiter and name, joined.
	static cstring joined_path(const cstring& folder, const cstring& name);
	// The full path of a data file: "$alias" names the path of the first
	// enabled data-file entry with exactly that alias; other relative names
	// (and aliases no enabled entry has) are joined to the XML folder. Complete
	// names and every name of a publishing-server pool stay as they are. The
	// result is made full by cfile (macros expanded, ".." folded).
	cstring path2(const cstring& name) const;

	infos fInfos;
	database* fDBC = nullptr;  // not owned
	shared_path fXMLPath;
	shared_path fCachePath;
	datetime fStartTime;
	cxmldatafiles* fDatafiles = nullptr;  // not owned

private:
	static const cstring& no_path();
};
