#pragma once
// SQLObject: one entry of the data pool's documents list (its record id, file
// name and folder, descriptive texts, flags and place in the documents tree),
// and, class-wide, the statements that drive the documents list with the
// flags derived from them.
//
// The statements are loaded from the data pool by one of the two
// LoadStatements (an SQL table "panelstatements" or panelstatements.xml of an
// XML-based pool). Until one runs, every statement text is empty and
// hasCheckinCheckout is false; that flag gates the checked-out documents list
// (services/checkedoutdocs.h) and the documents list service
// (services/documentslist.h).
//
// prepare_statement fills a statement's macros: the record-id macros, the
// placeholder macros that need no text range, and the 30 entry macros of this
// entry and its parents ("<parent.Name>", "<parent.parent.ID>", ...). Text
// macros come in the three forms of cstring::replace_qu. Statements that run
// against an SQL database get every macro text with its single quotes doubled
// once, in the "Content_" form too, so an entry's texts never change what the
// statement does; the record ids go to bound parameters.
//
// No class derives from it (final), so its destructor need not be virtual.
//
// Ownership: an entry owns its icon; it never owns its parent. The copy
// constructor takes no run-time state over (open state, server status,
// server document id, watch and dummy flags, parent).
//
// Failure: the operations report no errors; see each loader for its result.
// Threads: main thread only; the class-wide members are not guarded.

#include "base/basetypes.h"
#include "base/clist.h"
#include "base/cstring.h"
#include "base/idtype.h"
#include "db/database.h"
#include "db/datapool.h"
#include "sdk/sdktypes.h"
#include "sdk/uid.h"

class cimage;
class IDataLinkDataTagTextAttr;
class SQLObject;

// A cursor list of entries; it owns nothing unless cleared with true.
class SQLObjects : public typedlist<SQLObject> {};

class SQLObject final {
public:
	enum DocType { kUnknownDocument = 0, kInDesignDocument = 1, kVEZIDocument = 2 };

	// --- class-wide: statement ids and texts ---
	static int32 stmtListID;
	static int32 stmtObjectID;
	static int32 stmtDomainsID;
	static int32 stmtListMasterID;
	static int32 stmtObjectMasterID;

	static cstring stmtList, stmtObject, stmtDomains, stmtDblClickAction;
	static cstring stmtCountPreviews, stmtSelectPreview, stmtMaxPreviewID, stmtCreatePreview, stmtDeletePreviews,
		stmtLoadInfo;
	static cstring stmtConnectionData, stmtBeforeOpen, stmtAfterSave, stmtBeforeClose, stmtDocumentStatus,
		stmtDocumentCheckin, stmtAfterClose, stmtDocumentRevert, stmtAfterOpen;
	static cstring stmtListMaster, stmtObjectMaster;

	static bool hasStringID;
	static bool hasCheckinCheckout;
	static bool hasStatementID;
	static bool hasStatementIDInited;
	static bool hasMasterdocStatement;
	static bool hasMasterdocStatementObj;

	// The start-up state: ids of the documents list rows, texts empty, flags
	// false (for a new connection and for tests).
	static void reset_statements();

	// From the SQL table panelstatements: false when q is null or the list
	// statement cannot be executed, else true.
	static bool LoadStatements(database::query* q);
	// From panelstatements.xml of an XML-based pool: true only when both
	// statement queries ran.
	static bool LoadStatements(datapool pool);

	// --- entries ---
	SQLObject();
	SQLObject(const idtype& id, database::query* q);
	SQLObject(const idtype& id, const cstring& name, const cstring& domain, const cstring& markt,
		const cstring& auftragsInfo1, const cstring& auftragsInfo2, const cstring& status,
		const cstring& dokumentInfo, const cstring& path, const cstring& url, int32 canOverrideURL,
		int32 canOverrideLocal, int32 toDelete, DocType docType);
	SQLObject(const idtype& id, const cstring& name, const cstring& domain, const cstring& markt,
		const cstring& auftragsInfo1, const cstring& auftragsInfo2, const cstring& status,
		const cstring& dokumentInfo, const cstring& path, const cstring& url, int32 canOverrideURL,
		int32 canOverrideLocal, int32 toDelete, int isLinked, int32 doubleClickID, int32 statementID,
		int32 depth, DocType docType);
	// other must not be null.
	explicit SQLObject(SQLObject* other);
	SQLObject(const SQLObject&) = delete;
	SQLObject& operator=(const SQLObject&) = delete;
	~SQLObject();

	// True; reads nothing.
	virtual bool Load(database::query* q);
	// Fetches fDoubleClickID with the double-click statement; true.
	virtual bool LoadDoubleClickAction(datapool pool);
	// Drops the icon; no icon is made.
	virtual void CreateIcon();
	// Stores the record id in the placeholder tag (nothing for null).
	virtual void SetTag(IDataLinkDataTagTextAttr* tag);
	virtual bool DoubleClick(const UIDRef&) { return true; }
	virtual int32 open(SQLObjects&) { return 0; }
	virtual int32 close() { return 0; }
	// The string id and the nine texts with their tagged-text escapes as
	// UTF-8.
	virtual void resolveTaggedText();

	// Fills the macros of statement into result (see the file comment);
	// false when the placeholder macros cannot be replaced.
	bool prepare_statement(const cstring& statement, cstring& result, bool onOpen, bool forDoubleClick) const;

	int32 GetPrimaryId() const { return fID.l1; }
	const idtype& GetObjectId() const { return fID; }
	idtype& GetMutableObjectId() { return fID; }
	int32 GetDepth() const { return depth; }
	void SetDepth(int32 d) { depth = d; }
	int32 GetRelatedToIcon() const { return 0; }
	int32 GetIconID() const { return 0; }
	int32 GetEyeballIconID() const { return 0; }
	// The value of the entry macro "<" + name + ">".
	cstring GetAttributeText(const cstring& name) const;

	static cstring docTypeToString(DocType t);
	// Case-sensitive: "inDesign", "vezi", else unknown.
	static DocType stringToDocType(const cstring& s);

	idtype fID;
	int32 fToDelete = 0;
	cstring fName, fDomain, fMarkt, fAuftragsInfo1, fAuftragsInfo2, fStatus, fDokumentInfo, fPath, fURL;
	int32 fCanOverrideURL = 0;
	int32 fCanOverrideLocal = 0;
	bool fExists = false;
	bool fOpenedInApplication = false;
	int32 fServerStatus = -2;
	int32 fIconID = 0;
	cimage* fIcon = nullptr;
	bool fHideOpener = true;
	cstring fDocumentID;
	DocType fDocType = kUnknownDocument;
	bool fWatched = false;
	bool fDummyNode = false;
	int linked = 0;
	int32 fDoubleClickID = 0;
	int32 fStatementID = 0;
	SQLObject* parent = nullptr;
	int32 depth = 0;
	bool fOpenedInUI = false;

private:
	// With sqlEscape every macro text is put in with its quotes doubled.
	bool prepare(const cstring& statement, cstring& result, bool onOpen, bool forDoubleClick, bool sqlEscape) const;
	void full_paths();
};
