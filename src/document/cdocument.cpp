/*
 * Builds, fills, empties and destroys an open document, and answers lookups for its swatches,
 * styles, page items and XML elements. Every public constructor first runs the private set-up one,
 * which gives the document its identity and enters it in the open-document list; the file, if any,
 * is read after that through an installed reader, its result kept in fState. Reading and saving go
 * through function pointers shared by all documents, so both fail with an error code while none is
 * installed. Destruction runs the other way: signals and content first, then the interface
 * objects, and the database registration last.
 */
#include "document/cdocument.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/corestate.h"
#include "base/safewrite.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/query.h"
#include "db/serverfiles.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "document/interfaceptr.h"
#include "document/vezi_annotation.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "sdk/calert.h"
#include "text/ctextmodel.h"
#include "text/ctextvariable.h"
#include "xml/xmlnode.h"

long cdocument::fNewCounter = 0;

namespace {

// Shared by all documents and null until installed. read() and save_as_vezi test their pointer
// before calling it and answer kNotPossibleHere and -1 without one.
cdocument::reader_function stReader = nullptr;
cdocument::html_writer_function stHTMLWriter = nullptr;
cdocument::metadata_writer_function stMetadataWriter = nullptr;
cdocument::writer_function stWriter = nullptr;

// Null without an application object, so set-up and destruction then skip the open-document list.
IDocumentList* doclist() { return gApp ? gApp->get_doclist() : nullptr; }

}  // namespace

void cdocument::set_reader(reader_function reader) { stReader = reader; }
void cdocument::set_writer(writer_function writer) { stWriter = writer; }
cdocument::writer_function cdocument::writer() { return stWriter; }

cstring cdocument::vezi_path_for(const cstring& path)
{
	const cfile f(path);
	const cstring name = f.name('/', false);
	const size_t dot = name.rfind('.');
	// Only the last extension is cut: the name "report.v2.qzml" gives "report.v2.vezi". A name
	// without a dot, or with its last dot in front such as ".draft", is kept whole, as cutting it
	// would leave nothing.
	const cstring base = dot == cstring::npos || dot == 0 ? name : cstring(name.substr(0, dot));
	return cfile(f.path('/')).fullpath() + cstring("/") + base + cstring(".vezi");
}

ErrorCode cdocument::save_as_vezi(const UIDRef& docRef, const cstring& destPath, cstring& usedPath)
{
	// Set before any check, so the caller gets the requested path back even when no document is
	// found.
	usedPath = destPath;
	cdocument* doc = nullptr;
	// A given reference must have its database in the open-document list before that database is
	// asked for its document. A valid reference that fails this test ends in -1 and does not fall
	// back to the front document.
	if (!docRef)
		doc = GetFrontDocument();
	else if (docRef.fDB && gApp && gApp->get_doclist()->FindDocByDataBase(docRef.fDB))
		doc = docRef.fDB->get_document();
	if (!doc)
		return -1;
	const cstring fallback = vezi_path_for(doc->fPath);
	const cstring wanted = destPath.empty() ? cstring() : cfile(destPath).fullpath();
	usedPath = wanted.empty() ? fallback : wanted;
	if (!doc->fDB.can_save()) {
		CAlert::ErrorAlert(cstring(nullptr,
			"Cannot save '%s'. Try to re-create qzml with Vomra plugins of at least revision R7901.",
			doc->fPath.c_str()));
		// The settings read the last used UID only together with the
		// attributes the file's revision needs beside it.
		if (!doc->fSettingsLacking.empty())
			CAlert::ErrorAlert(cstring(nullptr, "The settings of '%s' lack the attributes that revision %s needs: %s.",
				doc->fPath.c_str(), doc->fVomraRevision.c_str(), doc->fSettingsLacking.c_str()));
		return -1;
	}
	if (!stWriter)
		return -1;
	// The target folder is made only after all refusals are past, so a save that is turned down
	// leaves no new directory behind.
	const cstring folder = cfile(usedPath).path('/');
	if (!folder.empty() && !cfile(folder).exists())
		cfile::make_path(folder);
	return stWriter(*doc, usedPath);
}

