#pragma once
// cannotation: a document note (note, hint or to-do) as the `vezi` reader
// fills it: state, the users and roles that created, changed and answer for
// it, its comments, and the reference (frame, group or page) with the marker
// box and outline path. Its members are defined beside it: the word
// mappings and accessors in cannotation_access.cpp, the XML form in
// cannotation_xml.cpp, the PDF annotation in cannotation_export.cpp.
//
// A note is a registered document object (IID_IANNOTATION) owned by the
// document (fAnnotations); its comments and outline points are owned by it.

#include "document/cdocobject.h"
#include <vector>

#include "sdk/pmpathpoint.h"

class datetime;
class idtype;
class XMLNode;

// The notes' settings for PDF annotations (set by scripts): font and size of
// the note text, printed ("visible", else "noprint"), open when shown.
extern double gPDFNotesFontSize;
extern cstring gPDFNotesFont;
extern int32 gPDFNotesPrintable;
extern int32 gPDFNotesOpen;

class cannotation : public cdocobject {
public:
	class comment {
	public:
		int32 num = 0;
		cstring user;
		int32 role = 0;
		cstring on, plain, tagged, imagePath, imageContent;
		double imageX = 0, imageY = 0, imageScaleX = 0, imageScaleY = 0, imageAngle = 0, imageAngleRefX = 0,
			   imageAngleRefY = 0, imageSkew = 0, imageSkewRefX = 0, imageSkewRefY = 0;
		// "proof_reader" 1, "operator" 2, anything else 0.
		static int32 getRoleClass(const cstring& role);
	};

	// The name of the PDF annotation the note was read from (PDF notes
	// import: its replies find it by this name).
	cstring pdf_id;
	int32 id = 0;
	cstring type, state = "todo";
	cstring changedUser, changedOn;
	int32 changedRole = 0;
	int32 show_title = 0;
	cstring title;
	int32 parentUIDsFrame = 0, parentUIDsGroup = 0, parentUIDsPage = 0, parentUIDsSpread = 0, parentUIDsLayer = 0;
	cstring parentUIDsLayerName;
	int32 commentsShowTitles = 0;
	std::vector<comment> comments;

	// What the note points at (referenceType).
	enum ReferenceTypeClass : int32 {
		kReferenceTypeInvalid = -1,
		kReferenceTypePage = 0,
		kReferenceTypePageIndex = 1,
		kReferenceTypeFrame = 2,
		kReferenceTypeVomraGroup = 3
	};
	int32 referenceType = kReferenceTypeInvalid;
	int32 referenceUID = 0;
	double referenceX = 0, referenceY = 0;
	cstring referenceBBoxFillSpace;
	double referenceBBoxFillC1 = 0, referenceBBoxFillC2 = 0, referenceBBoxFillC3 = 0, referenceBBoxFillC4 = 0,
		   referenceBBoxFillTint = 0;
	double referenceBBoxWidth = 0, referenceBBoxHeight = 0, referenceBBoxScaleX = 0, referenceBBoxScaleY = 0;
	double referenceBBoxAngel = 0, referenceBBoxAngleRefX = 0, referenceBBoxAngleRefY = 0;
	double referenceBBoxSkew = 0, referenceBBoxSkewRefX = 0, referenceBBoxSkewRefY = 0;
	int32 referenceBBoxFillIndex = 0;
	cstring referenceBBoxFillName, referenceBBoxStroke;
	double referenceBBoxStrokeWidth = 0, referenceBBoxOpacity = 0;
	// Edges in the order all, lt, rt, lb, rb.
	cstring referenceBBoxEdgesType[5];
	double referenceBBoxEdgesRadius[5] = {};
	double referenceBBoxInsetsLeft = 0, referenceBBoxInsetsTop = 0, referenceBBoxInsetsRight = 0,
		   referenceBBoxInsetsBottom = 0;
	int32 referenceBBoxTextFrameVAlign = 0;
	double referenceBBoxStrokeWeight = 0;
	int32 referenceBBoxStrokeType = 0, referenceBBoxStrokeStartType = 0, referenceBBoxStrokeEndType = 0;
	double referenceBBoxStrokeMiter = 0;
	int32 referenceBBoxStrokeAlignment = 0, referenceBBoxStrokeJoin = 0, referenceBBoxStrokeCap = 0;
	cstring referenceBBoxStrokeColSpace, referenceBBoxStrokeColName;
	double referenceBBoxStrokeColC[4] = {}, referenceBBoxStrokeColTint = 0;
	cstring referenceBBoxStrokeGapSpace, referenceBBoxStrokeGapName;
	double referenceBBoxStrokeGapC[4] = {}, referenceBBoxStrokeGapTint = 0;

	int32 customerID = 0, customerID2 = 0, customerID3 = 0;
	cstring customerStringID, customerData1, customerData2;
	int32 show_state = 1, show_connect = 1;
	int32 parentIDsFrame = 0, parentIDsGroup = 0, parentIDsPage = 0, parentIDsSpread = 0;
	cstring createdUser, createdOn, log, responsibleUser, responsibleOn;
	int32 createdRole = 0, responsibleRole = 0;
	// The outline: sub paths of points; owned.
	PMPathPointLists pathPointLists;

