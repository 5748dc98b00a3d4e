// The page-item lists of the data pool (see pageitemlist.h and
// IProductsServiceUtils::load_pageitems).

#include "products/pageitemlist.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/cscanner.h"
#include "base/datetime.h"
#include "base/pagekinds.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "db/statement.h"
#include "placeholders/placeholderaction.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/taglinkservice.h"
#include "products/productsservice.h"
#include "services/coreservices.h"
#include "settings/stringkeys.h"
#include "xmldb/cxmltree.h"

// The list belongs to the pool whose start time is kept in allPageitemsInited; the two must be
// changed together.
IPageItemsServiceUtils::simples IPageItemsServiceUtils::allPageitems;
cstring IPageItemsServiceUtils::allPageitemsInited;

namespace {

using PI = IPageItemsServiceUtils;
using PS = IProductsServiceUtils;

// The values of one page-item row, whichever list it goes to.
struct pageitem_row {
	// One row object serves a whole read. Members whose column is not selected keep these
	// defaults, so without the optional columns every item has active 3 and format 1.
	SInt32 id = 0;
	cstring name, preview, spreadText, kindText, memberships;
	double left = 0, top = 0, right = 0, bottom = 0;
	SInt32 spread = 0, leftID = 0, middleID = 0, rightID = 0, domain = 0, kind = 0, active = 3, cont = 0,
		   format = 1, checkAfter = 0;
};

// Which optional columns a statement selects.
struct pageitem_columns {
	bool kind, active, cont, format, memberships, checkAfter;
};

std::unique_ptr<cxmltree> open_pool_file(const datapool& pool, const char* file)
{
	return std::make_unique<cxmltree>(file, pool, false, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(),
		cxml::kParserDefault);
}

cstring untitled(const cstring& key, SInt32 id) { return key + cstring(nullptr, " %ld", static_cast<long>(id)); }

// Runs one statement over the database of pool (sql) or over one XML file
// of its data folder (xml); bind(statement, isXML) binds the statement's
// parameters and result columns, take() is called for every fetched row.
// 1 after the rows, 0 when the statement failed, -1 when the database gave
// no statement at all.
template <typename Bind, typename Take>
int run_statement(const datapool& pool, const cstring& sql, const char* file, const cstring& xml, Bind bind,
	Take take)
{
	// Result columns are bound once, before execution, and each fetch overwrites the same
	// variables. take() must therefore copy what it wants to keep before the next row arrives.
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return -1;
		q->send(sql);
		bind(*q, false);
		if (!q->execute())
			return 0;
		while (q->fetch())
			take(false);
		return 1;
	}
	std::unique_ptr<cxmltree> t = open_pool_file(pool, file);
	t->send(xml);
	bind(*t, true);
	if (!t->execute(false))
		return 0;
	while (t->fetch())
		take(true);
	return 1;
}

// The optional columns of the page-item statement: which flag asks for it,
// its name in the table and in "pageitems.xml".
struct optional_column {
	bool pageitem_columns::*wanted;
	const char* sqlName;
	const char* xmlName;
};
// The order here fixes the order of the optional columns in the statement. It must match the order
// in which read_pageitems binds them, or values land in the wrong members.
constexpr optional_column kOptionalColumns[] = {
	{&pageitem_columns::kind, "kindID", "kind"},
	{&pageitem_columns::active, "active", "active"},
	{&pageitem_columns::cont, "continueid", "spread.continue"},
	{&pageitem_columns::format, "format", "format"},
	{&pageitem_columns::memberships, "memberships", "memberships"},
	{&pageitem_columns::checkAfter, "buildSupportScript", "buildSupportScript"},
};

