/*
 * Keeps the link data of a frame as text in the script labels of its page item, one label for each
 * kind of tag. Each tag class parses lines of the form key:value in its text constructor through
 * tag_value and writes the same keys in toString, so a key must be changed on both sides. The
 * frame functions join the two halves: they fetch or store the text with getScriptTag and
 * setScriptTag under a fixed label key. Nothing is cached, so each query reads the label again.
 */
#include "items/urllink_tags.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/cfile.h"
#include "base/cregex.h"
#include "base/idtype.h"
#include "base/urlcredentials.h"
#include "document/interfaceptr.h"
#include "items/chierarchy.h"

// These keys are how the labels are found again; with a changed key, labels already stored under
// the old one are no longer seen.
const cstring URLLink::stLinkTag("dovant_Link");
const cstring URLLink::stURLHeadTag("dovant_URLHead");
const cstring URLLink::stPlacementTag("dovant_URLPlacement");

namespace {

// The value of key in a tag or a response head: the header-value lookup,
// from the first line that starts with the key and its colon, so that a key
// name inside a value (a URL path holding "Type" or "Import") is no key.
cstring tag_value(const cstring& text, const char* key)
{
	const std::string& t = text;
	const std::string k = std::string(key) + ":";
	// Tests the key only at line starts: after a mismatch pos moves to the line break and ++pos
	// steps past it. For key "Type" in "URL:a/Type:b", line break, "Type:Link", position 0 fails,
	// the break is at 12 and the match is at 13, so the "Type:" inside the URL is passed over.
	for (size_t pos = 0; pos < t.size(); ++pos) {
		if (t.compare(pos, k.size(), k) == 0)
			return cfile::get_url_head_info(cstring(t.substr(pos)), key);
		pos = t.find('\n', pos);
		if (pos == std::string::npos)
			break;
	}
	return cstring();
}

chierarchy* label_owner(const UIDRef& ref)
{
	if (!ref)
		return nullptr;
	InterfacePtr<chierarchy> item(ref, UseDefaultIID());
	return item.get();
}

// Returns the first match, so when two labels share a key, reading, setting and removing all work
// on the same one.
chierarchy::ScriptLabel* first_label(chierarchy* item, const cstring& key)
{
	clist_iterator<chierarchy::ScriptLabel> it(&item->fScriptLabels);
	for (chierarchy::ScriptLabel* l = it.first(); l; l = it.next())
		if (l->fKey == key)
			return l;
	return nullptr;
}

}  // namespace

// The texts must stay the same as in stringToState, which turns them back; "Unknown" has no test
// there and comes out through its fallback.
cstring URLLink::LinkState::stateToString(State state)
{
	switch (state) {
	case kOk:
		return "Okay";
	case kError:
		return "Error";
	case kNeedUpdate:
		return "Outdated";
	default:
		return "Unknown";
	}
}

URLLink::LinkState::State URLLink::LinkState::stringToState(const cstring& text)
{
	if (text == "Okay")
		return kOk;
	if (text == "Error")
		return kError;
	if (text == "Outdated")
		return kNeedUpdate;
	return kUnknown;
}

// Takes the URL as it is stored, without the crypt call of the other two constructors, so parsing
// a written tag does not apply crypt a second time. A Type other than Embed or Link leaves fType
// at its default.
URLLink::LinkTag::LinkTag(const cstring& text)
{
	fURL = tag_value(text, "URL");
	const cstring type = tag_value(text, "Type");
	if (type == "Embed")
		fType = kEmbed;
	else if (type == "Link")
		fType = kLink;
	fLastUpdated = tag_value(text, "Last-Updated");
	fImportState = tag_value(text, "Import");
}

URLLink::LinkTag::LinkTag(LinkType type, const cstring& url)
	: fType(type), fURL(url_credentials::crypt(url)), fImportState("Unknown")
{
}

