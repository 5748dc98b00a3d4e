// The page-template list and its lookups (see pagetemplatelist.h).

#include "products/pagetemplatelist.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/corestate.h"
#include "placeholders/placeholderaction.h"
#include "placeholders/placeholderservice.h"
#include "sdk/calert.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "services/coreservices.h"
#include "xmldb/cxmltree.h"

// The list owns its records; stByID only points into them and has to be emptied whenever they are
// deleted. A load fills the list with fixed entries, adds the stored templates, sorts, builds
// stByID and then checks the references. Lookups by id go through stByID, while ids of 0 or less
// are answered from the list's first position, so they depend on the sort.
IPageTemplatesUIServiceUtils::PageTemplates IPageTemplatesUIServiceUtils::allPageTemplates;
bool IPageTemplatesUIServiceUtils::allPageTemplatesLoaded = false;
std::unordered_map<long, PageTemplatesPageData*> IPageTemplatesUIServiceUtils::stByID;

namespace {

PageTemplatesPageData* stSafetyTemplate = nullptr;

// Empties the shared action list before filling it, so a repeated load replaces the actions
// instead of adding them a second time.
void load_after_apply_scripts()
{
	PlaceHolderActions& actions = IPageTemplatesUIServiceUtils::afterApplyScripts();
	actions.clear(true);
	IPlaceHolderServiceUtils::load_actions(&actions, 54, false, false);
}

// Builds the blank record on first use and hands out the same object from then on. It is not part
// of allPageTemplates, so releasing the list does not delete it. Callers share it and must not
// change or delete it.
PageTemplatesPageData* safety()
{
	if (!stSafetyTemplate)
		stSafetyTemplate = new PageTemplatesPageData(idtype(0, 0, 0, ""), "", "", 0, idtype(), idtype(), 0, 0, 0, 0, "", "");
	return stSafetyTemplate;
}

// Orders by page type, name bytes and id. A fixed entry has an empty name, so it leads the named
// templates of its own type: entry -2 (type 1) comes before the type 1 templates but after those
// of type 0.
bool less_template(const PageTemplatesPageData* a, const PageTemplatesPageData* b)
{
	if (!a || !b)
		return false;
	if (a->GetPageType() != b->GetPageType())
		return a->GetPageType() < b->GetPageType();
	const int byName = std::strcmp(a->GetName().c_str(), b->GetName().c_str());
	if (byName != 0)
		return byName < 0;
	return a->GetID().l1 < b->GetID().l1;
}

// ok becomes true only once the statement has run. A pool that answers no rows is therefore a
// success, and the caller can tell it from a table that cannot be read.
void load_database(database* dbc, IPageTemplatesUIServiceUtils::PageTemplates* list, bool& ok)
{
	ok = false;
	std::unique_ptr<database::query> q(dbc->new_query());
	if (!q)
		return;
	// The column order here must match the order of the >> bindings below, since values are
	// assigned by position. A new column needs a change in both places and in the constructor
	// call.
	q->send("select ID, Name, DocName, PageType");
	q->send(", SuccessorID");
	q->send(", OpositeID, PageNum, OwnerID, Active, Barrier, Masterpages, Templates");
	// Stored ids start at 1, which keeps them apart from the fixed entries 0 to -4 in the same
	// list.
	q->send(" from pagetemplates where ID > 0");
	SInt32 id = 0, pagetype = 0, succ = 0, opo = 0, pagenum = 0, owner = 0, active = 0, barrier = 0;
	cstring name, docName, masterpages, templates;
	*q >> id >> name >> docName >> pagetype >> succ >> opo >> pagenum >> owner >> active >> barrier >> masterpages >>
		templates;
	if (!q->execute())
		return;
	// Each fetch overwrites the bound variables, so every row gets a record of its own before the
	// next fetch. The list takes ownership of it.
	while (q->fetch())
		list->insert(new PageTemplatesPageData(idtype(id, 0, 0, ""), name, docName, pagetype, idtype(succ, 0, 0, ""),
						 idtype(opo, 0, 0, ""), pagenum, owner, active, barrier, masterpages, templates),
			-1);
	ok = true;
}

}  // namespace

