// The page items of the `vezi` reader: lookup of an element, its page, its
// geometry, colours, effects, text wrap, strokes, paths, corners, settings,
// hyperlink, tags, labels, fitting, image, text, group members, inline frames
// and table cell frames.
//
// Every value is read from the item's element with get_node_values: a
// container path of direct children, then names whose dotted parts walk
// further direct children; the value is the text of the last node's own
// attribute or child of that name.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/base64.h"
#include "base/corestate.h"
#include "base/embeddedpath.h"
#include "base/cscanner.h"
#include "document/interfaceptr.h"
#include "document/vezi_index.h"
#include "document/vezi_internal.h"
#include "document/vezi_reader.h"
#include "items/wrapnames.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "sdk/calert.h"
#include "text/chyperlink.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "xml/cxml.h"

using namespace vezi;

namespace {

// Items that hang on items (members, inline and cell frames) are read by
// recursion; a file may nest them at most this deep.
constexpr size_t kMaxItemDepth = 64;
// The "not set" marker of real property values.
const double kUnset = std::numeric_limits<double>::min();

// The ids of the items being read, outermost first: an id met again on the
// way down is a cycle through parents (or a duplicate id) and is not read.
std::vector<int32> stReading;

// Relative image paths already reported in this run.
std::set<std::string> stRelativeImages;

struct ReadingGuard {
	explicit ReadingGuard(int32 id) { stReading.push_back(id); }
	~ReadingGuard() { stReading.pop_back(); }
};

bool is_reading(int32 id)
{
	for (int32 r : stReading) {
		if (r == id)
			return true;
	}
	return false;
}

// One value of a list: its name and the value object it fills.
struct Slot {
	std::string_view name;
	cproperty* value;
};

// The node the steps in front of a value name's last one lead to, kept
// for the next name of the same list: names side by side mostly share them
// ("fillcolor.name", "fillcolor.type"). Good for one node whose children
// stay as they are while its list is read.
struct step_memo {
	std::string_view steps;
	XMLNode* at = nullptr;
	bool known = false;
};

// The node get_node_values reads the values of path from, and the node of
// one value name below it (defined with the shared readers below).
XMLNode* path_node(XMLNode* parent, std::string_view path, long index);
XMLNode* value_node(XMLNode* node, std::string_view name, step_memo& memo);
std::string_view trimmed(std::string_view name);

// The names of a node's children when it has few: a value name whose
// first step names none of them has no value node. Lists of values name
// many more values than their nodes hold.
class child_names {
public:
	explicit child_names(XMLNode* node)
	{
		if (!node->fChildren || node->fChildren->length() > static_cast<SInt32>(kFew))
			return;
		known = true;
		clist_iterator<XMLNode> it(node->fChildren);
		for (XMLNode* c = it.first(); c; c = it.next())
			names[count++] = c->fName;
	}
	// false: value_node(node, name, ...) is null.
	bool may_name(std::string_view name) const
	{
		if (!known)
			return true;
		name = trimmed(name);
		const std::string_view first = name.substr(0, name.find('.'));
		return std::find(names, names + count, first) != names + count;
	}

private:
	static constexpr size_t kFew = 8;
	std::string_view names[kFew];
	size_t count = 0;
	bool known = false;
};

// The text of a paragraph's content that holds elements (mixed content, as
// an <xi:include> makes it; the format has no element there): its text
// pieces in order. The elements are left out, the name of the first in
// dropped.
cstring mixed_content_text(XMLNode* content, cstring& dropped)
{
	cstring text;
	clist_iterator<XMLNode> it(content->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->write_as_attribute || c->closed)
			continue;
		if (c->write_as_cdata)
			text += c->content;
		else if (dropped.empty())
			dropped = c->fName;
	}
	return text;
}

// get_node_values with the names and value objects of slots, in their
// order.
long read_list(XMLNode* element, const cstring& path, long index, std::initializer_list<Slot> slots)
{
	XMLNode* node = path_node(element, path, index);
	if (!node)
		return -1;
	long result = -1;
	step_memo memo;
	const child_names children(node);
	for (const Slot& s : slots) {
		if (!s.value || !children.may_name(s.name))
			continue;
		if (XMLNode* n = value_node(node, s.name, memo)) {
			s.value->set_str_value(n->content);
			result = 0;
		}
	}
	return result;
}

// Colour rule of fill, stroke and gap colours.
void add_color(chierarchy* item, IDataBase* db, const cstring& name, const cstring& space, double c1, double c2,
	double c3, double c4, PMIID iid)
{
	if (space == "rgb")
		item->add_property(new ccolor(db, name, "rgb", false, c1 / 255, c2 / 255, c3 / 255, c4 / 255, iid));
	else if (space == "cmyk" || space == "lab")
		item->add_property(new ccolor(db, name, space, false, c1, c2, c3, c4, iid));
	else if (name.tolower() == "none")
		item->add_property(new ccolor(db, name, "rgb", false, 1, 0, 0, 0, iid));
}

// Percent rule: a value the file gives with 0 <= v < 100 adds v/100. A value
// the file does not give adds nothing (it is no property, not a 0).
void add_percent(chierarchy* item, const crealval& v, PMIID iid)
{
	if (!v.is_valid())
		return;
	if (v.fValue >= 0.0 && v.fValue < 100.0)
		item->add_property(new crealval(v.fValue / 100.0, iid));
}

// An integer value as read. The values nearly every item holds (blend mode
// 0 of each kind, visible or hidden, no master) are one shared read-only
// value each (cproperty::shared()).
cproperty* int_value(long value, PMIID iid)
{
	static cint32val* const kCommon[] = {cint32val::make_shared(0, IID_IBLENDMODE),
		cint32val::make_shared(0, IID_IBLENDMODE_STROKE), cint32val::make_shared(0, IID_IBLENDMODE_FACE),
		cint32val::make_shared(0, IID_IBLENDMODE_TEXT), cint32val::make_shared(1, IID_IVISIBLE),
		cint32val::make_shared(0, IID_IVISIBLE), cint32val::make_shared(0, IID_IMASTERPAGE_UID),
		cint32val::make_shared(0, IID_UID_IN_MASTER)};
	for (cint32val* common : kCommon) {
		if (common->fInterfaceID == iid && common->fValue == value)
			return common;
	}
	return new cint32val(value, iid);
}

bool is_int_token(int tk) { return tk == cscanner::integer_; }

