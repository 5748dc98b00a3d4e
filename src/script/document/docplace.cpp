// Page-template placement and page-item scripts (see docplace.h) and the
// rows document::insert_macro, place_items and find_frame.

#include "script/document/docplace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "db/database.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/document/docframes.h"
#include "edit/document/docscript.h"
#include "edit/frame/framescript.h"
#include "edit/frame/frametemplate.h"
#include "edit/frame/policyhooks.h"
#include "edit/item/itemscript.h"
#include "edit/rowcodes.h"
#include "edit/xmlscript.h"
#include "items/chierarchy.h"
#include "items/frametags.h"
#include "script/document/docscript_rows.h"
#include "script/document/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/runtime/framequery.h"
#include "script/interpreter/cscript.h"
#include "script/interpreter/scripthooks.h"
#include "script/interpreter/scriptspace.h"
#include "script/runtime/scriptruns.h"
#include "script/runtime/valueargs.h"
#include "sdk/resultcodes.h"
#include "settings/args.h"
#include "xmldb/cxmltree.h"
#include "xmldb/sideanswers.h"

using namespace script;

namespace document {

namespace {

// The database reader and the XML reader answer the last two codes alike, so callers need not know
// which kind of pool was asked.
constexpr ErrorCode kCreateQuery = 405;
constexpr ErrorCode kCannotAskPageItemType = 1246;
constexpr ErrorCode kPageItemNotDefined = 1247;

// Answers null for a null reference; insert_macro and get_used_pageitem both turn that into an
// error code before they touch the page.
cpage* page_of(const UIDRef& ref)
{
	if (!ref)
		return nullptr;
	InterfacePtr<cpage> p(ref, IID_IPAGE);
	return p.get();
}

// The variant for the page side. position: 1 and 4 designed for a left
// page, 3 and 6 for a right page; others take no part.
int32 variant(int32 ID, int32 position, PageType side, int32 leftid, int32 middleid, int32 rightid)
{
	// An item without a side position returns here unchanged, so its left, middle and right ids
	// are not looked at on any kind of page.
	const bool forLeft = position == 1 || position == 4, forRight = position == 3 || position == 6;
	if (!forLeft && !forRight)
		return ID;
	// An item that already fits the side keeps its id. Item 10 with position 1 and rightid 12
	// stays 10 on a left page and becomes 12 on a right page.
	if (side == kLeftPage) {
		if (forRight)
			ID = leftid;
	} else if (side == kRightPage) {
		if (forLeft)
			ID = rightid;
	} else {
		ID = middleid;
	}
	// A missing side variant falls back to the inner one: with rightid 0 and middleid 11 the
	// answer is 11. With both 0 the id ends below 1, which the callers answer with
	// kPageItemNotDefined.
	if (ID < 1 && middleid > 0)
		ID = middleid;
	return ID;
}

// Turns the position words of the XML files into the numbers variant() compares. An unknown or
// empty word gives 0, which makes variant() keep the id.
int32 position_code(const cstring& text)
{
	return text == "left" ? 1 : text == "right" ? 3 : text == "continue_left" ? 4 : text == "continue_right" ? 6 : 0;
}

// Asks the row of the page item and lets variant() choose. ID is written only after a row was
// read; an id without a row stays as it came and is no error here.
ErrorCode database_variant(database* dbc, int32& ID, PageType side)
{
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return kCreateQuery;
	SInt32 position = 0, left = 0, middle = 0, right = 0;
	bool fetched = false;
	q->send("select spreadID, leftid, middleid, rightid from pageitems where id = ?");
	*q << static_cast<SInt32>(ID);
	*q >> position >> left >> middle >> right;
	if (!q->execute())
		return kCannotAskPageItemType;
	// Each fetch fills the bound variables, so they hold the last row when the loop ends; fetched
	// tells a real row of zeros from no row at all.
	while (q->fetch())
		fetched = true;
	if (fetched)
		ID = variant(ID, position, side, left, middle, right);
	return 0;
}

// The parsed XML files of the run (a file changed on disk is read again):
// pageitems.xml is asked once per placement.
cxmls* tree_cache()
{
	// The cache comes from a hook; without one the trees are built with a null cache.
	const data_services& ds = get_hooks().data;
	return ds.treebuffer ? ds.treebuffer() : nullptr;
}

ErrorCode xml_variant(const datapool& pool, int32& ID, PageType side)
{
	cxmltree t("pageitems.xml", pool, false, tree_cache(), nullptr, nullptr, pool.datafiles(), cxml::kParserDefault);
	sideanswers::side_row row;
	// Two outcomes are kept apart: false means the file could not be asked and is an error, while
	// a row that was not fetched leaves ID unchanged, as in database_variant.
	if (!sideanswers::spread_row(t, static_cast<SInt32>(ID), true, row))
		return kCannotAskPageItemType;
	if (row.fetched)
		ID = variant(ID, position_code(row.position), side, row.left, row.middle, row.right);
	return 0;
}

// The script id of a page item: 0 for none, -1 for a failed read.
int32 script_id(const datapool& pool, int32 ID)
{
	// The start value is also the answer for an item without a row and for a pool that is neither
	// database nor XML. A database wins when a pool is both.
	SInt32 sid = 0;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return -1;
		q->send("select scriptid from pageitems where id = ?");
		*q << static_cast<SInt32>(ID);
		*q >> sid;
		if (!q->execute())
			return -1;
		// The empty loop is needed: fetching is what moves the column into sid.
		while (q->fetch()) {
		}
	} else if (pool.xmled()) {
		cxmltree t("pageitems.xml", pool, false, tree_cache(), nullptr, nullptr, pool.datafiles(),
			cxml::kParserDefault);
		t.send("select spread.scriptid node pageitems.pageitem where id = ?");
		t << static_cast<SInt32>(ID);
		t >> sid;
		if (!t.execute(true))
			return -1;
		while (t.fetch()) {
		}
	}
	return sid;
}

cstring document_id()
{
	// The id given with the run's arguments wins over the one stored in the front document;
	// without either the script sees an empty gDocumentID.
	if (gArgs && !gArgs->docid.empty())
		return gArgs->docid;
	cdocument* doc = GetFrontDocument();
	return doc ? xmlscript::get_doc_xml_attribute(GetUIDRef(doc), "documentId") : cstring();
}

std::string quoted(const cstring& value) { return "\"" + literal_escape(value) + "\""; }

// The page-item script step of a placement: may change ID and position.
ErrorCode script_step(const datapool& pool, int32& ID, int32 given, const idtype& objID, cpage* page,
	const cstring& layer, PMPoint& position, PageType side, bool execScript)
{
	// sid stays 0 unless a script really ran, and newPos starts equal to position, so a skipped or
	// silent script shows below as no redirect and no move.
	int32 sid = 0;
	PMPoint newPos = position;
	if (execScript && pool.fInfos.hasPageitemScript)
		if (exec_pageitemscript(pool, ID, objID, page->fUIDRef, layer, position, sid, newPos) != 0)
			return kPageItemNotDefined;
	// The id is tested again because the script may have set it: a script that leaves 0 in its id
	// cell thereby stops the placement.
	if (ID < 1)
		return kPageItemNotDefined;
	// given is the id from before the page-side choice. If it differs while sid is 0, only the
	// page side can have changed it; once a script ran, the log names the script.
	if (ID != given) {
		if (sid == 0)
			wlog(side == kLeftPage	  ? "# --> points to page item %d for left pages\n"
				 : side == kRightPage ? "# --> points to page item %d for right pages\n"
									  : "# --> points to page item %d for inner pages\n",
				static_cast<int>(ID));
		else
			wlog("# --> points to page item %d by script %d\n", static_cast<int>(ID), static_cast<int>(sid));
	}
	// Compares with a small tolerance instead of for equality. The caller's position is replaced
	// only on a real difference, such as a move from x 100 to 100.5, so an unmoved placement keeps
	// its full double precision.
	const double dx = ToDouble(newPos.x) - ToDouble(position.x), dy = ToDouble(newPos.y) - ToDouble(position.y);
	if (dx > 1e-8 || dx < -1e-8 || dy > 1e-8 || dy < -1e-8) {
		wlog("Pageitemscript %d changed insert position from [%f, %f] to [%f, %f]\n", static_cast<int>(sid),
			static_cast<double>(static_cast<float>(ToDouble(position.x))),
			static_cast<double>(static_cast<float>(ToDouble(position.y))),
			static_cast<double>(static_cast<float>(ToDouble(newPos.x))),
			static_cast<double>(static_cast<float>(ToDouble(newPos.y))));
		position = newPos;
	}
	return 0;
}

// The template document of a page item: open already, or read now.
cdocument* template_doc(int32 ID)
{
	if (!gApp)
		return nullptr;
	// A document found under this id but in a failed state counts as no template and is not read a
	// second time.
	if (cdocument* doc = gApp->get_doclist()->FindDoc(ID))
		return doc->fState == 0 ? doc : nullptr;
	auto* doc = new cdocument(static_cast<long>(ID), PMPoint(595.276, 841.89), PMRect_(36, 36, 36, 36),
		PMRect_(0, 0, 0, 0), 2, true);
	if (doc->fState != 0) {
		// A template that failed to load is not kept, so a later placement of the same id tries
		// the file again.
		delete doc;
		return nullptr;
	}
	// The templates stay open for the run and are closed when it ends
	// (before the document list goes).
	static bool stRegistered = false;
	// The exit handler goes in once, with the first template that loads, however many follow.
	if (!stRegistered) {
		stRegistered = true;
		// The plus sign turns the lambda into the plain function pointer that atexit takes; this
		// works only as long as it captures nothing.
		std::atexit(+[] {
			if (!gApp)
				return;
			IDocumentList* list = gApp->get_doclist();
			// Runs from the end so that a document leaving the list on deletion does not shift
			// those still to be visited. Documents without a template id are left alone.
			for (int32 i = list->GetDocCount() - 1; i >= 0; --i)
				if (cdocument* d = list->GetNthDoc(i); d && d->fTemplateID > 0)
					delete d;
		});
	}
	return doc;
}

// The tags of the placed frames (the group, sequence, template and record
// slots, the held rectangle and the page-break data): subs, the placed
// frames with group members in place of groups.
void tag_copies(const UIDList& subs, int32 placedID, const idtype& objID, int32 orgTemplate,
	const UIDRef& callerFrame)
{
	// A frame built from page item 7 whose script places item 12 gives copies with 7 in
	// kSlotPageitemID and 12 in kSlotOriginalTemplate. Without a caller, or with no positive id in
	// its tag, both slots hold 12.
	int32 templateID = placedID;
	int64_t n = 0;
	cstring t;
	if (callerFrame && frame::get_tag_value(callerFrame, frame::kSlotPageitemID, n, t) && n > 0)
		templateID = static_cast<int32>(n);
	// The uid of the first frame serves as the group number of all copies, so two placements of
	// the same template on one document stay distinct groups.
	const int64_t group = subs.GetRef(0).fUID.uid;
	for (int32 i = 0; i < subs.Length(); ++i) {
		chierarchy* f = frame::page_item(subs.GetRef(i));
		PMReal l, tp, r, b;
		// The box is measured before the tags are written because its height goes into one of them
		// as text: top 100 and bottom 250 give 150.000000. The sequence numbers beside it start at
		// 1, not 0.
		frame::bbox(f, l, tp, r, b, false, Geometry::kOuterStrokeBounds, false);
		frame::change_tags(f, { { frame::kSlotGroup, group, {} }, { frame::kSlotAdaptSequ, i + 1, {} },
			{ frame::kSlotPageitemID, templateID, {} }, { frame::kSlotBuildByID1, objID.l1, {} },
			{ frame::kSlotBuildByID2, objID.l2, {} }, { frame::kSlotBuildByID3, objID.l3, {} },
			{ frame::kSlotBuildByStringID, 0, objID.s1 }, { frame::kSlotChapter, -1, {} },
			{ frame::kSlotChapterRule, 0, {} }, { frame::kSlotContinue, 0, {} },
			{ frame::kSlotHeightFromTemplate, 0, cstring(nullptr, "%lf", ToDouble(b) - ToDouble(tp)) },
			{ frame::kSlotOriginalTemplate, placedID, {} }, { frame::kSlotOrgTemplate, orgTemplate, {} } });
		// The frame's rectangle as placed is the height the products build
		// and the reorganization give back to it (unless a copy of a frame
		// that holds one already); a new copy is no page break.
		if (f && f->fTag) {
			const PMRect_ held = f->fTag->GetOldFrame2();
			if (held.Width() <= 0 || held.Height() <= 0)
				f->fTag->HoldFrame2();
			f->fTag->SetPageBreakData(0, 0, 0, cstring());
		}
	}
}

// The record id into the placeholder tags of the frames (of the class, when
// one is given).
void set_record(const UIDList& frames, const idtype& objID, int32 classID)
{
	// Frames without a placeholder id are passed over. With classID 5 a frame with placeholder 8
	// keeps its old record; with classID 0 both 5 and 8 receive objID.
	for (int32 i = 0; i < frames.Length(); ++i) {
		chierarchy* f = frame::page_item(frames.GetRef(i));
		if (f && f->fTag && f->fTag->GetPlaceholderID() > 0 && (classID <= 0 || f->fTag->GetPlaceholderID() == classID))
			f->fTag->SetID(objID);
	}
}

}  // namespace