URLLink::LinkTag::LinkTag(LinkType type, const cstring& url, const cstring& lastUpdated, const cstring& importState)
	: fType(type), fURL(url_credentials::crypt(url)), fLastUpdated(lastUpdated), fImportState(importState)
{
}

cstring URLLink::LinkTag::toString() const
{
	std::string s = "URL:" + std::string(fURL.c_str()) + "\nLast-Updated:" + fLastUpdated.c_str() +
		"\nImport:" + fImportState.c_str();
	// For kNotLinked no Type line is written, and getLinkType answers kNotLinked for such a label.
	if (fType == kLink)
		s += "\nType:Link";
	else if (fType == kEmbed)
		s += "\nType:Embed";
	return cstring(s);
}

URLLink::URLHeadTag::URLHeadTag(const cstring& text)
{
	fLastModified = tag_value(text, "Last-Modified");
	// The conversion goes through 64 bits, and int32 is 64-bit here, so the casts do not cut a
	// length such as 3000000000.
	fContentLength = static_cast<int32>(static_cast<SInt64>(tag_value(text, "Content-Length")));
	fContentType = tag_value(text, "Content-Type");
	fETag = tag_value(text, "ETag");
}

cstring URLLink::URLHeadTag::toString() const
{
	return cstring("Last-Modified:" + std::string(fLastModified.c_str()) + "\nContent-Length:" +
		std::to_string(fContentLength) + "\nContent-Type:" + fContentType.c_str() + "\nETag:" + fETag.c_str());
}

bool URLLink::URLHeadTag::operator==(const URLHeadTag& o) const
{
	return fLastModified == o.fLastModified && fContentLength == o.fContentLength &&
		fContentType == o.fContentType && fETag == o.fETag;
}

// A length of 0 counts as not given, so a head that carries nothing but a zero length is empty
// too.
bool URLLink::URLHeadTag::empty() const
{
	return fLastModified.empty() && fContentType.empty() && fETag.empty() && fContentLength == 0;
}

URLLink::PlacementTag::PlacementTag(const cstring& text)
{
	fAlignment = static_cast<SInt32>(tag_value(text, "Alignment"));
	fSizeHint = static_cast<double>(tag_value(text, "SizeHint"));
}

// The size hint keeps two decimals, so 12.346 is read back as 12.35.
cstring URLLink::PlacementTag::toString() const
{
	// (formatted without a bound: a large size hint has many digits)
	return cstring(nullptr, "Alignment:%d\nSizeHint:%.2f", static_cast<int>(fAlignment), fSizeHint);
}

// An empty result can mean no item, no such label or a label with an empty value; callers cannot
// tell these apart.
cstring URLLink::getScriptTag(const UIDRef& frame, const cstring& key)
{
	chierarchy* item = label_owner(frame);
	chierarchy::ScriptLabel* l = item ? first_label(item, key) : nullptr;
	return l ? l->fValue : cstring();
}

ErrorCode URLLink::setScriptTag(const UIDRef& frame, const cstring& key, const cstring& value)
{
	chierarchy* item = label_owner(frame);
	if (!item)
		return -1;
	// Overwrites the value in place where the key exists, so repeated writes do not pile up
	// labels.
	if (chierarchy::ScriptLabel* l = first_label(item, key))
		l->fValue = value;
	else
		item->fScriptLabels.insert(new chierarchy::ScriptLabel(key, value));
	return 0;
}

ErrorCode URLLink::removeScriptTag(const UIDRef& frame, const cstring& key)
{
	chierarchy* item = label_owner(frame);
	if (!item)
		return -1;
	if (chierarchy::ScriptLabel* l = first_label(item, key)) {
		// Unlinked before the delete, so the list does not keep a pointer to a freed label. A
		// missing label is no error and also gives 0.
		item->fScriptLabels.remove_object(l);
		delete l;
	}
	return 0;
}

URLLink::LinkTag URLLink::linkTagFromFrame(const UIDRef& frame) { return LinkTag(getScriptTag(frame, stLinkTag)); }

