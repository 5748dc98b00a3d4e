// Notes of documents: export as notes XML (a file, written
// through safe_write_file, or a String), import from notes XML (text or a
// file) or from the Text annotations of a PDF, and the notes' PDF settings.
//
// Reading a PDF from outside is bounded: at most kMaxNotes annotations are
// read in all and texts are cut at kMaxText bytes; a file the kit cannot
// read answers -39, a malformed entry reads as missing.

#include "edit/document/docnotes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/csystem.h"
#include "base/datetime.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "base/texthelpers.h"
#include "document/cdocument.h"
#include "document/vezi_annotation.h"
#include "document/vezi_reader.h"
#include "edit/document/docscript.h"
#include "edit/edithooks.h"
#include "edit/rowcodes.h"
#include "pdfkit/pdf_api.h"
#include "settings/args.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace document {

namespace {
// Compared with the whole flags value, while kClearFlag is tested as a bit. Flags 6 therefore
// clears the old notes on import but does not select the file beside the document when a path is
// given.
constexpr int kBesideFlags = 4;
constexpr int kClearFlag = 2;
// Counts the annotations looked at, including those that are not Text, so it bounds the work and
// not just the number of notes made.
constexpr int kMaxNotes = 10000;
constexpr size_t kMaxText = 64 * 1024;
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Path of a file in the document's folder with the document's name and another extension. Only the
// part after the last dot is replaced: "Title.v2.doc" with ".xml" becomes "Title.v2.xml", and a
// name without a dot just gets the extension added.
cstring beside(const cdocument& doc, const char* ext)
{
	const cfile f(doc.fPath);
	const cstring name = f.name('/', false);
	const size_t dot = name.rfind('.');
	return f.path('/') + cstring("/") + cstring(dot == cstring::npos ? name : cstring(name.substr(0, dot))) +
		cstring(ext);
}

// The notes XML of notes: header line and tree. ref: the document form.
cstring notes_xml(const std::vector<cannotation*>& notes, const UIDRef* ref)
{
	XMLNode root("notes", XMLNode::kNormal);
	root.set_unicode_level(unicode_utf8);
	for (cannotation* n : notes)
		ref ? n->AddToXMLNode(&root, *ref) : n->AddToXMLNode(&root);
	cstring out;
	root.write(out, 1, true, false);
	return cstring(kHeader) + out;
}

// One entry of annotation a of page pg; false when missing or unreadable.
bool pcos_text(PDF* p, int doc, int pg, int a, const char* key, cstring& out)
{
	// The key may itself be a path: page 0, annotation 3 and "Popup/Rect[2]" give
	// "pages[0]/Annots[3]/Popup/Rect[2]". Both indexes count from 0.
	const std::string path = "pages[" + std::to_string(pg) + "]/Annots[" + std::to_string(a) + "]/" + key;
	try {
		const double type = PDF_pcos_get_number(p, doc, ("type:" + path).c_str());
		// Type 0 is the null object of pCOS, which is how a missing entry shows.
		if (type == 0)
			return false;
		std::string v = PDF_pcos_get_string(p, doc, path.c_str());
		if (v.size() > kMaxText)
			v.resize(kMaxText);
		const size_t b = v.find_first_not_of(" \t\r\n");
		const size_t e = v.find_last_not_of(" \t\r\n");
		// A text of nothing but blanks becomes empty and still counts as present. On a false
		// return out is not touched, so callers can preset it.
		out = b == std::string::npos ? cstring() : cstring(v.substr(b, e - b + 1));
		return true;
	} catch (const pdfkit::error&) {
		return false;
	}
}

// Reads the number through its text, so a number stored as a string works too. Trailing characters
// are ignored ("12.5pt" gives 12.5); a text that does not start with a number gives the default.
double pcos_number(PDF* p, int doc, int pg, int a, const char* key, double dflt)
{
	cstring s;
	if (!pcos_text(p, doc, pg, a, key, s) || s.empty())
		return dflt;
	char* end = nullptr;
	const double v = strtod(s.c_str(), &end);
	return end != s.c_str() ? v : dflt;
}

// A PDF date without its "D:" and its zone: the zone starts at "+", and
// also at "-" or "Z" (zones west of UTC, UTC itself).
cstring pdf_date(cstring s)
{
	if (s.compare(0, 2, "D:") == 0)
		s = s.substr(2);
	// The zone is cut off, not applied: the clock time stays as written in the PDF and is not
	// converted to another zone.
	const size_t zone = s.find_first_of("+-Z");
	return zone == cstring::npos ? s : cstring(s.substr(0, zone));
}

// One annotation's entries, read as the kinds of the notes' key table.
struct annot_reader {
	PDF* p;
	int doc, pg, a;
	// The return value tells a present entry from a missing one even when the present text equals
	// the default; date and text_either depend on that.
	bool text(const char* key, cstring& out, const cstring& dflt) const
	{
		out = dflt;
		cstring v;
		if (!pcos_text(p, doc, pg, a, key, v))
			return false;
		out = v;
		return true;
	}
	cstring text(const char* key, const cstring& dflt = cstring()) const
	{
		cstring v;
		text(key, v, dflt);
		return v;
	}
	cstring date(const char* key, const cstring& dflt) const
	{
		cstring v;
		// The default is returned as it is, since the caller passes it in the bare form already;
		// only a text from the PDF is stripped.
		return text(key, v, dflt) ? pdf_date(v) : v;
	}
	double number(const char* key, double dflt) const { return pcos_number(p, doc, pg, a, key, dflt); }
	int32 integer(const char* key, int32 dflt) const
	{
		const double v = number(key, dflt);
		// The range test comes before the cast because converting a double outside int32 is
		// undefined. NaN fails both comparisons and so gives the default as well; a fraction is
		// cut off, 2.7 to 2.
		return v >= -2147483648.0 && v <= 2147483647.0 ? static_cast<int32>(v) : dflt;
	}
	// Four numbers separated by blanks; an empty or missing text keeps the
	// fields as they are.
	void four(const char* key, double* a0, double* a1, double* a2, double* a3) const
	{
		const cstring v = text(key);
		if (v.empty())
			return;
		double* out[] = {a0, a1, a2, a3};
		const char* at = v.c_str();
		for (double* o : out) {
			char* end = nullptr;
			const double d = strtod(at, &end);
			// Stops at the first token that is no number and keeps what was set before: "10 20 x"
			// changes the first two fields and leaves the other two at their earlier values.
			if (end == at)
				return;
			*o = d;
			at = end;
		}
	}
	// The writer's key, else the older name it was once read under.
	cstring text_either(const char* key, const char* old, const cstring& dflt) const
	{
		cstring v;
		// Presence decides, not content: a new key that holds an empty text still wins over the
		// old key.
		return text(key, v, dflt) ? v : text(old, dflt);
	}
	double number_either(const char* key, const char* old, double dflt) const
	{
		cstring v;
		// The old key is read only when the new one is missing. A new key whose text is no number
		// gives the default, not the old key's value.
		return pcos_text(p, doc, pg, a, key, v) ? number(key, dflt) : number(old, dflt);
	}
};

// The outline of "QZ_PATHPOINTS": a word starts a further list, a point is
// its type and six numbers; the first token that fits neither ends it.
void read_path_points(const cstring& text, PMPathPointLists& lists)
{
	std::istringstream in{std::string(text)};
	std::vector<std::string> tokens;
	for (std::string t; in >> t;)
		tokens.push_back(t);
	// One list is opened up front for points that come before any word, so even an empty text
	// leaves one list in lists. It is filled after being inserted, which needs lists to keep the
	// pointer itself.
	PMPathPointList* current = new PMPathPointList;
	lists.insert(current);
	auto number = [](const std::string& t, double& v) {
		char* end = nullptr;
		v = strtod(t.c_str(), &end);
		return !t.empty() && *end == '\0';
	};
	for (size_t i = 0; i < tokens.size();) {
		if (isalpha(static_cast<unsigned char>(tokens[i][0]))) {
			current = new PMPathPointList;
			lists.insert(current);
			++i;
			continue;
		}
		double v[7];
		// Fewer than seven tokens left cannot make a point, so reading ends; the points inserted
		// so far stay.
		if (i + 7 > tokens.size())
			break;
		bool ok = true;
		for (size_t k = 0; k < 7 && ok; ++k)
			ok = number(tokens[i + k], v[k]);
		// The type must be a whole number. Tokens "0 1 2 3 4 5 6" pass and give type 0, left
		// (1,2), anchor (3,4) and right (5,6).
		if (!ok || v[0] != static_cast<long>(v[0]))
			break;
		const PMPoint left(v[1], v[2]), anchor(v[3], v[4]), right(v[5], v[6]);
		const long type = static_cast<long>(v[0]);
		// A kL point takes just the anchor and its two handles are dropped. Of the other types kCK
		// is kept, and the rest are read as kCS.
		if (type == kL)
			current->insert(new PMPathPoint(anchor));
		else
			current->insert(new PMPathPoint(static_cast<PMPathPointType>(type == kCK ? kCK : kCS), left, anchor, right));
		i += 7;
	}
}

// The plain entries of the notes' key table: texts (trimmed), integers and
// numbers with their defaults.
struct text_key {
	// Each row ties a PDF key to a member of cannotation, so read_note fills these fields in one
	// loop and a further plain entry needs just a row. Entries that depend on the page, the user
	// or each other are read by hand there.
	const char* key;
	cstring cannotation::*field;
	const char* dflt;
};
struct int_key {
	const char* key;
	int32 cannotation::*field;
	int32 dflt;
};
struct real_key {
	const char* key;
	double cannotation::*field;
	double dflt;
};
// The defaults are written for missing entries too, replacing what the constructor set. The stroke
// colour space falls back to "Undefined", the fill colour space to an empty text.
const text_key kTextKeys[] = {{"T", &cannotation::title, ""}, {"QZ_CUSTOMERSID", &cannotation::customerStringID, ""},
	{"QZ_CUSTOMERDATA1", &cannotation::customerData1, ""}, {"QZ_CUSTOMERDATA2", &cannotation::customerData2, ""},
	{"QZ_LAYER", &cannotation::parentUIDsLayerName, ""}, {"QZ_COL_SPACE", &cannotation::referenceBBoxFillSpace, ""},
	{"QZ_COL_NAME", &cannotation::referenceBBoxFillName, ""},
	{"QZ_STROKE_COL_SPACE", &cannotation::referenceBBoxStrokeColSpace, "Undefined"},
	{"QZ_STROKE_COL_NAME", &cannotation::referenceBBoxStrokeColName, ""}};
const int_key kIntKeys[] = {{"QZ_CUSTOMERID1", &cannotation::customerID, 0},
	{"QZ_CUSTOMERID2", &cannotation::customerID2, 0}, {"QZ_CUSTOMERID3", &cannotation::customerID3, 0},
	{"QZ_SHOWTITLE", &cannotation::show_title, 1}, {"QZ_SHOWSTATE", &cannotation::show_state, 1},
	{"QZ_SHOWCONNECT", &cannotation::show_connect, 1}, {"QZ_AUTOPROMPT", &cannotation::commentsShowTitles, 1},
	{"QZ_COLINDEX", &cannotation::referenceBBoxFillIndex, 0}, {"QZ_LAYERUID", &cannotation::parentUIDsLayer, 0},
	{"QZ_ALIGN", &cannotation::referenceBBoxTextFrameVAlign, 0},
	{"QZ_STROKE_TYPE", &cannotation::referenceBBoxStrokeType, 0},
	{"QZ_STROKE_START_TYPE", &cannotation::referenceBBoxStrokeStartType, 0},
	{"QZ_STROKE_END_TYPE", &cannotation::referenceBBoxStrokeEndType, 0},
	{"QZ_STROKE_ALIGN", &cannotation::referenceBBoxStrokeAlignment, 0},
	{"QZ_STROKE_JOIN", &cannotation::referenceBBoxStrokeJoin, 0},
	{"QZ_STROKE_CAP", &cannotation::referenceBBoxStrokeCap, 0}};
// Scales default to 1 and tints to 100, so a note without these entries is not shrunk to nothing
// or bleached; opacity defaults to 50.
const real_key kRealKeys[] = {{"QZ_SCALEX", &cannotation::referenceBBoxScaleX, 1},
	{"QZ_SCALEY", &cannotation::referenceBBoxScaleY, 1}, {"QZ_ANGLE", &cannotation::referenceBBoxAngel, 0},
	{"QZ_ANGLEREFX", &cannotation::referenceBBoxAngleRefX, 0}, {"QZ_ANGLEREFY", &cannotation::referenceBBoxAngleRefY, 0},
	{"QZ_SKEW", &cannotation::referenceBBoxSkew, 0}, {"QZ_SKEWREFX", &cannotation::referenceBBoxSkewRefX, 0},
	{"QZ_SKEWREFY", &cannotation::referenceBBoxSkewRefY, 0}, {"QZ_COL_TINT", &cannotation::referenceBBoxFillTint, 100},
	{"QZ_OPACITY", &cannotation::referenceBBoxOpacity, 50},
	{"QZ_STROKE_WEIGHT", &cannotation::referenceBBoxStrokeWeight, 0},
	{"QZ_STROKE_MITER", &cannotation::referenceBBoxStrokeMiter, 0},
	{"QZ_STROKE_COL_TINT", &cannotation::referenceBBoxStrokeColTint, 100}};

// The note's values from its own annotation (the notes' key table).
void read_note(const annot_reader& r, cannotation& n, double height, int32 page, int32 role, const cstring& login,
	const cstring& now)
{
	n.type = r.text("QZ_TYPE", "0") == "1" ? "hint" : "todo";
	const cstring name = r.text("Name", "Comment");
	n.state = name == "Check" ? "okay" : name == "Help" ? "request" : "todo";
	for (const text_key& k : kTextKeys)
		n.*k.field = r.text(k.key, k.dflt);
	for (const int_key& k : kIntKeys)
		n.*k.field = r.integer(k.key, k.dflt);
	for (const real_key& k : kRealKeys)
		n.*k.field = r.number(k.key, k.dflt);
	n.createdUser = r.text("QZ_CREATEDBY", login);
	n.changedUser = r.text("QZ_MODIFIEDBY", login);
	n.responsibleUser = r.text("QZ_ASSIGNEDTO", login);
	n.createdOn = r.date("QZ_CREATED", now);
	n.changedOn = r.date("QZ_MODIFIED", now);
	n.responsibleOn = r.date("QZ_ASSIGNED", now);
	n.createdRole = n.changedRole = n.responsibleRole = role;
	n.referenceX = r.number("Rect[0]", 0);
	// PDF measures upwards from the bottom edge, the note downwards from the top. On a page 800
	// high a Rect[1] of 700 gives 100.
	n.referenceY = height - r.number("Rect[1]", 0);
	// Without a popup all four values are 0, and so are width and height, until QZ_BBOX replaces
	// them.
	n.referenceBBoxWidth = r.number("Popup/Rect[2]", 0) - r.number("Popup/Rect[0]", 0);
	n.referenceBBoxHeight = r.number("Popup/Rect[3]", 0) - r.number("Popup/Rect[1]", 0);
	// Must come after the values taken from Rect and Popup: the four numbers override them, and if
	// the key is missing or empty they stay as the fallback.
	r.four("QZ_BBOX", &n.referenceX, &n.referenceY, &n.referenceBBoxWidth, &n.referenceBBoxHeight);
	const int32 destType = r.integer("QZ_DESTTYPE", 1);
	const int32 dest = r.integer("QZ_DEST", page);
	n.parentIDsPage = r.integer("QZ_PAGEINDEX", page);
	r.four("QZ_COL", &n.referenceBBoxFillC1, &n.referenceBBoxFillC2, &n.referenceBBoxFillC3, &n.referenceBBoxFillC4);
	static const char* const kEdges[5][2] = {{"QZ_EDGES_TYPE", "QZ_EDGES_RADIUS"},
		{"QZ_EDGE_LT_TYPE", "QZ_EDGE_LT_RADIUS"}, {"QZ_EDGE_RT_TYPE", "QZ_EDGE_RT_RADIUS"},
		{"QZ_EDGE_LB_TYPE", "QZ_EDGE_LB_RADIUS"}, {"QZ_EDGE_RB_TYPE", "QZ_EDGE_RB_RADIUS"}};
	// Row e of the table fills slot e of both arrays, so the order of the rows is the order of the
	// slots.
	for (size_t e = 0; e < 5; ++e) {
		n.referenceBBoxEdgesType[e] = r.text(kEdges[e][0]);
		n.referenceBBoxEdgesRadius[e] = r.number(kEdges[e][1], 0);
	}
	r.four("QZ_INSETS", &n.referenceBBoxInsetsLeft, &n.referenceBBoxInsetsTop, &n.referenceBBoxInsetsRight,
		&n.referenceBBoxInsetsBottom);
	double* sc = n.referenceBBoxStrokeColC;
	r.four("QZ_STROKE_COL", &sc[0], &sc[1], &sc[2], &sc[3]);
	double* gc = n.referenceBBoxStrokeGapC;
	r.four("QZ_GAP_COL", &gc[0], &gc[1], &gc[2], &gc[3]);
	// The gap colour's tint, space and name under the writer's keys; older
	// files name them QZ_STROKE_GAP_*.
	n.referenceBBoxStrokeGapTint = r.number_either("QZ_GAP_COL_TINT", "QZ_STROKE_GAP_TINT", 100);
	n.referenceBBoxStrokeGapSpace = r.text_either("QZ_GAP_COL_SPACE", "QZ_STROKE_GAP_SPACE", "Undefined");
	n.referenceBBoxStrokeGapName = r.text_either("QZ_GAP_COL_NAME", "QZ_STROKE_GAP_NAME", cstring());
	read_path_points(r.text("QZ_PATHPOINTS"), n.pathPointLists);
	// What the note points at.
	n.referenceUID = dest;
	switch (destType) {
	case cannotation::kReferenceTypePage:
		n.referenceType = cannotation::kReferenceTypePage;
		n.parentUIDsPage = dest;
		break;
	case cannotation::kReferenceTypeFrame:
		n.referenceType = cannotation::kReferenceTypeFrame;
		n.parentUIDsFrame = n.parentIDsFrame = dest;
		break;
	case cannotation::kReferenceTypeVomraGroup:
		n.referenceType = cannotation::kReferenceTypeVomraGroup;
		n.parentUIDsGroup = n.parentIDsGroup = dest;
		break;
	default:
		n.referenceType = cannotation::kReferenceTypePageIndex;
		// Replaces the value read from QZ_PAGEINDEX above, because here the target itself is the
		// page index. The other cases keep that earlier value.
		n.parentIDsPage = dest;
	}
}

// The rich text's plain text: tags dropped, the five XML entities and
// character references resolved (bounded by kMaxText).
cstring rich_plain(const cstring& rc)
{
	std::string out;
	bool inTag = false;
	// The bound counts the characters kept, so skipped tags do not use it up.
	for (size_t i = 0; i < rc.size() && out.size() < kMaxText; ++i) {
		const char c = rc[i];
		if (inTag) {
			if (c == '>')
				inTag = false;
			continue;
		}
		if (c == '<') {
			inTag = true;
			continue;
		}
		out += c;
	}
	return out;
}
}  // namespace