datapool placement_pool() { return datapool::current(); }

std::string pageitem_preamble(int32 pageNum, const cstring& layer, const PMPoint& pos, const int64_t cells[4],
	const idtype& objID, const cstring& documentID, const std::string& script)
{
	const cstring& sid = objID.s1;
	cstring r, g, e, c, pr, pg, pe, pc;
	// Splits the string id into its eight publishing tokens, which become the gPS globals further
	// down.
	sid.get_pubid_tokens(r, g, e, c, pr, pg, pe, pc);
	auto num = [](long long v) { return std::to_string(v); };
	std::string t;
	t += "\nint\t\t\tgPage\t\t\t\t= " + num(pageNum) + ";";
	t += "\nchar\t\t\tgLayer []\t\t\t= " + quoted(layer) + ";";
	// The position globals are written from pos and only inform the script; an answer has to go
	// through the cells of the next lines.
	t += "\nfloat\t\t\tgPositionX\t\t\t= " + std::string(cstring(nullptr, "%lf", ToDouble(pos.x))) + ";";
	t += "\nfloat\t\t\tgPositionY\t\t\t= " + std::string(cstring(nullptr, "%lf", ToDouble(pos.y))) + ";";
	// The handles of the answer cells are written as the initial values of pointer globals, so an
	// assignment through gPageitemID in the script lands in memory the host reads after the run.
	// The cells must therefore stay pinned until then.
	t += "\nint \t\t*\tgPageitemID\t\t= " + num(cells[0]) + ";";
	t += "\nfloat\t *\t\tgPositionX_out\t\t= " + num(cells[1]) + ";";
	t += "\nfloat\t *\t\tgPositionY_out\t\t= " + num(cells[2]) + ";";
	t += "\nint \t*\t\tgPosition_changed\t= " + num(cells[3]) + ";";
	t += "\nchar \t\tgPageitemName[] \t= \"\";";
	t += "\nint \t\t\tgPageTemplateID \t= 0;";
	t += "\nchar \t\tgPageTemplateName[] = \"\";";
	t += "\nint \t\t\tgElement\t\t \t= 0;";
	t += "\nchar \t\tgElementName[] \t= \"\";";
	// These globals do not depend on the placement and are always 0.0; they are declared so that
	// scripts naming them find them.
	for (const char* name : {"gGridPosX\t\t\t", "gGridPosY\t\t\t", "gElementLeft\t\t", "gElementTop\t\t",
			 "gElementRight\t\t", "gElementBottom\t\t"})
		t += std::string("\nfloat\t\t\t") + name + "= 0.0;";
	t += "\nint\t\t\tgRecordID\t\t\t= " + num(objID.l1) + ";";
	t += "\nint\t\t\tgRecordID2\t\t\t= " + num(objID.l2) + ";";
	t += "\nint\t\t\tgRecordID3\t\t\t= " + num(objID.l3) + ";";
	t += "\nchar\t\t\tgRecordStringID[]\t= " + quoted(sid) + ";";
	t += "\nchar\t\t\tgRecordStringID1[]\t= " + quoted(sid.get_stringid_token(1, false)) + ";";
	t += "\nchar\t\t\tgRecordStringID2[]\t= " + quoted(sid.get_stringid_token(2, false)) + ";";
	t += "\nchar\t\t\tgRecordStringID3[]\t= " + quoted(sid.get_stringid_token(3, false)) + ";";
	const std::pair<const char*, const cstring*> pub[] = {{"gPSRecordId", &r}, {"gPSGroupId", &g},
		{"gPSEntityId", &e}, {"gPSEntityClass", &c}, {"gPSParentRecordId", &pr}, {"gPSParentGroupId", &pg},
		{"gPSParentEntityId", &pe}, {"gPSParentEntityClass", &pc}};
	// These lines end with a line break where the ones above begin with one, so the first of them
	// continues the line of gRecordStringID3. The C-like text does not mind.
	for (const auto& [name, value] : pub)
		t += std::string("char\t\t") + name + "[] = " + quoted(*value) + ";\n";
	t += "\nProductList   \tgProducts \t\t\t= 0;";
	t += "\nProduct   \t\tgProduct \t\t\t= 0;";
	t += "\nint\t \t\tgProductCounter \t= -1;";
	t += "\nchar\t\tgDocumentID[]   = " + quoted(documentID) + ";\n";
	// The marker parts the generated globals from the script text and has to stand on a line of
	// its own, directly before it.
	t += "\n#pragma _start_\n";
	t += script;
	return t;
}