// One path of the shape: points "type lx ly ax ay rx ry ...".
void scan_points(const cstring& points, const PMPoint& offset, PMPathPointList* list)
{
	cscanner sc(points, nullptr, true, cscanner::cplus, true, false, true, false);
	for (;;) {
		if (!is_int_token(sc.yylex(true, true)))
			return;
		const long type = sc.yylong;
		double v[6];
		for (double& d : v) {
			if (sc.yylex(true, true) != cscanner::real_)
				return;
			d = sc.yydouble;
		}
		const double dx = ToDouble(offset.x), dy = ToDouble(offset.y);
		const PMPathPointType t = type == 0 ? kCS : type == 1 ? kCK : kL;
		list->insert(new PMPathPoint(t, PMPoint(v[0] + dx, v[1] + dy), PMPoint(v[2] + dx, v[3] + dy),
			PMPoint(v[4] + dx, v[5] + dy)));
	}
}

ClassID uitype2class(const cstring& t)
{
	static const char* const kNames[] = {"pushbutton", "checkbox", "radiobutton", "textfield", "listfield", "combobox",
		"signature", "multistate"};
	for (int i = 0; i < 8; ++i) {
		if (t == kNames[i])
			return 10001 + i;
	}
	return 10000;
}

// Writes the decoded bytes to the next free cache file; its full path, or
// empty when anything fails.
cstring write_embedded(const unsigned char* data, unsigned int len, const cstring& fmt)
{
	const cstring cache = corestate::cache_path();
	if (cache.empty())
		return cstring();
	cfile::make_path(cache + "/embedded");
	// The one numbering of embedded files in the cache folder (scripts
	// embed files there too); a file already there is not overwritten.
	cstring path;
	for (int tries = 0; tries < 1000; ++tries) {
		path = helpers::get_next_embedded_path(fmt);
		if (!cfile(path).exists())
			break;
	}
	std::FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		return cstring();
	const size_t written = std::fwrite(data, 1, len, f);
	const bool ok = std::fclose(f) == 0 && written == len;
	return ok ? path : cstring();
}

// The image path for a missing file resolved through relpath; empty when
// relpath does not resolve. A relative path may climb only as many folders
// as the document's folder has and may not climb again inside its rest.
cstring resolve_relpath(const cstring& relpath, const cstring& docPath)
{
	if (relpath.FirstChar() == '$')
		return cfile(relpath).fullpath();
	if (relpath.compare(0, 3, "../") != 0)
		return cstring();
	cstring base = cfile(docPath).path();
	cstring rest = relpath;
	while (rest.compare(0, 3, "../") == 0) {
		if (base.empty())
			return cstring();
		base = cfile(base).path();
		rest.erase(0, 3);
	}
	const std::string& r = rest;
	if (r.empty() || r == ".." || r.rfind("../", 0) == 0 || r.find("/../") != std::string::npos ||
		(r.size() >= 3 && r.compare(r.size() - 3, 3, "/..") == 0))
		return cstring();
	return base + "/" + rest;
}

// The text wrap values of an element, each as the file gives it or its
// value when not given.
struct wrap_values {
	cstringval mode{"none", 0}, side{"both", 0}, type, pathName, alphaName;
	crealval left, top, right, bottom, tolerance;
	cint32val ignore, invert, zorder, pathIndex, alphaIndex, threshold, holes;

	ctextwrap wrap() const
	{
		ctextwrap w;
		w.fMode = frame::wrapmode2int(mode.fValue);
		w.fMargins = PMRect_(left.fValue, top.fValue, right.fValue, bottom.fValue);
		w.fIgnore = ignore.fValue;
		w.fInvert = invert.fValue;
		w.fZOrderBased = zorder.fValue;
		w.fSide = frame::wrapside2int(side.fValue);
		w.fType = frame::wraptype2int(type.fValue);
		w.fPathIndex = pathIndex.fValue;
		w.fPathName = pathName.fValue;
		w.fAlphaIndex = alphaIndex.fValue;
		w.fAlphaName = alphaName.fValue;
		w.fTolerance = tolerance.fValue;
		w.fThreshhold = threshold.fValue;
		w.fAllowHoles = holes.fValue;
		return w;
	}
};

// The text wrap of an element that gives none of its values: most items
// share it.
const ctextwrap& unset_wrap()
{
	static const ctextwrap common = wrap_values().wrap();
	return common;
}

struct ItemReader {
	cdocument& doc;
	cxml* tree;
	XMLNode* container;
	XMLNode* element;
	idtype* frame;
	cdocobject* parent;
	cstring revision;
	SInt32 rev;
	chierarchy* item = nullptr;
	ErrorCode result = 0;

	// Values that later sections share.
	crealval opacityObject{kUnset};
	crealval strokeWidth{0.0};
	cstringval strokeType;
	cint32val strokeAlign{0, IID_IUNDEF};
	cstringval placeholder, adjust;

	ItemReader(cdocument& d, cxml* t, XMLNode* c, idtype* f, cdocobject* p, const cstring& revisionText)
		: doc(d), tree(t), container(c), element(nullptr), frame(f), parent(p), revision(revisionText),
		  rev(static_cast<SInt32>(revisionText))
	{
	}

	void read_effects();
	void read_paths();
	void read_corners();
	void read_settings();
	void read_stroke();
	void read_hyperlink_tags_labels();
	void read_image();
	void read_text(const cstring& type);
	void read_group();
	void read_story_dependants();
	void keep_story_uid();
	XMLNode* find_element(long id);
};

XMLNode* ItemReader::find_element(long id)
{
	element_index* index = element_index::active(tree);
	return index ? index->element(container, id) : nullptr;
}