namespace {
// A character reference's code as the tagged-text escape.
std::string escape_of(unsigned long code)
{
	char buf[32];
	// At least four hexadecimal digits: code 228 becomes 0x00E4. prepare_html passes at most ten
	// decimal digits, hence at most nine hexadecimal ones, and the escape fits the buffer.
	snprintf(buf, sizeof buf, "<?IDTT \\<0x%04lX\\> ?>", code);
	return buf;
}

// The plain and tagged text of a comment from a rich text.
void rich_text(const cstring& rc, cannotation::comment& c)
{
	cstring tagged;
	const auto converter = edit::get_hooks().rich_text_converter;
	// With no converter, or when it fails, the comment gets the plain text alone and its tagged
	// text stays as it was, empty for a new comment.
	if (!converter || converter(prepare_html(rc), tagged) != 0) {
		c.plain = rich_plain(rc);
		return;
	}
	std::string t(tagged);
	// The doubled paragraph style must be folded before the font is added. In the other order the
	// font tag would land between the two styles and the pair would no longer be found.
	t = replace_all(t, "%!TT<ParaStyle:NormalParagraphStyle><ParaStyle:NormalParagraphStyle>",
		"%!TT<ParaStyle:NormalParagraphStyle>");
	t = replace_all(t, "%!TT<ParaStyle:NormalParagraphStyle>", "%!TT<ParaStyle:NormalParagraphStyle><cFont:Arial>");
	tagged = t;
	c.plain = tagged.TaggedTextToPlainText(true);
	// A conversion that holds no visible text is not kept as tagged text either.
	c.tagged = c.plain.empty() ? cstring() : tagged;
}
}  // namespace

