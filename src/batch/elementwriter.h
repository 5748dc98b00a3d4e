#pragma once
// The element-list writer of batch/elementlist.h: the class that walks a
// document part by part and item by item and puts each element out into an
// element sink (batch/elementsink.h). elementlist.cpp drives it for saving
// and for the batch reports; its members are defined by concern:
// elementwriter.cpp (the document's parts: settings, styles, pages,
// sections, masters, the spreads' walk), elementwriter_items.cpp (an item's
// element with its text, image, form, link and anchoring content) and
// elementwriter_geometry.cpp (sizes, SVG geometry, colours, opacity, text
// wrap, corners, paths and strokes).
//
// Ownership: the writer holds references to the context, the document and
// the sink, all owned by the caller and outliving it; it owns nothing but
// its look-up tables. A report made for the list (node_of) is deleted once
// written.
//
// Failure: the writer stops at the sink's first error (failed()) and adds
// nothing further; the caller reads the error from the sink. It throws
// nothing of its own.
//
// Threads: main thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "batch/elementsink.h"
#include "document/cdocobject.h"
#include "items/chierarchy.h"
#include "sdk/iids.h"
#include "sdk/uid.h"
#include "styles/stylevocabulary.h"

class CmdContext;
class ccolor;
class cdocument;
class cinline;
class cpage;
class cproperty;
class cspread;
class cstyle;
class cstyles;
class ctextmodel;
class idtype;
class XMLNode;

namespace batch::elementwriter {

// The text forms of the values: a real with six decimals, a switch as
// "1" or "0", a whole number.
inline std::string real(double v) { return cstring(nullptr, "%f", v); }
inline std::string flag(bool b) { return b ? "1" : "0"; }
inline std::string num(long v) { return cstring(nullptr, "%ld", v); }

// One element's opening tag built attribute by attribute.
struct tag {
	const char* name;
	element_sink::attrs list;
	explicit tag(const char* n) : name(n) {}
	tag& a(const char* key, const std::string& value)
	{
		list.push_back({key, value});
		return *this;
	}
	tag& a(const std::string& key, const std::string& value)
	{
		list.push_back({key, value});
		return *this;
	}
	// Sets key, replacing the value of an attribute of that name.
	tag& set(const std::string& key, const std::string& value)
	{
		for (auto& entry : list)
			if (entry.name == key) {
				entry.value = value;
				return *this;
			}
		return a(key, value);
	}
};

class writer {
public:
	// Writes doc into sink; context is the batch command's (its options
	// and scope), targetFolder as for write_element_list.
	writer(CmdContext& context, cdocument& doc, element_sink& sink, const cstring& targetFolder);

	// The whole document.
	int run();

	// The root element, as the batch reports make it.
	void open_root();

	// Settings to the UID translation table.
	void document_part();

	// The guides and notes reports.
	void closing_reports();

	void open(const char* name, const element_sink::attrs& attributes = element_sink::attrs());
	void open(const tag& t) { fSink.open(t.name, t.list); }
	void close() { fSink.close(); }
	void put(const tag& t) { fSink.empty(t.name, t.list); }
	void text(const std::string& value) { fSink.text(value); }
	void text_child(const char* name, const std::string& value) { fSink.text_element(name, value); }
	bool failed() const { return fSink.error() != 0; }

	// A node of the document, as it stands.
	void node(const XMLNode* n) { emit_node(n, fSink); }
	// A report made for this list, written and deleted.
	void node_of(XMLNode* n);

private:
	CmdContext& fContext;
	cdocument& fDoc;
	element_sink& fSink;
	// The page and spread index of the items being written.
	long fPage = 0;
	long fSpread = 0;
	// The folder of the file written, when known: relative image paths
	// are written against it.
	cstring fTargetFolder;
	// A group's members follow the group (the reports list them apart).
	bool fWithMembers = true;
	// The SVG geometry asked for ("svg-frame" as the export flags give it)
	// and the offsets of the page being written: the pages of a spread lie
	// side by side.
	int32 fSvgFlags = 0;
	double fXOffset = 0.0;
	double fYOffset = 0.0;
	// The persistent product-group id of each document id, made on first use.
	std::unique_ptr<std::unordered_map<long, long>> fPersistentOf;
	// The inline that anchors each frame of a story, by story, made on the
	// story's first question.
	std::unordered_map<const ctextmodel*, std::unordered_map<const chierarchy*, cinline*>> fInlinesOf;

public:
	// How a batch report asks for an item; a saved file knows none of it.
	struct report_request {
		bool active = false;
		bool properties = true;
		// A master item shown on the page.
		bool ismaster = false;
		cpage* page = nullptr;
		int32 flags = 0;
		double xoffset = 0.0;
		double yoffset = 0.0;
	};

	// One item of a report with the items of its story, on the page and
	// spread of those indexes; group members are left to the caller.
	void report_item(chierarchy* item, long zindex, long pageIndex, long spreadIndex, const report_request& request,
		ctextmodel* story = nullptr, const idtype* inlinePos = nullptr);

private:
	report_request fReport;

	// The visible and the total area of the item, as the sizes options ask.
	void sizes(chierarchy* item, tag& e);

	// The visible and the total area of the frame's text, on its text
	// content.
	void text_sizes(chierarchy* item, ctextmodel* story, tag& content);

	// The two areas as shares of the page or spread and as square points,
	// as the sizes options ask.
	void size_attributes(chierarchy* item, double visible, double total, tag& e);

	// The SVG geometry of the item (of the frame inside an inline), as
	// "svg-frame" asks: "bbox" alone or with "area".
	void svg_geometry(chierarchy* item, bool isinline);

public:

	void settings();