void ItemReader::read_effects()
{
	cstringval fillName, fillType, brelkP, brelkA, tooltip;
	crealval f1, f2, f3, f4, fillTint(kUnset), opContour(kUnset), opFace(kUnset), opText(kUnset), fontsize(-1.0);
	wrap_values wv;
	cint32val blend, bContour, bFace, bText, ko, koC, koF, koT, iso, isoC, isoF, isoT, op, opC, opF, opT,
		printvisible(-1, 0), required(-1, 0),
		password(-1, 0), readonly(-1, 0), multiline(-1, 0), scrollable(-1, 0), taborder(-1, 0), articleorder(-1, 0),
		oIso, oIsoC, oIsoF, oIsoT, oOp, oOpC, oOpF, oOpT;
	read_list(element, "properties", 0,
		{{"fillcolor.name", &fillName}, {"fillcolor.type", &fillType}, {"fillcolor.c1", &f1}, {"fillcolor.c2", &f2},
			{"fillcolor.c3", &f3}, {"fillcolor.c4", &f4}, {"fillcolor.tint", &fillTint},
			{"opacity.object", &opacityObject}, {"opacity.blendmode", &blend}, {"opacity.contour", &opContour},
			{"opacity.face", &opFace}, {"opacity.text", &opText}, {"brelk2.placeholder", &placeholder},
			{"brelk2.adjust", &adjust}, {"stroke.width", &strokeWidth}, {"stroke.type", &strokeType},
			{"opacity.blendmode_contour", &bContour}, {"opacity.blendmode_face", &bFace},
			{"opacity.blendmode_text", &bText}, {"opacity.knockout", &ko}, {"opacity.knockout_contour", &koC},
			{"opacity.knockout_face", &koF}, {"opacity.knockout_text", &koT}, {"isolation", &iso},
			{"isolation_contour", &isoC}, {"isolation_face", &isoF}, {"isolation_text", &isoT},
			{"textwrap.mode", &wv.mode}, {"textwrap.ignore", &wv.ignore}, {"textwrap.invert", &wv.invert},
			{"textwrap.left", &wv.left}, {"textwrap.top", &wv.top}, {"textwrap.right", &wv.right},
			{"textwrap.bottom", &wv.bottom}, {"textwrap.side", &wv.side}, {"textwrap.type", &wv.type},
			{"textwrap.zorderbased", &wv.zorder}, {"textwrap.pathindex", &wv.pathIndex},
			{"textwrap.pathname", &wv.pathName}, {"textwrap.alphaindex", &wv.alphaIndex},
			{"textwrap.alphaname", &wv.alphaName}, {"textwrap.tolerance", &wv.tolerance},
			{"textwrap.threshhold", &wv.threshold}, {"textwrap.allowHoles", &wv.holes}, {"overprint", &op}, {"overprint_contour", &opC},
			{"overprint_face", &opF}, {"overprint_text", &opT}, {"opacity.isolation", &oIso},
			{"opacity.isolation_contour", &oIsoC}, {"opacity.isolation_face", &oIsoF},
			{"opacity.isolation_text", &oIsoT}, {"opacity.overprint", &oOp}, {"opacity.overprint_contour", &oOpC},
			{"opacity.overprint_face", &oOpF}, {"opacity.overprint_text", &oOpT},
			{"formedit.printvisible", &printvisible},
			{"formedit.required", &required}, {"formedit.password", &password}, {"formedit.readonly", &readonly},
			{"formedit.multiline", &multiline}, {"formedit.scrollable", &scrollable},
			{"formedit.fontsize", &fontsize}, {"formedit.taborder", &taborder},
			{"formedit.articleorder", &articleorder}, {"formedit.tooltip", &tooltip}});

	IDataBase* db = &doc.fDB;
	add_color(item, db, fillName.fValue, fillType.fValue, f1.fValue, f2.fValue, f3.fValue, f4.fValue, IID_IFILLCOLOR);
	add_percent(item, fillTint, IID_ICOLORTINT);
	add_percent(item, opacityObject, IID_IFRAMEOPACITY);
	add_percent(item, opContour, IID_ISTROKEOPACITY);
	add_percent(item, opFace, IID_IFACEOPACITY);
	add_percent(item, opText, IID_ITEXTOPACITY);
	const std::pair<cint32val*, PMIID> blends[] = {{&blend, IID_IBLENDMODE}, {&bContour, IID_IBLENDMODE_STROKE},
		{&bFace, IID_IBLENDMODE_FACE}, {&bText, IID_IBLENDMODE_TEXT}};
	for (const auto& b : blends) {
		if (b.first->fValue >= 0)
			item->add_property(int_value(b.first->fValue, b.second));
	}
	// Isolation and overprint stand beside the opacities as well as on
	// their own; a switch on in either place is on.
	const std::pair<cint32val*, cint32val*> beside[] = {{&iso, &oIso}, {&isoC, &oIsoC}, {&isoF, &oIsoF},
		{&isoT, &oIsoT}, {&op, &oOp}, {&opC, &oOpC}, {&opF, &oOpF}, {&opT, &oOpT}};
	for (const auto& b : beside) {
		if (b.first->fValue <= 0 && b.second->fValue > 0)
			b.first->fValue = b.second->fValue;
	}
	const std::pair<cint32val*, PMIID> flags[] = {{&ko, IID_IKNOCKOUT}, {&koC, IID_IKNOCKOUT_STROKE},
		{&koF, IID_IKNOCKOUT_FACE}, {&koT, IID_IKNOCKOUT_TEXT}, {&iso, IID_IISOLATION},
		{&isoC, IID_IISOLATION_STROKE}, {&isoF, IID_IISOLATION_FACE}, {&isoT, IID_IISOLATION_TEXT},
		{&op, IID_IOVERPRINT}, {&opC, IID_IOVERPRINT_STROKE}, {&opF, IID_IOVERPRINT_FILL}, {&opT, IID_IOVERPRINT_TEXT}};
	for (const auto& f : flags) {
		if (f.first->fValue > 0)
			item->add_property(new cint32val(f.first->fValue, f.second));
	}

	item->fTextWrap.set(wv.wrap(), unset_wrap());

	const std::pair<cint32val*, PMIID> forms[] = {{&printvisible, IID_IFORM_PRINTVISIBLE},
		{&required, IID_IFORM_EXPORTREQUIRED}, {&password, IID_IFORM_TEXTPASSWORD}, {&readonly, IID_IFORM_READONLY},
		{&multiline, IID_IFORM_TEXTMULTILINE}, {&scrollable, IID_IFORM_TEXTSCROLLBAR}};
	for (const auto& f : forms) {
		if (f.first->fValue >= 0)
			item->add_property(new cint32val(f.first->fValue, f.second));
	}
	if (fontsize.fValue >= 0)
		item->add_property(new crealval(fontsize.fValue, IID_IFORM_FONTSIZE));
	if (!tooltip.fValue.empty())
		item->add_property(new cstringval(tooltip.fValue, IID_IFORM_DESCRIPTION));
	if (taborder.fValue >= 0)
		item->fTabOrder = taborder.fValue;
	if (articleorder.fValue >= 0)
		item->fArticleOrder = articleorder.fValue;
}