// The caller owns the tree and must delete it. The soaped test is needed besides xmled because
// only a plain XML folder is to be opened as a file here.
cxmltree* IPageTemplatesUIServiceUtils::open_pagetemplates_file()
{
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	if (!pool.xmled() || pool.soaped())
		return nullptr;
	return new cxmltree("pagetemplates.xml", pool, false, ICoreServiceUtils::get_treebuffer(),
		ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(), ICoreServiceUtils::get_xmldatafiles(),
		cxml::kParserDefault);
}

namespace {

// Unlike load_database it reports no failure: when the file or the statement fails, the caller
// still sorts and checks the fixed entries. The ids are read in all four parts, and the templates
// text stays empty because the statement does not select it.
void load_xml(IPageTemplatesUIServiceUtils::PageTemplates* list)
{
	std::unique_ptr<cxmltree> t(IPageTemplatesUIServiceUtils::open_pagetemplates_file());
	if (!t)
		return;
	t->send("select ID.ID, ID.ID2, ID.ID3, ID.StringID, Name, DocName, PageType");
	t->send(", Successor.ID, Successor.ID2, Successor.ID3, Successor.StringID");
	t->send(", Oposite.ID, Oposite.ID2, Oposite.ID3, Oposite.StringID, PageNum, OwnerID, Active, Barrier, Masterpages");
	t->send(" node pagetemplates.pagetemplate where ID.ID > 0");
	idtype id, succ, opo;
	SInt32 pagetype = 0, pagenum = 0, owner = 0, active = 0, barrier = 0;
	cstring name, docName, masterpages;
	*t >> id.l1 >> id.l2 >> id.l3 >> id.s1 >> name >> docName >> pagetype >> succ.l1 >> succ.l2 >> succ.l3 >>
		succ.s1 >> opo.l1 >> opo.l2 >> opo.l3 >> opo.s1 >> pagenum >> owner >> active >> barrier >> masterpages;
	if (!t->execute(false))
		return;
	while (t->fetch())
		list->insert(new PageTemplatesPageData(idtype(id.l1, id.l2, id.l3, id.s1), name, docName, pagetype,
						 idtype(succ.l1, succ.l2, succ.l3, succ.s1), idtype(opo.l1, opo.l2, opo.l3, opo.s1), pagenum,
						 owner, active, barrier, masterpages, ""),
			-1);
}

// Sorts through a vector of pointers and puts the same records back. clear(false) is essential, as
// clear(true) would delete the records the vector still points to. The stable sort keeps records
// with equal type, name and id in load order, which decides the one stByID finds.
void sort_list(IPageTemplatesUIServiceUtils::PageTemplates* list)
{
	std::vector<PageTemplatesPageData*> records;
	for (PageTemplatesPageData* r = list->first(); r; r = list->next())
		records.push_back(r);
	std::stable_sort(records.begin(), records.end(), less_template);
	list->clear(false);
	for (PageTemplatesPageData* r : records)
		list->insert(r, -1);
}

}  // namespace

// For a database pool the image is bound as the result column, so fetching is what fills it and
// the loop body stays empty. No matching row means nothing is fetched into preview.
void IPageTemplatesUIServiceUtils::load_preview(datapool pool, int32 id, cimage& preview)
{
	const cstring file = cstring(nullptr, "pagetemplates/previews/%d.JPG", static_cast<int>(id));
	if (pool.dbased()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return;
		q->send("select preview from pagetemplates where id = ?");
		*q << static_cast<SInt32>(id);
		*q >> preview;
		if (q->execute())
			while (q->fetch()) {
			}
	} else if (pool.soaped()) {
		preview = cimage(ICoreServiceUtils::cached_file(pool.dbc(), file, order()), true);
	} else if (pool.xmled()) {
		preview = cimage(cfile(pool.path(file)), true);
	}
}