// The page-item statement of the table (xml false) or of "pageitems.xml".
cstring pageitem_statement(const datapool::infos& f, const pageitem_columns& c, bool xml)
{
	// The file's statement has one column more, preview.src in third place; the binding reads it
	// only for XML. With only active wanted, ", active" follows the domain column in both forms.
	cstring stmt(xml ? "select id, name, preview.src, leftpos, toppos, rightpos, bottompos, "
					   " spread.position, spread.leftitem, spread.middleitem, spread.rightitem, domain.id"
					 : "select id, name, leftpos, toppos, rightpos, bottompos, spreadid, leftid, middleid, rightid, "
					   "domainid");
	for (const optional_column& col : kOptionalColumns)
		if (c.*col.wanted)
			stmt += cstring(nullptr, ", %s", xml ? col.xmlName : col.sqlName);
	// Where the pool has a kind column, rows of kind 'snippet' in the file and of kindID 2 in the
	// table are left out; otherwise no kind filter can be applied.
	if (xml)
		stmt += f.hasPageitemKind ? " node pageitems.pageitem where id > 0  and kind != 'snippet' orderby name"
								  : " node pageitems.pageitem where id > 0  orderby name";
	else
		stmt += f.hasPageitemKind ? " from pageitems where id > 0 and kindID != 2 order by name"
								  : " from pageitems where id > 0 order by name";
	return stmt;
}

// Runs the page-item statement of pool and hands every row to take; false
// when the statement could not run.
template <typename Take>
bool read_pageitems(const datapool& pool, const pageitem_columns& c, Take take)
{
	// Pools that are neither a database nor XML are refused, and so are soaped ones that are not a
	// database.
	if (!pool.dbased() && (!pool.xmled() || pool.soaped()))
		return false;
	pageitem_row r;
	auto bind = [&](auto& stmt, bool xml) {
		// The file gives the spread position and the kind as words, the
		// table as numbers.
		stmt >> r.id >> r.name;
		if (xml)
			stmt >> r.preview;
		stmt >> r.left >> r.top >> r.right >> r.bottom;
		if (xml)
			stmt >> r.spreadText;
		else
			stmt >> r.spread;
		stmt >> r.leftID >> r.middleID >> r.rightID >> r.domain;
		if (c.kind && xml)
			stmt >> r.kindText;
		else if (c.kind)
			stmt >> r.kind;
		if (c.active)
			stmt >> r.active;
		if (c.cont)
			stmt >> r.cont;
		if (c.format)
			stmt >> r.format;
		if (c.memberships)
			stmt >> r.memberships;
		if (c.checkAfter)
			stmt >> r.checkAfter;
	};
	// Both statements are built and run_statement picks one. The comparison turns "failed" (0) and
	// "no statement" (-1) into false; a run that finds no rows still counts as true.
	return run_statement(pool, pageitem_statement(pool.fInfos, c, false), "pageitems.xml",
			   pageitem_statement(pool.fInfos, c, true), bind, [&](bool xml) { take(r, xml); }) > 0;
}

// Searches what is loaded and never triggers a load, so callers load first. Walking a copy of the
// list leaves the cursor of allPageitems alone, which matters when an outer walk is under way.
PI::simple* listed_pageitem(long id)
{
	PI::simples walk(PI::allPageitems);
	for (PI::simple* s = walk.first(); s; s = walk.next())
		if (s->id == id)
			return s;
	return nullptr;
}

void fill_ids(const PI::simple* s, long* ids)
{
	s->get_ids(ids[0], ids[1], ids[2]);
}

// Compares bytes, so capitals sort before small letters; a null pointer is never less than
// anything.
bool sort_alpha(const cstring* a, const cstring* b) { return a && b && std::strcmp(a->c_str(), b->c_str()) < 0; }

}  // namespace

// Starts with the item's own id in all three places, then replaces the other two according to the
// position: 1 and 4 are left, 2 and 5 middle, 3 and 6 right. Item 10 with spreadID 2, leftID 9 and
// rightID 11 gives 9, 10, 11. Any other spreadID leaves 10, 10, 10.
void PI::simple::get_ids(long& left, long& middle, long& right) const
{
	left = middle = right = id;
	switch (spreadID) {
	case 1:
	case 4: middle = middleID, right = rightID; break;
	case 2:
	case 5: left = leftID, right = rightID; break;
	case 3:
	case 6: left = leftID, middle = middleID; break;
	default: break;
	}
}

