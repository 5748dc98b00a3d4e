#include "placeholders/datalinktagutils.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/corestate.h"
#include "base/cregex.h"
#include "items/placeholdertag.h"
#include "placeholders/loadwalker.h"
#include "placeholders/storewalker.h"
#include "placeholders/taglinkservice.h"
#include "placeholders/tagwalkers.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "settings/stringkeys.h"
#include "styles/cproperty.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctag.h"
#include "text/ctextmodel.h"
#include "text/storytext.h"

bool16 DataLinkTagUtils::fTagsReadable = true;
bool16 DataLinkTagUtils::fTagsWriteable = true;
bool16 DataLinkTagUtils::fTagsWriteableDates = true;
cstring DataLinkTagUtils::fDataTag = "qz";
cstring DataLinkTagUtils::fDataTag2 = "qzgroup";
cstring DataLinkTagUtils::fDataTagXL = "outerqz";
cstring DataLinkTagUtils::fDataTagInline = "qzinline";
cstring DataLinkTagUtils::fTableTag = "qzTable";
cstring DataLinkTagUtils::fCellTag = "qzCell";

namespace {

// The walk of a load walker over a designation, its count reported.
ErrorCode iterate_load(DataLinkLoadStoryCallback& walker, IDesignate::State designated, UIDList* pageItems,
	int32* placeholdersFound)
{
	if (const ErrorCode s = walker.GetStatus(); s != 0) {
		CAlert::ErrorAlert(kDataLinkCommandSequenceErrorStringKey);
		return s;
	}
	const ErrorCode r = DataLinkUtils::IterateStories(walker, designated, pageItems, -1, -1, UIDRef());
	if (r == 0 && placeholdersFound)
		*placeholdersFound = walker.GetNumTagsProcessed();
	return r;
}

}  // namespace

ErrorCode ITagLinkServiceUtils::load(int32 classID, IDesignate::State designated, PlaceholderDefinitions_* placeHolders,
	idlist* recordIDs, UIDList* pageItems, int32 actionID, int32* placeholdersFound, XMLNode* serialData,
	UIDList* skipLayoutRulesFrames, bool updateCrossRefs)
{
	DataLinkLoadStoryCallback walker(placeHolders, recordIDs, classID, nullptr, actionID, updateCrossRefs, pageItems,
		serialData, skipLayoutRulesFrames);
	return iterate_load(walker, designated, pageItems, placeholdersFound);
}

ErrorCode ITagLinkServiceUtils::load(int32 classID, IDesignate::State designated, PlaceholderDefinitions_* placeHolders,
	idlist* recordIDs, UIDList* pageItems, const cstring& newValue, int32* placeholdersFound,
	UIDList* skipLayoutRulesFrames, bool updateCrossRefs)
{
	DataLinkLoadStoryCallback walker(placeHolders, recordIDs, classID, nullptr, newValue, updateCrossRefs, pageItems,
		nullptr, skipLayoutRulesFrames);
	return iterate_load(walker, designated, pageItems, placeholdersFound);
}

ErrorCode ITagLinkServiceUtils::load(ctextmodel* textModel, int32 pos, int32 length, IDataLinkDataTagTextAttr* ignoreThisTag,
	PlaceholderDefinitions_* placeHolders, idlist* recordIDs, int32 actionID, int32 classID, int32* placeholdersFound,
	UIDList* skipLayoutRulesFrames, bool updateCrossRefs)
{
	// Text just put in under its tag mostly holds that tag alone. The XML
	// error receiver is installed as a walker's construction would.
	if (!placeholdersFound && DataLinkTagUtils::walk_meets_only(textModel, pos, length, ignoreThisTag)) {
		init_cxmltree_errors();
		return 0;
	}
	DataLinkLoadStoryCallback walker(placeHolders, recordIDs, classID, ignoreThisTag, actionID, updateCrossRefs,
		nullptr, nullptr, skipLayoutRulesFrames);
	if (const ErrorCode s = walker.GetStatus(); s != 0)
		return s;
	const ErrorCode r = walker.Callback(textModel, pos, length);
	if (r == 0 && placeholdersFound)
		*placeholdersFound = walker.GetNumTagsProcessed();
	return r;
}

ErrorCode ITagLinkServiceUtils::store(int32, IDesignate::State, PlaceholderDefinitions_*, idlist*, UIDList*)
{
	CAlert::ErrorAlert("DataLinkTagUtils::Store not implemented now.");
	return 0;
}

ErrorCode ITagLinkServiceUtils::store(ctextmodel* textModel, int32 pos, int32 length, IDataLinkDataTagTextAttr* ignoreThisTag,
	PlaceholderDefinitions_* placeHolders, idlist* recordIDs, int32 classID)
{
	DataLinkStoreStoryCallback walker(placeHolders, recordIDs, classID, ignoreThisTag);
	if (const ErrorCode s = walker.GetStatus(); s != 0)
		return s;
	return walker.Callback(textModel, pos, length);
}