void cdocument::set_html_writer(html_writer_function writer) { stHTMLWriter = writer; }
cdocument::html_writer_function cdocument::html_writer() { return stHTMLWriter; }
void cdocument::set_metadata_writer(metadata_writer_function writer) { stMetadataWriter = writer; }
cdocument::metadata_writer_function cdocument::metadata_writer() { return stMetadataWriter; }

// The base part is built before the member fDB exists, so it gets an empty reference and registers
// nothing; init_document supplies the real reference once the members are there.
cdocument::cdocument(const cstring& path, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
	uint32 pagesPerSpread, bool startWithRightPage, setup_tag)
	: cdocobject(UIDRef(), IID_IDOCUMENT, false),
	  fPath(path),
	  fPageSize(pageSize),
	  fMargins(margins),
	  fBleed(bleed),
	  fPagesPerSpread(pagesPerSpread),
	  fStartWithRightPage(startWithRightPage),
	  fDB(this)
{
	init_document();
}

cdocument::cdocument(const cstring& path, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
	uint32 pagesPerSpread, bool startWithRightPage)
	: cdocument(path, pageSize, margins, bleed, pagesPerSpread, startWithRightPage, setup_tag())
{
	// The document is already in the open-document list when these signals run. Before-new
	// responders see an empty path, after-new responders see the final name: with two untitled
	// documents made so far, this one becomes "Untitled 3".
	if (path.empty()) {
		IDocumentList::exec_actions(kBeforeNewDocSignalResponderService, this, nullptr);
		++fNewCounter;
		fPath = cstring(nullptr, "Untitled %ld", fNewCounter);
		IDocumentList::exec_actions(kAfterNewDocSignalResponderService, this, nullptr);
		return;
	}
	IDocumentList::exec_actions(kBeforeOpenDocSignalResponderService, this, nullptr);
	cfile file(path);
	// A failed read does not end construction: the after-open signal still goes out, and callers
	// learn of the failure from fState.
	fState = read(file, false);
	IDocumentList::exec_actions(kAfterOpenDocSignalResponderService, this, nullptr);
}

namespace {

// The copy of a database pool's page-item template in the cache folder: the
// file of an earlier fetch is used as it is; otherwise the template's vezi
// column is fetched and written there (through the safe writer, so a failed
// write leaves no half file). Without a query the file is empty; without a
// row or a written file the name stays and the read of it fails.
cfile database_template_file(database& dbc, long templateID)
{
	std::unique_ptr<database::query> q(dbc.new_query());
	if (!q)
		return cfile();
	const cstring folder = corestate::cache_path() + cstring("/Templates");
	cfile file(folder + cstring(nullptr, "/%ld.vezi", templateID));
	if (file.exists())
		return file;
	cstring text;
	q->send("select dataVEZI from pageitems where ID = ?");
	*q << static_cast<SInt32>(templateID);
	*q >> text;
	if (!q->execute() || !q->fetch_last())
		return file;
	if (!cfile(folder).exists())
		cfile::make_path(folder);
	if (const int err = safe_write_file(std::string(file.fullpath()), text.data(), text.size()))
		wlog("# Cannot write page item file '%s' (errno %d)\n", file.fullpath().c_str(), err);
	return file;
}

// The file of the page-item template templateID of the current data pool;
// empty without a data pool.
cfile template_file(long templateID)
{
	datapool pool = datapool::current();
	if (!pool.defined())
		return cfile();
	if (pool.soaped()) {
		// The server keeps the templates; the cache holds the copy of this
		// login.
		return cached_pool_file(pool.soap(), pool.cache(), cstring(nullptr, "pageitems/data/%ld.vezi", templateID),
			pool.starttime(), order());
	}
	// The sources are tried in turn: server, database, then a plain directory, where template 12
	// is pageitems/data/12.vezi below the pool's xml path.
	if (pool.dbc())
		return database_template_file(*pool.dbc(), templateID);
	return cfile(pool.xml() + cstring(nullptr, "/pageitems/data/%ld.vezi", templateID));
}

}  // namespace

