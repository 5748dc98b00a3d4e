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

IPageItemsServiceUtils::simples IPageItemsServiceUtils::allPageitems;
cstring IPageItemsServiceUtils::allPageitemsInited;

namespace {

using PI = IPageItemsServiceUtils;
using PS = IProductsServiceUtils;

// The values of one page-item row, whichever list it goes to.
struct pageitem_row {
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

// Runs the page-item statement of pool and hands every row to take; false
// when the statement could not run.
template <typename Take>
bool read_pageitems(const datapool& pool, const pageitem_columns& c, Take take)
{
	const datapool::infos& f = pool.fInfos;
	pageitem_row r;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return false;
		q->send("select id, name, leftpos, toppos, rightpos, bottompos, spreadid, leftid, middleid, rightid, domainid");
		if (c.kind)
			q->send(", kindID");
		if (c.active)
			q->send(", active");
		if (c.cont)
			q->send(", continueid");
		if (c.format)
			q->send(", format");
		if (c.memberships)
			q->send(", memberships");
		if (c.checkAfter)
			q->send(", buildSupportScript");
		q->send(" from pageitems where id > 0");
		if (f.hasPageitemKind)
			q->send(" and kindID != 2");
		q->send(" order by name");
		*q >> r.id >> r.name >> r.left >> r.top >> r.right >> r.bottom >> r.spread >> r.leftID >> r.middleID >>
			r.rightID >> r.domain;
		if (c.kind)
			*q >> r.kind;
		if (c.active)
			*q >> r.active;
		if (c.cont)
			*q >> r.cont;
		if (c.format)
			*q >> r.format;
		if (c.memberships)
			*q >> r.memberships;
		if (c.checkAfter)
			*q >> r.checkAfter;
		if (!q->execute())
			return false;
		while (q->fetch())
			take(r, false);
		return true;
	}
	if (!pool.xmled() || pool.soaped())
		return false;
	std::unique_ptr<cxmltree> t = open_pool_file(pool, "pageitems.xml");
	t->send("select id, name, preview.src, leftpos, toppos, rightpos, bottompos, ");
	t->send(" spread.position, spread.leftitem, spread.middleitem, spread.rightitem, domain.id");
	if (c.kind)
		t->send(", kind");
	if (c.active)
		t->send(", active");
	if (c.cont)
		t->send(", spread.continue");
	if (c.format)
		t->send(", format");
	if (c.memberships)
		t->send(", memberships");
	if (c.checkAfter)
		t->send(", buildSupportScript");
	t->send(" node pageitems.pageitem where id > 0 ");
	if (f.hasPageitemKind)
		t->send(" and kind != 'snippet'");
	t->send(" orderby name");
	*t >> r.id >> r.name >> r.preview >> r.left >> r.top >> r.right >> r.bottom >> r.spreadText >> r.leftID >>
		r.middleID >> r.rightID >> r.domain;
	if (c.kind)
		*t >> r.kindText;
	if (c.active)
		*t >> r.active;
	if (c.cont)
		*t >> r.cont;
	if (c.format)
		*t >> r.format;
	if (c.memberships)
		*t >> r.memberships;
	if (c.checkAfter)
		*t >> r.checkAfter;
	if (!t->execute(false))
		return false;
	while (t->fetch())
		take(r, true);
	return true;
}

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

bool sort_alpha(const cstring* a, const cstring* b) { return a && b && std::strcmp(a->c_str(), b->c_str()) < 0; }

}  // namespace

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
	fill_ids(s, ids + 3);
	for (int k = 3; k < 6; ++k) {
		if (ids[k] <= 0)
			continue;
		simples walk(allPageitems);
		const simple* before = nullptr;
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
	get_ids(pid1, ids);
	return std::find(ids, ids + 6, pid2) != ids + 6;
}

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
	allPageitemsInited = "";
}

// --- the products service's list ---

