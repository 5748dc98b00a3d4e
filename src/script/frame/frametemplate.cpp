// Placeholder-tag slots, smart-item data, the page item of a frame and their
// script rows (frame::get_template, get_page_element, get_chapter_id,
// get_smart_item_data, set_smart_item_data).

#include "script/frame/frametemplate.h"

#include <string>

#include "document/cdocument.h"
#include "document/idatabase.h"
#include "document/pagetemplates.h"
#include "edit/item/itemscript.h"
#include "items/frametags.h"
#include "script/frame/framegroups.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/frame/rowtables.h"
#include "sdk/resultcodes.h"

using namespace script;

namespace frame {

namespace {
// Reads and writes the slots of the tag on a frame's page item, each slot holding a number and a
// text. get_tag_value and change_tag do this for a single slot, and most of the other functions
// build on them. smart_item_data is spread over six slots, one of which packs seven fields into a
// text that format_smart_info writes and parse_smart_info reads, so those two must change
// together. The script rows at the end resolve their frame with query_frame and pass values
// between the script's arguments and these functions.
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
		// A value a"b is stored as "a""b", and a\b as "a\\b".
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
	if (pos >= s.size() || s[pos] != '"')
		return false;
	std::string v;
	for (++pos; pos < s.size(); ++pos) {
		const char c = s[pos];
		// The character after a backslash is taken as it is, so an escaped quote does not end the
		// text.
		if (c == '\\' && pos + 1 < s.size()) {
			v += s[++pos];
		} else if (c == '"') {
			// Two quotes in a row stand for one quote in the value; a single one closes it and
			// leaves pos just behind.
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
	// No closing quote was found: out keeps its old value, though pos has moved to the end.
	return false;
}

// Reads a decimal number with an optional minus sign, after skipping blanks. Without a digit it
// returns false and leaves out alone; a lone "-" counts as no number.
bool read_number(const std::string& s, size_t& pos, int32& out)
{
	while (pos < s.size() && s[pos] == ' ')
		++pos;
	size_t end = pos;
	if (end < s.size() && s[end] == '-')
		++end;
	while (end < s.size() && s[end] >= '0' && s[end] <= '9')
		++end;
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
	number = 0;
	text.clear();
	if (!tag)
		return;
	long value = 0;
	tag->GetValue(static_cast<int>(slot), value, text);
	number = value;
}
}  // namespace

// False means that there is no tag; number and text are then 0 and "", so callers that ignore the
// result still get defined values.
bool get_tag_value(const UIDRef& frameRef, int32 slot, int64_t& number, cstring& text)
{
	const DataLinkDataTagTextAttr* tag = tag_of(frameRef);
	read_tag_slot(tag, slot, number, text);
	return tag != nullptr;
}

// Sets both halves of a slot at once, so a caller that means to change only the number must pass
// the present text along. -1 without a tag.
ErrorCode change_tag(const UIDRef& frameRef, int32 slot, int64_t number, const cstring& text)
{
	DataLinkDataTagTextAttr* tag = tag_of(frameRef);
	if (!tag)
		return -1;
	tag->ChangeValue(static_cast<int>(slot), static_cast<long>(number), text, PMRect_());
	return 0;
}

// Label A, colour 3, quarter 1, type 2, id x, flags 0 and area type 1 give "A" 3 1 2"x" 0 1. The
// order must match the chain in parse_smart_info.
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

// The && chain stops at the first part that cannot be read: fields before it are set, the rest
// keep their values. An empty text thus changes nothing.
void parse_smart_info(const cstring& text, smart_item_data& d)
{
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
	// This slot's text half is the value, so it goes straight into the member; the number is
	// ignored.
	read_tag_slot(tag, kSlotPreRuleParams, n, preruleParams);
	read_tag_slot(tag, kSlotSmartitemInfo, n, t);
	parse_smart_info(t, *this);
}

ErrorCode smart_item_data::write() const
{
	// Tested up front because the results of the change_tag calls are dropped; without a tag
	// nothing is written.
	if (!tag_of(frameRef))
		return -1;
	change_tag(frameRef, kSlotSmartitemInfo, 0, format_smart_info(*this));
	change_tag(frameRef, kSlotSequenceNr, sequenceNr, "");
	change_tag(frameRef, kSlotPreRule, prerule, "");
	change_tag(frameRef, kSlotPreRuleParams, 0, preruleParams);
	change_tag(frameRef, kSlotForTextflow, forTextflow, "");
	change_tag(frameRef, kSlotForBuild, forBuild, "");
	return 0;
}

int32 get_template(const UIDRef& frameRef)
{
	int64_t n = 0;
	cstring t;
	if (!get_tag_value(frameRef, kSlotPageitemID, n, t))
		return -1;
	return static_cast<int32>(n);
}

// Copies the four slots from one frame to each frame of the list. A source without a tag reads as
// 0 and "", which then overwrites the targets' values. Targets without a tag are skipped by
// change_tag.
void copy_build_by(const UIDRef& from, const UIDList& to)
{
	for (const int32 slot : {kSlotBuildByID1, kSlotBuildByID2, kSlotBuildByID3, kSlotBuildByStringID}) {
		int64_t n = 0;
		cstring t;
		get_tag_value(from, slot, n, t);
		for (int32 i = 0; i < to.Length(); ++i)
			change_tag(to.GetRef(i), slot, n, slot == kSlotBuildByStringID ? t : cstring());
	}
}

// Gives 0 when there is no tag, where get_template gives -1.
int32 get_continue(const UIDRef& frameRef)
{
	int64_t n = 0;
	cstring t;
	get_tag_value(frameRef, kSlotContinue, n, t);
	return static_cast<int32>(n);
}

}  // namespace frame

namespace document {

// Leaves the rules on just one of the new frames, the one at the same list position as ruleRef in
// orgFrames. With originals 10, 11, 12, rule frame 11 and copies 20, 21, 22, frame 21 gets the
// values of 11, while 20 and 22 are cleared. Both lists must therefore run in the same order.
void clear_framerules(const UIDList* orgFrames, const UIDRef& ruleRef, const UIDList* newFrames)
{
	// The lookup below compares only the UID, which identifies a frame only within its own
	// database, so the databases must match first.
	if (!orgFrames || !newFrames || !frame::page_item(ruleRef) || orgFrames->GetDataBase() != ruleRef.fDB)
		return;
	const int32 pos = orgFrames->Location(ruleRef.fUID);
	if (pos < 0 || pos >= newFrames->Length())
		return;
	const UIDRef copy = newFrames->GetRef(pos);
	if (!frame::page_item(copy))
		return;
	for (const int32 slot : {frame::kSlotGrid, frame::kSlotGridElement, frame::kSlotPreRule, frame::kSlotPostRule,
			 frame::kSlotPreRuleParams, frame::kSlotPostRuleParams, frame::kSlotAdParams}) {
		int64_t n = 0;
		cstring t;
		frame::get_tag_value(ruleRef, slot, n, t);
		// The clearing loop also hits the chosen copy, so its values are written after it.
		for (int32 i = 0; i < newFrames->Length(); ++i)
			frame::change_tag(newFrames->GetRef(i), slot, 0, cstring());
		frame::change_tag(copy, slot, n, t);
	}
}

}  // namespace document

namespace {

using namespace framerows;
using frame::scriptable::query_frame;

// The element of the page's template in which the frame (or, with
// checkGroup, its whole Vomra group) stands: its left-top corner decides,
// and without leftTopOnly the right-bottom corner must lie in the same
// element. -1 for none.
int64_t SI_get_page_element(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return -1;
	const bool checkGroup = a.integer(1) != 0, leftTopOnly = a.integer(2) != 0;
	// The nearest-element search applies only when the left-top corner alone decides; otherwise
	// argument 4 has no effect.
	const bool queryNearest = leftTopOnly && a.integer(4) != 0;
	cdocument* doc = ref.fDB ? ref.fDB->get_document() : nullptr;
	const UIDRef pageRef = doc ? page::get(doc, page::get2(ref)) : UIDRef();
	UIDList items(ref);
	if (checkGroup) {
		UIDList members(ref.fDB);
		LongintList dones;
		// If the frame has no group, or its members cannot be fetched, the frame's own box is
		// used.
		const int32 group = frame::get_vomragroup(ref);
		if (group > 0 && itemlist::get_vomragroup_members(group, members, true, dones) == 0 && !members.fUIDs.empty())
			items = members;
	}
	PMReal l = 0, t = 0, r = 0, b = 0;
	if (itemlist::bbox(&items, l, t, r, b, false, false) != 0)
		l = t = r = b = 0;
	idtype id;
	cstring text;
	PMRect_ rect;
	PMReal real;
	if (IPageTemplatesModelServiceUtils::get_pageinfo(pageRef, kPageInfoID, id, text, rect, real) != 0 || id.l1 <= 0)
		return -1;
	const long element =
		pagetemplates::find_element_sequence(id.l1, ToDouble(l), ToDouble(t), pageRef, queryNearest);
	if (!leftTopOnly && pagetemplates::find_element_sequence(id.l1, ToDouble(r), ToDouble(b), pageRef, false) != element)
		return -1;
	// Tested after the corner comparison, since two corners that both miss can agree on the same
	// non-positive result.
	if (element <= 0)
		return -1;
	// The name variable is written only on success and becomes empty when no hook supplies a name.
	if (a.count() > 3 && a.value(3)) {
		cstring name;
		if (const auto info = pagetemplates::get_hooks().get_element_info_by_sequ)
			info(id.l1, element, "Name", name);
		a.write_text(3, name.c_str());
	}
	return element;
}

// The name variable receives the page item's name from the page-item list
// of the data pool.
int64_t SI_get_template(cinterpreter& ip, callargs& a)
{
	const int32 id = frame::get_template(query_frame(ip, a, 0));
	// Without a positive id the name variable keeps its old content.
	if (id > 0 && a.count() > 1 && a.value(1)) {
		const auto name = pagetemplates::get_hooks().pageitem_name;
		a.write_text(1, name ? name(id).c_str() : "");
	}
	return id;
}

// The page-break id of the frame's placeholder tag.
int64_t SI_get_chapter_id(cinterpreter& ip, callargs& a)
{
	chierarchy* item = frame::page_item(query_frame(ip, a, 0));
	if (!item || !item->fTag)
		return -1;
	int32 id = 0, templateID = 0, pageType = 0;
	cstring layer;
	item->fTag->GetPageBreakData(id, templateID, pageType, layer);
	return id;
}

int64_t SI_get_smart_item_data(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kItemEmptyErr;
	const frame::smart_item_data d(ref, true);
	if (a.count() > 1 && a.value(1))
		a.write_text(1, d.label);
	int i = 2;
	// Arguments 2 to 8 receive the numbers in this order, which SI_set_smart_item_data must share.
	for (const int32 v : {d.sequenceNr, d.type, d.prerule, d.forTextflow, d.forBuild, d.flags, d.nettoAreaType})
		a.put_int(i++, v);
	return 0;
}

// The label is the first character (UTF-8 sequence) of the text given;
// -1 keeps a number, -4 keeps the pre-rule.
int64_t SI_set_smart_item_data(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!frame::page_item(ref))
		return kItemEmptyErr;
	// Reads the present data first: write stores all fields, including the colour, quarter, id and
	// rule parameters that this row has no arguments for.
	frame::smart_item_data d(ref, true);
	std::string label;
	if (a.count() > 1 && a.value(1) && a.text(1, label)) {
		size_t n = label.empty() ? 0 : 1;
		// Bytes of the form 10xxxxxx continue a UTF-8 character. For the bytes C3 A9 31 n goes
		// from 1 to 2 and stops at 31, so the label is the two bytes C3 A9.
		while (n < label.size() && (static_cast<unsigned char>(label[n]) & 0xC0) == 0x80)
			++n;
		d.label = label.substr(0, n);
	}
	int32* fields[] = {&d.sequenceNr, &d.type, &d.prerule, &d.forTextflow, &d.forBuild, &d.flags, &d.nettoAreaType};
	for (int i = 0; i < 7; ++i) {
		// Arguments left off at the end keep their fields, as the keep marks do.
		if (a.count() <= i + 2)
			break;
		const int64_t v = a.integer(i + 2);
		// The pre-rule has its own keep mark, so -1 can be stored there, and -4 in the other
		// fields.
		if (v != (fields[i] == &d.prerule ? -4 : -1))
			*fields[i] = static_cast<int32>(v);
	}
	return d.write();
}

}  // namespace

#include "builtin_table_frametemplate.inc"