cdocument::cdocument(long templateID, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
	uint32 pagesPerSpread, bool startWithRightPage)
	: cdocument(template_file(templateID), pageSize, margins, bleed, pagesPerSpread, startWithRightPage)
{
	// Set only after the delegated constructor has read the file, so fTemplateID is still 0 while
	// the reader runs.
	fTemplateID = templateID;
}

// Goes straight to the set-up constructor with an empty path, which bypasses the "Untitled"
// branch: fNewCounter does not move. The document enters the open list unnamed and gets its path
// just before the read.
cdocument::cdocument(const cfile& templateFile, const PMPoint& pageSize, const PMRect_& margins, const PMRect_& bleed,
	uint32 pagesPerSpread, bool startWithRightPage)
	: cdocument(cstring(), pageSize, margins, bleed, pagesPerSpread, startWithRightPage, setup_tag())
{
	cfile file(templateFile);
	if (file.fullpath().empty())
		return;
	fPath = file.fullpath();
	fState = read(file, false);
}

void cdocument::init_document()
{
	// Must come first: the interface objects below are all built with this reference.
	fUIDRef = UIDRef(&fDB, UID(1));
	fDocLayers = std::make_unique<cdoclayers>(fUIDRef);
	fDocMasters = std::make_unique<cmasterspreadlist>(fUIDRef);
	fDocSpreads = std::make_unique<cspreadlist>(fUIDRef);
	fDocPages = std::make_unique<cpagelist>(fUIDRef);
	fSections = std::make_unique<csectionlist>(fUIDRef);
	fTextVariables = std::make_unique<ctextvariabletable>(fUIDRef);
	// The base constructor leaves out objects with IID_IDOCUMENT, so the document registers itself
	// here. Entering the open list comes last, so that whoever is told of the document finds its
	// interface objects in place.
	fDB.register_object(this);
	if (IDocumentList* list = doclist())
		list->DocumentOpened(this, false);
}

cdocument::~cdocument()
{
	// Responders to this signal still see the full content; those of the after-close signals below
	// find pages, styles and colours gone and the document off the list, but the interface objects
	// still there.
	IDocumentList::exec_actions(kBeforeCloseDocSignalResponderService, this, nullptr);
	// A virtual call in a destructor runs this class's version, so an override of clear() in a
	// derived class is not reached from here.
	clear();
	if (IDocumentList* list = doclist())
		list->DocumentClosed(this);
	IDocumentList::exec_actions(kAfterCloseDocSignalResponderService, this, nullptr);
	// The internal responder hears the same signal, told which one it is.
	ServiceID signal = kAfterCloseDocSignalResponderService;
	IDocumentList::exec_actions(kInternalDocSignalResponderService, this, &signal);

	fDocLayers.reset();
	fDocMasters.reset();
	fDocSpreads.reset();
	fDocPages.reset();
	fSections.reset();
	fTextVariables.reset();
	delete fXMLStructure;
	fXMLStructure = nullptr;
	// The frame-element index holds plain pointers to the nodes just deleted; the new stamp marks
	// it as stale.
	xml_structure_changed();
	delete fGuideLines;
	fGuideLines = nullptr;
	fExportErrors.clear(true);

	// The database is a member and dies before the cdocobject part: the
	// document leaves it now, so that the base destructor finds no database.
	fDB.object_released(this);
	fUIDRef.fDB = nullptr;
}

// The pointers stay owned by the document and are valid until its destructor resets them.
cdocobject* cdocument::QueryInterface(PMIID id)
{
	switch (id) {
	case IID_ILAYERLIST:
		return fDocLayers.get();
	case IID_IMASTERSPREADLIST:
		return fDocMasters.get();
	case IID_ISPREADLIST:
		return fDocSpreads.get();
	case IID_IPAGELIST:
		return fDocPages.get();
	case IID_ISECTIONLIST:
		return fSections.get();
	default:
		return nullptr;
	}
}

