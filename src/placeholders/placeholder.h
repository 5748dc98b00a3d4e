#pragma once
// PlaceHolder: the definition of one kind of placeholder: its id, name and
// domain, the four actions through which data reach it (load, store, list of
// values, sync), the kind of document object it relates to, its colour,
// character style (or page-item template for multi-frame and multi-text
// placeholders), class, sync-state visibility, load constraint, object-name
// id and the prefix and postfix texts around a loaded value.
//
// Stored form: the tables "placeholder", "domain", "characterstyles" and
// "pageitems" of a database data pool (query constructor), or the nodes
// metadata.placeholder of "placeholder.xml" in an XML data folder (read with
// read_xml, built by the value constructor). ObjectNameID and the prefix
// columns exist only in pools whose feature flags say so.
//
// Ownership: the definition owns its actions and its variant; parent is a
// plain back reference. Copies into tags are plain values.
// Failure: nothing is reported; missing rows keep the defaults.
// Threads: main thread only.

#include <memory>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "db/database.h"
#include "db/datapool.h"
#include "placeholders/placeholderaction.h"
#include "sdk/sdktypes.h"

class IDataLinkDataTagTextAttr;
class ctextmodel;
class PlaceholderVariante;
class cxmls;
class cxmlindex;
class cxmlentities;

class PlaceHolder {
public:
	enum RelatedToType {
		kNotRelated = 0,
		kText = 1,
		kTextFrame = 2,
		kImageFrame = 3,
		kXMLElement = 4,
		kDocument = 5,
		kMultiFrame = 6,
		kMultiText = 7,
		kAutoTable = 8,
		kCrossRef = 9,
		kSerialText = 10,
		kSerialFrame = 11,
		kSerialPageitem = 12
	};

	int32 ID = 0;                  // 0 no placeholder; -1 and -2 are list entries
	cstring name;
	cstring domain;
	PlaceHolderAction load;
	PlaceHolderAction store;
	PlaceHolderAction lov;
	PlaceHolderAction sync;
	int32 colorID = 0;             // -1 when ID is 0
	RelatedToType relatedTo = kNotRelated;
	int32 characterStyleID = 0;    // a page-item template id for kMultiFrame and kMultiText
	cstring characterStyle;
	int32 classID = 0;
	int32 syncStateInvisible = 0;
	int32 loadConstraint = 0;
	int32 objectNameID = 0;
	cstring prefix;
	cstring postfix;
	cstring prefixifempty;
	cstring postfixifempty;
	int16 isFolder = 0;
	PlaceHolder* parent = nullptr; // not owned
	int32 depth = 0;
	bool fOpened = false;
	bool fShowInList = true;
	// The variant chosen for this definition; owned (none is made here).
	std::shared_ptr<PlaceholderVariante> fVariante;
	bool fWatched = false;

	// Reads the definition id through q (a query of the current data pool's
	// database, or null); needActions is handed to the four actions.
	PlaceHolder(int32 ID, database::query* q, bool needActions, bool hasObjectName, bool hasPrefix);
	// A definition from values read elsewhere (placeholder.xml).
	PlaceHolder(datapool pool, bool needActions, int32 ID, const cstring& name, const cstring& domain, int32 loadID,
		int32 storeID, int32 lovID, int32 syncID, int32 colorID, RelatedToType relatedTo,
		const cstring& characterStyle, int32 characterStyleID, int32 classID, int32 syncStateInvisible,
		int32 loadConstraint, int32 objectNameID, const cstring& prefix, const cstring& postfix,
		const cstring& prefixifempty, const cstring& postfixifempty);
	PlaceHolder(const PlaceHolder&) = delete;
	PlaceHolder& operator=(const PlaceHolder&) = delete;
	virtual ~PlaceHolder() = default;

	// Copies the definition into tag (nothing without a tag); the story and
	// position are not used.
	virtual void SetTag(IDataLinkDataTagTextAttr* tag, ctextmodel* textModel, int32 position) const;
	// Fills the slots of a tag's value array; the record-id slots 4, 10 and
	// 11 stay as they are.
	virtual void SetData(int32 values[15]) const;

	// The relation type of a type name, compared in upper case; kNotRelated
	// for every other text.
	static RelatedToType NameToType(const cstring& name);

	// Icon numbers of list displays.
	int32 GetRelatedToIcon() const;
	int32 GetEyeballIconID() const { return fWatched ? 132 : 0; }

	// The definition id of placeholder.xml in the XML data folder of pool,
	// read with the data pool's feature flags; null when the statement fails.
	// The caller owns the result.
	static PlaceHolder* read_xml(datapool pool, int32 id, bool needActions, cxmls* treebuffer = nullptr,
		cxmlindex* xmlindex = nullptr, cxmlentities* entities = nullptr);

private:
	// Runs the statement of q (one bound id) and fetches every row.
	static bool run(database::query* q, int32 id);
};