void IPageTemplatesUIServiceUtils::load_all_pagetemplates(PageTemplates* destList)
{
	if (!destList)
		return;
	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	// Deleting the records leaves the pointers in stByID dangling, so the table is emptied right
	// after when the shared list is the one being loaded.
	destList->clear(true);
	if (destList == &allPageTemplates)
		stByID.clear();
	// Without a pool the list stays empty, without even the fixed entries, and find_pagetemplate
	// then answers the blank record for any id.
	if (!pool.defined()) {
		load_after_apply_scripts();
		return;
	}
	// Id and page type run in opposite directions: k = 0 gives id 0 with type -1, k = 1 gives id
	// -1 with type 0, and k = 4 gives id -4 with type 3.
	for (long k = 0; k < 5; ++k)
		destList->insert(
			new PageTemplatesPageData(idtype(static_cast<SInt32>(-k), 0, 0, ""), "", "", static_cast<int32>(k - 1),
				idtype(), idtype(), 0, 0, 0, 0, "", ""),
			-1);
	// A table the pool does not have leaves the fixed entries as they are
	// (unsorted, unchecked); they can still be looked up.
	bool ok = true;
	if (pool.dbased())
		load_database(pool.dbc(), destList, ok);
	else if (pool.xmled() && !pool.soaped())
		load_xml(destList);
	if (ok)
		sort_list(destList);
	if (destList == &allPageTemplates) {
		// Walking a copy leaves the cursor of the shared list alone. The table keeps pointers
		// taken from this copy, so the code relies on the copy sharing the records and not cloning
		// them. emplace ignores an id already present, so the first record in list order wins.
		PageTemplates walk(*destList);
		for (PageTemplatesPageData* r = walk.first(); r; r = walk.next())
			stByID.emplace(static_cast<long>(r->GetID().l1), r);
	}
	if (!ok)
		return;
	check_definitions(true, false);
	allPageTemplatesLoaded = true;
	load_after_apply_scripts();
}

PlaceHolderActions& IPageTemplatesUIServiceUtils::afterApplyScripts()
{
	// A local static is built on first use, so it does not depend on the order in which other
	// files' globals are set up. The loader and template_applied both work on this one object.
	static PlaceHolderActions actions;
	return actions;
}

IPageTemplatesUIServiceUtils* IPageTemplatesUIServiceUtils::Get()
{
	static IPageTemplatesUIServiceUtils service;
	return &service;
}

namespace {

bool stInconsistencyReported = false;

// The flag is not reset between checks, so the header line appears once per process, before the
// first finding, and later checks add only their own lines.
void report_inconsistency(const cstring& line)
{
	if (!stInconsistencyReported)
		wlog("\n# Inconsistant page template(s) found!\n");
	stInconsistencyReported = true;
	wlog(line);
}

}  // namespace

ErrorCode IPageTemplatesUIServiceUtils::check_definitions(bool, bool)
{
	// Over a copy of the list, so that the list's cursor stays; the ids
	// through a table, so that the check does not walk the list per record.
	PageTemplates walk(allPageTemplates);
	std::unordered_map<long, const PageTemplatesPageData*> byID;
	for (PageTemplatesPageData* r = walk.first(); r; r = walk.next())
		byID.emplace(static_cast<long>(r->GetID().l1), r);
	auto lists_template = [&byID](long id, const PageTemplatesPageData** found) {
		const auto it = byID.find(id);
		if (it == byID.end())
			return false;
		if (found)
			*found = it->second;
		return true;
	};
	for (PageTemplatesPageData* r = walk.first(); r; r = walk.next()) {
		const long id = r->GetID().l1;
		const long opposite = r->GetOpositeID().l1;
		if (opposite > 0) {
			const PageTemplatesPageData* o = nullptr;
			if (!lists_template(opposite, &o)) {
				report_inconsistency(cstring(nullptr, "\tPage template %ld : oposite %ld missing\n", id, opposite));
			} else {
				const long type = r->GetPageType();
				const long otherType = o->GetPageType();
				// A left template (type 1) needs a right one (type 2) and the reverse. With type 1
				// facing type 1 the equality test hits and the third text is logged; type 1 facing
				// type 2 passes. Two records of type -1 also hit, but no text fits them, so format
				// stays null and nothing is logged.
				if (type == 0 || type == otherType || otherType == 3) {
					const char* format = otherType == 3 ? "\tPage template %ld : is of type 'Spread', but has oposite %ld\n"
										 : type == 0	? "\tPage template %ld : is of type 'any', but has oposite %ld\n"
										 : type == 1 ? "\tPage template %ld : oposite %ld of wrong page type ('right' "
													   "expected, but got 'left')\n"
										 : type == 2 ? "\tPage template %ld : oposite %ld of wrong page type ('left' "
													   "expected, but got 'right')\n"
													 : nullptr;
					if (format)
						report_inconsistency(cstring(nullptr, format, id, opposite));
				}
			}
		}
		const long successor = r->GetSuccessorID().l1;
		if (successor > 0 && !lists_template(successor, nullptr))
			CAlert::WarningAlert(cstring(nullptr,
				"# Inconsistant page template(s) found : Page template %ld : successor %ld missing\n", id, successor));
	}
	return 0;
}