	// A note with that id, registered under ref.
	cannotation(const UIDRef& ref, int32 noteID) : cdocobject(ref, IID_IANNOTATION, false), id(noteID) {}
	cannotation(const cannotation&) = delete;
	cannotation& operator=(const cannotation&) = delete;
	~cannotation() override
	{
		clist_iterator<PMPathPointList> it(&pathPointLists);
		for (PMPathPointList* l = it.first(); l; l = it.next())
			l->clear(true);
		pathPointLists.clear(true);
	}

	// With the run setting annotations on and state kExport: one Text
	// annotation of the open page per comment (cannotation_export.cpp), the
	// first named "qznote_<n>_1\n", the others replies to it; at the
	// reference point, or right of the top right corner of the note's frame
	// or group. 0 (also with the setting off or another state); -1 without
	// kit object or without a document of the note's database.
	ErrorCode export_(PDF* pdf, ExportState estate, bool doDraw) override;
	// The outline as text: each point "type ldx ldy x y rdx rdy " (a
	// corner's direction points as 0), the lists after the first behind
	// "hoop "; "" for null or lists without points.
	static cstring build_path_points(const PMPathPointLists* lists);
	// The annotation colour of the fill: "rgb r g b" or "cmyk c m y k" of
	// the components divided by 255, yellow for other spaces.
	cstring annot_color() const;
	// The custom entries of the note's annotations (an option list).
	cstring custom_entries() const;
	// The number of the last note written into a PDF (process-wide; the
	// first note of a run gets 2).
	static int32 stAnnotCounter;

	// "page" 0, "pageindex" 1, "frame" 2, "group" 3, anything else -1.
	static int32 getReferenceTypeClass(const cstring& t);
	static int32 getRoleClass(const cstring& role) { return comment::getRoleClass(role); }

	// --- the notes' values, their XML form ---
	// The name or path of the document the note came from (notes made
	// outside a document); the document form of AddToXMLNode writes the
	// document's own path instead.
	cstring docName;
	// "todo" 1, "hint" 2, anything else 0 (exact words).
	static int32 getTypeClass(const cstring& t);
	// "okay" 1, "request" 2, "todo" 3, anything else 0 (exact words).
	static int32 getStatusClass(const cstring& s);
	// getTypeClass(type) - 1 and getStatusClass(state) - 1: -1 for no known
	// word.
	int32 GetType() const;
	int32 GetState() const;
	// createdRole - 1: 0 proof reader, 1 operator, -1 none.
	int32 GetRole() const;
	// The date read from createdOn, changedOn, responsibleOn (format
	// yyyymmddhhmmss); an empty text gives the current local time.
	datetime GetCreated() const;
	datetime GetModified() const;
	datetime GetAssigned() const;
	// Whether the note has a comment and the first one is no image.
	bool has_text() const;
	// The first comment's image placement; only outputs that are not null are
	// written, nothing without comments.
	void image_getpos(float* x, float* y) const;
	void image_getscale(float* x, float* y) const;
	void image_getrotation(float* a, PMPoint* origin) const;
	void image_getskew(float* a, PMPoint* origin) const;
	// The full path of the document file of db; empty when db is null or
	// holds no document.
	static cstring doc_path(IDataBase* db);
	// The page parentUIDsPage in the database of frameRef (the frame itself is
	// not looked at); *pgNum, when given, receives its 1-based position in the
	// document, 0 when the document has no such page, -1 when the database
	// holds no document.
	UIDRef get_page_ref(const UIDRef& frameRef, long* pgNum) const;
	// The layer UID as decimal text and the layer name; the frame is not
	// looked at.
	cstring frame_get_layer(const UIDRef& frameRef) const;
	cstring frame_get_layer_name(const UIDRef& frameRef) const;
	// The stored values: ids, data, flags (non-zero is true), title, the
	// reference type (-1 to 3) and UID, the users.
	idtype GetID() const;
	idtype GetCustomerID() const;
	cstring GetCustomerData1() const { return customerData1; }
	cstring GetCustomerData2() const { return customerData2; }
	bool GetShowTitle() const { return show_title != 0; }
	bool GetShowState() const { return show_state != 0; }
	bool GetShowConnect() const { return show_connect != 0; }
	bool GetShowCmtTitles() const { return commentsShowTitles != 0; }
	cstring GetTitle() const { return title; }
	int32 GetDestinationType() const { return referenceType; }
	int32 GetDestination() const { return referenceUID; }
	cstring GetCreatedBy() const { return createdUser; }
	cstring GetModifiedBy() const { return changedUser; }
	cstring GetAssignedTo() const { return responsibleUser; }
	// Appends one "note" element with the note's values to parent; the
	// document form takes the page number, the spread and the document path
	// from the document of ref's database. 0, or -1 (nothing written) for a
	// null parent.
	ErrorCode AddToXMLNode(XMLNode* parent, const UIDRef& ref) const;
	ErrorCode AddToXMLNode(XMLNode* parent) const;
};