void ItemReader::read_paths()
{
	static const char* const kShapes[] = {"Path", "Poly", "Compound Path", "Unknown", "Oval", "Circle"};
	bool pathLike = false;
	for (const char* s : kShapes)
		pathLike = pathLike || item->fShapeType == s;
	if (!pathLike)
		return;
	const PMPoint sc = item->get_scale(true);
	if (rev <= 9209 && (ToDouble(item->get_skew()) != 0.0 || ToDouble(item->get_rotate()) != 0.0 ||
						   ToDouble(sc.x) != 1.0 || ToDouble(sc.y) != 1.0)) {
		CAlert::WarningAlert(
			cstring(nullptr, "Frame %ld in file '%s':", item->fUIDRef.fUID.uid, doc.fPath.c_str()));
		CAlert::WarningAlert(cstring(nullptr, "  Polygon written with older Vomra version %s.", revision.c_str()));
		CAlert::WarningAlert("  Please re-create the qzml using at least R9210 of Vomra plugins.");
	}
	PMPoint offset(0.0, 0.0);
	for (long n = 0;; ++n) {
		cint32val index;
		crealval ox, oy;
		cstringval points;
		if (read_list(element, "properties.paths.path", n,
				{{"index", &index}, {"offsetx", &ox}, {"offsety", &oy}, {"points", &points}}) != 0)
			break;
		// A path of negative index stands for no path (a saved document
		// leads its paths with one).
		if (index.fValue < 0)
			continue;
		if (!item->fShape)
			item->fShape = new chierarchy::shape(nullptr);
		auto* list = new PMPathPointList;
		item->fShape->fPaths.insert(list);
		if (index.fValue == 0)
			offset = PMPoint(ox.fValue, oy.fValue);
		scan_points(points.fValue, offset, list);
	}
}

void ItemReader::read_corners()
{
	if (rev <= 4616)
		return;
	cstringval t[5];
	crealval r[5];
	read_list(element, "properties.corners", 0,
		{{"simple.type", &t[0]}, {"simple.radius", &r[0]}, {"lefttop.type", &t[1]}, {"lefttop.radius", &r[1]},
			{"righttop.type", &t[2]}, {"righttop.radius", &r[2]}, {"leftbottom.type", &t[3]},
			{"leftbottom.radius", &r[3]}, {"rightbottom.type", &t[4]}, {"rightbottom.radius", &r[4]}});
	ccorner_data data;
	for (int32 i = 0; i < 5; ++i) {
		data.set_type(i, t[i].fValue);
		data.set_radius(i, r[i].fValue);
	}
	item->add_property(new ccorner(data));
}

void ItemReader::read_settings()
{
	if (rev > 4616) {
		cstringval username;
		read_list(element, "properties", 0, {{"username", &username}});
		item->SetUserAssignedPageItemName(username.fValue);
	}
	if (rev > 7666) {
		cstringval parastyle;
		read_list(element, "textcontent.paragraph.content", 0, {{"parastyle", &parastyle}});
		item->fTextStyle = parastyle.fValue;
	}
	if (rev > 5554) {
		cstringval visible("true", 0), origin("page", 0), uitype("spline", 0);
		cint32val originUID, inMaster, objectstyle, locked;
		read_list(element, "", 0,
			{{"visible", &visible}, {"origin", &origin}, {"origin_uid", &originUID},
				{"origin_in_master", &inMaster}, {"objectstyle", &objectstyle}, {"uitype", &uitype},
				{"locked", &locked}});
		item->lock(locked.fValue != 0);
		if (origin.fValue == "master")
			inMaster.fValue = frame->l1;
		item->add_property(int_value(visible.fValue == "false" ? 0 : 1, IID_IVISIBLE));
		item->add_property(int_value(originUID.fValue, IID_IMASTERPAGE_UID));
		item->add_property(int_value(inMaster.fValue, IID_UID_IN_MASTER));
		item->fObjectStyleUID = UID(objectstyle.fValue);
		item->fUIType = uitype2class(uitype.fValue);
	}
	crealval il, it, ir, ib, gutter;
	cint32val columns;
	read_list(element, "", 0,
		{{"inset-left", &il}, {"inset-top", &it}, {"inset-right", &ir}, {"inset-bottom", &ib}, {"columns", &columns},
			{"gutter", &gutter}});
	item->set_insets(PMRect_(il.fValue, it.fValue, ir.fValue, ib.fValue));
	item->fColumns = columns.fValue;
	item->fGutter = gutter.fValue;
}

void ItemReader::read_stroke()
{
	if (!(strokeWidth.fValue > 0.0) || strokeType.fValue.empty())
		return;
	cstringval type, cap, join, start, end, cName, cType, gName, gType;
	crealval miter, c1, c2, c3, c4, cTint(kUnset), g1, g2, g3, g4, gTint(kUnset);
	cint32val overprint, gapoverprint;
	read_list(element, "properties.stroke", 0,
		{{"type", &type}, {"align", &strokeAlign}, {"miter", &miter}, {"overprint", &overprint},
			{"gapoverprint", &gapoverprint}, {"cap", &cap}, {"join", &join}, {"start", &start}, {"end", &end},
			{"color.name", &cName}, {"color.type", &cType}, {"color.c1", &c1}, {"color.c2", &c2}, {"color.c3", &c3},
			{"color.c4", &c4}, {"color.tint", &cTint}, {"gapcolor.name", &gName}, {"gapcolor.type", &gType},
			{"gapcolor.c1", &g1}, {"gapcolor.c2", &g2}, {"gapcolor.c3", &g3}, {"gapcolor.c4", &g4},
			{"gapcolor.tint", &gTint}});
	item->add_property(new cstringval(type.fValue, IID_ISTROKETYPE));
	item->add_property(new crealval(strokeWidth.fValue, IID_ISTROKEWIDTH));
	item->add_property(new cint32val(strokeAlign.fValue, IID_ISTROKE_ALIGNMENT));
	item->add_property(new crealval(miter.fValue, IID_ISTROKEMITER));
	item->add_property(new cint32val(overprint.fValue, IID_STROKEOVERPRINT));
	item->add_property(new cint32val(gapoverprint.fValue, IID_STROKEGAPOVERPRINT));
	item->add_property(new cstringval(cap.fValue, IID_ISTROKECAP));
	item->add_property(new cstringval(join.fValue, IID_ISTROKEJOIN));
	item->add_property(new cint32val(lineendToInt32(start.fValue), IID_ISTROKELINESTART));
	item->add_property(new cint32val(lineendToInt32(end.fValue), IID_ISTROKELINEEND));
	if (!cType.fValue.empty()) {
		add_color(item, &doc.fDB, cName.fValue, cType.fValue, c1.fValue, c2.fValue, c3.fValue, c4.fValue,
			IID_ISTROKECOLOR);
		add_percent(item, cTint, IID_ISTROKETINT);
	}
	if (!gType.fValue.empty()) {
		add_color(item, &doc.fDB, gName.fValue, gType.fValue, g1.fValue, g2.fValue, g3.fValue, g4.fValue,
			IID_ISTROKEGAPCOLOR);
		add_percent(item, gTint, IID_ISTROKEGAPTINT);
	}
}