cstring prepare_html(const cstring& str)
{
	// The text is cut first, so a tag, attribute or reference may be left open at the end; the
	// passes below copy such a remainder through unchanged.
	std::string s(str.substr(0, std::min<size_t>(str.size(), kMaxText)));
	if (s.empty())
		return cstring();
	// Drops all that stands before the first paragraph, including an XML declaration or a body tag
	// with attributes, which the exact matches below would not find.
	if (const size_t p = s.find("<p"); p != std::string::npos)
		s.erase(0, p);
	for (const char* tag : {"<body>", "<html>", "</body>", "</html>"})
		s = replace_all(s, tag, "");
	// Style attributes end with ";".
	std::string out;
	// Copies the text piece by piece up to each closing quote: style="color:red" becomes
	// style="color:red;", while an empty value or one that already ends with ";" stays as it is.
	for (size_t i = 0; i < s.size();) {
		const size_t at = s.find("style=\"", i);
		if (at == std::string::npos) {
			out += s.substr(i);
			break;
		}
		const size_t open = at + 7;
		const size_t close = s.find('"', open);
		// No closing quote, so there is no value to complete; the rest is copied as it stands and
		// the pass ends.
		if (close == std::string::npos) {
			out += s.substr(i);
			break;
		}
		out += s.substr(i, close - i);
		if (close > open && s[close - 1] != ';')
			out += ';';
		out += '"';
		i = close + 1;
	}
	s.swap(out);
	out.clear();
	// Character references (hexadecimal and decimal) as escapes.
	for (size_t i = 0; i < s.size();) {
		const size_t at = s.find("&#", i);
		if (at == std::string::npos) {
			out += s.substr(i);
			break;
		}
		out += s.substr(i, at - i);
		const bool hex = at + 2 < s.size() && (s[at + 2] == 'x' || s[at + 2] == 'X');
		size_t end = at + (hex ? 3 : 2);
		// The length limit allows ten decimal or nine hexadecimal digits. A longer run does not
		// end at a ";" here and is therefore left as ordinary text.
		while (end < s.size() && end - at < 12 && (hex ? isxdigit(static_cast<unsigned char>(s[end])) : isdigit(static_cast<unsigned char>(s[end]))))
			++end;
		const size_t digits = end - at - (hex ? 3 : 2);
		if (end < s.size() && s[end] == ';' && digits > 0) {
			// A hexadecimal reference keeps its digits as written.
			out += hex ? "<?IDTT \\<0" + s.substr(at + 2, end - at - 2) + "\\> ?>"
					   : escape_of(strtoul(s.substr(at + 2, digits).c_str(), nullptr, 10));
			i = end + 1;
		} else {
			// Not a complete reference: just the two characters are copied and the scan goes on
			// behind them, so the loop moves forward and the text after them is still searched.
			out += "&#";
			i = at + 2;
		}
	}
	s.swap(out);
	if (s.compare(0, 2, "<p") == 0) {
		const size_t second = s.find("<p", 2);
		if (second != std::string::npos)
			s.erase(0, second);
	}
	s = replace_all(s, "</p></p>", "</p>");
	s = replace_all(s, "</p><br/>", "</p>");
	return cstring(s.c_str());
}