// Reads string tokens separated by commas and stops at the first token that breaks this pattern,
// keeping what was read so far. The names are sorted before they are appended, so the strings b
// and a arrive in groups as a, b.
void PI::read_memberships(const cstring& text, StringList& groups)
{
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, false, false);
	std::vector<cstring*> found;
	while (sc.yylex(true, true) == cscanner::string_) {
		found.push_back(new cstring(sc.yytext));
		if (sc.yylex(true, true) != ',')
			break;
	}
	std::stable_sort(found.begin(), found.end(), sort_alpha);
	for (cstring* g : found)
		groups.insert(g, -1);
}

void PI::load_all_pageitems()
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return;
	const cstring stamp = pool.starttime().write(yyyymmddhhmmss);
	if (stamp == allPageitemsInited)
		return;
	// The stamp is set before the read, so a read that fails leaves an empty list that is not
	// tried again until the pool's start time changes or release_pageitems clears the stamp.
	allPageitemsInited = stamp;
	allPageitems.clear(true);
	const datapool::infos& f = pool.fInfos;
	const pageitem_columns c{f.hasPageitemKind, f.hasPageitemActive, f.hasPageitemContinue, f.hasPageitemFormats,
		f.hasPageitemMemberships, false};
	read_pageitems(pool, c, [](const pageitem_row& r, bool xml) {
		simple* s = new simple();
		s->id = r.id;
		s->name = r.name.empty() ? untitled(kPageItemsUntitledTextKey, r.id) : r.name;
		s->path = r.preview;
		s->rect = PMRect_(r.left, r.top, r.right, r.bottom);
		// Words from the file are turned into the numbers the table holds, so that get_ids and
		// get_smart_group can compare spreadID whatever the source.
		s->spreadID = xml ? SpreadTypesEnum::GetId(r.spreadText, 0) : r.spread;
		s->leftID = r.leftID;
		s->middleID = r.middleID;
		s->rightID = r.rightID;
		s->kindID = xml ? PageKindsEnum::GetId(r.kindText) : r.kind;
		s->active = static_cast<uint32>(r.active);
		s->continueID = r.cont;
		s->formatID = r.format;
		read_memberships(r.memberships, s->groups);
		allPageitems.insert(s, -1);
	});
}

PI::simple* PI::find_pageitem(long ID)
{
	load_all_pageitems();
	return listed_pageitem(ID);
}

// ids must have room for six values: the item's own spread in the first three, the spread of its
// continuation in the last three. Item 10 with middle 11, right 12 and continueID 20 gives 10, 11,
// 12 and then the ids of 20. Without a listed continuation the last three stay 0; an unknown ID
// gives six zeros and false.
bool PI::get_ids(long ID, long* ids)
{
	if (!ids)
		return false;
	std::fill(ids, ids + 6, 0);
	const simple* s = find_pageitem(ID);
	if (!s)
		return false;
	fill_ids(s, ids);
	if (s->continueID != 0)
		if (const simple* c = listed_pageitem(s->continueID))
			fill_ids(c, ids + 3);
	return true;
}

// Fills the same six places as get_ids, but searches in both directions: a continuation item also
// finds the spread before it, and a continuation may hang on any item of the spread. Returns -1
// for null ids, a pid not above 0 or an unlisted item.
ErrorCode PI::get_smart_group(long pid, long* ids)
{
	if (!ids)
		return -1;
	std::fill(ids, ids + 6, 0);
	const simple* s = pid > 0 ? find_pageitem(pid) : nullptr;
	if (!s)
		return -1;
	if (s->spreadID <= 3) {
		fill_ids(s, ids);
		// The first item with a listed continuation decides. If left item 10 has none but right
		// item 12 continues with 20, asking for 10 still fills the last three places from 20.
		for (int k = 0; k < 3; ++k) {
			const simple* v = ids[k] > 0 ? listed_pageitem(ids[k]) : nullptr;
			const simple* c = v && v->continueID > 0 ? listed_pageitem(v->continueID) : nullptr;
			if (c) {
				fill_ids(c, ids + 3);
				break;
			}
		}
		return 0;
	}
	// spreadID above 3 marks a continuation, so its spread goes into the last three places and the
	// first three are searched for backwards.
	fill_ids(s, ids + 3);
	for (int k = 3; k < 6; ++k) {
		if (ids[k] <= 0)
			continue;
		simples walk(allPageitems);
		const simple* before = nullptr;
		// Takes the first item in list order that names one of these ids as its continuation. If
		// there is none, the first three places stay 0.
		for (simple* p = walk.first(); p && !before; p = walk.next())
			if (p->continueID == ids[k])
				before = p;
		if (before) {
			fill_ids(before, ids);
			break;
		}
	}
	return 0;
}

