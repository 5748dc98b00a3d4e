// The building engine: the check-size, page-item and sequence scripts of a
// build. Each run gets a preamble of globals describing the build; every
// pointer, list and product global is a handle of the script space (an
// 8-byte cell, a lent list, product or engine), never a memory address, and
// values the script changed are read back after the run.

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>

#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/placeholderaction.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/prologs.h"
#include "products/buildscripts.h"
#include "products/importfocus.h"
#include "products/pageitemlist.h"
#include "products/pagetemplatelist.h"
#include "products/productrows.h"
#include "script/interpreter/alloctypes.h"
#include "script/host/execscript.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "services/vomragroups.h"
#include "xmldb/cxmltree.h"

namespace {

// The run counter build scripts see as gRun.
constexpr int kBuildScriptRun = -2;

// The preamble, the start marker and the stored text, run on a copy of the
// build's document; true when the run succeeded.
bool run_build_script(const std::string& preamble, const cstring& text, const UIDRef& docRef, int32 scriptID)
{
	const std::string whole = preamble + "\n#pragma _start_\n" + std::string(text);
	UIDRef doc = docRef;
	return script::exec_script_frame(whole, kBuildScriptRun, std::string(), scriptID, nullptr, &doc, UIDRef());
}

// The handles of the build's product lists and product: copy (a copy of
// the build's list made for the run), the build's own list, the product.
void lend_products(placeholders::prolog_objects& objects, buildscripts::handles& h, ImportFocus& f,
	IProductsServiceUtils::products& copy)
{
	if (f.fProducts)
		copy = *f.fProducts;
	h.products = objects.lend(script::kProductList, &copy);
	h.productsDirect = f.fProducts ? objects.lend(script::kProductList, f.fProducts) : 0;
	h.product = f.fProduct ? objects.lend(script::kProduct, f.fProduct) : 0;
}

// The tag slot of a frame's continue id.
constexpr int kContinueIDSlot = 57;

// The script id of a page item in the pool; false when it cannot be read.
bool read_pageitem_scriptid(const datapool& pool, int32 pageItem, int32& scriptID)
{
	scriptID = 0;
	SInt32 id = 0;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc() ? pool.dbc()->new_query() : nullptr);
		if (!q)
			return false;
		q->send("select scriptid from pageitems where id = ?");
		*q << static_cast<SInt32>(pageItem);
		*q >> id;
		if (!q->execute())
			return false;
		bool first = true;
		while (q->fetch())
			if (first) {
				scriptID = id;
				first = false;
			}
		return true;
	}
	if (!pool.xmlbased())
		return true;
	cxmltree t("pageitems.xml", pool, false, ICoreServiceUtils::get_treebuffer(), ICoreServiceUtils::get_xmlindex(),
		ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
	t.send("select spread.scriptid node pageitems.pageitem where id = ?");
	t << static_cast<SInt32>(pageItem);
	t >> id;
	if (!t.execute(false))
		return false;
	if (t.fetch())
		scriptID = id;
	return true;
}

}  // namespace

bool ImportFocus::ExecChecksizeScript(int32 situation, UIDList& fl, const UIDList& fl2)
{
	// The flags of the connected data model, as every pool asked for
	// carries them.
	if (!connection::fInfos.hasPageitemCheckAfter)
		return true;
	const IProductsServiceUtils::simple* e = IProductsServiceUtils::find_pageitem(fPageItem);
	const int32 scriptID = e ? e->checkSizeAfter : 0;
	if (scriptID == 0)
		return true;
	const cstring text = buildscripts::action_statement(IProductsServiceUtils::stCheckSizeAfterScripts(), scriptID);
	if (text.empty())
		return true;

	if (!fl.fDB)
		fl.fDB = fDocRef.fDB;
	placeholders::prolog_objects objects;
	IProductsServiceUtils::products copy;
	UIDList previous = fl2;
	buildscripts::handles h;
	h.frames = objects.lend(script::kItemlist, &fl);
	h.previousFrames = objects.lend(script::kItemlist, &previous);
	lend_products(objects, h, *this, copy);
	const ::product::lent_products held({&copy, fProducts}, fProduct);
	if (situation == 1)
		h.importer = objects.lend(script::kNoType, this);
	const std::string s = buildscripts::checksize_preamble(buildscripts::state_of(*this), situation, h);

	UIDList before(fDocRef.fDB);
	GetFramesOfPage(before, fPageRef, true, true);
	const bool result = run_build_script(s, text, fDocRef, scriptID);
	preview_page(fPageRef, "ExecChecksizeScript_ScriptDone_%d", static_cast<int>(scriptID));
	UIDList after(fDocRef.fDB);
	GetFramesOfPage(after, fPageRef, true, true);

	// Frames the script made join the product; volatile frames are not
	// marked in this program, so every new frame does.
	const std::unordered_set<int32> was(before.fUIDs.begin(), before.fUIDs.end());
	const std::unordered_set<int32> is(after.fUIDs.begin(), after.fUIDs.end());
	LongintList checked;
	const int32 group = fl.IsEmpty() ? 0 : DataPanelGroupServices::get_top_vomragroup(fl, checked);
	for (int32 i = 0; i < after.Length(); i++) {
		if (was.contains(after[i].uid))
			continue;
		UIDList one(after.GetRef(i));
		if (fl.DoesNotContain(after[i]))
			fl.Append(after[i]);
		if (group > 0)
			DataPanelGroupServices::add_to_vomragroup(one, group, true, false);
		IFrameLinkServiceUtils::change_tags(0, kContinueIDSlot, fContinueID + (situation == 3 ? 1 : 0), "", &one);
		ShowBuildAdorner(after.GetRef(i), false);
		AddToGridFrames(one);
	}
	// Frames the script deleted leave the product and the grid.
	for (int32 i = 0; i < before.Length(); i++) {
		if (is.contains(before[i].uid))
			continue;
		const int32 at = fl.Location(before[i]);
		if (at < 0)
			continue;
		fl.Remove(at);
		RemoveFromGridFrames(UIDList(before.GetRef(i)));
	}
	RemoveRemoved(fl, cstring(nullptr, "by build support script in situation %d", static_cast<int>(situation)));
	return result;
}