void ItemReader::read_hyperlink_tags_labels()
{
	if (rev > 6511) {
		cint32val uid, visible, border, style, hilight, color, zoomType;
		cstringval name, destName, destType, destInfo;
		crealval zoomPercent, zl, zt, zr, zb;
		read_list(element, "properties.hyperlink", 0,
			{{"UID", &uid}, {"name", &name}, {"dest_name", &destName}, {"dest_type", &destType},
				{"dest_info", &destInfo}, {"visible", &visible}, {"borderwidth", &border}, {"style", &style},
				{"hilight", &hilight}, {"color", &color}, {"zoom_type", &zoomType}, {"zoom_percent", &zoomPercent},
				{"zoom_left", &zl}, {"zoom_top", &zt}, {"zoom_right", &zr}, {"zoom_bottom", &zb}});
		if (uid.fValue != 0) {
			item->add_property(new chyperlink(UIDRef(item->fUIDRef.fDB, UID(uid.fValue)), name.fValue,
				destName.fValue, destType.fValue, destInfo.fValue, visible.fValue, border.fValue, style.fValue,
				hilight.fValue, UID(color.fValue), zoomType.fValue, zoomPercent.fValue,
				PMRect_(zl.fValue, zt.fValue, zr.fValue, zb.fValue)));
		}
	}
	if (!placeholder.fValue.empty() && item->fTag)
		item->fTag->ReadFromString(placeholder.fValue, false);
	if (!adjust.fValue.empty() && item->fFramePolicyTag)
		item->fFramePolicyTag->ReadFromString(adjust.fValue, item->fUIDRef);

	// The two values live across the loop: a label lacking one repeats the
	// value of the label before it.
	cstringval key, value;
	for (long n = 0;; ++n) {
		if (read_list(element, "idlabels.idlabel", n, {{"key", &key}, {"value", &value}}) != 0)
			break;
		item->fScriptLabels.insert(new chierarchy::ScriptLabel(key.fValue, value.fValue));
	}

	if (rev > 20010) {
		cint32val autofit, refpoint, fitting;
		crealval cl, ct, cr, cb;
		if (read_list(element, "fitting_options", 0,
				{{"autofit", &autofit}, {"refpoint", &refpoint}, {"fitting", &fitting}, {"crop_left", &cl},
					{"crop_top", &ct}, {"crop_right", &cr}, {"crop_bottom", &cb}}) == 0) {
			item->fFitting_refPoint = refpoint.fValue;
			item->fFitting_cropAmounts = PMRect_(cl.fValue, ct.fValue, cr.fValue, cb.fValue);
			item->fFitting_fitting = fitting.fValue;
			item->fFitting_autoFit = autofit.fValue != 0;
		}
	}
}

void ItemReader::read_image()
{
	cstringval path, clippath, alphachannel, embedded, embeddedFmt;
	crealval bx, by, bw, bh, sx, sy, rot, rotX, rotY, skewA, skewX, skewY;
	cint32val clipindex, alphaindex;
	// pos.opacity reads into the item opacity: absent, the item's value stays.
	if (read_list(element, "imagecontent", 0,
			{{"path", &path}, {"pos.blue_x", &bx}, {"pos.blue_y", &by}, {"pos.blue_w", &bw}, {"pos.blue_h", &bh},
				{"pos.opacity", &opacityObject}, {"transform.scaleX", &sx}, {"transform.scaleY", &sy},
				{"transform.rot", &rot}, {"transform.rotX", &rotX}, {"transform.rotY", &rotY},
				{"transform.skew", &skewA}, {"transform.skewX", &skewX}, {"transform.skewY", &skewY},
				{"clippings.clipindex", &clipindex}, {"clippings.clippath", &clippath},
				{"clippings.alphaindex", &alphaindex}, {"clippings.alphachannel", &alphachannel},
				{"embedded", &embedded}, {"embedded_fmt", &embeddedFmt}}) != 0)
		return;
	clipinfo clip;
	clip.pathname = clippath.fValue;
	clip.pathindex = clipindex.fValue;
	clip.alphaPath = alphachannel.fValue;
	clip.alphaIndex = alphaindex.fValue;
	auto* img = new cimg(UIDRef(&doc.fDB, doc.fDB.get_next_uid()), item, clip);

	cstring imagePath = path.fValue;
	if (!embedded.fValue.empty()) {
		unsigned int len = static_cast<unsigned int>(embedded.fValue.size());
		unsigned char* data = Base64Decode(reinterpret_cast<const unsigned char*>(embedded.fValue.c_str()), len);
		if (data && len > 0) {
			const cstring written = write_embedded(data, len, embeddedFmt.fValue);
			if (!written.empty()) {
				wlog("# Successfully created tmp file for embedded image of frame %ld : '$CACHE/embedded/%s'\n",
					frame->l1, cfile(written).name().c_str());
				imagePath = written;
				img->fClipinfo.pathindex = 0;
				img->fClipinfo.alphaIndex = 0;
			}
		}
		delete[] data;
	}

	if (imagePath.empty() || !cfile(imagePath).exists()) {
		cstringval relpath;
		read_list(element, "imagecontent", 0, {{"relpath", &relpath}});
		const cstring asRead = imagePath;
		const cstring resolved = relpath.fValue.empty() ? cstring() : resolve_relpath(relpath.fValue, doc.fPath);
		if (!resolved.empty() && resolved != asRead) {
			imagePath = resolved;
			if (stRelativeImages.insert(relpath.fValue).second) {
				CAlert::InformationAlert(cstring(nullptr, "# Using relative image path '%s'", relpath.fValue.c_str()));
				CAlert::InformationAlert(cstring(nullptr, "#   ORG\t: '%s'", cfile(asRead).path().c_str()));
				CAlert::InformationAlert(cstring(nullptr, "#   REL\t: '%s'", cfile(imagePath).path().c_str()));
			}
		}
	}

	if (strokeWidth.fValue > 0.0) {
		const double w = strokeWidth.fValue;
		const double sw = strokeAlign.fValue == 0 ? w / 2 : strokeAlign.fValue == 2 ? w : 0.0;
		if (sw > 0.0) {
			const double a = ToDouble(item->get_rotate()) * 3.1415926 / 180.0;
			const double d = std::fabs(std::cos(a)) * sw + std::fabs(std::sin(a)) * sw;
			bx.fValue -= d;
			by.fValue -= d;
		}
	}
	img->set_path(imagePath, 1, 0);
	img->fSize = PMPoint(bw.fValue, bh.fValue);
	img->set_pos(PMPoint(bx.fValue, by.fValue));
	img->fRotation = rot.fValue;
	img->fRotationFP = PMPoint(rotX.fValue, rotY.fValue);
	img->fSkew = skewA.fValue;
	img->fSkewFP = PMPoint(skewX.fValue, skewY.fValue);
	if (opacityObject.is_valid() && opacityObject.fValue >= 0.0 && opacityObject.fValue < 100.0)
		img->fOpacity = opacityObject.fValue / 100.0;
	const cstring ext = cfile(img->get_path()).extender().tolower();
	if (!ext.empty() && ext != "ps" && ext != "eps" && ext != "ai" && ext != "psd")
		img->fClipinfo.alphaIndex = 0;
}

