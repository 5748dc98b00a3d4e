#include "text/ctextmodel.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "styles/ccolor.h"
#include "styles/cproperty.h"
#include "tables/tabletags.h"
#include "text/cinline.h"
#include "text/ctag.h"

ctextmodel::ctextmodel(const UIDRef& uidref, chierarchy* parent)
	: cdocobject(uidref, IID_ITEXTMODEL, false), fParent(parent), fText(new ctext(this)), fTableModels(UIDRef::gNull, this)
{
	fDB = GetDataBase(parent);
}

ctextmodel::ctextmodel(const UIDRef& uidref, IDataBase* db, ccell* owner)
	: cdocobject(uidref, IID_ITEXTMODEL, false), fOwner(owner), fDB(db), fTableModels(UIDRef::gNull, this)
{
}

ctextmodel::~ctextmodel()
{
	// A chain waiting for its next frame forgets this story.
	register_link(nullptr);
	delete fText;
	fText = nullptr;
	fTableModels.Clear();
	fLinks.reset();
	if (fEx && fEx->fTableflows.length() > 0) {
		fEx->drop_tableflows();
		if (fTableflow)
			fTableflow->clear_light();
	} else if (fTableflow) {
		fTableflow->clear(nullptr);
	}
}

ctextmodel::export_state::~export_state() { delete_entries(); }

void ctextmodel::export_state::delete_entries()
{
	// (An empty list is left as it is: it holds nothing to delete.)
	if (fTableMarkers.length() != 0)
		fTableMarkers.clear(true);
	if (fRangeData.length() != 0)
		fRangeData.clear(true);
	if (fHyperlinks.length() != 0)
		fHyperlinks.clear(true);
	if (fTableflows.length() != 0)
		fTableflows.clear(true);
}

bool ctextmodel::export_state::restart()
{
	// As the destructor ends the fields: the lists' entries, then the
	// members from the last to the first.
	delete_entries();
	fNoInlinesIn = nullptr;
	fNoInlinesAt = 0;
	fNumberingCopies.clear();
	fPlacedRules.clear();
	fNextAnchoredRule = 0;
	fAnchoredRules.clear();
	fParaLines.clear();
	fLinkFitStart = 0;
	fLinkCursor = 0;
	fLinkOrder.clear();
	fIndentsToHere.clear();
	fTextflowBytes = 0;
	fTextflowResult.clear();
	return is_empty();
}

void ctextmodel::export_state::drop_tableflows()
{
	clist_iterator<table_data> it(&fTableflows);
	for (table_data* t = it.first(); t; t = it.next())
		t->clear(nullptr);
	fTableflows.clear(true);
}

bool ctextmodel::export_state::is_empty() const
{
	return fTextflowResult.empty() && fTextflowBytes == 0 && fIndentsToHere.empty() && fTableMarkers.length() == 0 &&
		fRangeData.length() == 0 && fHyperlinks.length() == 0 && fLinkOrder.empty() && fLinkCursor == 0 &&
		fLinkFitStart == 0 && fParaLines.empty() && fAnchoredRules.empty() && fNextAnchoredRule == 0 &&
		fPlacedRules.empty() && fNumberingCopies.empty() && fTableflows.length() == 0 && !fNoInlinesIn &&
		fNoInlinesAt == 0;
}

namespace {

// Stories' export states given back with every field at their start
// values, for the next stories that need one (the stories of a page, its
// table cells among them, make and drop theirs at every export); up to
// kSpareExportStates a thread.
constexpr size_t kSpareExportStates = 16;
thread_local std::vector<std::unique_ptr<ctextmodel::export_state>> stSpareExportStates;

}  // namespace

ctextmodel::export_state& ctextmodel::make_export_state()
{
	if (stSpareExportStates.empty()) {
		fEx = std::make_unique<export_state>();
	} else {
		fEx = std::move(stSpareExportStates.back());
		stSpareExportStates.pop_back();
	}
	return *fEx;
}

void ctextmodel::drop_export_state()
{
	if (fEx && stSpareExportStates.size() < kSpareExportStates && fEx->restart())
		stSpareExportStates.push_back(std::move(fEx));
	fEx.reset();
}

const ctextmodel::export_state& ctextmodel::ex() const
{
	static export_state empty;  // never changed
	return fEx ? *fEx : empty;
}

cstring ctextmodel::stBasePDFTextOptions(
	"encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc");