bool PI::same_smart(long pid1, long pid2)
{
	if (pid1 == 0 || pid2 == 0)
		return false;
	if (pid1 == pid2)
		return true;
	long ids[6];
	// The result can be ignored: an unknown pid1 leaves six zeros, and pid2 is not 0 here. Only
	// pid1 is followed to its continuation, so the order of the arguments matters.
	get_ids(pid1, ids);
	return std::find(ids, ids + 6, pid2) != ids + 6;
}

// True for items of the same smart group, or else for two listed items that share at least one
// membership name.
bool PI::close_friends(long pid1, long pid2)
{
	if (same_smart(pid1, pid2))
		return true;
	if (pid1 == 0 || pid2 == 0)
		return false;
	load_all_pageitems();
	simple* a = nullptr;
	simple* b = nullptr;
	simples walk(allPageitems);
	// One walk finds both items and ends as soon as it has them.
	for (simple* s = walk.first(); s && !(a && b); s = walk.next()) {
		if (!a && s->id == pid1)
			a = s;
		if (!b && s->id == pid2)
			b = s;
	}
	if (!a || !b)
		return false;
	StringList ga(a->groups), gb(b->groups);
	for (cstring* x = ga.first(); x; x = ga.next()) {
		// Each name of the first item needs a full pass over the second's names, so the inner walk
		// gets a fresh copy with its own cursor.
		StringList walkB(gb);
		for (cstring* y = walkB.first(); y; y = walkB.next())
			if (*x == *y)
				return true;
	}
	return false;
}

PMString PI::get_name(long ID)
{
	const simple* s = find_pageitem(ID);
	return s ? PMString(s->name) : PMString();
}

void PI::release_pageitems()
{
	allPageitems.clear(true);
	// Without clearing the stamp, the next load would find it unchanged and keep the empty list.
	allPageitemsInited = "";
}

// --- the products service's list ---