PageTemplatesPageData* IPageTemplatesUIServiceUtils::find_pagetemplate(long id, bool useAll)
{
	return find_pagetemplate(idtype(static_cast<SInt32>(id), 0, 0, ""), useAll);
}

// Only the first id part is looked up. The length test must come first, because the answer for 0
// or less reads position 0 of the list.
PageTemplatesPageData* IPageTemplatesUIServiceUtils::find_pagetemplate(const idtype& id, bool)
{
	PageTemplatesPageData* blank = safety();
	if (allPageTemplates.length() == 0)
		return blank;
	if (id <= idtype(0))
		return allPageTemplates.get_object(0, false);
	const auto it = stByID.find(id.l1);
	return it == stByID.end() ? blank : it->second;
}

PageTemplatesPageData* IPageTemplatesUIServiceUtils::listed(long id)
{
	PageTemplatesPageData* r = find_pagetemplate(id);
	return r->GetID().l1 == id ? r : nullptr;
}

bool IPageTemplatesUIServiceUtils::get_page_info(long id, const cstring& attr, cstring& value)
{
	if (!allPageTemplatesLoaded) {
		load_all_pagetemplates(&allPageTemplates);
		// Set again here because a load that found no pool or could not run its statement leaves
		// the flag false. Without this line every property lookup would repeat the failing load
		// until the release.
		allPageTemplatesLoaded = true;
	}
	PageTemplatesPageData* t = listed(id);
	if (!t)
		return false;
	auto num = [](long v) { return cstring(nullptr, "%ld", v); };
	// The name told by its length first (asked for on every page).
	const std::string_view a = attr;
	if (a == "name")
		value = t->GetName();
	else if (a == "label")
		value = t->GetLabel(true);
	else if (a == "docname")
		value = t->docName;
	else if (a == "pagetype")
		value = num(t->GetPageType());
	else if (a == "successor")
		value = num(t->GetSuccessorID().l1);
	else if (a == "oposite")
		value = num(t->GetOpositeID().l1);
	else if (a == "pagenum")
		value = num(t->pageNum);
	else if (a == "owner")
		value = num(t->GetID().l1);
	else if (a == "active")
		value = t->IsActivated() ? "1" : "0";
	else if (a == "barrier")
		value = num(t->GetBarrierType());
	else if (a == "masterpages")
		value = t->GetMasterpages();
	else if (a == "autosuccessor")
		value = num(t->GetAutoSuccessor());
	else if (a == "autooposite")
		value = num(t->GetAutoOposite());
	else
		return false;
	return true;
}

// Does not load the list, unlike get_page_info, so a stored template counts 0 until something else
// has loaded it. The element lookups below behave the same way.
int32 IPageTemplatesUIServiceUtils::count_page_elements(long id)
{
	PageTemplatesPageData* t = listed(id);
	return t ? t->CountElements() : 0;
}

PageTemplatesTagData* IPageTemplatesUIServiceUtils::get_element_by_sequ(long id, long sequ)
{
	PageTemplatesPageData* t = listed(id);
	return t ? t->GetElementBySequ(sequ) : nullptr;
}

PageTemplatesTagData* IPageTemplatesUIServiceUtils::get_element_by_index(long id, long index)
{
	PageTemplatesPageData* t = listed(id);
	return t ? t->GetElementByIndex(index) : nullptr;
}

bool IPageTemplatesUIServiceUtils::get_element_info_by_sequ(long id, long sequ, const cstring& attr, cstring& value)
{
	PageTemplatesPageData* t = listed(id);
	return t && t->GetElementInfoBySequ(sequ, attr, value);
}

bool IPageTemplatesUIServiceUtils::get_element_info_by_index(long id, long index, const cstring& attr, cstring& value)
{
	PageTemplatesPageData* t = listed(id);
	return t && t->GetElementInfoByIndex(index, attr, value);
}

void IPageTemplatesUIServiceUtils::release_pagetemplates()
{
	// Record pointers obtained earlier from find_pagetemplate are invalid after this, except the
	// one to the blank record. The table is emptied with the list because it points to the deleted
	// records.
	allPageTemplates.clear(true);
	stByID.clear();
	allPageTemplatesLoaded = false;
}