bool DataLinkTagUtils::walk_meets_only(ctextmodel* textModel, int32 pos, int32 length, IDataLinkDataTagTextAttr* tag)
{
	if (!tag || !textModel || pos < 0 || length < 0 || get_logstate() != 0)
		return false;
	ctext* text = textModel->get_ctext();
	if (!text)
		return false;
	// The walk's range: its end kept inside the story's text.
	const int32 end = std::min(pos + length, textModel->GetPrimaryStoryThreadSpan() - 1);
	if (end <= pos)
		return false;
	int32 start = -1, len = 0;
	InterfacePtr<IDataLinkDataTagTextAttr> last =
		textModel->find_placeholder(end - 1, start, len, ctextmodel::kBackward);
	if (!last.fData || start < 0 || start > pos || !IDataLinkDataTagTextAttr::tag_equal(tag, last.fData))
		return false;
	clist_iterator<ctext::style> it(&text->fStyles);
	for (ctext::style* r = it.first(); r; r = it.next())
		if (r->fProperty && r->fProperty->fInterfaceID == IID_IINLINE_FRAME && r->get_pos() >= pos &&
			r->get_pos() <= pos + length && exact_property<cinline>(r->fProperty))
			return false;
	// The walk's range is at most length long: a table the whole length
	// leaves out, the walk leaves out too.
	clist_iterator<ctablemodel> tables(&textModel->fTableModels.fTables);
	for (ctablemodel* t = tables.first(); t; t = tables.next())
		if (!walk_passes_table(t->get_uidref(), pos, length))
			return false;
	return true;
}

namespace {

// A placeholder range of a story: the tag of its start run, its start and
// its end.
struct tag_range {
	IDataLinkDataTagTextAttr* tag = nullptr;
	int32 start = 0;
	int32 end = 0;
};

// The most ranges a story's runs are read into for a direct walk.
constexpr size_t kDirectRanges = 8;

// The name of the placeholder runs.
const cstring& placeholder_name()
{
	static const cstring kName("qz");
	return kName;
}

// The placeholder ranges of a story in position order, read from its runs,
// where a walk of the story finds them as they stand: every run in position
// order, each placeholder a start run with its tag closed by the next run,
// an end run, at or before the text's end, the ranges one behind the other,
// none joined by the walk to the one before, and no run of the name of
// placeholders but those, no inline frame; false for every other story.
bool plain_ranges(ctext& text, std::array<tag_range, kDirectRanges>& ranges, size_t& count)
{
	const int32 textEnd = text.length();
	ctext::styles& list = text.fStyles;
	const SInt32 n = list.length();
	clist_iterator<ctext::style> it(&list);
	int32 last = 0;
	bool open = false;
	count = 0;
	for (SInt32 i = 0; i < n; ++i) {
		ctext::style* r = i == 0 ? it.first() : it.next();
		if (!r)
			return false;
		const int32 p = list.pos_at(i, r);
		if (p < last)
			return false;
		last = p;
		cproperty* property = r->fProperty;
		if (!property)
			continue;
		if (const ctag* t = exact_property<ctag>(property)) {
			if (t->fData) {
				if (open || count == kDirectRanges)
					return false;
				ranges[count] = {t->fData, p, p};
				open = true;
				continue;
			}
			if (!open || p <= ranges[count].start || p > textEnd)
				return false;
			ranges[count++].end = p;
			open = false;
			continue;
		}
		if (property->fInterfaceID == IID_IINLINE_FRAME || property->QueryInterface(IID_IDataLinkDATATAGTEXTATTR) ||
			r->named(placeholder_name()))
			return false;
	}
	if (open)
		return false;
	// Ranges of equal tags parted by line feeds only are joined by the walk.
	for (size_t k = 1; k < count; ++k)
		if (ranges[k].start > ranges[k - 1].end && !qz_tag_changed(ranges[k - 1].tag, ranges[k].tag) &&
			storytext::only_lf_between(text, ranges[k - 1].end, ranges[k].start))
			return false;
	return true;
}

}  // namespace

bool DataLinkTagUtils::set_story_recordID(ctextmodel* textModel, int32 classID, const idtype& id, int32 pos,
	int32 length, bool16 canChangeStatics)
{
	ctext* text = textModel ? textModel->get_ctext() : nullptr;
	if (!text || pos > 0 || textModel->fTableModels.fTables.length() != 0)
		return false;
	// The walk's range ends where it does, kept inside the text.
	const int32 end = length >= 0 ? pos + length : pos + textModel->TotalLength();
	if (end < text->length())
		return false;
	std::array<tag_range, kDirectRanges> ranges;
	size_t count = 0;
	if (!plain_ranges(*text, ranges, count))
		return false;
	// The walk goes from the text's end backwards: each range it meets moves
	// it to before the range's start, and one place further where an
	// outshining mark stands at the start (which passes a range of one
	// character right before it).
	int32 at = text->length() - 1;
	for (size_t k = count; k-- > 0;) {
		const tag_range& r = ranges[k];
		if (at < r.start)
			continue;
		if (DataLinkSetRecordIDStoryCallback::takes(r.tag, classID, canChangeStatics))
			DataLinkSetRecordIDStoryCallback::give(r.tag, id);
		at = r.start - 1;
		if (k > 0 && at - 1 < ranges[k - 1].start && at >= ranges[k - 1].start &&
			textModel->is_outshining_style(placeholder_name(), r.start, ctextmodel::kBackward))
			--at;
	}
	return true;
}