namespace {

// An entry that doesn't come from the pool: no preview, an empty rectangle, zero ids and all bits
// of active set.
PS::simple* fixed_entry(int32 id, const cstring& name)
{
	return new PS::simple(id, name, cstring(), PMRect_(), 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0);
}

void read_framerules(const datapool& pool)
{
	SInt32 pageitem = 0, pre = 0, post = 0, grid = 0, elem = 0, pageRel = 0, intersect = 0;
	cstring preParams, postParams;
	double dist = 0;
	auto take = [&]() {
		// Rules for page items that are not in the list are dropped. If several rules name the
		// same item, the last one read wins.
		PS::simple* s = PS::find_pageitem(pageitem);
		if (!s)
			return;
		s->preID = pre;
		s->preParams = preParams;
		s->postID = post;
		s->postParams = postParams;
		s->gridID = grid;
		s->elemID = elem;
		s->pageRel = pageRel;
		s->intersect = intersect;
		s->dist = dist;
	};
	run_statement(pool,
		"select pageitemid, prerule_id, prerule_params, postrule_id, postrule_params, grid_id, element_id, "
		"pagerelative, intersection, distance from framerules where id > 0",
		"framerules.xml",
		"select pageitemid, prerule.id, prerule.params, postrule.id, postrule.params, banner.gridid, "
		"banner.elementid, banner.pagerelative, banner.intersection, banner.distance node framerules.framerule "
		"where pageitemid > 0",
		[&](auto& stmt, bool) {
			stmt >> pageitem >> pre >> preParams >> post >> postParams >> grid >> elem >> pageRel >> intersect >>
				dist;
		},
		[&](bool) { take(); });
}

// Stored statement 32: the page-item domains (id, name).
void read_domains(const datapool& pool)
{
	// The "any" entry goes in first, so it is there even if one of the later steps gives up.
	PS::stDomains.clear(true);
	PS::stDomains.insert(fixed_entry(0, kPageTemplateRobotAnyPageitemTypeStringKey), -1);
	cstring stmt, file, text, whole;
	const int ran = run_statement(pool, "select statement from panelstatements where id = ?", "panelstatements.xml",
		"select statement node panelstatements.panelstatement where id = 32",
		[&](auto& s, bool xml) {
			if (!xml)
				s << static_cast<SInt32>(32);
			s >> text;
		},
		[&](bool xml) { (xml ? whole : stmt) = text; });
	if (ran < 0)
		return;
	// The file's statement names the file it reads and the statement.
	if (!pool.dbased() && statement::query_xmlget(whole, file, stmt, ICoreServiceUtils::get_xmldatafiles()) != 0)
		return;
	cstring replaced;
	if (!ITagLinkServiceUtils::replace_tags(stmt, replaced, nullptr, 0, 0, UIDRef::gNull))
		return;
	SInt32 id = 0;
	cstring name;
	bool first = true;
	auto take = [&]() {
		if (name.empty())
			return;
		// The "-" entry is added only with the first named row. Rows 5 "A" and 6 "B" give any,
		// "-", A, B, while no named rows leave just the "any" entry.
		if (first)
			PS::stDomains.insert(fixed_entry(0, "-"), -1);
		first = false;
		PS::stDomains.insert(fixed_entry(id, name), -1);
	};
	// The same text is passed for both forms, since it was read from the kind of pool it will run
	// on.
	run_statement(pool, replaced, file.c_str(), replaced, [&](auto& s, bool) { s >> id >> name; },
		[&](bool) { take(); });
}

}  // namespace

long IProductsServiceUtils::load_pageitems()
{
	if (fPageitemsLoaded)
		return 0;
	// Set before any work, so a call that comes back here during the load returns at once instead
	// of starting over.
	fPageitemsLoaded = true;
	build_preactions().clear(true);
	stCheckSizeAfterScripts().clear(true);
	IPlaceHolderServiceUtils::load_actions(&build_preactions(), objectClassDefinitions[50].classid, false, false);
	IPlaceHolderServiceUtils::load_actions(&stCheckSizeAfterScripts(), 48, false, false);
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return 0;
	// The two fixed entries, -1 and 0, come ahead of the pool's items, which follow ordered by
	// name.
	stPageitems.clear(true);
	stPageitems.insert(fixed_entry(-1, kProductsDefaultMasterStringKey), -1);
	stPageitems.insert(fixed_entry(0, "-"), -1);
	const datapool::infos& f = pool.fInfos;
	// Formats and memberships are not selected for this list, but the check-after script id is,
	// unlike in load_all_pageitems.
	const pageitem_columns c{f.hasPageitemKind, f.hasPageitemActive, f.hasPageitemContinue, false, false,
		f.hasPageitemCheckAfter};
	const bool read = read_pageitems(pool, c, [](const pageitem_row& r, bool xml) {
		const cstring name = r.name.empty() ? untitled(kProductsUntitledTextKey, r.id) : r.name;
		const PMRect_ rect(r.left, r.top, r.right, r.bottom);
		const uint32 active = static_cast<uint32>(r.active);
		// The file's row passes spread and kind as words, the table's as numbers, each to its own
		// constructor.
		stPageitems.insert(xml ? new simple(r.id, name, r.preview, rect, r.spreadText, r.leftID, r.middleID,
									 r.rightID, r.domain, r.kindText, active, r.cont, r.checkAfter)
							   : new simple(r.id, name, r.preview, rect, r.spread, r.leftID, r.middleID, r.rightID,
									 r.domain, r.kind, active, r.cont, r.checkAfter),
			-1);
	});
	// Has to follow the page items, because each rule is written into an entry already in the
	// list.
	if (read && f.hasFrameRules)
		read_framerules(pool);
	read_domains(pool);
	return 0;
}
