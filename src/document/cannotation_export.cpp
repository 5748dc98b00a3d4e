// A document note in the PDF: one Text annotation per comment, the first
// the note's own, every further one a reply to it; the comment as rich text
// set in the notes font, colour and icon from fill and state, the note's
// values in custom entries that the PDF notes import reads back.
//
// Texts from the note (titles, users, names, customer data) are quoted
// for the option list (base/optquote.h), so braces in them reach the PDF
// whole. The export sets the default font and the root paragraph style's
// font for the duration of one note and puts them back before it returns.

#include <ctime>
#include <memory>

#include "base/datetime.h"
#include "base/optquote.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/vezi_annotation.h"
#include "items/chierarchy.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "styles/cproperty.h"
#include "styles/cstyle.h"
#include "styles/local_style.h"
#include "text/ctextmodel.h"

double gPDFNotesFontSize = 12;
cstring gPDFNotesFont = "Verdana";
int32 gPDFNotesPrintable = 0;
int32 gPDFNotesOpen = 1;

int32 cannotation::stAnnotCounter = 1;

namespace {

// Stacking steps of the notes on one frame or group.
constexpr double kStepAfterRequest = 24.0;
constexpr double kStepAfterOther = 20.0;
// Right of the frame; notes not in state "request" move on a bit more.
constexpr double kRightOfFrame = 1.0;
constexpr double kNoIconShift = 1.5;

// The text as one option value; a text that cannot be quoted loses its
// braces rather than breaking the list.
cstring opt_text(const cstring& s)
{
	cstring q = quoted_value(s);
	if (!q.empty() || s.empty())
		return q.empty() ? cstring("{}") : q;
	cstring bare;
	for (char c : s)
		if (c != '{' && c != '}')
			static_cast<std::string&>(bare) += c;
	return quoted_value(bare);
}

// The zone of the local time now as sign, hours and minutes: "+01'00'",
// "+05'30'", "-05'00'".
cstring zone_suffix()
{
	const time_t now = time(nullptr);
	struct tm local {};
	localtime_r(&now, &local);
	long off = local.tm_gmtoff;
	const char sign = off < 0 ? '-' : '+';
	if (off < 0)
		off = -off;
	return cstring(nullptr, "%c%02ld'%02ld'", sign, off / 3600, (off % 3600) / 60);
}

// A stored date as "yyyymmddhhmmss" and the local zone; an empty or
// unreadable text gives the current time.
cstring pdf_date(const cstring& stored, const cstring& zone)
{
	return datetime(stored, yyyymmddhhmmss).write(yyyymmddhhmmss) + zone;
}

void entry(cstring& out, const char* key, const cstring& value)
{
	out += cstring(nullptr, "{ key={%s} type=string value=", key);
	out += opt_text(value);
	out += " } ";
}

void entry_if_set(cstring& out, const char* key, const cstring& value)
{
	if (!value.empty())
		entry(out, key, value);
}

cstring fmt_int(int32 v)
{
	return cstring(nullptr, "%d", static_cast<int>(v));
}

cstring fmt_real(double v)
{
	return cstring(nullptr, "%lf", v);
}

cstring fmt_four(double a, double b, double c, double d)
{
	return cstring(nullptr, "%lf %lf %lf %lf", a, b, c, d);
}

// The document font settings a note's text is set in, put back when the
// note is done.
class notes_font {
public:
	explicit notes_font(cdocument* doc) : fFont(gDefaultFont), fSize(gDefaultFontSize)
	{
		gDefaultFont = gPDFNotesFont;
		gDefaultFontSize = gPDFNotesFontSize;
		cstyle* root = doc ? doc->find_style(cstring(), IID_IPARASTYLE) : nullptr;
		if (!root)
			return;
		fName = dynamic_cast<cstringval*>(root->QueryInterface(IID_IFONTNAME));
		fPoints = dynamic_cast<crealval*>(root->QueryInterface(IID_IFONTSIZE));
		if (fName) {
			fOldName = fName->fValue;
			fName->fValue = gPDFNotesFont;
		}
		if (fPoints) {
			fOldPoints = fPoints->fValue;
			fPoints->fValue = gPDFNotesFontSize;
		}
	}
	~notes_font()
	{
		gDefaultFont = fFont;
		gDefaultFontSize = fSize;
		if (fName)
			fName->fValue = fOldName;
		if (fPoints)
			fPoints->fValue = fOldPoints;
	}
	notes_font(const notes_font&) = delete;
	notes_font& operator=(const notes_font&) = delete;

private:
	cstring fFont;
	double fSize;
	cstringval* fName = nullptr;
	crealval* fPoints = nullptr;
	cstring fOldName;
	double fOldPoints = 0;
};

// The comment's text as the rich text's tagged text: no "%!TT", no line
// feeds, every carriage return a new paragraph of the default style.
cstring annotation_text(const cannotation::comment& c)
{
	cstring t = c.tagged.empty() ? c.plain : c.tagged;
	t.replace_all("%!TT", "");
	t.replace_all("\n", "");
	t.replace_all("\r", "<ParaStyle:>");
	return t;
}

}  // namespace

