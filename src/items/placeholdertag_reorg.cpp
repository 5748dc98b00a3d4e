// The placeholder tag's reorganization data, its Vomra groups, the watch
// flags of its layout rules, the comparison of two tags and the unique ids.
//
// Reorganization data: one line, made from the attributes when asked for (and
// written as the text of fReservedID3), with, in this order, the build-by id
// (three numbers and a double-quoted text), chapter, chapter rule,
// is-continue, height from template (real), page-break id, template id and type,
// page-break layer (single-quoted), old frame 2 (four reals), origin box (four
// reals, all 0 when one exceeds 10000000), prefix, postfix, prefix and postfix
// if empty, repetition parent, original template, function variables, value
// hashes (double-quoted) and the static link. Quotes inside a text are doubled
// and backslashes written as two, so that the reader's escapes give every text
// back as it was.
//
// Groups: a frame heads its group when its tag's group id is its own UID; the
// head's tag lists the member UIDs ("12 13 "), and for a nested group the
// parent group id names the enclosing group.

#include "items/placeholdertag.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/cscanner.h"
#include "base/datetime.h"
#include "base/csystem.h"
#include "base/optquote.h"
#include "items/chierarchy.h"
#include "items/tagrules.h"

namespace {

// Single- or double-quoted, the quote doubled and each backslash written
// twice (the reader resolves backslash escapes).
cstring quoted(const cstring& text, char quote)
{
	cstring out;
	out.reserve(text.size() + 2);
	out += quote;
	for (char c : text) {
		if (c == quote)
			out += quote;
		else if (c == '\\')
			out += '\\';
		out += c;
	}
	out += quote;
	return out;
}

// "%lf" of r: the reorganization data is written at every change of the
// tag, so the finite values take the faster conversion (the same digits).
cstring real_text(const PMReal& r)
{
	const double v = ToDouble(r);
	char text[400];
	const auto done = std::isfinite(v) ? std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6)
	                                   : std::to_chars_result{text, std::errc::value_too_large};
	if (done.ec != std::errc())
		return cstring(nullptr, "%lf", v);
	return cstring(std::string(text, done.ptr));
}

// Appends the numbers as "%d" writes them, each followed by a blank.
template <class... T>
void append_ints(cstring& out, T... values)
{
	for (const int v : {static_cast<int>(values)...}) {
		append_decimal(out, v);
		out += ' ';
	}
}

// Whether the origin box is written as zeros: one of its sides exceeds
// 10000000.
bool origin_too_big(const PMRect_& o)
{
	return ToDouble(o.left) > 10000000 || ToDouble(o.top) > 10000000 || ToDouble(o.right) > 10000000 ||
		ToDouble(o.bottom) > 10000000;
}

// Whether a text of the reorganization data reads back as it is without
// looking at the quoting: printable ASCII without quotes and backslashes.
bool plain_text(const cstring& text)
{
	for (const char c : text) {
		if (c < 0x20 || c > 0x7e || c == '"' || c == '\'' || c == '\\')
			return false;
	}
	return true;
}

// Whether a real reads back from its six decimals as it is: a whole number
// that a double holds exactly, other than minus zero.
bool plain_real(const PMReal& r)
{
	const double v = ToDouble(r);
	return std::trunc(v) == v && std::fabs(v) <= 9007199254740992.0 && !(v == 0 && std::signbit(v));
}

// The scanner set-up of the reorganization data and the rule text.
cscanner value_scanner(const cstring& text)
{
	return cscanner(text, nullptr, true, cscanner::cplus, true, false, true, false);
}

// A whole blank-separated entry of id in list: at the start of the list or
// behind a blank, followed by a blank. npos when there is none.
// The entry of id in a member list: its decimal digits (as "%ld" writes
// them) and a blank.
struct member_entry {
	explicit member_entry(long id)
	{
		const auto done = std::to_chars(text, text + sizeof text - 1, id);
		*done.ptr = ' ';
		size = static_cast<size_t>(done.ptr - text) + 1;
	}
	std::string_view view() const { return std::string_view(text, size); }

	char text[24];
	size_t size = 0;
};

