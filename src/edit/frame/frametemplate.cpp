// Placeholder-tag slots, smart-item data and the page item of a frame
// (frametemplate.h).

#include "edit/frame/frametemplate.h"

#include <string>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "edit/frame/framegroups.h"
#include "edit/frame/framescript.h"
#include "items/frametags.h"
#include "sdk/resultcodes.h"


namespace frame {

namespace {
// Null covers both a reference without a page item and an item that carries no tag; callers cannot
// tell the two apart.
DataLinkDataTagTextAttr* tag_of(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	return item ? item->fTag.get() : nullptr;
}

// The stored form: an inner quote doubled, a backslash written as two so
// that the reader's escapes give it back as it was.
void quoted(cstring& out, const cstring& value)
{
	out += '"';
	for (const char c : value) {
		// The text a"b\c is written as "a""b\\c", outer quotes included.
		if (c == '"' || c == '\\')
			out += c;
		out += c;
	}
	out += '"';
}

// The quoted text at pos (blanks skipped first); false when there is none.
bool read_quoted(const std::string& s, size_t& pos, cstring& out)
{
	while (pos < s.size() && s[pos] == ' ')
		++pos;
	// Blanks are optional, which lets a quoted text follow a number directly.
	if (pos >= s.size() || s[pos] != '"')
		return false;
	std::string v;
	// On success pos ends just behind the closing quote, ready for the next reader. A text that
	// ends before its closing quote gives false and leaves out unchanged.
	for (++pos; pos < s.size(); ++pos) {
		const char c = s[pos];
		// The character after a backslash is taken as it is, even a quote, so it can neither close
		// the text nor start another escape.
		if (c == '\\' && pos + 1 < s.size()) {
			v += s[++pos];
		} else if (c == '"') {
			// Two quotes in a row stand for one quote inside the text; a single one closes it.
			if (pos + 1 < s.size() && s[pos + 1] == '"') {
				v += '"';
				++pos;
			} else {
				++pos;
				out = v;
				return true;
			}
		} else {
			v += c;
		}
	}
	return false;
}

bool read_number(const std::string& s, size_t& pos, int32& out)
{
	while (pos < s.size() && s[pos] == ' ')
		++pos;
	size_t end = pos;
	if (end < s.size() && s[end] == '-')
		++end;
	while (end < s.size() && s[end] >= '0' && s[end] <= '9')
		++end;
	// At least one digit is required: an empty run or a lone minus gives false with out unchanged.
	if (end == pos || (end == pos + 1 && s[pos] == '-'))
		return false;
	out = static_cast<int32>(std::stol(s.substr(pos, end - pos)));
	pos = end;
	return true;
}
}  // namespace

namespace {
// One slot of tag as get_tag_value reads it: 0 and "" without a tag.
void read_tag_slot(const DataLinkDataTagTextAttr* tag, int32 slot, int64_t& number, cstring& text)
{
	// Both outputs are reset before the tag is looked at, so callers can reuse the same variables
	// from slot to slot without carrying over an old value.
	number = 0;
	text.clear();
	if (!tag)
		return;
	long value = 0;
	tag->GetValue(static_cast<int>(slot), value, text);
	number = value;
}
}  // namespace

bool get_tag_value(const UIDRef& frameRef, int32 slot, int64_t& number, cstring& text)
{
	const DataLinkDataTagTextAttr* tag = tag_of(frameRef);
	read_tag_slot(tag, slot, number, text);
	// The return value separates a frame without a tag from a slot that really holds 0 and an
	// empty text.
	return tag != nullptr;
}

ErrorCode change_tag(const UIDRef& frameRef, int32 slot, int64_t number, const cstring& text)
{
	DataLinkDataTagTextAttr* tag = tag_of(frameRef);
	if (!tag)
		return -1;
	tag->ChangeValue(static_cast<int>(slot), static_cast<long>(number), text, PMRect_());
	return 0;
}

ErrorCode change_tags(const UIDRef& frameRef, std::initializer_list<tag_change> changes)
{
	// The page item is looked up once for the whole list of changes instead of once per slot.
	return change_tags(page_item(frameRef), changes);
}

ErrorCode change_tags(chierarchy* item, std::initializer_list<tag_change> changes)
{
	DataLinkDataTagTextAttr* tag = item ? item->fTag.get() : nullptr;
	if (!tag)
		return -1;
	const PMRect_ noBox;
	for (const tag_change& c : changes)
		tag->ChangeValue(static_cast<int>(c.slot), static_cast<long>(c.number), c.text, noBox);
	return 0;
}

// The order of the fields must match parse_smart_info, which reads by position. Label L, colour 3,
// quarter 1, type 2, id x, flags 0 and area type 5 give "L" 3 1 2"x" 0 5.
cstring format_smart_info(const smart_item_data& d)
{
	cstring out;
	quoted(out, d.label);
	// The id follows the type without a blank.
	out += cstring(nullptr, " %d %d %d", static_cast<int>(d.colorID), static_cast<int>(d.quarter),
		static_cast<int>(d.type));
	quoted(out, d.id);
	out += cstring(nullptr, " %d %d", static_cast<int>(d.flags), static_cast<int>(d.nettoAreaType));
	return out;
}

void parse_smart_info(const cstring& text, smart_item_data& d)
{
	// The chain stops at the first field that cannot be read: earlier fields are already set,
	// later ones keep what they held. The text "L" 3 1 sets label, colorID and quarter and leaves
	// type and the rest alone.
	size_t pos = 0;
	(void)(read_quoted(text, pos, d.label) && read_number(text, pos, d.colorID) &&
		   read_number(text, pos, d.quarter) && read_number(text, pos, d.type) && read_quoted(text, pos, d.id) &&
		   read_number(text, pos, d.flags) && read_number(text, pos, d.nettoAreaType));
}

smart_item_data::smart_item_data(const UIDRef& frame, bool doRead) : frameRef(frame)
{
	if (doRead)
		read();
}

void smart_item_data::read()
{
	// The frame's tag, found once for all its slots.
	const DataLinkDataTagTextAttr* tag = tag_of(frameRef);
	int64_t n = 0;
	cstring t;
	read_tag_slot(tag, kSlotSequenceNr, n, t);
	sequenceNr = static_cast<int32>(n);
	read_tag_slot(tag, kSlotPreRule, n, t);
	prerule = static_cast<int32>(n);
	read_tag_slot(tag, kSlotForTextflow, n, t);
	forTextflow = static_cast<int32>(n);
	read_tag_slot(tag, kSlotForBuild, n, t);
	forBuild = static_cast<int32>(n);
	// This slot's payload is its text, read straight into the member; the number is ignored.
	read_tag_slot(tag, kSlotPreRuleParams, n, preruleParams);
	read_tag_slot(tag, kSlotSmartitemInfo, n, t);
	// Without a tag t is empty here, so the slot members above become 0 or empty while label, id
	// and the numbers beside them stay as they were.
	parse_smart_info(t, *this);
}

ErrorCode smart_item_data::write() const
{
	// Must cover the same slots as read(). A slot is written as number and text together, so the
	// unused half is reset to 0 or empty. A frame without a tag gives -1 and nothing is written.
	return change_tags(frameRef, { { kSlotSmartitemInfo, 0, format_smart_info(*this) },
		{ kSlotSequenceNr, sequenceNr, {} }, { kSlotPreRule, prerule, {} }, { kSlotPreRuleParams, 0, preruleParams },
		{ kSlotForTextflow, forTextflow, {} }, { kSlotForBuild, forBuild, {} } });
}

int32 get_template(const UIDRef& frameRef)
{
	int64_t n = 0;
	cstring t;
	// -1 means no tag; a tag whose slot holds 0 answers 0.
	if (!get_tag_value(frameRef, kSlotPageitemID, n, t))
		return -1;
	return static_cast<int32>(n);
}

void copy_build_by(const UIDRef& from, const UIDList& to)
{
	for (const int32 slot : {kSlotBuildByID1, kSlotBuildByID2, kSlotBuildByID3, kSlotBuildByStringID}) {
		int64_t n = 0;
		cstring t;
		// The result is not checked: a source without a tag yields 0 and an empty text, which then
		// overwrite the targets' values.
		get_tag_value(from, slot, n, t);
		// Text is passed on for the string slot alone; the three number slots get an empty text.
		// Targets without a tag are passed over, as change_tag's -1 is ignored.
		for (int32 i = 0; i < to.Length(); ++i)
			change_tag(to.GetRef(i), slot, n, slot == kSlotBuildByStringID ? t : cstring());
	}
}

int32 get_continue(const UIDRef& frameRef)
{
	int64_t n = 0;
	cstring t;
	// Unlike get_template, a frame without a tag answers 0 here, the same as a stored 0.
	get_tag_value(frameRef, kSlotContinue, n, t);
	return static_cast<int32>(n);
}

int32 get_chapter_id(const UIDRef& frameRef)
{
	chierarchy* item = page_item(frameRef);
	if (!item || !item->fTag)
		return -1;
	int32 id = 0, templateID = 0, pageType = 0;
	cstring layer;
	// The call delivers four values together; the other three are dropped.
	item->fTag->GetPageBreakData(id, templateID, pageType, layer);
	return id;
}

}  // namespace frame