cstring cannotation::custom_entries() const
{
	cstring out;
	const cstring zone = zone_suffix();
	if (state == "okay")
		out += "{ key={Name} type=string value={Check} } ";
	entry_if_set(out, "QZ_CREATEDBY", createdUser);
	entry_if_set(out, "QZ_MODIFIEDBY", changedUser);
	entry_if_set(out, "QZ_ASSIGNEDTO", responsibleUser);
	entry(out, "QZ_CREATED", pdf_date(createdOn, zone));
	entry(out, "QZ_MODIFIED", pdf_date(changedOn, zone));
	entry(out, "QZ_ASSIGNED", pdf_date(responsibleOn, zone));
	entry(out, "QZ_ROLE", fmt_int(GetRole()));
	entry(out, "QZ_TYPE", fmt_int(GetType()));
	entry(out, "QZ_COLINDEX", fmt_int(referenceBBoxFillIndex));
	entry(out, "QZ_DESTTYPE", fmt_int(referenceType));
	entry(out, "QZ_DEST", fmt_int(referenceUID));
	entry(out, "QZ_CUSTOMERID1", fmt_int(customerID));
	entry(out, "QZ_CUSTOMERID2", fmt_int(customerID2));
	entry(out, "QZ_CUSTOMERID3", fmt_int(customerID3));
	entry_if_set(out, "QZ_CUSTOMERSID", customerStringID);
	entry_if_set(out, "QZ_CUSTOMERDATA1", customerData1);
	entry_if_set(out, "QZ_CUSTOMERDATA2", customerData2);
	entry(out, "QZ_SHOWTITLE", fmt_int(show_title ? 1 : 0));
	entry(out, "QZ_SHOWSTATE", fmt_int(show_state ? 1 : 0));
	entry(out, "QZ_SHOWCONNECT", fmt_int(show_connect ? 1 : 0));
	entry(out, "QZ_AUTOPROMPT", fmt_int(commentsShowTitles ? 1 : 0));
	entry(out, "QZ_BBOX", cstring(nullptr, "%f %f %f %f", referenceX, referenceY, referenceBBoxWidth,
		referenceBBoxHeight));
	entry(out, "QZ_PAGEINDEX", fmt_int(parentIDsPage));
	entry_if_set(out, "QZ_LAYER", parentUIDsLayerName);
	entry(out, "QZ_LAYERUID", fmt_int(parentUIDsLayer));
	entry(out, "QZ_SCALEX", fmt_real(referenceBBoxScaleX));
	entry(out, "QZ_SCALEY", fmt_real(referenceBBoxScaleY));
	entry(out, "QZ_ANGLE", fmt_real(referenceBBoxAngel));
	entry(out, "QZ_ANGLEREFX", fmt_real(referenceBBoxAngleRefX));
	entry(out, "QZ_ANGLEREFY", fmt_real(referenceBBoxAngleRefY));
	entry(out, "QZ_SKEW", fmt_real(referenceBBoxSkew));
	entry(out, "QZ_SKEWREFX", fmt_real(referenceBBoxSkewRefX));
	entry(out, "QZ_SKEWREFY", fmt_real(referenceBBoxSkewRefY));
	entry(out, "QZ_COL", fmt_four(referenceBBoxFillC1, referenceBBoxFillC2, referenceBBoxFillC3, referenceBBoxFillC4));
	entry(out, "QZ_COL_TINT", fmt_real(referenceBBoxFillTint));
	entry(out, "QZ_COL_SPACE", referenceBBoxFillSpace);
	entry_if_set(out, "QZ_COL_NAME", referenceBBoxFillName);
	entry(out, "QZ_OPACITY", fmt_real(referenceBBoxOpacity));
	static const char* const kEdges[5][2] = {{"QZ_EDGES_TYPE", "QZ_EDGES_RADIUS"},
		{"QZ_EDGE_LT_TYPE", "QZ_EDGE_LT_RADIUS"}, {"QZ_EDGE_RT_TYPE", "QZ_EDGE_RT_RADIUS"},
		{"QZ_EDGE_LB_TYPE", "QZ_EDGE_LB_RADIUS"}, {"QZ_EDGE_RB_TYPE", "QZ_EDGE_RB_RADIUS"}};
	for (size_t e = 0; e < 5; ++e) {
		entry_if_set(out, kEdges[e][0], referenceBBoxEdgesType[e]);
		entry(out, kEdges[e][1], fmt_real(referenceBBoxEdgesRadius[e]));
	}
	entry(out, "QZ_INSETS", fmt_four(referenceBBoxInsetsLeft, referenceBBoxInsetsTop, referenceBBoxInsetsRight,
		referenceBBoxInsetsBottom));
	entry(out, "QZ_ALIGN", fmt_int(referenceBBoxTextFrameVAlign));
	entry(out, "QZ_STROKE_WEIGHT", fmt_real(referenceBBoxStrokeWeight));
	entry(out, "QZ_STROKE_TYPE", fmt_int(referenceBBoxStrokeType));
	entry(out, "QZ_STROKE_START_TYPE", fmt_int(referenceBBoxStrokeStartType));
	entry(out, "QZ_STROKE_END_TYPE", fmt_int(referenceBBoxStrokeEndType));
	entry(out, "QZ_STROKE_MITER", fmt_real(referenceBBoxStrokeMiter));
	entry(out, "QZ_STROKE_ALIGN", fmt_int(referenceBBoxStrokeAlignment));
	entry(out, "QZ_STROKE_JOIN", fmt_int(referenceBBoxStrokeJoin));
	entry(out, "QZ_STROKE_CAP", fmt_int(referenceBBoxStrokeCap));
	const double* sc = referenceBBoxStrokeColC;
	entry(out, "QZ_STROKE_COL", fmt_four(sc[0], sc[1], sc[2], sc[3]));
	entry(out, "QZ_STROKE_COL_TINT", fmt_real(referenceBBoxStrokeColTint));
	entry_if_set(out, "QZ_STROKE_COL_SPACE", referenceBBoxStrokeColSpace);
	entry_if_set(out, "QZ_STROKE_COL_NAME", referenceBBoxStrokeColName);
	const double* gc = referenceBBoxStrokeGapC;
	entry(out, "QZ_GAP_COL", fmt_four(gc[0], gc[1], gc[2], gc[3]));
	entry(out, "QZ_GAP_COL_TINT", fmt_real(referenceBBoxStrokeGapTint));
	entry_if_set(out, "QZ_GAP_COL_SPACE", referenceBBoxStrokeGapSpace);
	entry_if_set(out, "QZ_GAP_COL_NAME", referenceBBoxStrokeGapName);
	entry_if_set(out, "QZ_PATHPOINTS", build_path_points(&pathPointLists));
	return out;
}