ErrorCode DataLinkTagUtils::SetRecordID(ctextmodel* textModel, int32 classID, const idtype& id, int32 pos,
	int32 length, UIDList* reducedTables, bool16 canChangeStatics)
{
	if (set_story_recordID(textModel, classID, id, pos, length, canChangeStatics))
		return 0;
	// Declined: the general walk (the walker's own Callback would try the
	// direct way again).
	DataLinkSetRecordIDStoryCallback walker(id, classID, reducedTables, canChangeStatics);
	return walker.DataLinkStoryCallback::Callback(textModel, pos, length);
}

void DataLinkTagUtils::SetRecordID(const idtype& id, int32 classID, IDesignate::State designated, UIDList* pageItems,
	int32 pos, int32 len, UIDList* reducedTables, bool16 canChangeStatics)
{
	DataLinkSetRecordIDStoryCallback walker(id, classID, reducedTables, canChangeStatics);
	DataLinkUtils::IterateStories(walker, designated, pageItems, pos, len, UIDRef());
}

ErrorCode DataLinkTagUtils::ChangeTag(int32 classID, int slot, int32 value, const cstring& svalue,
	IDesignate::State designated, UIDList* pageItems, int32 pos, int32 len, bool makeCopy)
{
	DataLinkChangeTagStoryCallback walker(classID, slot, value, svalue, makeCopy);
	return DataLinkUtils::IterateStories(walker, designated, pageItems, pos, len, UIDRef());
}

ErrorCode DataLinkTagUtils::Collect(int32 classID, IDesignate::State designated, idlist* recordIDs,
	UIDList* pageItems)
{
	DataLinkCollectStoryCallback walker(recordIDs, classID);
	return DataLinkUtils::IterateStories(walker, designated, pageItems, -1, -1, UIDRef());
}

void DataLinkTagUtils::set_tags_readable(bool16 state)
{
	fTagsReadable = state;
	fDataTag = "qz";
	fDataTag2 = "qzgroup";
	fDataTagXL = "outqz";
	fDataTagInline = "qzinline";
	fTableTag = "qzTable";
	fCellTag = "qzCell";
}

void DataLinkTagUtils::set_tags_writeable(bool16 state)
{
	fTagsWriteable = state;
	fDataTag = state ? "qz" : "dps";
	fDataTag2 = state ? "qzgroup" : "dps";
	fDataTagXL = state ? "outqz" : "dps";
	fTableTag = state ? "qzTable" : "dps";
	fCellTag = state ? "qzCell" : "dps";
}

bool16 DataLinkTagUtils::set_tags_writeable_dates(bool16 state)
{
	const bool16 old = fTagsWriteableDates;
	fTagsWriteableDates = state;
	return old;
}

ErrorCode DataLinkTagUtils::ScanTagtext(IDataLinkDataTagTextAttr* iTag, const cstring& text, int32& p1, int32& p2,
	int32& p3)
{
	const bool tagLike = cregex("[^>]*[<][^>]*[>]").match(text) >= 0;
	if (!iTag)
		return 0;
	if (!tagLike)
		return 807;
	const size_t lt = text.find('<');
	if (lt == std::string::npos)
		return 808;
	const size_t gt = text.find('>', lt);
	if (gt == std::string::npos)
		return 809;
	p1 = static_cast<int32>(lt);
	p2 = static_cast<int32>(gt + 1);
	const cstring stop = iTag->GetTagStop();
	if (!stop.empty()) {
		const size_t last = text.rfind(stop);
		if (last == std::string::npos)
			return 801;
		p3 = static_cast<int32>(last);
	} else {
		p3 = static_cast<int32>(text.size());
	}
	const cstring name = cstring(text.substr(lt + 1)).get_token(0, ' ');
	iTag->SetName(name);
	// Eight comma-separated numbers from two places behind the name.
	long n[8] = {};
	const char* at = text.c_str() + lt + 1 + name.size() + 1;
	const char* end = text.c_str() + text.size();
	int got = 0;
	while (got < 8 && at < end) {
		char* after = nullptr;
		n[got] = std::strtol(at, &after, 10);
		if (after == at)
			break;
		++got;
		at = after;
		while (at < end && (*at == ',' || *at == ' '))
			++at;
	}
	if (got < 8)
		return 802;
	iTag->SetSelectID(static_cast<int32>(n[0]));
	iTag->SetStoreID(static_cast<int32>(n[1]));
	iTag->SetLovID(static_cast<int32>(n[2]));
	iTag->SetID(idtype(static_cast<int32>(n[3]), static_cast<int32>(n[6]), static_cast<int32>(n[7]), cstring()));
	iTag->SetColorID(static_cast<int32>(n[4]));
	iTag->SetFormat(static_cast<int32>(n[5]));
	return 0;
}