	void metadata();

	void structure();

	// The document's notes, one "note" each, in the document's order.
	void notes();

	void colors();

	// The swatches, or the UI colours. A report shows a tint swatch by its
	// base swatch, leaves out colours outside rgb, cmyk and lab and writes
	// "is_process" 1 for a process colour; the saved form keeps every
	// swatch as it is, since the text and the items name them, and its
	// "is_process" is 0 for a process colour, as stored files have it.
	void color_list(bool ui);

	// The style's own properties as the attributes of "properties", each
	// under the vocabulary name it is read from.
	void style_properties(cstyle* s);

	// The properties as a report shows them: each under its text attribute
	// name with its text form; a "corners" text becomes one attribute per
	// pair it holds.
	void reported_style_properties(cstyle* s);

	static std::string style_value(cproperty* p, stylevocabulary::ValueClass cls);

	// A style's name: a report writes its full path with ":" between the
	// groups; the saved form keeps the name the text refers to it by.
	std::string style_name(const cstyle* s) const;

	// A style a style refers to, by name and UID (empty and 0 for none).
	void related_style(const char* role, UID uid);

	void style_list(const char* list, const char* one, cstyles& styles, bool numbering = false);

	void styles();

	// The styles of one kind by its style-group interface id.
	void style_kind(PMIID kind);

	static std::string tagged(const cstring& utf8);

	void textvariables();

	void layers();

	void pages();

	void sections();

	void uidtrans();

	void masters();

	// The items of the spread's pages; the page numbers are document page
	// indexes for document spreads, the master page's own index otherwise.
	void spread_items(cspread* s, bool documentPages);

	static tag color_tag(const char* name, ccolor* c, double tint);

	template <class T>
	static T* prop(chierarchy* item, PMIID iid)
	{
		return dynamic_cast<T*>(item->QueryInterface(iid));
	}

	static double percent(chierarchy* item, PMIID iid);

	// Where an item sits when it is written from inside another one: the
	// group that holds it, the story it hangs in and its place there (an
	// inline position with its inline, or a table cell).
	struct place {
		long group = 0;
		ctextmodel* story = nullptr;
		cinline* in = nullptr;
		long inlinepos = -1, tableIdx = -1, tableRow = -1, tableCol = -1;
		long zindex = 0;
	};

	static long uid_of(const cdocobject* o) { return o ? static_cast<long>(o->fUIDRef.fUID.uid) : 0; }

	// The persistent id of the item's product group (its own, else that of
	// the nearest layout group holding it); 0 for none. The document ids are
	// looked up in a map made once from the translation table, so an item
	// costs no walk over the document's groups.
	long persistent_group(chierarchy* item);
	static std::string empty_if_0(long v) { return v == 0 ? std::string() : num(v); }
	static std::string real_or_empty(double v) { return v == 0.0 ? std::string() : real(v); }

	// The kind of the item; story is the text it shows (a later frame of a
	// chain shows the first frame's).
	static const char* item_type(chierarchy* item, ctextmodel* story);

	static const char* ui_type(chierarchy* item);

	// The nearest group: the item itself first, then its parents upwards.
	static long group_of(chierarchy* item);

	// The item's graphic, form, link and tag properties.
	void properties(chierarchy* item, ctextmodel* story, const place& at);

	void element(chierarchy* item, const place& at);

	// The frames that hang in the story: its inline frames (also those of
	// its table cells) at their positions, then the frames of its graphic
	// table cells at their cells.
	void story_items(ctextmodel* story, long zindex);

	// The inline of story that anchors frame; null. The story's runs are
	// walked once, on its first question: the first inline of a frame wins.
	cinline* inline_of(ctextmodel* story, chierarchy* frame);

	static std::string placeholder_text(chierarchy* item);

	// The frame policy as its tag string; empty for a policy that holds
	// nothing but the defaults.
	static std::string policy_text(chierarchy* item);

	// How the inline is anchored in its text, in the words of the anchor
	// settings.
	void anchor(cinline* in);

	static std::string int_or(chierarchy* item, PMIID iid, long absent);

	static std::string text_of(chierarchy* item, PMIID iid);

	// The form-field settings of the item; values it does not hold are -1
	// (numbers) or empty (texts).
	void formedit(chierarchy* item);

	// List entries (one a line) each between single quotes with its quotes
	// doubled, joined by blanks.
	static std::string list_entries(const std::string& entries);

	// "%" and two hexadecimal digits as the byte they stand for.
	static std::string url_decoded(const std::string& s);

	void hyperlink(chierarchy* item);

	// The image path with the leading path of the first enabled data file
	// of the XML data folder that holds it replaced by "$" and the data
	// file's alias; empty when none holds it.
	static cstring data_file_path(const cstring& path);

	// An image is written when it names a file.
	static bool image_shown(cimg* img) { return !img->get_path().empty(); }

	// The folder relative image paths are written against.
	cstring relative_base() const;

	// The image of the frame: its file (or, for an image the document held
	// embedded, its bytes), its place and size in the frame, its
	// transformation and its clipping.
	void image(chierarchy* item);

	static double stroke_inside(chierarchy* item);

	static std::string int_prop(chierarchy* item, PMIID iid, long absent);

	// Opacities, blend modes and the knockout, isolation and overprint
	// switches of the item and of its stroke, fill and text.
	void opacity(chierarchy* item);

	void textwrap(const ctextwrap& w);

	void corners(chierarchy* item);

	// The paths of the shape, points absolute (offset 0): for each point
	// its kind, then the left direction, anchor and right direction points.
	void paths(chierarchy* item);

	void stroke(chierarchy* item);
};

}  // namespace batch::elementwriter