// Reads the script id and text, wraps the text in the preamble and runs it. The in/out arguments
// are written only after a successful run, so on every other path the caller's id, position and
// script id stay as they were.
ErrorCode exec_pageitemscript(datapool pool, int32& pageitemID, const idtype& objID, const UIDRef& pageRef,
	const cstring& layer, const PMPoint& pos, int32& out_scriptID, PMPoint& newPos)
{
	if (pageitemID < 1 || !pool.defined())
		return -1;
	const int32 sid = script_id(pool, pageitemID);
	if (sid < 0)
		return -1;
	// No script is a success that leaves out_scriptID alone; script_step relies on this to tell a
	// script's redirect from the page side's. A script id whose text is empty is treated the same
	// way below.
	if (sid < 1)
		return 0;
	const std::string text = load_script(sid, pool);
	if (text.empty())
		return 0;
	// The script sees -1 in gPage when the reference has no database or no document.
	int32 pageNum = -1;
	if (cdocument* doc = pageRef.fDB ? pageRef.fDB->get_document() : nullptr)
		pageNum = doc->get_page_num(pageRef);

	// The answer cells: four entries of 8 bytes each, preset.
	scriptspace& sp = process_space();
	int64_t cells[4] = {sp.pin(8), sp.pin(8), sp.pin(8), sp.pin(8)};
	auto release = [&] {
		for (int64_t h : cells)
			sp.release(h);
	};
	// A handle of 0 is a pin that failed. The cells already pinned are given back before leaving,
	// since nothing else would free them.
	if (!cells[0] || !cells[1] || !cells[2] || !cells[3]) {
		release();
		return -1;
	}
	// The id cell is filled and read back as a full 8-byte integer, while the two position cells
	// hold a 4-byte float in their first half, matching the float pointers in the preamble. The
	// widths here and after the run must agree.
	const int64_t id64 = pageitemID;
	std::memcpy(sp.resolve(cells[0], 8), &id64, 8);
	// The position cells start from newPos, so a script may change one coordinate only: from (100,
	// 200), writing 50 to gPositionX_out and setting the flag gives (50, 200).
	const float fx = static_cast<float>(ToDouble(newPos.x)), fy = static_cast<float>(ToDouble(newPos.y));
	std::memcpy(sp.resolve(cells[1], 4), &fx, 4);
	std::memcpy(sp.resolve(cells[2], 4), &fy, 4);

	const std::string script = pageitem_preamble(pageNum, layer, pos, cells, objID, document_id(), text);
	script_outdata out;
	const bool ok = run_frame_script(script, -1, "Page item script", sid, nullptr, nullptr, UIDRef(), &out);
	ErrorCode result = -1;
	// A cell the script released answers like a failed run.
	unsigned char* at[4] = {sp.resolve(cells[0], 8), sp.resolve(cells[1], 8), sp.resolve(cells[2], 8),
		sp.resolve(cells[3], 8)};
	if (ok && at[0] && at[1] && at[2] && at[3]) {
		int64_t id = 0, changed = 0;
		float x = 0, y = 0;
		std::memcpy(&id, at[0], 8);
		std::memcpy(&x, at[1], 4);
		std::memcpy(&y, at[2], 4);
		std::memcpy(&changed, at[3], 8);
		// The id is taken over without a check of its range; script_step is the place that refuses
		// an id below 1.
		pageitemID = static_cast<int32>(id);
		// Without the flag, positions the script wrote are dropped and newPos keeps its doubles
		// instead of coming back rounded through float.
		if (changed != 0)
			newPos = PMPoint(static_cast<double>(x), static_cast<double>(y));
		out_scriptID = sid;
		result = 0;
	}
	// Comes after the last read, because the addresses in at point into the cells.
	release();
	return result;
}