// Builds the notes in memory and returns them as notes XML, so import_notes can treat a PDF like
// any other notes source. The output is set only on success; a failure leaves it as it was.
ErrorCode get_notes_from_pdf(cstring& notes, const cstring& pdffile)
{
	// The deleter frees the kit's object on each way out, so the early returns and the catch need
	// no clean-up.
	std::unique_ptr<PDF, void (*)(PDF*)> p(PDF_new(), PDF_delete);
	if (!p)
		return -39;
	std::vector<std::unique_ptr<cannotation>> made;
	try {
		// With this policy a file that cannot be opened gives a negative handle, tested below,
		// instead of an exception.
		PDF_set_option(p.get(), "errorpolicy=return");
		const int doc = PDF_open_pdi_document(p.get(), pdffile.c_str(), 0, "");
		if (doc < 0)
			return -39;
		// Taken once, so all entries without a date of their own get the same time stamp.
		const cstring now = datetime::now().write(yyyymmddhhmmss);
		const cstring login = csystem::getlogin();
		int read = 0;
		const int pages = static_cast<int>(PDF_pcos_get_number(p.get(), doc, "length:pages"));
		for (int pg = 0; pg < pages && read < kMaxNotes; ++pg) {
			const std::string base = "pages[" + std::to_string(pg) + "]";
			double height = 0, count = 0;
			try {
				height = PDF_pcos_get_number(p.get(), doc, (base + "/height").c_str());
				if (PDF_pcos_get_number(p.get(), doc, ("type:" + base + "/Annots").c_str()) != 0)
					count = PDF_pcos_get_number(p.get(), doc, ("length:" + base + "/Annots").c_str());
			} catch (const pdfkit::error&) {
				// A page whose entries cannot be read is skipped; the pages after it are still
				// imported.
				continue;
			}
			for (int a = 0; a < count && read < kMaxNotes; ++a, ++read) {
				cstring subtype;
				if (!pcos_text(p.get(), doc, pg, a, "Subtype", subtype) || subtype != "Text")
					continue;
				cstring nm, irt;
				pcos_text(p.get(), doc, pg, a, "NM", nm);
				// A reply names the annotation it answers through IRT/NM and is added to that note
				// as a further comment. The search covers notes already made, so a reply whose
				// note is not among them starts a note of its own.
				const bool reply = pcos_text(p.get(), doc, pg, a, "IRT/NM", irt);
				cannotation* note = nullptr;
				if (reply)
					for (auto& m : made)
						if (m->pdf_id == irt && !irt.empty())
							note = m.get();
				const annot_reader r{p.get(), doc, pg, a};
				const int32 role = r.integer("QZ_ROLE", 0) + 1;
				if (!note) {
					// The ids run from 1 in the order found and serve within the XML only;
					// import_notes gives the final ones.
					made.push_back(std::make_unique<cannotation>(UIDRef(), static_cast<int32>(made.size() + 1)));
					note = made.back().get();
					note->pdf_id = nm;
					note->docName = pdffile;
					read_note(r, *note, height, pg + 1, role, login, now);
				}
				// Runs for new notes as well as replies, so a note's own annotation becomes its
				// comment number 1 and the replies follow from 2 in file order.
				cannotation::comment c;
				c.num = static_cast<int32>(note->comments.size() + 1);
				c.role = role;
				c.user = r.text(reply ? "T" : "QZ_CREATEDBY", login);
				c.on = r.date("CreationDate", now);
				cstring rc;
				// The rich text is preferred; the plain Contents entry is used only when RC is
				// missing or unreadable.
				if (pcos_text(p.get(), doc, pg, a, "RC", rc))
					rich_text(rc, c);
				else
					pcos_text(p.get(), doc, pg, a, "Contents", c.plain);
				note->comments.push_back(c);
			}
		}
		PDF_close_pdi_document(p.get(), doc);
	} catch (const pdfkit::error&) {
		return -39;
	}
	std::vector<cannotation*> all;
	for (auto& m : made)
		all.push_back(m.get());
	notes = notes_xml(all, nullptr);
	return 0;
}