namespace document {

void clear_framerules(const UIDList* orgFrames, const UIDRef& ruleRef, const UIDList* newFrames)
{
	// Location below compares bare UIDs, which identify an item only within one database, so the
	// rule frame must belong to the database of orgFrames.
	if (!orgFrames || !newFrames || !frame::page_item(ruleRef) || orgFrames->GetDataBase() != ruleRef.fDB)
		return;
	// The lists are paired by position: with originals A, B, C, copies a, b, c and rule frame B, b
	// receives B's rules while a and c end up without any.
	const int32 pos = orgFrames->Location(ruleRef.fUID);
	if (pos < 0 || pos >= newFrames->Length())
		return;
	const UIDRef copy = newFrames->GetRef(pos);
	// Tested before anything is cleared; otherwise the new frames would lose their rules with no
	// copy to take them over.
	if (!frame::page_item(copy))
		return;
	for (const int32 slot : {frame::kSlotGrid, frame::kSlotGridElement, frame::kSlotPreRule, frame::kSlotPostRule,
			 frame::kSlotPreRuleParams, frame::kSlotPostRuleParams, frame::kSlotAdParams}) {
		int64_t n = 0;
		cstring t;
		// Read before the clearing loop, so the values survive even if the rule frame is itself
		// among newFrames.
		frame::get_tag_value(ruleRef, slot, n, t);
		for (int32 i = 0; i < newFrames->Length(); ++i)
			frame::change_tag(newFrames->GetRef(i), slot, 0, cstring());
		// Has to follow the loop, which also cleared the copy's slot.
		frame::change_tag(copy, slot, n, t);
	}
}

}  // namespace document