cstring cannotation::build_path_points(const PMPathPointLists* lists)
{
	cstring out;
	if (!lists)
		return out;
	size_t points = 0;
	bool firstList = true;
	clist_iterator<PMPathPointList> it(const_cast<PMPathPointLists*>(lists));
	for (PMPathPointList* l = it.first(); l; l = it.next()) {
		if (!firstList)
			out += "hoop ";
		firstList = false;
		clist_iterator<PMPathPoint> pit(l);
		for (PMPathPoint* p = pit.first(); p; p = pit.next(), ++points) {
			const bool corner = p->GetAnchorType() == kL;
			const PMPoint left = corner ? PMPoint(0, 0) : p->GetLeftDirPoint();
			const PMPoint right = corner ? PMPoint(0, 0) : p->GetRightDirPoint();
			const PMPoint& a = p->GetAnchorPoint();
			out += cstring(nullptr, "%d %lf %lf %lf %lf %lf %lf ", static_cast<int>(p->GetAnchorType()),
				ToDouble(left.x), ToDouble(left.y), ToDouble(a.x), ToDouble(a.y), ToDouble(right.x), ToDouble(right.y));
		}
	}
	// Lists without points give no text at all.
	return points ? out : cstring();
}

cstring cannotation::annot_color() const
{
	if (referenceBBoxFillSpace == "RGB")
		return cstring(nullptr, "rgb %.2f %.2f %.2f", referenceBBoxFillC1 / 255, referenceBBoxFillC2 / 255,
			referenceBBoxFillC3 / 255);
	if (referenceBBoxFillSpace == "CMYK")
		return cstring(nullptr, "cmyk %.2f %.2f %.2f %.2f", referenceBBoxFillC1 / 255, referenceBBoxFillC2 / 255,
			referenceBBoxFillC3 / 255, referenceBBoxFillC4 / 255);
	return "rgb 1.0 1.0 0.0";
}