// Empties the content but keeps the document open: the database, the interface objects and the XML
// structure stay.
void cdocument::clear()
{
	fMasterSpreads.clear(true);
	fSpreads.clear(true);
	// The page index keeps plain pointers to the spreads and pages just deleted, so it has to be
	// dropped before anything asks it again.
	pages_changed();
	fLayers.clear(true);
	// Page items are gone by now; the resources they named go after them.
	fAnnotations.clear(true);
	if (fTextVariables)
		fTextVariables->Clear();
	for (cstyles* list : {&fParastyles, &fCharstyles, &fObjectstyles, &fTablestyles, &fCellstyles, &fNumberingLists})
		list->clear(true);
	fColors.clear(true);
	fXMLTags.clear();
	fUIDTranstable.clear();
}

ccolor* cdocument::find_swatch(const cstring& name, const cstring& colspace, double c1, double c2, double c3,
	double c4, bool overrideExisting, bool searchOnly)
{
	ccolor* found = nullptr;
	// With a name, only the name decides: a swatch of that name is returned even if its colour
	// space or components differ from those passed in.
	if (!name.empty()) {
		found = fColors.find_named(name);
	} else {
		found = fColors.find_values(colspace, c1, c2, c3, c4);
	}
	if (found) {
		// The found swatch keeps its isProcess setting; only colour space and components are
		// replaced.
		if (overrideExisting)
			found->set_values({ colspace, found->isProcess, c1, c2, c3, c4 });
		return found;
	}
	if (searchOnly)
		return nullptr;
	// The UID is drawn only once a swatch will really be made, so searches and hits use up none.
	const UID uid = fDB.get_next_uid();
	cstring newName = name;
	if (newName.empty()) {
		newName = cstring(nullptr, "col_%ld", uid.uid);
		// A negative UID would put a minus sign into the name: UID -5 gives "col_-5", stored as
		// "col__5".
		newName.replace_all("-", "_");
	}
	auto* swatch = new ccolor(UIDRef(&fDB, uid), newName, colspace, false, c1, c2, c3, c4, IID_ICOLOR);
	fColors.insert(swatch);
	return swatch;
}

ccolor* cdocument::find_swatch(const UID& uid)
{
	return uid.uid == 0 ? nullptr : fColors.find_uid(uid);
}

cstyles* cdocument::find_style_list(PMIID iid)
{
	switch (iid) {
	case IID_IPARASTYLE:
		return &fParastyles;
	case IID_ICHARSTYLE:
		return &fCharstyles;
	case IID_IOBJECTSTYLE:
		return &fObjectstyles;
	case IID_ITABLESTYLE:
		return &fTablestyles;
	case IID_ICELLSTYLE:
		return &fCellstyles;
	case IID_INUMBERINGTABLE:
		return &fNumberingLists;
	default:
		return nullptr;
	}
}

cstyle* cdocument::find_style(const cstring& name, PMIID iid)
{
	cstyles* list = find_style_list(iid);
	if (!list)
		return nullptr;
	// The escapes are replaced in place, so this works on a copy of the caller's name.
	cstring n = name;
	cstyle::replace_id_escapes(n);
	return list->find(n);
}

cstyle* cdocument::find_style(const UID& uid, PMIID iid)
{
	cstyles* list = find_style_list(iid);
	return list ? list->find(uid) : nullptr;
}

cstyle* cdocument::find_root_style(PMIID iid)
{
	cstyles* list = find_style_list(iid);
	return list ? list->find_root() : nullptr;
}