URLLink::PlacementTag URLLink::placementTagFromFrame(const UIDRef& frame)
{
	return PlacementTag(getScriptTag(frame, stPlacementTag));
}

ErrorCode URLLink::writeLinkTagToFrame(const UIDRef& frame, const LinkTag& tag)
{
	return setScriptTag(frame, stLinkTag, tag.toString());
}

ErrorCode URLLink::writeHeadTagToFrame(const UIDRef& frame, const URLHeadTag& tag)
{
	return setScriptTag(frame, stURLHeadTag, tag.toString());
}

ErrorCode URLLink::writePlacementTagToFrame(const UIDRef& frame, const PlacementTag& tag)
{
	return setScriptTag(frame, stPlacementTag, tag.toString());
}

void URLLink::removeTags(const UIDRef& frame)
{
	// A new kind of tag must be added to this list, or its label stays on the frame after the link
	// is removed.
	for (const cstring* key : {&stLinkTag, &stURLHeadTag, &stPlacementTag})
		removeScriptTag(frame, *key);
}

URLLink::LinkType URLLink::getLinkType(const UIDRef& frame)
{
	if (!frame)
		return kNotLinked;
	const cstring label = getScriptTag(frame, stLinkTag);
	if (label.empty())
		return kNotLinked;
	const cstring url = tag_value(label, "URL");
	// The URL is tested in its stored form, after crypt, so crypt has to leave something is_url
	// accepts; otherwise a linked frame counts as not linked.
	if (url.empty() || !cfile::is_url(url))
		return kNotLinked;
	const cstring type = tag_value(label, "Type");
	return type == "Link" ? kLink : type == "Embed" ? kEmbed : kNotLinked;
}

// Picks day, month name, year and time out of a modification text and rebuilds them as 14 digits
// for datetime. Text that is empty, does not match or has an unknown month gives the current time,
// so the result alone does not show that parsing failed.
datetime URLLink::modifiedTimeToDateTime(const cstring& text)
{
	static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
	const datetime now = datetime::now(shortDateTime);
	if (text.empty())
		return now;
	size_t len = 0;
	idlist groups;
	// The pattern is not anchored, so a weekday before the day is skipped.
	const size_t at = cregex::pcre("(\\d{2}?) (\\D{3}?) (\\d{4}?) (\\d{2}):(\\d{2}):(\\d{2})", text, 0, len, &groups);
	// The match and its six groups, as texts; the list's entries are ours.
	std::vector<cstring> found;
	for (idtype* g = groups.first(); g; g = groups.next())
		found.push_back(g->s1);
	// Freed before the test below, so the early return does not leak the entries; their texts are
	// already copied.
	groups.clear(true);
	// Seven entries are needed because entry 0 is the whole match and the groups start at 1.
	if (at == static_cast<size_t>(-1) || found.size() < 7)
		return now;
	auto group = [&found](size_t i) { return found[i]; };
	int month = 0;
	for (int m = 0; m < 12; ++m)
		if (group(2) == kMonths[m])
			month = m + 1;
	// The pattern takes any three non-digits as a month, so a name outside the English table gets
	// this far and is turned away here.
	if (month == 0)
		return now;
	char buf[64];
	// Zero padding gives each field its fixed width: "Mar" becomes 3 and is printed as 03, as
	// yyyymmddhhmmss expects.
	std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", static_cast<int>(static_cast<SInt32>(group(3))), month,
		static_cast<int>(static_cast<SInt32>(group(1))), static_cast<int>(static_cast<SInt32>(group(4))),
		static_cast<int>(static_cast<SInt32>(group(5))), static_cast<int>(static_cast<SInt32>(group(6))));
	return datetime(cstring(buf), yyyymmddhhmmss);
}

cstring URLLink::nowText() { return datetime::now(ddmmyyyy_hhmmss).write(ddmmyyyy_hhmmss); }
