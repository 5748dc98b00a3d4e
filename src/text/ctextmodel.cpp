#include "text/ctextmodel.h"

#include <algorithm>
#include <vector>

#include "base/cstring.h"
#include "items/chierarchy.h"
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
	: cdocobject(uidref, IID_ITEXTMODEL, false), fParent(parent), fText(new ctext(this))
{
	fDB = GetDataBase(parent);
}

ctextmodel::ctextmodel(const UIDRef& uidref, IDataBase* db, ccell* owner)
	: cdocobject(uidref, IID_ITEXTMODEL, false), fOwner(owner), fDB(db)
{
}

ctextmodel::~ctextmodel()
{
	delete fText;
	fText = nullptr;
	fHyperlinks.clear(true);
	fHyperlinksTT.clear(true);
	fHyperlinkDestDefs.clear(true);
}

cstring ctextmodel::stDefaultFont("Garuda");

cdocobject* ctextmodel::get_parent() const { return fParent; }

cdocobject* ctextmodel::QueryInterface(PMIID) { return nullptr; }

void ctextmodel::assign(ctextmodel* src, ccell* owner, idlist* uid_mappings)
{
	if (!src)
		return;
	fOwner = owner;
	fRows = src->fRows;
	fGutter = src->fGutter;
	fTextOnPath = src->fTextOnPath;
	fStartBracket = src->fStartBracket;
	fEndBracket = src->fEndBracket;
	fVerticalJustification = src->fVerticalJustification;
	if (!src->fText)
		return;
	if (!fText)
		fText = new ctext(this);
	const int32 shift = fText->length();
	fText->fText += src->fText->fText;
	clist_iterator<ctext::style> it(&src->fText->fStyles);
	for (ctext::style* s = it.first(); s; s = it.next()) {
		cproperty* copy = nullptr;
		if (auto* in = dynamic_cast<cinline*>(s->fProperty)) {
			auto* ni = new cinline;
			ni->mytag = in->mytag;
			chierarchy* frame = in->get_frame() ? new chierarchy(in->get_frame(), this, uid_mappings) : nullptr;
			ni->set_frame(frame, true);
			copy = ni;
		} else if (s->fProperty) {
			copy = s->fProperty->duplicate(src->fDB, fDB);
		}
		auto* run = new ctext::style(s->fPos + shift);
		run->fProperty = copy;
		run->fOutshining = s->fOutshining;
		run->fOutshiningDirection = s->fOutshiningDirection;
		run->fIsNew = false;
		fText->fStyles.insert(run);
	}
}

ErrorCode ctextmodel::insert_text(const cstring& text, int32 position, bool, void*, bool, const cstring&, int32)
{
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

int32 ctextmodel::GetPrimaryStoryThreadSpan() const { return (fText ? fText->length() : 0) + 1; }

int32 ctextmodel::id_index_2_pdf_index(int32 index, ctextmodel**, ccell**) { return index; }

UIDList ctextmodel::QueryFrameList() const
{
	if (!fParent)
		return UIDList(fUIDRef.fDB);
	return fParent->get_chain();
}

cstring ctextmodel::get_text(int32 start, int32 len, TextFormat) const
{
	if (!fText)
		return cstring();
	const int32 n = fText->length();
	if (start < 0)
		start = 0;
	if (start > n)
		start = n;
	const int32 end = len < 0 || start + len > n ? n : start + len;
	const SInt32 b0 = fText->fText.get_realindex(static_cast<UInt32>(start));
	const SInt32 b1 = fText->fText.get_realindex(static_cast<UInt32>(end));
	const size_t from = std::min<size_t>(static_cast<size_t>(b0), fText->fText.size());
	const size_t to = std::min<size_t>(static_cast<size_t>(b1), fText->fText.size());
	return cstring(fText->fText, static_cast<UInt32>(from), static_cast<UInt32>(to - from));
}

bool ctextmodel::is_first_frame() const { return fParent && !fParent->fPrev; }