cstyles* cdocument::query_style_stack(const UIDRef& styleRef)
{
	// Even the failing cases return a list, so the caller can delete the result without a null
	// test.
	auto* stack = new cstyles;
	if (!styleRef || styleRef.fDB != &fDB)
		return stack;
	cstyle* st = nullptr;
	for (PMIID iid : {IID_IPARASTYLE, IID_ICHARSTYLE, IID_IOBJECTSTYLE, IID_ITABLESTYLE, IID_ICELLSTYLE}) {
		if ((st = find_style(styleRef.fUID, iid)) != nullptr)
			break;
	}
	// Based-on links come from outside input: a loop ends the walk.
	std::vector<cstyle*> walked;
	std::unordered_set<const cstyle*> met;
	// The insert fails for a style met before, which ends a loop. With A based on B, B on C and C
	// on A, the walk collects A, B, C and stops; the stack then holds C, B, A.
	while (st && met.insert(st).second) {
		walked.push_back(st);
		// The parent is looked up in the list of the style's own kind, so a link to a UID of
		// another kind ends the walk.
		st = st->get_based_on().uid != 0 ? find_style(st->get_based_on(), st->fInterfaceID) : nullptr;
	}
	for (auto it = walked.rbegin(); it != walked.rend(); ++it)
		stack->insert(*it);
	return stack;
}

void cdocument::add_style(cstyle* st, PMIID iid)
{
	if (!st)
		return;
	// The style's own interface ID wins; iid counts only when that is IID_IUNDEF.
	cstyles* list = find_style_list(st->fInterfaceID != IID_IUNDEF ? st->fInterfaceID : iid);
	// clear(true) deletes what the list holds, so a style must not be entered twice. When nothing
	// is inserted, the style generation stays and the caller keeps the style.
	if (list && !list->contains(st)) {
		list->insert(st);
		styles_changed();
	}
}

namespace {

// The first element of list (up to a null one) registered under ref; null.
template <typename T>
T* first_of(typedlist<T>& list, const UIDRef& ref)
{
	clist_iterator<T> it(&list);
	for (T* e = it.first(); e; e = it.next())
		if (e->fUIDRef == ref)
			return e;
	return nullptr;
}

}  // namespace

cdocobject* cdocument::query_object(const UIDRef& ref)
{
	if (!ref || ref.fDB != &fDB)
		return nullptr;
	// The first entry of the UID is the first of the reference unless it is
	// registered elsewhere; then a walk answers.
	for (cstyles* list : {&fParastyles, &fCharstyles, &fObjectstyles, &fTablestyles, &fCellstyles, &fNumberingLists}) {
		// This lookup goes by UID alone, so the full reference, database included, is compared
		// afterwards. If the list has no entry with the UID, none can match the reference and the
		// slower walk is skipped.
		cstyle* first = list->find(ref.fUID);
		if (first && first->fUIDRef == ref)
			return first;
		if (cstyle* st = first ? first_of(*list, ref) : nullptr)
			return st;
	}
	ccolor* first = fColors.find_uid(ref.fUID);
	if (first && first->fUIDRef == ref)
		return first;
	return first ? first_of(fColors, ref) : nullptr;
}

ErrorCode cdocument::rmv_frame(chierarchy* hier)
{
	if (!hier)
		return -1;
	cdocobject* parent = hier->fParent;
	if (!parent) {
		delete hier;
		return 0;
	}
	// The interface ID tells the parent's real class and so which cast is valid. A page item
	// without group data matches no return here and drops through to the delete at the end.
	if (parent->fInterfaceID == IID_IHIERARCHY) {
		if (cgroup* group = static_cast<chierarchy*>(parent)->fGroupData)
			return group->rmv_child(hier, true);
	} else if (parent->fInterfaceID == IID_IPAGE) {
		return static_cast<cpage*>(parent)->rmv_child(hier, true);
	} else if (parent->fInterfaceID == IID_ITEXTMODEL) {
		return static_cast<ctextmodel*>(parent)->rmv_inline(hier, true);
	}
	// The item is destroyed although the answer is -1, so a caller must not take an error as a
	// sign that hier still exists.
	delete hier;
	return -1;
}