cstring ctextmodel::stDefaultFont("Garuda");
const double ctextmodel::kTableDistBefore = 3.0;
const double ctextmodel::kTableDistBelow = 2.0;

cdocobject* ctextmodel::get_parent() const { return fParent; }

cdocobject* ctextmodel::QueryInterface(PMIID id) { return id == IID_ITABLEMODELLIST ? &fTableModels : nullptr; }

ctextmodel* ctextmodel::get_story()
{
	ctextmodel* story = this;
	// A story is reached at most once: a table anchored (wrongly) in one of
	// its own cells must not loop.
	std::unordered_set<ctextmodel*> seen{story};
	while (story->fOwner) {
		ctablemodel* table = story->fOwner->fTable;
		ctextmodel* up = table ? table->GetParent() : nullptr;
		if (!up || !seen.insert(up).second)
			break;
		story = up;
	}
	return story;
}

ErrorCode ctextmodel::write(cstring&, cdocobject::Format) { return 0; }

namespace {

cdocument* document_of(IDataBase* db) { return db ? db->get_document() : nullptr; }

// The destination swatch of the colour a "cColor" run names: the source's
// swatch of that name, or for a tint the source lacks, the swatch it tints
// (the destination makes the tint from it when the text is drawn).
void copy_swatch(cdocument* from, IDataBase* fromDB, cdocument* into, const cstring& content)
{
	// Only looked up: the source document must not gain a swatch.
	ccolor color(nullptr, content, IID_ICOLOR);
	color.define_swatch(fromDB, false);
	if (color.fName.empty())
		return;
	ccolor* swatch = from->find_swatch(color.fName, cstring(), 0, 0, 0, 0, false, true);
	const size_t tintAt = color.fName.find("__TINT:");
	if (!swatch && tintAt != std::string::npos)
		swatch = from->find_swatch(cstring(color.fName, 0, static_cast<UInt32>(tintAt)), cstring(), 0, 0, 0, 0,
			false, true);
	if (swatch)
		into->find_swatch(swatch->fName, swatch->colspace, swatch->c1, swatch->c2, swatch->c3, swatch->c4, false,
			false);
}

// The destination style of a "ParaStyle" or "CharStyle" run: the source
// style copied with the styles it links to (links mapped to this document),
// or a blank style of that name when neither document has one.
void copy_style(cdocument* from, cdocument* into, IDataBase* intoDB, PMIID iid, const cstring& content)
{
	if (cstyle::duplicate(content, iid, &from->fDB, intoDB))
		return;
	cstring name = content;
	cstyle::replace_id_escapes(name);
	cstyles* list = into->find_style_list(iid);
	if (list && intoDB && !name.empty()) {
		list->insert(new cstyle(UIDRef(intoDB, intoDB->get_next_uid()), name, iid));
		into->styles_changed();
	}
}

// Rewrites every anchor of anchors (old, new pairs, in table order) in text
// in one pass: a new anchor is never read again, so one equal to a later
// table's old anchor stays as written. An anchor is "TTT" and eight digits
// or more, so a shorter one can stand at the start of a longer one: where
// two old anchors match at one place, the earlier table's wins, as when the
// tables were replaced one after the other.
void rewrite_anchors(cstring& text, const std::vector<std::pair<cstring, cstring>>& anchors)
{
	const std::string_view mark(ctablemodel::stTableMark);
	std::string& out = text;
	for (size_t at = out.find(mark); !anchors.empty() && at != std::string::npos; at = out.find(mark, at)) {
		const auto hit = std::find_if(anchors.begin(), anchors.end(),
			[&](const auto& a) { return out.compare(at, a.first.size(), std::string_view(a.first)) == 0; });
		if (hit == anchors.end()) {
			++at;
			continue;
		}
		// In place: an anchor of the same length moves no other byte.
		out.replace(at, hit->first.size(), std::string_view(hit->second));
		at += hit->second.size();
	}
}

}  // namespace