namespace {

// The OnCreate rules of the placed frames in label order.
// The autoload of the placed frames: the text placeholders of each frame,
// then its frame placeholders, then its build placeholders. A frame that a
// load removed leaves the list, or is replaced by the frame its script
// handed back; the frames a build adds join the list (and are not visited
// here). The first non-zero result ends the loop.
ErrorCode autoload(UIDList& frames, int32 classID, int32 placedID)
{
	const script::hooks::frame_placeholders& h = script::get_hooks().frames;
	// Fixed before the loop: frames a build appends lie behind this bound, which is how they join
	// the list without being loaded themselves.
	int32 count = frames.Length();
	for (int32 i = 0; i < count; ++i) {
		script::script_outdata out;
		UIDList skip(frames.fDB);
		UIDRef frame = frames.GetRef(i);
		// false: the frame is gone and left the list.
		auto still_there = [&]() {
			// Must be asked after each load, as any of them may delete the frame. A replacement
			// goes into the same list slot and into frame, so the following steps work on the new
			// frame.
			if (frame::page_item(frame))
				return true;
			if (out.fFrame && frame::page_item(out.fFrame)) {
				frames.fUIDs[static_cast<size_t>(i)] = out.fFrame.fUID.uid;
				frame = out.fFrame;
				return true;
			}
			// Removal moves the next frame into slot i, so i steps back to meet it again after the
			// loop's increment. Of three frames with slot 1 removed, i becomes 0 and count 2, and
			// the next pass visits slot 1, the former third frame. The caller must continue at
			// once, since i no longer names its frame.
			frames.Remove(i);
			--i;
			--count;
			return false;
		};
		UIDList one(frame);
		if (h.load_texts)
			if (const ErrorCode r = h.load_texts(classID, &one, &skip))
				return r;
		out.fFrame = UIDRef();
		if (!still_there())
			continue;
		// Each hook gets a fresh list made from frame, because the frame may have been replaced
		// since the last one.
		UIDList own(frame);
		if (h.load_frames)
			if (const ErrorCode r = h.load_frames(&out, classID, &own, &skip))
				return r;
		if (!still_there())
			continue;
		UIDList built(frame);
		if (h.build_frames)
			if (const ErrorCode r = h.build_frames(&out, classID, &built, placedID))
				return r;
		if (!still_there())
			continue;
		// Slot 0 is the frame the build started from, which is in the list already; only what
		// follows it is new.
		for (int32 k = 1; k < built.Length(); ++k)
			frames.push_back(built.fUIDs[static_cast<size_t>(k)]);
	}
	return 0;
}

void run_create_rules(const UIDList& frames, const idtype& objID)
{
	const framepolicy::hooks& h = framepolicy::get_hooks();
	if (!h.apply_layout_rules)
		return;
	std::vector<UIDRef> sorted;
	for (int32 i = 0; i < frames.Length(); ++i)
		sorted.push_back(frames.GetRef(i));
	// The stable sort keeps frames with equal labels in the order they were placed, so the rules
	// run in the same order every time.
	std::stable_sort(sorted.begin(), sorted.end(), &sort_by_kennung);
	for (const UIDRef& ref : sorted)
		h.apply_layout_rules(ref, 1, true, false, nullptr, objID, UIDRef(), cstring(), cstring(), cstring(),
			UIDList(), true, true);
}

}  // namespace