void ItemReader::read_text(const cstring& type)
{
	item->convert_to_textframe();
	InterfacePtr<ctextmodel> story(item, IID_ITEXTMODEL);
	if (!story)
		return;
	if (rev > 4566) {
		cint32val vjust;
		read_list(element, "", 0, {{"vjust", &vjust}});
		// A value outside the enumeration is stored as invalid; converting it
		// as it stands would be undefined.
		story->fVerticalJustification = vjust.fValue >= 0 && vjust.fValue < Text::kVJNumValues
			? static_cast<Text::VerticalJustification>(vjust.fValue)
			: Text::kVJInvalid;
	}
	if (type == "TextOnPath") {
		story->fTextOnPath = true;
		crealval start, end;
		if (rev > 7372)
			read_list(element, "properties", 0, {{"startBracket", &start}, {"endBracket", &end}});
		story->fStartBracket = start.fValue;
		story->fEndBracket = end.fValue;
	}
	// The paragraphs in document order, walked once (asking for the n-th
	// paragraph each time would walk the list again for every one); the
	// first paragraph without content ends the text. The insertion drops
	// the returns that end a text, so those of one paragraph are carried to
	// the start of the next one (after a leading "%!TT"); a paragraph-style
	// tag there makes the first break itself, the others follow the tag. The
	// breaks stay where the file has them; a story does not end in a return.
	XMLNode* textcontent = find_direct_subnode(element, "textcontent", 0);
	clist_iterator<XMLNode> paragraphs(textcontent ? textcontent->fChildren : nullptr);
	std::string breaks;
	long number = 0;
	for (XMLNode* paragraph = paragraphs.first(); paragraph; paragraph = paragraphs.next()) {
		if (paragraph->fName != "paragraph")
			continue;
		++number;
		cstringval content;
		if (read_list(paragraph, "", 0, {{"content", &content}}) != 0)
			break;
		cstring text = std::move(content.fValue);
		cstring dropped;
		if (XMLNode* node = find_direct_subnode(paragraph, "content", 0); node && node->type == XMLNode::kNormal)
			text = mixed_content_text(node, dropped);
		if (!dropped.empty())
			CAlert::WarningAlert(cstring(nullptr,
				"Frame %ld, paragraph %ld: the element <%s> in its content is left out, its text is kept.",
				static_cast<long>(frame->l1), number, dropped.c_str()));
		cxml::replace_non_skipable_spaces(text);
		std::string& s = text;
		if (!breaks.empty()) {
			size_t at = s.compare(0, 4, "%!TT") == 0 ? 4 : 0;
			if (s.compare(at, 11, "<ParaStyle:") == 0 && s.find('>', at) != std::string::npos) {
				at = s.find('>', at) + 1;
				breaks.erase(0, breaks.compare(0, 2, "\r\n") == 0 ? 2 : 1);
			}
			s.insert(at, breaks);
		}
		const size_t kept = s.find_last_not_of("\r\n");
		breaks = s.substr(kept == std::string::npos ? 0 : kept + 1);
		story->insert_given_text(std::move(text), -1, false, nullptr, false, cstring(), 1);
	}
}

}  // namespace