size_t find_member(const cstring& list, long id)
{
	const member_entry entry(id);
	const std::string_view e = entry.view();
	const std::string& l = list;
	for (size_t at = l.find(e); at != cstring::npos; at = l.find(e, at + 1))
		if (at == 0 || list[at - 1] == ' ')
			return at;
	return cstring::npos;
}

// The address text of this machine: the first hardware address among the
// interfaces 0 to 9, or count random numbers below range without separators.
cstring machine_text(short range)
{
	for (SInt32 i = 0; i < 10; ++i) {
		const cstring id = csystem::get_ethernetID(i);
		if (!id.empty() && id != "00:00:00:00:00:00")
			return id;
	}
	cstring out;
	for (int i = 0; i < 10; ++i)
		out += cstring(nullptr, "%d", static_cast<int>(csystem::random(range)));
	return out;
}

// The source of one kind of unique id: the machine's text, the ids made and
// the machine and time part of the last one, kept while the time stays the
// same.
struct unique_source {
	explicit unique_source(short r) : range(r) {}

	short range;
	cstring mac;
	SInt64 counter = 0;
	std::optional<datetime> at;
	cstring stamp;
};

unique_source stUniqueIDs(1401);
unique_source stUniqueTmpIDs(1702);

// The machine's text, the two halves of the time and the count of ids made,
// " %lld" each.
cstring unique_text(unique_source& src)
{
	if (src.mac.empty())
		src.mac = machine_text(src.range);
	const datetime now = datetime::now(shortDateTime);
	if (!src.at || !(now == *src.at)) {
		const SInt64 secs = static_cast<SInt64>(static_cast<LongDateTime>(now));
		src.at = now;
		src.stamp = src.mac;
		for (const long long v : {static_cast<long long>(secs >> 32), static_cast<long long>(secs)}) {
			src.stamp += ' ';
			append_decimal(src.stamp, v);
		}
	}
	++src.counter;
	cstring out;
	out.reserve(src.stamp.size() + 21);
	out += src.stamp;
	out += ' ';
	append_decimal(out, static_cast<long long>(src.counter));
	return out;
}

}  // namespace

// --- reorganization data ---

cstring DataLinkDataTagTextAttr::reorganization_text() const
{
	const tag_extras& e = extras();
	cstring out;
	out.reserve(256);
	append_ints(out, fBuildByID.l1, fBuildByID.l2, fBuildByID.l3);
	out += quoted(fBuildByID.s1, '"');
	out += ' ';
	append_ints(out, fChapter, fChapterRule, fIsContinue);
	out += real_text(fHeightFromTemplate);
	out += ' ';
	append_ints(out, fPageBreakID, fPageBreakTemplateID, fPageBreakType);
	out += quoted(e.fPageBreakBkLayer, '\'');
	for (const PMReal* r : {&e.fOldFrame2.left, &e.fOldFrame2.top, &e.fOldFrame2.right, &e.fOldFrame2.bottom}) {
		out += " ";
		out += real_text(*r);
	}
	const PMRect_& o = e.fOriginBBox;
	const bool tooBig = origin_too_big(o);
	for (const PMReal* r : {&o.left, &o.top, &o.right, &o.bottom}) {
		out += " ";
		out += tooBig ? cstring("0.000000") : real_text(*r);
	}
	for (const cstring* t : {&e.fPrefix, &e.fPostfix, &e.fPrefixIfEmpty, &e.fPostfixIfEmpty}) {
		out += " ";
		out += quoted(*t, '"');
	}
	out += ' ';
	append_ints(out, fRepetitionParent, fOriginalTemplate);
	out += quoted(e.fFunctionVariables, '"');
	out += " ";
	out += quoted(e.fValueHashes, '"');
	out += ' ';
	append_ints(out, fStaticLink);
	out.pop_back();
	return out;
}