ErrorCode insert_macro(UIDList*& inserted_frames, datapool pool, const cstring& attr, const cstring& table,
	int32 ID, const idtype& objID, const PMPoint& in_position, int32 page, const cstring& layer,
	const UIDRef& originPage, bool checkPageType, bool execScript, bool autoLoad, int32 classID, uint32 flags,
	int32 orgTemplate, const UIDRef& callerFrame, bool tableIsPath)
{
	// Set before anything can fail, so a null list afterwards means that nothing was copied.
	inserted_frames = nullptr;
	if (orgTemplate != 0)
		wlog("# Inserting page item %d of %d with autoload = %d\n", static_cast<int>(ID),
			static_cast<int>(orgTemplate), autoLoad ? 1 : 0);
	else
		wlog("# Inserting page item %d with autoload = %d\n", static_cast<int>(ID), autoLoad ? 1 : 0);
	const int32 given = ID;
	// True when attr and table are both given or both empty. A table without attr, as with a file
	// path, makes it false.
	const bool fromPool = attr.empty() == table.empty();
	cstring upper = table;
	for (char& ch : upper)
		ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
	// Only a named table other than pageitems, in any letter case, turns this off: data/PageItems
	// keeps it on, data/products does not. Off means no side variant and no page-item script.
	const bool itemMode = !(!attr.empty() && !table.empty() && upper != "PAGEITEMS");
	PMPoint position = in_position;

	// The steps sit in a lambda so that each early return still passes the one log line for the
	// result at the end.
	auto place = [&]() -> ErrorCode {
		if (!pool.defined())
			return rowcodes::kNoDatabase;
		cpage* target = nullptr;
		// Page numbers count from 1 here and from 0 in get_page: page 3 asks for index 2. Below 1
		// the front document is not consulted at all.
		if (page >= 1) {
			cdocument* front = GetFrontDocument();
			target = front ? front->get_page(static_cast<uint32>(page - 1)) : nullptr;
		} else {
			target = page_of(originPage);
		}
		if (!target)
			return rowcodes::kPageNotFound;
		const PageType side = target->get_pagetype();
		// The page type's variant of the page item, from the database or the
		// pool's files, then the page-item script.
		const bool dbased = pool.dbased();
		// A database pool enters in either case, an XML pool only with fromPool. An XML pool with
		// an empty attr thus goes straight to the template with ID unchanged.
		if (dbased || (pool.xmled() && fromPool)) {
			if (itemMode && checkPageType)
				if (const ErrorCode r = dbased ? database_variant(pool.dbc(), ID, side) : xml_variant(pool, ID, side))
					return r;
			if (ID < 1)
				return kPageItemNotDefined;
			// Runs after the side choice, so the script belongs to the variant: if item 10 became
			// 12 for a right page, the script of 12 is run, and it can still redirect further.
			if (itemMode)
				if (const ErrorCode r = script_step(pool, ID, given, objID, target, layer, position, side, execScript))
					return r;
		}
		// A stored file is read for this placement alone; its frames are
		// copied into the target before it goes.
		std::unique_ptr<cdocument> stored;
		cdocument* tmpl = nullptr;
		if (tableIsPath) {
			stored = std::make_unique<cdocument>(cfile(table), PMPoint(595.276, 841.89), PMRect_(36, 36, 36, 36),
				PMRect_(0, 0, 0, 0), 2, true);
			tmpl = stored->fState == 0 ? stored.get() : nullptr;
		} else {
			tmpl = template_doc(ID);
		}
		// Only the first page of a template is copied. An unreadable file, a failed template and a
		// template without pages all end in the same -1.
		cpage* from = tmpl ? tmpl->get_page(0) : nullptr;
		if (!from)
			return -1;
		UIDList out(target->fUIDRef.fDB);
		idlist mappings;
		const ErrorCode r = itemlist::duplicate(from->get_pageframes(), target->fUIDRef, layer, position, out, &mappings);
		// The mappings are wanted only by the copy itself and are cleared before the result is
		// looked at, so a failed copy clears them too.
		mappings.clear(true);
		if (r != 0)
			return r;
		// From here on the caller owns a list even if a later step fails. An autoload error
		// therefore comes back together with the frames, and callers have to test the list and the
		// code separately.
		inserted_frames = new UIDList(out);
		// The placed frames with group members in place of groups (none: the
		// record goes to the placed frames themselves).
		const std::unique_ptr<UIDList> subs(itemlist::sub_frames(out, false));
		if (subs && !(flags & kPlaceUntagged))
			tag_copies(*subs, ID, objID, orgTemplate, callerFrame);
		// Tested on the first number alone: a record with l1 0 and only a string id leaves the
		// placeholder tags as the template had them. It precedes autoload, which is to find the
		// record in the tags.
		if (objID.l1 != 0)
			set_record(subs ? *subs : out, objID, classID);
		// Autoload comes before the rules because it edits inserted_frames: the rules then see the
		// built frames and none that a load removed. They run even when autoload failed, and its
		// code is returned last.
		const ErrorCode loaded = autoLoad ? autoload(*inserted_frames, classID, ID) : 0;
		if (flags & kPlaceRunRules)
			run_create_rules(*inserted_frames, objID);
		return loaded;
	};
	const ErrorCode result = place();
	// ID was changed in place by the lambda, so the log shows the item finally chosen, not the one
	// asked for.
	if (result == 0)
		wlog("# Inserting page item %d successfully done.\n", static_cast<int>(ID));
	else
		wlog("# Cannot insert page item %d, error %d.\n", static_cast<int>(ID), static_cast<int>(result));
	return result;
}