bool ctextmodel::copy_tables(ctextmodel* src, cstring& text)
{
	IDataBase* db = fUIDRef.fDB ? fUIDRef.fDB : fDB;
	if (!db || !src)
		return false;
	std::vector<std::pair<cstring, cstring>> anchors;
	const int32 count = src->fTableModels.GetModelCount(false);
	for (int32 i = 0; i < count; ++i) {
		ctablemodel* org = src->fTableModels.QueryNthModel(i);
		if (!org)
			continue;
		const UIDRef ref = ctablemodel::new_table_ref(db);
		if (!ref.fDB)
			continue;
		auto* table = new ctablemodel(ref, this, org->GetTotalRows().count, org->GetTotalCols().count,
			org->GetHeaderRows().count, org->GetFooterRows().count, org->GetStyle(), src->fDB);
		table->assign_cells(org);
		fTableModels.AddModel(table);
		anchors.emplace_back(ctablemodel::build_anchor(org->fUIDRef), ctablemodel::build_anchor(ref));
	}
	rewrite_anchors(text, anchors);
	return !anchors.empty();
}

void ctextmodel::assign(ctextmodel* src, ccell* owner, idlist* uid_mappings)
{
	if (!src || src == this)
		return;
	fOwner = owner;
	fDirection = src->fDirection;
	fRows = src->fRows;
	fGutter = src->fGutter;
	fTextOnPath = src->fTextOnPath;
	fStartBracket = src->fStartBracket;
	fEndBracket = src->fEndBracket;
	fVerticalJustification = src->fVerticalJustification;
	if (!src->fText)
		return;

	// The text and its runs are copied as they are: a round trip through
	// tagged text would change backslashes, "<", line ends and inline frames.
	if (!fText)
		fText = new ctext(this);
	const int32 shift = fText->length();
	fText->splice(fText->fText.size(), 0, src->fText->fText);
	fText->fHyphenated = cstring();
	if (fEx)
		fEx->fTextflowBytes = 0;
	cdocument* fromDoc = document_of(src->fDB);
	cdocument* intoDoc = document_of(fUIDRef.fDB);
	const bool acrossDocs = fromDoc && intoDoc;
	clist_iterator<ctext::style> it(&src->fText->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next()) {
		if (!s->fProperty)
			continue;
		cproperty* copy = nullptr;
		ctag* const tag = exact_property<ctag>(s->fProperty);
		if (tag) {
			// A placeholder run keeps its tag: a copy of it of its own.
			copy = tag->duplicate_tag(fDB);
		} else if (auto* in = exact_property<cinline>(s->fProperty)) {
			auto* ni = new cinline;
			ni->mytag.fName = "in";
			ni->mytag.value = in->mytag.value;
			ni->mytag.content = in->mytag.content;
			chierarchy* frame = in->get_frame() ? new chierarchy(in->get_frame(), this, uid_mappings) : nullptr;
			ni->set_frame(frame, true);
			copy = ni;
		} else {
			copy = s->fProperty->duplicate(src->fDB, fDB);
		}
		if (!copy)
			continue;
		auto* run = new ctext::style(s->get_pos() + shift);
		run->fProperty = copy;
		run->set_outshining(s->outshining());
		run->fOutshiningDirection = s->fOutshiningDirection;
		run->fIsNew = false;
		fText->fStyles.insert(run);

		// Only the runs naming a swatch or a style need their content (a
		// tag's name is "qz").
		if (!acrossDocs || tag)
			continue;
		const cstring name = s->get_name();
		const PMIID styleKind = name == "ParaStyle" ? IID_IPARASTYLE : name == "CharStyle" ? IID_ICHARSTYLE : PMIID(0);
		if (name != "cColor" && styleKind == PMIID(0))
			continue;
		const cstring content = s->get_content();
		if (content.empty())
			continue;
		if (styleKind == PMIID(0))
			copy_swatch(fromDoc, src->fDB, intoDoc, content);
		else
			copy_style(fromDoc, intoDoc, fUIDRef.fDB, styleKind, content);
	}

	// Tables: fresh UIDs, anchors rewritten. A text without tables is as
	// the splice above left it, its character index with it.
	IDataBase* db = fUIDRef.fDB ? fUIDRef.fDB : fDB;
	if (db && copy_tables(src, fText->fText))
		fText->text_reset();

	if (chyperlinks* srcDefs = src->get_hyperlink_destdefs()) {
		clist_iterator<chyperlink> dit(srcDefs);
		for (chyperlink* h = dit.first(); h; h = dit.next()) {
			cproperty* dup = h->duplicate(src->fDB, db);
			if (auto* copy = dynamic_cast<chyperlink*>(dup))
				links().fHyperlinkDestDefs.insert(copy);
			else
				delete dup;
		}
	}
}

bool ctextmodel::is_first_frame() const { return fParent && !fParent->fPrev; }