namespace {

// The values a reorganization text holds: 29 of them, each of a fixed kind.
constexpr size_t kReorganizationValues = 29;

// One token of a reorganization text as the scanner read it.
struct reorg_token {
	int kind = 0;
	SInt32 number = 0;
	double real = 0.0;
	cstring text;
};

// The tokens of the reorganization text read last, up to the text's end or
// the kReorganizationValues-th: every copy of a tag reads the text its source
// makes, mostly the same one, and the tokens depend on the text alone.
struct reorg_memo {
	cstring text;
	bool made = false;
	std::vector<reorg_token> tokens;
};

const std::vector<reorg_token>& reorganization_tokens(const cstring& stored)
{
	thread_local reorg_memo memo;
	if (memo.made && memo.text == stored)
		return memo.tokens;
	memo.made = false;
	memo.text = stored;
	memo.tokens.clear();
	// The scanner reads its text in place: the memo's copy stays unchanged.
	cscanner sc = value_scanner(memo.text);
	while (memo.tokens.size() < kReorganizationValues) {
		reorg_token t;
		t.kind = sc.yylex(true, true);
		if (t.kind == cscanner::eof_)
			break;
		t.number = sc.yylong;
		t.real = sc.yydouble;
		t.text = sc.yytext;
		memo.tokens.push_back(std::move(t));
	}
	memo.made = true;
	return memo.tokens;
}

}  // namespace

void DataLinkDataTagTextAttr::read_reorganization(const cstring& stored)
{
	fBuildByID = idtype(0, 0, 0, cstring());
	tag_extras e = extras();
	const std::vector<reorg_token>& tokens = reorganization_tokens(stored);
	size_t at = 0;
	bool ok = true;
	// Whether the text goes on with a value of that kind; the first that
	// does not ends the reading.
	auto next = [&](int kind) {
		ok = ok && at < tokens.size() && tokens[at].kind == kind;
		++at;
		return ok;
	};
	auto integer = [&](auto& v) {
		if (next(cscanner::integer_))
			v = tokens[at - 1].number;
		return ok;
	};
	auto real = [&](PMReal& v) {
		ok = next(cscanner::real_) && std::isfinite(tokens[at - 1].real);
		if (ok)
			v = tokens[at - 1].real;
		return ok;
	};
	auto str = [&](cstring& v) {
		if (next(cscanner::string_))
			v = tokens[at - 1].text;
		return ok;
	};
	integer(fBuildByID.l1) && integer(fBuildByID.l2) && integer(fBuildByID.l3) && str(fBuildByID.s1) &&
		integer(fChapter) && integer(fChapterRule) && integer(fIsContinue) && real(fHeightFromTemplate) &&
		integer(fPageBreakID) && integer(fPageBreakTemplateID) && integer(fPageBreakType) &&
		str(e.fPageBreakBkLayer) && real(e.fOldFrame2.left) && real(e.fOldFrame2.top) &&
		real(e.fOldFrame2.right) && real(e.fOldFrame2.bottom) && real(e.fOriginBBox.left) &&
		real(e.fOriginBBox.top) && real(e.fOriginBBox.right) && real(e.fOriginBBox.bottom) && str(e.fPrefix) &&
		str(e.fPostfix) && str(e.fPrefixIfEmpty) && str(e.fPostfixIfEmpty) && integer(fRepetitionParent) &&
		integer(fOriginalTemplate) && str(e.fFunctionVariables) && str(e.fValueHashes) && integer(fStaticLink);
	set_extras(e);
}