ErrorCode cannotation::export_(PDF* pdf, ExportState estate, bool)
{
	if (!gArgs || !gArgs->annotations)
		return 0;
	if (!pdf)
		return -1;
	if (estate != kExport)
		return 0;
	double x = referenceX, y = referenceY;
	IDataBase* db = fUIDRef.fDB;
	cdocument* doc = db ? db->get_document() : nullptr;
	if (!doc)
		return -1;

	// Notes on one frame or group stand in a column right of its top right
	// corner, each below the ones before it.
	const bool onFrame = referenceType == kReferenceTypeFrame;
	const bool onGroup = referenceType == kReferenceTypeVomraGroup;
	chierarchy* frame = nullptr;
	double offset = 0;
	if (onFrame || onGroup) {
		const int32 anchor = onFrame ? parentUIDsFrame : parentUIDsGroup;
		clist_iterator<cannotation> it(&doc->fAnnotations);
		for (cannotation* n = it.first(); n && n != this; n = it.next())
			if (n->referenceType == referenceType && (onFrame ? n->parentUIDsFrame : n->parentUIDsGroup) == anchor)
				offset += n->state == "request" ? kStepAfterRequest : kStepAfterOther;
		const int32 uid = onFrame ? anchor : doc->fUIDTranstable.get_document_uid(static_cast<unsigned long>(anchor));
		frame = dynamic_cast<chierarchy*>(db->get_object(UID(uid)));
	}
	if (frame) {
		const PMRect_ box = frame->get_bbox(chierarchy::kOuterPath, nullptr);
		x = ToDouble(box.right) + kRightOfFrame;
		y = ToDouble(box.top) + offset;
		if (state == "okay" || state == "todo")
			x += kNoIconShift;
	}

	const cstring color = annot_color();
	const bool okay = state == "okay";
	const cstring icon = state == "request" ? "help" : "comment";
	const notes_font font(doc);
	const cstring noteName(nullptr, "qznote_%d", static_cast<int>(++stAnnotCounter));
	const cstring ownName = noteName + "_1\n";
	const cstring zone = zone_suffix();
	const cstring custom = custom_entries();
	for (size_t i = 0; i < comments.size(); ++i) {
		const comment& c = comments[i];
		const cstring title = i == 0 ? this->title : c.user;
		const cstring date = cstring("D:") + pdf_date(c.on, zone);
		auto story = std::make_unique<ctextmodel>(UIDRef(db, db->get_next_uid()), nullptr);
		story->fDB = db;
		story->insert_text(annotation_text(c), 0, true, nullptr, false, cstring(), ctextmodel::kRight);
		story->fBlindMode = true;
		story->fExportAnnotation = true;
		story->export_(pdf, kExportPrepare, true, false, false, ctextmodel::kStdWordSplitting);
		story->export_(pdf, kExport, false, false, false, ctextmodel::kStdWordSplitting);
		if (story->fTextflow < 0)
			continue;
		const cstring name = noteName + cstring(nullptr, "_%d\n", static_cast<int>(i + 1));
		cstring opts;
		if (!okay)
			opts += cstring("iconname=") + icon + " ";
		opts += "title=" + opt_text(title) + " name=" + opt_text(name) + " annotcolor={" + color + "} open=" +
			(gPDFNotesOpen ? "true" : "false") + " usercoordinates=true" +
			cstring(nullptr, " createrichtext={textflow %d}", story->fTextflow) + " display=" +
			(gPDFNotesPrintable ? "visible" : "noprint") + " open=true datestring=" + opt_text(date) + " ";
		if (i > 0)
			opts += "replyto=reply inreplyto=" + opt_text(ownName) + " ";
		opts += "custom={ " + custom + "} ";
		PDF_create_annotation(pdf, x, y, x, y, "Text", opts.c_str());
		PDF_delete_textflow(pdf, story->fTextflow);
		story->fTextflow = -1;
	}
	return 0;
}