ErrorCode cdocument::rmv_frame(const UIDRef& frameRef)
{
	if (!frameRef)
		return -1;
	InterfacePtr<cdocument> doc(UIDRef(frameRef.fDB, frameRef.fDB->GetRootUID()), UseDefaultIID());
	InterfacePtr<chierarchy> hier(frameRef, UseDefaultIID());
	if (!doc || !hier)
		return -1;
	return doc->rmv_frame(hier.get());
}

UID cdocument::GetNthPageUID(int32 p) const
{
	// Negative positions are caught before the cast, which would turn -1 into 4294967295.
	cpage* page = p >= 0 ? get_page(static_cast<uint32>(p)) : nullptr;
	return page ? page->fUIDRef.fUID : UID();
}

ErrorCode cdocument::read(cfile& file, bool flag)
{
	if (!stReader)
		return kNotPossibleHere;
	return stReader(*this, file, flag);
}

void cdocument::GetName(PMString& name) const { name = PMString(cfile(fPath).name()); }

// --- the XML structure's links to page items ---

namespace {

// Bumped by every change of a structure; 0 stays "never made".
uint64_t stStructureStamp = 1;

}  // namespace

// One stamp serves all documents, so a change in one makes every index stale. Nothing is rebuilt
// here; each document does that when next asked.
void cdocument::xml_structure_changed() { ++stStructureStamp; }

XMLNode* cdocument::xml_element_of_frame(UID uid)
{
	if (!fXMLStructure)
		return nullptr;
	// An index made at stamp 4 is used as long as the stamp is 4; after a change to 5 the next
	// question walks the whole tree once, and later ones are plain map lookups.
	if (fFrameElementsStamp != stStructureStamp) {
		fFrameElements.clear();
		// Depth first, parents before children, children in order; the
		// first element of a frame wins.
		std::vector<XMLNode*> stack{ fXMLStructure };
		while (!stack.empty()) {
			XMLNode* node = stack.back();
			stack.pop_back();
			if (!node->fChildren)
				continue;
			long frame = 0;
			if (node->attr_val("frameuid", frame, 0L) && frame != 0)
				fFrameElements.emplace(static_cast<int32>(frame), node);
			// Pushed last to first because the stack hands back the newest entry: children A, B, C
			// go on as C, B, A, and A is visited next with its whole subtree before B.
			for (SInt32 i = node->fChildren->length() - 1; i >= 0; --i) {
				if (auto* child = static_cast<XMLNode*>(node->fChildren->get_object(i)))
					stack.push_back(child);
			}
		}
		// Stamped only after a complete walk. The early return without a structure leaves the
		// stamp alone.
		fFrameElementsStamp = stStructureStamp;
	}
	const auto it = fFrameElements.find(uid.uid);
	return it == fFrameElements.end() ? nullptr : it->second;
}

// With the pairs (10, 501) and (11, 502), 11 gives 502 and the unrecorded 12 gives 12, so the
// answer alone does not show whether a pair was found.
int32 uidtranstable::get_document_uid(const unsigned long& persistent_uid) const
{
	for (const auto& p : *this)
		if (static_cast<unsigned long>(p.first) == persistent_uid)
			return p.second;
	return static_cast<int32>(persistent_uid);
}

void uidtranstable::compact(const UIDRef& docRef)
{
	IDataBase* db = docRef.GetDataBase();
	// Only the second number of a pair is tested, as it is the one that names an object in this
	// database.
	std::erase_if(*this, [db](const std::pair<int32, int32>& pair) {
		return !db || !UIDRef(db, UID(pair.second)).ExistsInDB();
	});
}

// The first matching pair wins: with (10, 501) and (11, 501), document UID 501 gives 10. The
// export's note index relies on the same choice, so the order of the pairs matters.
int32 uidtranstable::get_persistent_uid(const unsigned long& document_uid) const
{
	for (const auto& p : *this)
		if (static_cast<unsigned long>(p.second) == document_uid)
			return p.first;
	return static_cast<int32>(document_uid);
}