namespace {

ErrorCode read_item(cdocument& doc, cxml* tree, idtype* frame, cdocobject* parent, const cstring& revision,
	chierarchy** made);

void ItemReader::read_group()
{
	std::vector<idtype> members;
	element_index* index = element_index::active(tree);
	for (XMLNode* c : index ? index->group_members(container, frame->l1) : std::vector<XMLNode*>()) {
		XMLNode* parents = find_direct_subnode(c, "parents", 0);
		long id = 0, page = 0, textmodel = 0;
		if (!c->attr_val("id", id, 0) || !parents->attr_val("pageID", page, 0))
			continue;
		c->attr_val("textmodel", textmodel, 0);
		members.emplace_back(id, page, textmodel, frame->s1);
	}
	item->fGroupData = new cgroup(GetNewUIDRef(item), item);
	for (idtype& m : members) {
		// The member made by this read is attached, not whatever object its
		// id names (ids may be used twice in a damaged file).
		chierarchy* member = nullptr;
		result = read_item(doc, tree, &m, parent, revision, &member);
		if (member && member != item)
			item->fGroupData->add_child(member);
		if (result != 0)
			break;
	}
}

// The story of a chain's first frame takes the id the file gives it (the
// id its inline and cell frames name), when no other object has it, so that
// a document saved again names its stories as before.
void ItemReader::keep_story_uid()
{
	cint32val chain;
	read_list(element, "", 0, {{"chainParentID", &chain}});
	ctextmodel* story = item->fTextData;
	IDataBase* db = story->fUIDRef.fDB;
	const UID wanted(frame->l3);
	if (chain.fValue != 0 || !db || story->fUIDRef.fUID == wanted || db->get_object(wanted))
		return;
	db->object_released(story);
	story->fUIDRef.fUID = wanted;
	db->register_object(story);
}

void ItemReader::read_story_dependants()
{
	InterfacePtr<ctextmodel> story(item, IID_ITEXTMODEL);
	if (!story)
		return;
	cint32val chain;
	if (read_list(element, "", 0, {{"chainParentID", &chain}}) != 0 || chain.fValue != 0)
		return;
	idlist inlines;
	std::vector<idtype> cells;
	element_index* index = element_index::active(tree);
	for (XMLNode* c : index ? index->text_dependants(container, frame->l3) : std::vector<XMLNode*>()) {
		XMLNode* parents = find_direct_subnode(c, "parents", 0);
		long idgroup = 0, id = 0, page = 0, textmodel = 0;
		if (!parents->attr_val("idgroup", idgroup, 0) || idgroup != 0 || !c->attr_val("id", id, 0) ||
			!parents->attr_val("pageID", page, 0) || !c->attr_val("textmodel", textmodel, 0))
			continue;
		long tidx = -1, trow = -1, tcol = -1;
		if (rev > 20010) {
			parents->attr_val("table_idx", tidx, -1);
			parents->attr_val("table_row", trow, -1);
			parents->attr_val("table_col", tcol, -1);
		}
		if (tidx < 0)
			inlines.insert(new idtype(id, page, textmodel, frame->s1));
		else
			cells.emplace_back(id, tidx, trow, tcol);
	}

	clist_iterator<idtype> iit(&inlines);
	for (idtype* in = iit.first(); in; in = iit.next()) {
		chierarchy* anchored = nullptr;
		result = read_item(doc, tree, in, story, revision, &anchored);
		if (!anchored) {
			if (result != 0)
				break;
			continue;
		}
		// The frame is anchored even when a read below it failed: the inline
		// is its only owner.
		auto* inl = new cinline;
		inl->set_frame(anchored, true);
		XMLNode* ie = find_element(in->l1);
		cstringval type("inline", 0), objRef("topleft", 0), anchorRef("topleft", 0), relX("frame", 0),
			relY("baseline", 0), align("left", 0);
		cint32val spine, keep, lock(1, 0);
		crealval offX, offY, above, below;
		read_list(ie, "properties.inline", 0,
			{{"type", &type}, {"spine", &spine}, {"object_reference", &objRef}, {"anchor_reference", &anchorRef},
				{"anchor_relative_x", &relX}, {"anchor_offset_x", &offX}, {"anchor_relative_y", &relY},
				{"anchor_offset_y", &offY}, {"keep", &keep}, {"lock", &lock}, {"align", &align}, {"above", &above},
				{"below", &below}});
		cinline::tag* t = inl->get_value();
		t->fName = "in";
		t->content = cstring();
		t->value = cstring("10.0, 10.0");
		t->value += cstring(nullptr, ", type %s", type.fValue.c_str());
		t->value += cstring(nullptr, ", spine %ld", spine.fValue);
		t->value += cstring(nullptr, ", object_reference %s", objRef.fValue.c_str());
		t->value += cstring(nullptr, ", anchor_reference %s", anchorRef.fValue.c_str());
		t->value += cstring(nullptr, ", anchor_relative_x %s", relX.fValue.c_str());
		t->value += cstring(nullptr, ", anchor_offset_x %f", offX.fValue);
		t->value += cstring(nullptr, ", anchor_relative_y %s", relY.fValue.c_str());
		t->value += cstring(nullptr, ", anchor_offset_y %f", offY.fValue);
		t->value += cstring(nullptr, ", yoffset %f", offY.fValue);
		t->value += cstring(nullptr, ", keep %ld", keep.fValue);
		t->value += cstring(nullptr, ", lock %ld", lock.fValue);
		t->value += cstring(nullptr, ", align %s", align.fValue.c_str());
		t->value += cstring(nullptr, ", above %f", above.fValue);
		t->value += cstring(nullptr, ", below %f", below.fValue);

		long inlinepos = 0;
		if (XMLNode* parents = ie ? find_direct_subnode(ie, "parents", 0) : nullptr)
			parents->attr_val("inlinepos", inlinepos, 0);
		ctextmodel* target = story;
		int32 pos = inlinepos;
		if (pos >= story->GetPrimaryStoryThreadSpan() - 1)
			pos = story->id_index_2_pdf_index(pos, target, nullptr);
		if (target)
			target->insert_in(inl, pos);
		else
			delete inl;
		if (result != 0)
			break;
	}
	vezi_reader::link_textframes(doc, tree, &inlines);
	inlines.clear(true);

	// Frames in table cells (records: id, table index, row, column). A
	// record naming no table or cell of the story is skipped unread; the cell
	// owns the frame it is given.
	for (idtype& cr : cells) {
		const UID tableUID = story->fTableModels.GetNthModelUID(cr.l2);
		ctablemodel* table = tableUID.uid != 0 ? story->fTableModels.QueryModelByUID(tableUID) : nullptr;
		ccell* cell = table ? table->GetCell(cr.l3, cr.l4) : nullptr;
		if (!cell)
			continue;
		chierarchy* framed = nullptr;
		result = read_item(doc, tree, &cr, story, revision, &framed);
		if (framed) {
			framed->fTableRef = tableUID;
			cell->adopt_frame(framed);
		}
		if (result != 0)
			break;
	}
}

ErrorCode read_item(cdocument& doc, cxml* tree, idtype* frame, cdocobject* parent, const cstring& revision,
	chierarchy** made)
{
	if (made)
		*made = nullptr;
	if (!tree || !frame)
		return -1;
	if (!tree->root)
		return 0;
	element_index* index = element_index::active(tree);
	XMLNode* container = index ? index->container(frame->s1) : nullptr;
	if (!index || !index->has_children(container))
		return 0;
	ItemReader r(doc, tree, container, frame, parent, revision);
	r.element = r.find_element(frame->l1);
	if (!r.element)
		return 0;
	if (is_reading(frame->l1) || stReading.size() >= kMaxItemDepth) {
		CAlert::ErrorAlert(cstring(nullptr, "Frame %ld in file '%s': its parents lead back to itself or nest too deep; "
											"not read.",
			frame->l1, doc.fPath.c_str()));
		return -1;
	}
	ReadingGuard guard(frame->l1);

	cpage* page = nullptr;
	if (!parent && frame->s1.empty()) {
		// Pages up to the one named are added, within the read's page limit.
		const long missing = frame->l2 >= 0 ? frame->l2 + 1 - static_cast<long>(doc.count_pages()) : -1;
		if (missing > 0 && index->pages_for_items(missing, frame->l1, frame->l2))
			doc.append_pages(static_cast<int32>(missing));
		page = frame->l2 >= 0 ? doc.get_page(static_cast<uint32>(frame->l2)) : nullptr;
		if (!page) {
			// An item without page would belong to nobody: it is not made.
			CAlert::ErrorAlert(cstring(nullptr, "Frame %ld in file '%s': no page with index %ld; not read.", frame->l1,
				doc.fPath.c_str(), frame->l2));
			return -1;
		}
	}
	cdocobject* owner = parent ? parent : page;

	crealval x, y, w, h, sx(1.0), sy(1.0), rot, skew;
	cstringval type, shape, origin;
	cint32val layer;
	read_list(r.element, "properties", 0,
		{{"bbox.x", &x}, {"bbox.y", &y}, {"bbox.w", &w}, {"bbox.h", &h}, {"bbox.type", &type}, {"bbox.layer", &layer},
			{"bbox.shape", &shape}, {"bbox.origin", &origin}, {"transform.scaleX", &sx}, {"transform.scaleY", &sy},
			{"transform.rot", &rot}, {"transform.skew", &skew}});
	if (type.fValue == "Guide")
		return 0;

	chierarchy* item = new chierarchy(UIDRef(&doc.fDB, UID(frame->l1)), owner,
		PMRect_(x.fValue, y.fValue, x.fValue + w.fValue, y.fValue + h.fValue));
	r.item = item;
	if (made)
		*made = item;
	item->fLayerUID = UID(layer.fValue);
	item->fShapeType = shape.fValue;
	item->scale(sx.fValue, sy.fValue, false);
	item->rotate(rot.fValue, PMPoint(0.0, 0.0), false, false);
	item->skew(skew.fValue, false);
	item->fOrigin = origin.fValue;

	r.read_effects();
	r.read_paths();
	r.read_corners();
	r.read_settings();
	r.read_stroke();
	r.read_hyperlink_tags_labels();
	if (type.fValue == "GraphicFrame")
		r.read_image();
	else if (type.fValue == "TextFrame" || type.fValue == "TextOnPath")
		r.read_text(type.fValue);
	if (frame->l3 > 0 && item->fTextData)
		r.keep_story_uid();
	else if (type.fValue == "Group")
		r.read_group();
	if (frame->l3 != 0 && item->fTextData)
		r.read_story_dependants();
	return r.result;
}

}  // namespace