void DataLinkDataTagTextAttr::copy_reorganization(const DataLinkDataTagTextAttr& org)
{
	const tag_extras& o = org.extras();
	const bool tooBig = origin_too_big(o.fOriginBBox);
	bool plain = plain_text(org.fBuildByID.s1) && plain_real(org.fHeightFromTemplate);
	// Without a block the original's values are the defaults, which read back
	// as they are.
	if (org.has_extras()) {
		for (const cstring* t : {&o.fPageBreakBkLayer, &o.fPrefix, &o.fPostfix, &o.fPrefixIfEmpty,
				 &o.fPostfixIfEmpty, &o.fFunctionVariables, &o.fValueHashes})
			plain = plain && plain_text(*t);
		for (const PMRect_* r : {&o.fOldFrame2, &o.fOriginBBox}) {
			if (r == &o.fOriginBBox && tooBig)
				continue;
			for (const PMReal* v : {&r->left, &r->top, &r->right, &r->bottom})
				plain = plain && plain_real(*v);
		}
	}
	if (!plain) {
		read_reorganization(org.reorganization_text());
		return;
	}
	// The numbers of the build-by id are written as int.
	const idtype& by = org.fBuildByID;
	fBuildByID = idtype(static_cast<int>(by.l1), static_cast<int>(by.l2), static_cast<int>(by.l3), by.s1);
	fChapter = org.fChapter;
	fChapterRule = org.fChapterRule;
	fIsContinue = org.fIsContinue;
	fHeightFromTemplate = org.fHeightFromTemplate;
	fPageBreakID = org.fPageBreakID;
	fPageBreakTemplateID = org.fPageBreakTemplateID;
	fPageBreakType = org.fPageBreakType;
	fRepetitionParent = org.fRepetitionParent;
	fOriginalTemplate = org.fOriginalTemplate;
	fStaticLink = org.fStaticLink;
	// Both without a block: this one holds the defaults already.
	if (!org.has_extras() && !has_extras())
		return;
	// Each value equals its default exactly or not at all, so the block is
	// made as for all of them at once.
	set_extra(&tag_extras::fPageBreakBkLayer, o.fPageBreakBkLayer);
	set_extra(&tag_extras::fOldFrame2, o.fOldFrame2);
	set_extra(&tag_extras::fOriginBBox, tooBig ? PMRect_(0, 0, 0, 0) : o.fOriginBBox);
	set_extra(&tag_extras::fPrefix, o.fPrefix);
	set_extra(&tag_extras::fPostfix, o.fPostfix);
	set_extra(&tag_extras::fPrefixIfEmpty, o.fPrefixIfEmpty);
	set_extra(&tag_extras::fPostfixIfEmpty, o.fPostfixIfEmpty);
	set_extra(&tag_extras::fFunctionVariables, o.fFunctionVariables);
	set_extra(&tag_extras::fValueHashes, o.fValueHashes);
}

// --- groups ---

DataLinkDataTagTextAttr* DataLinkDataTagTextAttr::frame_tag(long uid) const
{
	const UIDRef me = GetMyUIDRef();
	if (uid <= 0 || !me.fDB)
		return nullptr;
	auto* item = dynamic_cast<chierarchy*>(UIDRef(me.fDB, UID(static_cast<int32>(uid))).get_data());
	return item ? item->fTag.get() : nullptr;
}

bool DataLinkDataTagTextAttr::IsGroupParent() const
{
	return fGroupID != 0 && fGroupID == GetMyUIDRef().fUID.uid;
}

void DataLinkDataTagTextAttr::SetGroupID(long id, bool)
{
	const long old = fGroupID;
	const long me = GetMyUIDRef().fUID.uid;
	if (!(IsGroupParent() && id != 0)) {
		if (id != fGroupID || !fGroupMembers.empty()) {
			fGroupID = static_cast<int32>(id);
			fGroupMembers.clear();
		}
	}
	// (The frame's group display would be hidden here; nothing is shown.)
	if (!(IsGroupParent() && id != 0) && old != 0)
		if (DataLinkDataTagTextAttr* head = frame_tag(old))
			head->RemoveGroupMember(me);
	if (IsGroupParent() && fGroupID != id)
		SetParentGroupID(static_cast<int32>(id));
	if (id != 0)
		if (DataLinkDataTagTextAttr* head = frame_tag(id))
			head->AppendGroupMember(me);
}

void DataLinkDataTagTextAttr::AppendGroupMember(long id)
{
	if (id == 0 || id == -1) {
		fGroupMembers.clear();
		return;
	}
	if (find_member(fGroupMembers, id) == cstring::npos)
		fGroupMembers += member_entry(id).view();
}

void DataLinkDataTagTextAttr::RemoveGroupMember(long id)
{
	const size_t at = find_member(fGroupMembers, id);
	if (at == cstring::npos)
		return;
	const size_t len = member_entry(id).size;
	fGroupMembers = cstring(fGroupMembers.substr(0, at)) + cstring(fGroupMembers.substr(at + len));
}

bool DataLinkDataTagTextAttr::IsDirectMemberOf(long groupID) const
{
	return groupID > 0 && (fGroupID == groupID || (IsGroupParent() && GetParentGroupID() == groupID));
}

bool DataLinkDataTagTextAttr::member_of(long groupID, std::vector<long>& asked) const
{
	if (fGroupID == groupID || GetParentGroupID() == groupID)
		return true;
	const long next = IsGroupParent() ? GetParentGroupID() : fGroupID;
	if (next <= 0 || std::find(asked.begin(), asked.end(), next) != asked.end())
		return false;
	asked.push_back(next);
	const DataLinkDataTagTextAttr* up = frame_tag(next);
	return up && up->member_of(groupID, asked);
}