ErrorCode ImportFocus::ExecPageitemScript()
{
	fScriptPageItem = 0;
	if (fPageItem <= 0)
		return 0;

	idtype* entry = nullptr;
	for (idtype* e = fPageitemIDScripts.first(); e; e = fPageitemIDScripts.next())
		if (e->l1 == fPageItem) {
			entry = e;
			break;
		}
	// A page item known to have no script runs none: the pool is asked
	// only for one that has (or is not known yet).
	if (entry && (entry->l2 <= 0 || entry->s1.empty()))
		return 0;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return 0;
	if (!entry) {
		int32 scriptID = 0;
		if (!read_pageitem_scriptid(pool, fPageItem, scriptID))
			return 0;
		entry = new idtype(fPageItem, scriptID, 0, cstring());
		fPageitemIDScripts.insert(entry);
		if (scriptID <= 0)
			return 0;
		entry->s1 = cstring(script::load_script(scriptID, pool));
	}
	const int32 scriptID = entry->l2;
	const cstring text = entry->s1;
	if (scriptID <= 0 || text.empty())
		return 0;

	placeholders::prolog_objects objects;
	IProductsServiceUtils::products copy;
	buildscripts::handles h;
	h.cell = objects.cell(fPageItem);
	lend_products(objects, h, *this, copy);
	const ::product::lent_products held({&copy, fProducts}, fProduct);
	const std::string s = buildscripts::pageitem_preamble(buildscripts::state_of(*this), h);

	if (!run_build_script(s, text, fDocRef, scriptID))
		return 0;
	preview_page(fPageRef, "ExecPageitemScript_ScriptDone_%d", static_cast<int>(scriptID));

	int32 chosen = static_cast<int32>(objects.read(h.cell, fPageItem));
	if (chosen == 0 || chosen == fPageItem)
		return 0;
	if (fRecDepth != 0 && pool.fInfos.hasPageitemContinue) {
		const auto* pi = IPageItemsServiceUtils::find_pageitem(chosen);
		if (pi && pi->spreadID <= 3 && pi->continueID != 0)
			chosen = pi->continueID;
	}
	fOrgPageItem = fPageItem;
	fPageItem = chosen;
	fScriptPageItem = chosen;
	return FixPageItem(false, false);
}

ErrorCode ImportFocus::ExecSeqScript(int32 scriptID)
{
	if (scriptID <= 0)
		return 0;
	IProductsServiceUtils::init();
	idlist& cache = IProductsServiceUtils::stSupportScripts;
	cstring text;
	bool found = false;
	for (idtype* e = cache.first(); e; e = cache.next())
		if (e->l1 == scriptID && !e->s1.empty()) {
			text = e->s1;
			found = true;
			break;
		}
	if (!found) {
		text = IPlaceHolderServiceUtils::load_action(scriptID);
		cache.insert(new idtype(scriptID, 0, 0, text));
	}
	if (text.empty())
		return 0;

	placeholders::prolog_objects objects;
	buildscripts::handles h;
	h.cell = objects.cell(fSeq);
	const std::string s = buildscripts::seq_preamble(buildscripts::state_of(*this), h);

	if (!run_build_script(s, text, fDocRef, 0))
		return 0;
	preview_page(fPageRef, "ExecSeqScript_ScriptDone_%d", static_cast<int>(scriptID));
	const int64_t seq = objects.read(h.cell, fSeq);
	if (seq > 0)
		fSeq = static_cast<int32>(seq);
	return 0;
}