// Takes the same decisions as insert_macro without copying anything. ID may already hold the
// side's variant when a later step fails, so it is meaningful only with the answer 0.
ErrorCode get_used_pageitem(datapool pool, const idtype& objID, const UIDRef& pageRef, const cstring& layer,
	int32& ID, PMPoint& position, bool checkPageType, bool execScript)
{
	if (!pool.defined())
		return -1;
	if (ID < 1)
		return kPageItemNotDefined;
	cpage* page = page_of(pageRef);
	if (!page)
		return -1;
	const PageType side = page->get_pagetype();
	const int32 given = ID;
	if (checkPageType) {
		// A pool without a database is asked through its XML file here, whether or not it reports
		// itself as an XML pool.
		if (const ErrorCode r = pool.dbased() ? database_variant(pool.dbc(), ID, side) : xml_variant(pool, ID, side))
			return r;
		if (ID < 1)
			return kPageItemNotDefined;
	}
	if (execScript)
		return script_step(pool, ID, given, objID, page, layer, position, side, true);
	return 0;
}

ErrorCode stored_pageitem_box(datapool pool, int32 ID, const UIDRef& pageRef, bool checkPageType, PMRect_& box)
{
	// Only a filler for the in/out parameter: with the script turned off nothing reads or moves
	// it. ID is a copy too, so the caller does not learn which variant was measured.
	PMPoint position(-1000.0, -1000.0);
	if (const ErrorCode r = get_used_pageitem(pool, idtype(), pageRef, cstring(), ID, position, checkPageType, false))
		return r;
	cdocument* tmpl = template_doc(ID);
	cpage* from = tmpl ? tmpl->get_page(0) : nullptr;
	if (!from)
		return -1;
	UIDList stored = from->get_pageframes();
	PMReal l, t, r, b;
	// box is written only when there are frames and they could be measured; on an error the
	// caller's value stays.
	if (stored.IsEmpty() || itemlist::bbox(&stored, l, t, r, b, false, false) != 0)
		return -1;
	box = PMRect_(l, t, r, b);
	return 0;
}