namespace {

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
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return;
		q->send("select pageitemid, prerule_id, prerule_params, postrule_id, postrule_params, grid_id, element_id, "
				"pagerelative, intersection, distance from framerules where id > 0");
		*q >> pageitem >> pre >> preParams >> post >> postParams >> grid >> elem >> pageRel >> intersect >> dist;
		if (q->execute())
			while (q->fetch())
				take();
		return;
	}
	std::unique_ptr<cxmltree> t = open_pool_file(pool, "framerules.xml");
	t->send("select pageitemid, prerule.id, prerule.params, postrule.id, postrule.params, ");
	t->send("banner.gridid, banner.elementid, banner.pagerelative, banner.intersection, banner.distance");
	t->send(" node framerules.framerule where pageitemid > 0");
	*t >> pageitem >> pre >> preParams >> post >> postParams >> grid >> elem >> pageRel >> intersect >> dist;
	if (t->execute(false))
		while (t->fetch())
			take();
}

// Stored statement 32: the page-item domains (id, name).
void read_domains(const datapool& pool)
{
	PS::stDomains.clear(true);
	PS::stDomains.insert(fixed_entry(0, kPageTemplateRobotAnyPageitemTypeStringKey), -1);
	cstring stmt, file;
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return;
		cstring text;
		q->send("select statement from panelstatements where id = ?");
		*q << static_cast<SInt32>(32);
		*q >> text;
		if (q->execute())
			while (q->fetch())
				stmt = text;
	} else {
		std::unique_ptr<cxmltree> t = open_pool_file(pool, "panelstatements.xml");
		cstring text, whole;
		t->send("select statement node panelstatements.panelstatement where id = 32");
		*t >> text;
		if (t->execute(false))
			while (t->fetch())
				whole = text;
		if (statement::query_xmlget(whole, file, stmt, ICoreServiceUtils::get_xmldatafiles()) != 0)
			return;
	}
	cstring replaced;
	if (!ITagLinkServiceUtils::replace_tags(stmt, replaced, nullptr, 0, 0, UIDRef::gNull))
		return;
	SInt32 id = 0;
	cstring name;
	bool first = true;
	auto take = [&]() {
		if (name.empty())
			return;
		if (first)
			PS::stDomains.insert(fixed_entry(0, "-"), -1);
		first = false;
		PS::stDomains.insert(fixed_entry(id, name), -1);
	};
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return;
		q->send(replaced.c_str());
		*q >> id >> name;
		if (q->execute())
			while (q->fetch())
				take();
		return;
	}
	std::unique_ptr<cxmltree> t = open_pool_file(pool, file.c_str());
	t->send(replaced);
	*t >> id >> name;
	if (t->execute(false))
		while (t->fetch())
			take();
}

}  // namespace

long IProductsServiceUtils::load_pageitems()
{
	if (fPageitemsLoaded)
		return 0;
	fPageitemsLoaded = true;
	build_preactions().clear(true);
	stCheckSizeAfterScripts().clear(true);
	IPlaceHolderServiceUtils::load_actions(&build_preactions(), objectClassDefinitions[50].classid, false, false);
	IPlaceHolderServiceUtils::load_actions(&stCheckSizeAfterScripts(), 48, false, false);
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.defined())
		return 0;
	stPageitems.clear(true);
	stPageitems.insert(fixed_entry(-1, kProductsDefaultMasterStringKey), -1);
	stPageitems.insert(fixed_entry(0, "-"), -1);
	const datapool::infos& f = pool.fInfos;
	const pageitem_columns c{f.hasPageitemKind, f.hasPageitemActive, f.hasPageitemContinue, false, false,
		f.hasPageitemCheckAfter};
	const bool read = read_pageitems(pool, c, [](const pageitem_row& r, bool xml) {
		const cstring name = r.name.empty() ? untitled(kProductsUntitledTextKey, r.id) : r.name;
		const PMRect_ rect(r.left, r.top, r.right, r.bottom);
		const uint32 active = static_cast<uint32>(r.active);
		stPageitems.insert(xml ? new simple(r.id, name, r.preview, rect, r.spreadText, r.leftID, r.middleID,
									 r.rightID, r.domain, r.kindText, active, r.cont, r.checkAfter)
							   : new simple(r.id, name, r.preview, rect, r.spread, r.leftID, r.middleID, r.rightID,
									 r.domain, r.kind, active, r.cont, r.checkAfter),
			-1);
	});
	if (read && f.hasFrameRules)
		read_framerules(pool);
	read_domains(pool);
	return 0;
}