ErrorCode export_notes(const UIDRef& docRef, const cstring& path, cstring* result, int32 flags)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return rowcodes::kDocNotFound;
	std::vector<cannotation*> notes;
	clist_iterator<cannotation> it(&doc->fAnnotations);
	for (cannotation* n = it.first(); n; n = it.next())
		notes.push_back(n);
	const cstring xml = notes_xml(notes, &docRef);
	// With a result to fill, the path and flags are ignored and no file is written.
	if (result) {
		*result = xml;
		return 0;
	}
	const cstring target = path.empty() || flags == kBesideFlags ? beside(*doc, ".xml") : cfile(path).fullpath();
	const cfile f(target);
	// An existing folder at the target is refused before anything is created or written.
	if (f.exists() && f.is_folder())
		return -1301;
	if (const cstring folder = f.path('/'); !folder.empty())
		if (const OSStatus_ err = cfile::make_path(folder))
			return static_cast<ErrorCode>(err);
	// The old file stays until the new one is complete.
	return safe_write_file(target, xml) == 0 ? 0 : -1;
}

// Picks one source: a PDF if the path asks for it, else the text if there is one, else a file. The
// document's notes are not changed until that source is read, parsed and accepted by the repair
// hook.
ErrorCode import_notes(const UIDRef& docRef, const cstring& path, const cstring& text, int32 flags)
{
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return rowcodes::kDocNotFound;
	cstring xml = text;
	cstring ext;
	if (const size_t dot = path.rfind('.'); dot != cstring::npos)
		ext = path.substr(dot + 1);
	// The path "pdf" alone means the PDF beside the document. Either PDF form replaces a text
	// passed in. The comparison is case-sensitive.
	if (path == "pdf" || ext == "pdf") {
		const cfile pdf(path == "pdf" ? beside(*doc, ".pdf") : path);
		if (!pdf.exists())
			return -43;
		if (const ErrorCode err = get_notes_from_pdf(xml, pdf.fullpath()))
			return err;
		if (xml.empty())
			return 0;
	}
	cxml tree(nullptr, true);
	bool parsed = false;
	if (!xml.empty()) {
		parsed = tree.parse_text(xml, "import_notes", cxml::kParserOld);
	} else {
		const cfile f(path.empty() || flags == kBesideFlags ? beside(*doc, ".xml") : path);
		if (!f.exists())
			return -43;
		if (f.is_folder())
			return -48;
		// The checked read (base/regularfile.h): a FIFO or a device is a
		// missing file, a file over VOMRA_LIMIT_XML_BYTES is not read.
		std::string text;
		const int e = regular_file::read_all(std::string(f.fullpath().c_str()), text);
		if (e == EINVAL)
			return -43;
		// Any other read error leaves parsed false and ends as -1 below, the same as XML that
		// cannot be parsed.
		parsed = e == 0 ? tree.parse_text(cstring(text), f.fullpath(), cxml::kParserOld) : false;
	}
	XMLNode* notesNode = parsed && tree.root ? find_direct_subnode(tree.root, "notes", 0) : nullptr;
	if (!notesNode)
		return -1;
	// Notes XML from outside is completed first; a tree the repair refuses
	// imports nothing.
	if (const auto repair = edit::get_hooks().notes_repair)
		if (const ErrorCode err = repair(docRef, &tree, static_cast<uint32>(flags)))
			return err;

	// Clearing waits until the repair has accepted the tree, so a refused import keeps the old
	// notes.
	if (flags & kClearFlag)
		doc->fAnnotations.clear(true);
	// Found after the clearing, so numbering starts again at 1 when the old notes were removed.
	int32 maxID = 0;
	clist_iterator<cannotation> it(&doc->fAnnotations);
	for (cannotation* n = it.first(); n; n = it.next())
		maxID = std::max(maxID, n->id);
	std::vector<long> ids;
	for (long i = 0;; ++i) {
		XMLNode* n = find_direct_subnode(notesNode, "note", i);
		if (!n)
			break;
		long id = 0;
		if (n->attr_val("id", id, 0))
			ids.push_back(id);
	}
	// Sorted so that the new ids keep the order of the ids in the XML, whatever order the nodes
	// stand in.
	std::stable_sort(ids.begin(), ids.end());
	for (long id : ids) {
		auto* note = new cannotation(UIDRef(&doc->fDB, doc->fDB.get_next_uid()), static_cast<int32>(id));
		vezi_reader::read_annotation(*doc, &tree, note, false);
		doc->fAnnotations.insert(note);
		// Renumbered after read_annotation, which gets the note while it still carries its id from
		// the XML. With 7 as the highest existing id, notes 3 and 9 become 8 and 9, so they cannot
		// clash with notes already there.
		note->id = ++maxID;
	}
	return 0;
}

}  // namespace document