ErrorCode copy_frames(const UIDList& frames, const UIDRef& docRef, int32 pgNum, const PMPoint& iLeftTop,
	UIDList& resultFrames)
{
	if (!docRef)
		return 1116;
	cdocument* doc = doc_of(docRef);
	if (!doc)
		return 201;
	// The sign is tested before the cast, since a negative number would turn into a huge unsigned
	// index.
	cpage* page = pgNum >= 0 ? doc->get_page(static_cast<uint32>(pgNum)) : nullptr;
	if (!page)
		return rowcodes::kPageNotFound;
	idlist mappings;
	const ErrorCode r = itemlist::duplicate(frames, page->fUIDRef, "", iLeftTop, resultFrames, &mappings);
	mappings.clear(true);
	return r;
}

}  // namespace document

namespace {

// The frame of the running script (its text position's frame, else its
// frame), or the null reference.
UIDRef calling_frame(cinterpreter& ip, callargs& a) { return frame::scriptable::query_frame(ip, a, -1); }

// The arguments that insert_macro and place_items read alike. Numbers 0, 12 and 14 are missing
// because the two functions treat them differently or only one of them uses them.
struct place_args {
	cstring attr, table;
	int32 ID = 0;
	idtype objID;
	PMPoint pos{-1000.0, -1000.0};
	int32 page = -1;
	cstring layer;
	int32 classID = 0;
	bool noConnection = false;
};

place_args read_place_args(const callargs& a)
{
	place_args p;
	p.attr = a.str(1);
	p.table = a.str(2);
	// An attr with an empty table, or one that starts with two dashes, asks for a placement
	// without the database. The table is emptied and both callers then drop the pool's connection.
	if (!p.attr.empty() && (p.table.empty() || p.table.compare(0, 2, "--") == 0)) {
		p.table.clear();
		p.noConnection = true;
	}
	// The defaults cannot undo the case above, since attr is filled there. With attr empty and
	// table products the pair becomes data and products.
	if (p.attr.empty() && p.table.empty())
		p.attr = "data", p.table = "pageitems";
	else if (p.attr.empty())
		p.attr = "data";
	p.ID = static_cast<int32>(a.integer(3));
	// Counts include argument 0, so six values are needed for both coordinates. With exactly five,
	// x is taken and y keeps -1000.
	if (a.count() > 5)
		p.pos = PMPoint(a.number(4), a.number(5));
	else if (a.count() > 4)
		p.pos = PMPoint(a.number(4), -1000.0);
	// A missing page gives -1. place_items replaces it by the calling frame's page; insert_macro
	// passes no origin page, so there it ends as page not found.
	p.page = static_cast<int32>(a.integer(6, -1));
	p.layer = a.str(7);
	p.objID.l1 = static_cast<int32>(a.integer(8));
	p.objID.l2 = static_cast<int32>(a.integer(9));
	p.objID.l3 = static_cast<int32>(a.integer(10));
	p.objID.s1 = a.str(11);
	p.classID = static_cast<int32>(a.integer(13));
	return p;
}

int64_t SI_insert_macro(cinterpreter& ip, callargs& a)
{
	const place_args p = read_place_args(a);
	datapool pool = document::placement_pool();
	// A database handed in by the script replaces the pool's own. The noConnection test has to
	// follow, so that it wins over both.
	if (auto* dbc = a.count() > 0 && a.value(0) ? static_cast<database*>(a.object(0, kDatabase)) : nullptr)
		pool.set_dbc(dbc);
	if (p.noConnection)
		pool.set_dbc(nullptr);
	const UIDRef caller = calling_frame(ip, a);
	UIDList* list = nullptr;
	// Any non-zero argument 12 turns autoload on here, while place_items wants a value above 0.
	const ErrorCode r = document::insert_macro(list, pool, p.attr, p.table, p.ID, p.objID, p.pos, p.page, p.layer,
		UIDRef(), true, true, a.integer(12) != 0, p.classID, document::kPlaceRunRules, 0, caller);
	if (!list)
		return 0;
	// The caller's build data goes to the copies only after a full success, and the caller is
	// looked up again because the placement may have removed it.
	if (r == 0 && !list->IsEmpty() && frame::page_item(caller))
		frame::copy_build_by(caller, *list);
	return ip.alloc(kItemlist, list);
}

int64_t SI_place_items(cinterpreter& ip, callargs& a)
{
	const place_args p = read_place_args(a);
	datapool pool = document::placement_pool();
	if (auto* given = a.count() > 0 && a.value(0) ? static_cast<datapool*>(a.object(0, kDatapool)) : nullptr)
		pool = *given;
	if (p.noConnection)
		pool.set_dbc(nullptr);
	const UIDRef caller = calling_frame(ip, a);
	int32 page = p.page;
	// Only negative pages mean the calling frame's page. A 0 is passed on and fails as page not
	// found.
	if (page < 0) {
		chierarchy* item = frame::page_item(caller);
		if (!item)
			return 0;
		cpage* pg = item->get_page();
		cdocument* doc = caller.fDB->get_document();
		// A frame that lies on no page, or whose page has no number, places on page 1.
		page = pg && doc ? doc->get_page_num(pg) : 1;
		if (page < 1)
			page = 1;
	}
	UIDList* list = nullptr;
	const ErrorCode r = document::insert_macro(list, pool, p.attr, p.table, p.ID, p.objID, p.pos, page, p.layer,
		UIDRef(), true, true, a.integer(12) > 0, p.classID, document::kPlaceRunRules, 0, caller);
	if (!list)
		return 0;
	if (r == 0 && !list->IsEmpty() && frame::page_item(caller)) {
		// Groups are replaced by their members so that the build data reaches the single frames;
		// if that gives no list, the placed frames take it themselves.
		std::unique_ptr<UIDList> subs(itemlist::sub_frames(*list, false));
		frame::copy_build_by(caller, subs && !subs->IsEmpty() ? *subs : *list);
	}
	// The placed frames join the calling frame's group.
	if (!list->IsEmpty() && a.integer(14, 1) != 0)
		if (chierarchy* item = frame::page_item(caller); item && item->vomra_group() != 0) {
			cdocument* doc = caller.fDB->get_document();
			// The copies may bring a group of their own from the template. It is dissolved first,
			// so that they then belong to the caller's group alone.
			if (const int32 own = itemlist::get_vomragroup(*list); own != 0)
				itemlist::resolve_vomragroup(doc, own);
			itemlist::add_to_vomragroup(list, caller);
		}
	return ip.alloc(kItemlist, list);
}

// Frames are found by their placeholder record only through the placeholder
// service, which this program does not have: the reference stays null, 0
// with a front document, -1 without.
int64_t SI_find_frame(cinterpreter&, callargs& a)
{
	// The reference is cleared before the answer, so a script cannot go on with a frame left in it
	// from an earlier call.
	if (auto* out = static_cast<UIDRef*>(a.object(0, kUIDRef)))
		*out = UIDRef();
	return GetFrontDocument() ? 0 : -1;
}

}  // namespace

#include "builtin_table_docplace.inc"