bool DataLinkDataTagTextAttr::IsMemberOf(long groupID) const
{
	if (groupID <= 0)
		return false;
	std::vector<long> asked;
	if (const long me = GetMyUIDRef().fUID.uid; me != 0)
		asked.push_back(me);
	return member_of(groupID, asked);
}

LongintList* DataLinkDataTagTextAttr::GetGroupMemberList(bool) const
{
	if (!IsGroupParent())
		return nullptr;
	auto* list = new LongintList();
	list->insert(static_cast<SInt64>(GetMyUIDRef().fUID.uid));
	size_t start = 0;
	while (start <= fGroupMembers.size()) {
		size_t end = fGroupMembers.find(' ', start);
		if (end == cstring::npos)
			end = fGroupMembers.size();
		const long id = std::atol(fGroupMembers.substr(start, end - start).c_str());
		if (id != 0 && id != -1 && frame_tag(id))
			list->insert(static_cast<SInt64>(id));
		start = end + 1;
	}
	return list;
}

// --- layout rules ---

void DataLinkDataTagTextAttr::SetLayoutRules(const cstring& rules)
{
	if (rules != reserved().fReservedID4.s1)
		set_reserved(&tag_reserved::fReservedID4, &idtype::s1, rules);
	SInt32 flags = 0;
	if (!rules.empty()) {
		// Conditions and block markers (negative) are taken in like rules.
		const cstring text = rules;
		cscanner sc = value_scanner(text);
		while (tag_rule* r = tag_rule::read(&sc)) {
			flags |= r->when;
			delete r;
		}
	}
	SetWatchGeometry(flags);
}

// --- comparisons ---

bool IDataLinkDataTagTextAttr::tag_changed(const IDataLinkDataTagTextAttr* t1, const IDataLinkDataTagTextAttr* t2)
{
	if (!t1 || !t2)
		return t1 != t2;
	return t1->GetPlaceholderID() != t2->GetPlaceholderID() || t1->GetID() != t2->GetID() ||
		t1->GetName() != t2->GetName();
}

bool IDataLinkDataTagTextAttr::tag_equal(const IDataLinkDataTagTextAttr* t1, const IDataLinkDataTagTextAttr* t2)
{
	if (!t1 || !t2)
		return t1 == t2;
	// Tags of the tag class itself are compared in place: both record ids
	// compare their three numbers and the string id.
	typedef DataLinkDataTagTextAttr T;
	if (typeid(*t1) == typeid(T) && typeid(*t2) == typeid(T)) {
		const T& a = static_cast<const T&>(*t1);
		const T& b = static_cast<const T&>(*t2);
		for (const int n : {kPlaceHolderID, kRecordID, kRecordID2, kRecordID3}) {
			if (a.numbers[n] != b.numbers[n])
				return false;
		}
		return static_cast<const cstring&>(a.fStringID) == static_cast<const cstring&>(b.fStringID);
	}
	return t1->GetPlaceholderID() == t2->GetPlaceholderID() && t1->GetID() == t2->GetID();
}

bool IDataLinkDataTagTextAttr::placeholder_equal(
	const IDataLinkDataTagTextAttr* t1, const IDataLinkDataTagTextAttr* t2)
{
	if (!t1 || !t2)
		return t1 == t2;
	return t1->GetPlaceholderID() == t2->GetPlaceholderID();
}

// --- unique ids ---

// The text made is moved in: it is the unique id whether it equals the one
// there or not.
void DataLinkDataTagTextAttr::DefineUniqueID() { fReservedID2.s1 = unique_text(stUniqueIDs); }

void DataLinkDataTagTextAttr::SetUniqueID(const cstring& v)
{
	if (v != fReservedID2.s1)
		fReservedID2.s1 = v;
}

void DataLinkDataTagTextAttr::DefineUniqueTmpID()
{
	SetUniqueTmpID(unique_text(stUniqueTmpIDs));
}

void DataLinkDataTagTextAttr::SetUniqueTmpID(const cstring& v)
{
	set_extra(&tag_extras::fUniqueTmpID, v);
}