ErrorCode vezi_reader::read_frame(cdocument& doc, cxml* tree, idtype* frame, cdocobject* parent,
	const cstring& revision)
{
	element_index::scope scope(tree);
	return read_item(doc, tree, frame, parent, revision, nullptr);
}

ErrorCode vezi_reader::link_textframes(cdocument& doc, cxml* tree, idlist* entries)
{
	if (!tree || !tree->root || !entries)
		return -1;
	element_index::scope scope(tree);
	element_index* index = element_index::active(tree);
	// Entries are visited breadth first through a work list, so that deep
	// group nesting cannot exhaust the stack; each item is visited once.
	// The work list names each item by its id and the master prefix of its
	// entry (group members share their group's).
	std::vector<std::pair<int32, const cstring*>> work;
	clist_iterator<idtype> it(entries);
	for (idtype* e = it.first(); e; e = it.next())
		work.emplace_back(e->l1, &e->s1);
	std::unordered_set<int32> seen;
	seen.reserve(work.size());
	for (size_t k = 0; k < work.size(); ++k) {
		const auto [id, prefix] = work[k];
		if (!seen.insert(id).second)
			continue;
		XMLNode* container = index->container(*prefix);
		std::vector<std::pair<double, long>> chain = index->chain(container, id);
		std::stable_sort(chain.begin(), chain.end(),
			[](const std::pair<double, long>& a, const std::pair<double, long>& b) { return a.first < b.first; });
		int32 previous = id;
		for (const auto& link : chain) {
			if (link_frames(UIDRef(&doc.fDB, UID(previous)), UIDRef(&doc.fDB, UID(link.second))) == 0)
				previous = link.second;
		}
		InterfacePtr<chierarchy> last(UIDRef(&doc.fDB, UID(previous)), IID_IHIERARCHY);
		if (last && last->fGroupData) {
			clist_iterator<chierarchy> git(last->fGroupData->fChildren);
			for (chierarchy* c = git.first(); c; c = git.next())
				work.emplace_back(c->fUIDRef.fUID.uid, prefix);
		}
	}
	return -1;
}

// --- shared readers ---

namespace {

// find_direct_subnode with the name as a view: names taken apart in place
// cost no copies.
XMLNode* direct_child(XMLNode* node, std::string_view name, long index)
{
	if (!node || !node->fChildren || name.empty() || index < 0)
		return nullptr;
	clist_iterator<XMLNode> it(node->fChildren);
	for (XMLNode* c = it.first(); c; c = it.next()) {
		if (c->fName == name && index-- == 0)
			return c;
	}
	return nullptr;
}

// The white space cstring::trim takes away: blank, tab, line feed,
// vertical tab, form feed and carriage return.
bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// name without the white space (as cstring::trim) around it.
std::string_view trimmed(std::string_view name)
{
	static constexpr std::string_view kWhite = " \t\n\r\v\f";
	// Names are given without white space around them nearly always.
	if (!name.empty() && !is_white(name.front()) && !is_white(name.back()))
		return name;
	const size_t first = name.find_first_not_of(kWhite);
	if (first == std::string_view::npos)
		return std::string_view();
	return name.substr(first, name.find_last_not_of(kWhite) - first + 1);
}

}  // namespace

XMLNode* find_direct_subnode(XMLNode* node, const cstring& name, long index)
{
	return direct_child(node, name, index);
}

namespace {

XMLNode* path_node(XMLNode* parent, std::string_view path, long index)
{
	XMLNode* node = parent;
	if (!node)
		return nullptr;
	for (std::string_view steps = path; !steps.empty();) {
		const size_t dot = steps.find('.');
		const bool last = dot == std::string_view::npos;
		node = direct_child(node, steps.substr(0, dot), last ? index : 0);
		if (!node || last)
			return node;
		steps.remove_prefix(dot + 1);
		// A path ending in '.' has an empty last step, which names nothing.
		if (steps.empty())
			return nullptr;
	}
	return node;
}

XMLNode* value_node(XMLNode* node, std::string_view name, step_memo& memo)
{
	name = trimmed(name);
	const size_t last = name.rfind('.');
	if (last == std::string_view::npos)
		return direct_child(node, name, 0);
	const std::string_view steps = name.substr(0, last);
	if (!memo.known || memo.steps != steps) {
		XMLNode* at = node;
		for (std::string_view rest = steps; at;) {
			const size_t dot = rest.find('.');
			at = direct_child(at, rest.substr(0, dot), 0);
			if (dot == std::string_view::npos)
				break;
			rest.remove_prefix(dot + 1);
		}
		memo = {steps, at, true};
	}
	return direct_child(memo.at, name.substr(last + 1), 0);
}

}  // namespace

long vget_node_values(XMLNode* parent, const cstring& path, long index, const char* names, va_list args)
{
	long result = -1;
	XMLNode* node = path_node(parent, path, index);
	if (!node)
		return result;
	// One value pointer for every comma-separated name, empty names included.
	std::string_view rest(names ? names : "");
	step_memo memo;
	for (;;) {
		const size_t comma = rest.find(',');
		cproperty* value = va_arg(args, cproperty*);
		if (value) {
			if (XMLNode* n = value_node(node, rest.substr(0, comma), memo)) {
				value->set_str_value(n->content);
				result = 0;
			}
		}
		if (comma == std::string_view::npos)
			break;
		rest.remove_prefix(comma + 1);
	}
	return result;
}

long get_node_values(XMLNode* parent, const cstring& path, long index, const char* names, ...)
{
	va_list args;
	va_start(args, names);
	const long r = vget_node_values(parent, path, index, names, args);
	va_end(args);
	return r;
}

int32 lineendToInt32(const cstring& name)
{
	static const char* const kNames[] = {"arrow", "wide arrow", "barbed arrow", "curved arrow", "triangle",
		"wide triangle", "circle", "solid circle", "square", "solid sqare", "bar"};
	if (name == "simple arrow")
		return 1;
	for (int i = 0; i < 11; ++i) {
		if (name == kNames[i])
			return i + 1;
	}
	return 0;
}
