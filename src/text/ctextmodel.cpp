#include "text/ctextmodel.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "base/cstring.h"
#include "document/cdocument.h"
#include "document/idatabase.h"
#include "items/chierarchy.h"
#include "styles/ccolor.h"
#include "tables/tabletags.h"
#include "text/cinline.h"

namespace {

// Appends the UTF-8 form of code point cp.
void append_cp(cstring& out, unsigned long cp) { out += cstring::fromUnicode(static_cast<UInt32>(cp)); }

bool read_hex4(const std::string& s, size_t at, unsigned long& cp)
{
	// "<0x" + four hex digits + ">"
	if (at + 8 > s.size() || s[at + 1] != '0' || (s[at + 2] != 'x' && s[at + 2] != 'X') || s[at + 7] != '>')
		return false;
	cp = 0;
	for (size_t i = at + 3; i < at + 7; ++i) {
		const char c = s[i];
		int v;
		if (c >= '0' && c <= '9')
			v = c - '0';
		else if (c >= 'a' && c <= 'f')
			v = c - 'a' + 10;
		else if (c >= 'A' && c <= 'F')
			v = c - 'A' + 10;
		else
			return false;
		cp = cp * 16 + static_cast<unsigned long>(v);
	}
	return true;
}

}  // namespace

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
	delete fText;
	fText = nullptr;
	fTableModels.Clear();
	fTableMarkers.clear(true);
	fHyperlinks.clear(true);
	fHyperlinksTT.clear(true);
	fHyperlinkDestDefs.clear(true);
	fRangeData.clear(true);
	if (fTableflows.length() > 0) {
		clist_iterator<table_data> it(&fTableflows);
		for (table_data* t = it.first(); t; t = it.next())
			t->clear(nullptr);
		fTableflows.clear(true);
		fTableflow.clear_light();
	} else {
		fTableflow.clear(nullptr);
	}
}

cstring ctextmodel::stBasePDFTextOptions(
	"encoding=unicode embedding textformat=utf8 textrise=0.0 shrinklimit=85% normalize=nfc");
cstring ctextmodel::stDefaultFont("Garuda");
const double ctextmodel::kTableDistBefore = 3.0;
const double ctextmodel::kTableDistBelow = 2.0;

void ctextmodel::table_data::clear(PDF* p)
{
	if (fModel) {
		for (crow* row = fModel->FirstRow(); row; row = fModel->NextRow()) {
			clist_iterator<ccell> cells(&row->cells);
			for (ccell* cell = cells.first(); cell; cell = cells.next()) {
				if (ctextmodel* story = cell->get_textmodel())
					story->export_(p, kExportDone, false);
			}
		}
	}
	clear_light();
}

void ctextmodel::table_data::clear_light()
{
	fTable = -1;
	fModel = nullptr;
}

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

// The destination swatch of the colour a "cColor" run names.
void copy_swatch(cdocument* from, IDataBase* fromDB, cdocument* into, const cstring& content)
{
	ccolor color(fromDB, content, IID_ICOLOR);
	if (color.fName.empty())
		return;
	// Only looked up: the source document must not gain a swatch.
	ccolor* swatch = from->find_swatch(color.fName, cstring(), 0, 0, 0, 0, false, true);
	if (swatch)
		into->find_swatch(color.fName, swatch->colspace, swatch->c1, swatch->c2, swatch->c3, swatch->c4, false, false);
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
	if (list && intoDB && !name.empty())
		list->insert(new cstyle(UIDRef(intoDB, intoDB->get_next_uid()), name, iid));
}

// Text that marks a new anchor until all tables are copied: a new UID may
// equal the UID of a source table not copied yet.
const char* const kAnchorMarker = "\x01new-table-anchor\x01";

}  // namespace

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
	fText->fText += src->fText->fText;
	fText->fHyphenated = cstring();
	fTextflowText = cstring();
	cdocument* fromDoc = document_of(src->fDB);
	cdocument* intoDoc = document_of(fUIDRef.fDB);
	const bool acrossDocs = fromDoc && intoDoc;
	clist_iterator<ctext::style> it(&src->fText->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next()) {
		if (!s->fProperty)
			continue;
		cproperty* copy = nullptr;
		if (auto* in = dynamic_cast<cinline*>(s->fProperty)) {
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
		auto* run = new ctext::style(s->fPos + shift);
		run->fProperty = copy;
		run->fOutshining = s->fOutshining;
		run->fOutshiningDirection = s->fOutshiningDirection;
		run->fIsNew = false;
		fText->fStyles.insert(run);

		const cstring content = s->get_content();
		if (!acrossDocs || content.empty())
			continue;
		const cstring name = s->get_name();
		if (name == "cColor")
			copy_swatch(fromDoc, src->fDB, intoDoc, content);
		else if (name == "ParaStyle")
			copy_style(fromDoc, intoDoc, fUIDRef.fDB, IID_IPARASTYLE, content);
		else if (name == "CharStyle")
			copy_style(fromDoc, intoDoc, fUIDRef.fDB, IID_ICHARSTYLE, content);
	}

	// Tables: fresh UIDs, anchors rewritten through a marker.
	IDataBase* db = fUIDRef.fDB ? fUIDRef.fDB : fDB;
	if (db) {
		bool marked = false;
		for (int32 i = 0; i < src->fTableModels.GetModelCount(false); ++i) {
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
			cstring anchor = ctablemodel::build_anchor(ref);
			anchor.replace_all(ctablemodel::stTableMark, kAnchorMarker);
			fText->fText.replace_all(ctablemodel::build_anchor(org->fUIDRef), anchor);
			marked = true;
		}
		if (marked)
			fText->fText.replace_all(kAnchorMarker, ctablemodel::stTableMark);
	}

	clist_iterator<chyperlink> dit(&src->fHyperlinkDestDefs);
	for (chyperlink* h = dit.first(); h; h = dit.next()) {
		cproperty* dup = h->duplicate(src->fDB, db);
		if (auto* copy = dynamic_cast<chyperlink*>(dup))
			fHyperlinkDestDefs.insert(copy);
		else
			delete dup;
	}
}

ErrorCode ctextmodel::insert_text(const cstring& taggedText, int32 position, bool, void*, bool, const cstring&, int32)
{
	// provisional: p2import replaces this (the "%!TT" mark and the table tags).
	cstring text = taggedText;
	if (static_cast<const std::string&>(text).compare(0, 4, "%!TT") == 0)
		text = cstring(static_cast<const std::string&>(text).substr(4));
	tables_provisional_flatten(text);

	if (!fText)
		fText = new ctext(this);
	const int32 length = fText->length();
	if (position < 0 || position > length)
		position = length;

	// Read the tagged text into plain text and runs relative to its start.
	cstring plain;
	int32 count = 0;
	std::vector<ctext::style*> runs;
	const std::string& s = text;
	size_t i = 0;
	while (i < s.size()) {
		const char c = s[i];
		if (c == '\\' && i + 1 < s.size()) {
			plain += s[i + 1];
			i += 2;
			continue;
		}
		if (c == '<') {
			unsigned long cp = 0;
			if (read_hex4(s, i, cp)) {
				append_cp(plain, cp);
				i += 8;
				continue;
			}
			// provisional: p2import replaces this (tables are read by the
			// table reader, their anchors stand in the text).
			if (s.compare(i, 12, "<TableStyle:") == 0 || s.compare(i, 12, "<TableStart:") == 0) {
				int at = static_cast<int>(i);
				const UIDRef ref = read_table(text, at);
				if (at < 0 || at > static_cast<int>(i)) {
					if (ref.fDB)
						plain += ctablemodel::build_anchor(ref);
					i = at < 0 ? s.size() : static_cast<size_t>(at);
					continue;
				}
			}
			// The tag ends at the next ">" that no backslash escapes.
			size_t end = i + 1;
			while (end < s.size() && s[end] != '>') {
				if (s[end] == '\\')
					++end;
				++end;
			}
			if (end < s.size()) {
				const cstring tag(text, static_cast<UInt32>(i), static_cast<UInt32>(end - i + 1));
				// Positions count characters as the string's own UTF-8 walk
				// does, also for malformed bytes.
				count = plain.utf8_length();
				if (ctext::style* run = ctext::style::new_style(fUIDRef, tag, count, nullptr))
					runs.push_back(run);
				i = end + 1;
				continue;
			}
		}
		plain += c;
		++i;
	}
	count = plain.utf8_length();

	// Put the text in, move the runs behind the position, then add the new
	// runs before the first run that lies behind their position.
	const size_t byteAt = std::min<size_t>(static_cast<size_t>(fText->fText.get_realindex(static_cast<UInt32>(position))),
		fText->fText.size());
	fText->fText.insert(byteAt, plain);
	fText->fHyphenated = cstring();
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next()) {
		if (r->fPos > position || (r->fPos == position && position < length))
			r->fPos += count;
	}
	for (ctext::style* run : runs) {
		run->fPos += position;
		run->fIsNew = false;
		SInt32 index = 0;
		bool placed = false;
		clist_iterator<ctext::style> w(&fText->fStyles);
		for (ctext::style* r = w.first(); r; r = w.next(), ++index) {
			if (r->fPos > run->fPos) {
				fText->fStyles.insert(run, index);
				placed = true;
				break;
			}
		}
		if (!placed)
			fText->fStyles.insert(run);
	}
	return 0;
}

ErrorCode ctextmodel::insert_in(cinline* in, int32 position)
{
	if (!in)
		return -1;
	if (!fText)
		fText = new ctext(this);
	const int32 length = fText->length();
	if (position < 0 || position > length)
		position = length;
	auto* run = new ctext::style(position);
	run->fProperty = in;
	run->fIsNew = false;
	SInt32 index = 0;
	clist_iterator<ctext::style> it(&fText->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next(), ++index) {
		if (r->fPos > position) {
			fText->fStyles.insert(run, index);
			return 0;
		}
	}
	fText->fStyles.insert(run);
	return 0;
}

bool ctextmodel::is_first_frame() const { return fParent && !fParent->fPrev; }
