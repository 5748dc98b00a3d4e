#include "placeholders/storywalker.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "base/corestate.h"
#include "db/statement.h"
#include "edit/frame/frameref.h"
#include "edit/table/tablescript.h"
#include "items/chierarchy.h"
#include "items/placeholdertag.h"
#include "placeholders/funcvars.h"
#include "placeholders/taglinkservice.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/textservice.h"
#include "settings/stringkeys.h"
#include "tables/ctablemodel.h"
#include "text/cinline.h"
#include "text/ctextmodel.h"
#include "xml/cxmlentities.h"

namespace {

// The fourteen digits of a tag's date. The tags of a run mostly share
// their dates: the text of the last date written is kept, one for each
// kind of date.
struct date_text {
	std::optional<datetime> date;
	cstring text;

	const cstring& of(const datetime& d)
	{
		if (!date || !(*date == d)) {
			text = d.write(yyyymmddhhmmss);
			date = d;
		}
		return text;
	}
};

date_text stCreatedText, stModifiedText;

// The tables of a story's table list; null when there is none.
ctablemodellist* table_list(ctextmodel* textModel)
{
	return static_cast<ctablemodellist*>(textModel->QueryInterface(IID_ITABLEMODELLIST));
}

}  // namespace

DataLinkStoryCallback::DataLinkStoryCallback(const cstring& name, callback_type type)
	: fType(type), fNameKey(&name)
{
	static const int stErrorsInstalled = init_cxmltree_errors();
	(void)stErrorsInstalled;
}

void DataLinkStoryCallback::SetName(int32 classID, const idtype& id)
{
	if (fNamePending)
		command_name();
	fNamePending = true;
	fNameWithoutIDs = false;
	fNameClass = classID;
	fNameID = id;
}

void DataLinkStoryCallback::SetName(int32 classID)
{
	if (fNamePending)
		command_name();
	fNamePending = true;
	fNameWithoutIDs = true;
	fNameClass = classID;
}

void DataLinkStoryCallback::append_name(const cstring& text)
{
	command_name();
	fCommandName += text;
}

const cstring& DataLinkStoryCallback::command_name()
{
	// The translated key is made when the name is first asked for: most
	// walkers never write their name.
	if (fNameKey) {
		fCommandName = *fNameKey;
		fCommandName.Translate();
		fNameKey = nullptr;
	}
	if (!fNamePending)
		return fCommandName;
	fNamePending = false;
	static const cstring* const kNames[15] = {&kDataLinkClass0TextKey, &kDataLinkClass1TextKey,
		&kDataLinkClass2TextKey, &kDataLinkClass3TextKey, &kDataLinkClass4TextKey, &kDataLinkClass5TextKey,
		&kDataLinkClass6TextKey, &kDataLinkClass7TextKey, &kDataLinkClass8TextKey, &kDataLinkClass9TextKey,
		&kDataLinkClass10TextKey, &kDataLinkClass11TextKey, &kDataLinkClass12TextKey, &kDataLinkClass13TextKey,
		&kDataLinkClass14TextKey};
	const int32 classID = fNameClass;
	const idtype& id = fNameID;
	cstring type = classID >= 0 && classID < 15 ? *kNames[classID]
	                                             : kDataLinkClassIDTextKey + " " + cstring(static_cast<long>(classID));
	type.Translate();
	if (!fNameWithoutIDs && id.l1 >= 0 && id.l2 >= 0 && id.l3 >= 0)
		fCommandName += cstring(nullptr, " %s [%ld, %ld, %ld]", type.c_str(), static_cast<long>(id.l1),
			static_cast<long>(id.l2), static_cast<long>(id.l3));
	else
		fCommandName += " '" + type + "'";
	return fCommandName;
}

ErrorCode DataLinkStoryCallback::UsersErrorOpinion(ErrorCode err, ctextmodel*, const cstring& last_command,
	int32 actionID, int32)
{
	const cstring stars(std::string(80, '*'));
	cstring text = "\n\n" + stars + "\n";
	text += cstring(nullptr, "* ERROR %ld in action %ld (command:\n", static_cast<long>(err), static_cast<long>(actionID));
	text += "\n" + last_command + "\n)\n" + stars;
	wlog(text);
	CAlert::ErrorAlert(text);
	return 0;
}

ErrorCode DataLinkStoryCallback::ProcessCompleteTag(ctextmodel* textModel)
{
	if (!fIBeginTag)
		return -1;
	ErrorCode r = 0;
	if (fBeginTagLen >= 1)
		r = ProcessTag(textModel);
	fIBeginTag = nullptr;
	fBeginTagIsReady = false;
	return r;
}

ErrorCode DataLinkStoryCallback::walk_cell_range(ctextmodel* textModel, int32 pos, int32 len)
{
	ctextmodel* cell = nullptr;
	const int32 at = textModel->id_index_2_pdf_index(pos, cell, nullptr);
	return cell ? Callback(cell, at, len) : 0;
}

ErrorCode DataLinkStoryCallback::Callback(ctextmodel* textModel, int32 pos, int32 len)
{
	// A range starting behind the primary thread lies in a table cell: the
	// story's text holds no tag and no inline frame there, and the walk goes
	// into the cell at once.
	if (!ProcessFrame() && textModel && textModel->get_ctext() && pos >= textModel->GetPrimaryStoryThreadSpan())
		return walk_cell_range(textModel, pos, len);
	const int32 total = textModel && textModel->get_ctext() ? textModel->TotalLength() : 0;
	if (total <= 0)
		return 200;
	const int32 oldLen = total - 1;
	fRunPosition = pos >= 0 ? pos : 0;
	const int32 end = len >= 0 ? pos + len : pos + total;
	fStoryMaxIndex = end;
	fRunLength = 0;
	fIBeginTag = nullptr;
	fBeginTagPos = fBeginTagLen = 0;
	fBeginTagIsReady = false;

	int32 minPos = 0, maxPos = 0;
	if (ICoreServiceUtils::story_boundaries(textModel, fRunPosition, minPos, maxPos) == 0 && fRunPosition < minPos)
		fRunPosition = minPos;
	if (ICoreServiceUtils::story_boundaries(textModel, fStoryMaxIndex, minPos, maxPos) == 0 && fStoryMaxIndex > maxPos)
		fStoryMaxIndex = maxPos;
	fStoryLength = fStoryMaxIndex;

	// Only the tables there now are visited.
	std::vector<UID> tables;
	if (ctablemodellist* tl = table_list(textModel)) {
		clist_iterator<ctablemodel> it(&tl->fTables);
		for (ctablemodel* t = it.first(); t; t = it.next())
			tables.push_back(t->get_uidref().fUID);
	}

	static const cstring kTagStyle("qz");
	const int32 firstPos = fRunPosition;
	if (fStoryMaxIndex > fRunPosition)
		fRunPosition = fStoryMaxIndex - 1;
	ErrorCode result = 0;
	bool processed = false;
	while (!ProcessFrame() && fRunPosition >= firstPos) {
		int32 start = -1, length = 0;
		InterfacePtr<IDataLinkDataTagTextAttr> tag =
			textModel->find_placeholder(fRunPosition, start, length, ctextmodel::kBackward);
		if (!tag.fData) {
			// Straight to the nearest earlier tag; none ends the text walk.
			const int32 prev = textModel->previous_placeholder_run(fRunPosition);
			fRunPosition = prev >= 0 ? prev : firstPos - 1;
			continue;
		}
		int32 tagEnd = start + length;
		if (textModel->is_outshining_style(kTagStyle, tagEnd, ctextmodel::kForward)) {
			fOutshiningRight = true;
			++tagEnd;
		}
		if (textModel->is_outshining_style(kTagStyle, start, ctextmodel::kBackward)) {
			fOutshiningLeft = true;
			--start;
		}
		fRunPosition = fBeginTagPos = start;
		fRunLength = fBeginTagLen = tagEnd - start;
		fIBeginTag = tag.fData;
		if (IsProcessableTag(tag.fData, textModel)) {
			result = ProcessCompleteTag(textModel);
			if (result != 0 || fRunStatus != 0)
				break;
			processed = true;
			++fTagsSeen;
		}
		fIBeginTag = nullptr;
		fOutshiningLeft = fOutshiningRight = false;
		fRunPosition = start - 1;
	}
	if (result == 0 && fRunStatus == 0) {
		if (ProcessFrame()) {
			const UIDRef frame = textservice::text_query_frame(textModel, 0);
			if (frame)
				result = ProcessFrame(frame);
		}
		if (result == 0)
			result = walk_inlines_and_tables(textModel, pos, len, oldLen, tables);
	}
	if (result == 0 && pos == -1 && len == -1 && processed && GetType() == kLoadCallback)
		apply_layout_rules_after_load(textModel);
	return result;
}

ErrorCode DataLinkStoryCallback::walk_inlines_and_tables(ctextmodel* textModel, int32 pos, int32 len, int32 oldLen,
	const std::vector<UID>& tables)
{
	// The inline frames of the text with their runs' places, read before
	// anything is walked: the walk's range is made only when one of them
	// or a table may lie in it.
	std::vector<std::pair<int32, UIDRef>> framed;
	if (ctext* text = textModel->get_ctext()) {
		clist_iterator<ctext::style> it(&text->fStyles);
		for (ctext::style* r = it.first(); r; r = it.next()) {
			// No class derives from cinline: the exact class test is the
			// cast's, after the interface every inline frame's run has.
			if (!r->fProperty || r->fProperty->fInterfaceID != IID_IINLINE_FRAME ||
				typeid(*r->fProperty) != typeid(cinline))
				continue;
			auto* in = static_cast<cinline*>(r->fProperty);
			if (in->fFrame && r->named("in"))
				framed.emplace_back(r->get_pos(), in->fFrame->get_uidref());
		}
	}
	const int32 rangeStart = pos < 0 ? 0 : pos;
	// Without inline frames and tables met at the start, a range in the
	// story's own text holds nothing to walk.
	if (framed.empty() && tables.empty() && rangeStart < textModel->GetPrimaryStoryThreadSpan())
		return 0;
	const int32 newLen = textModel->TotalLength() - 1;
	int32 rangeLen = len >= 0 ? newLen + len - oldLen : newLen;
	if (rangeLen < 0)
		return 0;
	if (rangeLen > newLen)
		rangeLen = newLen;

	// Inline frames, from the last run backwards.
	std::vector<UIDRef> inlines;
	for (const auto& [at, frame] : framed)
		if (at >= rangeStart && at <= rangeStart + rangeLen)
			inlines.push_back(frame);
	for (auto it = inlines.rbegin(); it != inlines.rend(); ++it) {
		UIDRef frame = *it;
		if (const ErrorCode r = ProcessInline(frame); r != 0)
			return r;
		if (!ITagLinkServiceUtils::StillAlive(frame, true)) {
			--fStoryLength;
			continue;
		}
		if (const ErrorCode r = query_subframes(this, frame); r != 0) {
			fOwnerPos = -1;
			fOwnerTextModel = nullptr;
			return r;
		}
	}

	// A range starting beyond the primary thread lies in a table cell.
	if (rangeStart >= textModel->GetPrimaryStoryThreadSpan())
		return walk_cell_range(textModel, rangeStart, len);
	ctablemodellist* tl = table_list(textModel);
	if (!tl)
		return tables.empty() ? 0 : 13;
	std::vector<ctablemodel*> visit;
	{
		clist_iterator<ctablemodel> it(&tl->fTables);
		for (ctablemodel* t = it.first(); t; t = it.next())
			if (std::find(tables.begin(), tables.end(), t->get_uidref().fUID) != tables.end())
				visit.push_back(t);
	}
	for (ctablemodel* t : visit) {
		const UIDRef tref = t->get_uidref();
		if (walk_passes_table(tref, rangeStart, rangeLen))
			continue;
		const GridArea area = t->GetTotalArea();
		for (int32 r = area.topRow; r < area.bottomRow; ++r) {
			for (int32 c = area.leftCol; c < area.rightCol; ++c) {
				ccell* cell = t->get_cell(r, c);
				ctextmodel* ct = cell ? cell->get_textmodel() : nullptr;
				if (!ct)
					continue;
				if (const ErrorCode e = Callback(ct, 0, ct->GetPrimaryStoryThreadSpan() - 1); e != 0)
					return e;
			}
		}
		const UIDList graphics = t->GetCellsGraphicContentList(area);
		if (graphics.size() > 0)
			wlog("# %s : Processing %ld graphic cells of table with UID %ld\n", command_name().c_str(),
				static_cast<long>(graphics.size()), static_cast<long>(tref.fUID.uid));
		for (int32 i = 0; i < graphics.size(); ++i)
			if (const ErrorCode e = ProcessGraphicCell(graphics.GetRef(i)); e != 0)
				return e;
	}
	return 0;
}

void DataLinkStoryCallback::apply_layout_rules_after_load(ctextmodel* textModel)
{
	const UIDList chain = textModel->QueryFrameList();
	for (int32 i = 0; i < chain.size(); ++i) {
		UIDRef frame = chain.GetRef(i);
		if (!ITagLinkServiceUtils::StillAlive(frame, false))
			continue;
		if (fSkipLayoutRulesFrames) {
			if (fSkipLayoutRulesFrames->Contains(frame.fUID))
				continue;
			fSkipLayoutRulesFrames->push_back(frame.fUID);
		}
		int32 counter = 0;
		ITagLinkServiceUtils::apply_layout_rules(frame, 2, counter);
	}
}

namespace {

constexpr long kAnchorChars = ctablemodel::kAnchorChars;

// The characters of text, counted by their lead bytes.
long chars_in(std::string_view text)
{
	long n = 0;
	for (const char c : text)
		if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
			++n;
	return n;
}

// Whether the walk of the range leaves the table out, read from the text
// around the range alone: nullopt where only the whole story's text tells.
// The anchor meets the range where it starts from rangeStart - 10 to
// rangeStart + rangeLen; a UID an anchor can carry is written as one text,
// which its search finds as the anchor search of the whole text does. The
// story's plain text is its bytes up to the first NUL, searched in place.
std::optional<bool> passes_by_range(const UIDRef& tableRef, int32 rangeStart, int32 rangeLen)
{
	ctablemodel* t = table::model(tableRef);
	ctextmodel* story = t ? t->GetParent() : nullptr;
	const ctext* text = story ? story->get_ctext() : nullptr;
	const long uid = tableRef.fUID.uid;
	const long from = std::max<long>(static_cast<long>(rangeStart) - (kAnchorChars - 1), 0);
	const long to = static_cast<long>(rangeStart) + rangeLen;
	if (!text || rangeLen < 0 || uid < ctablemodel::kMinAnchorUID || uid > ctablemodel::kMaxAnchorUID ||
		from >= story->GetPrimaryStoryThreadSpan())
		return std::nullopt;
	const std::string& raw = text->fText;
	const std::string_view plain(raw.data(), std::min(raw.size(), text->first_nul()));
	const cstring mark = ctablemodel::build_anchor(tableRef);
	const std::string_view anchor(mark);
	const long chars = text->length();
	const size_t b0 = std::min(text->byte_of(static_cast<int32>(std::min(from, chars))), plain.size());
	const size_t b1 = std::min(text->byte_of(static_cast<int32>(std::min(to + kAnchorChars, chars))), plain.size());
	const std::string_view near = b1 > b0 ? plain.substr(b0, b1 - b0) : std::string_view();
	for (size_t at = near.find(anchor); at != std::string_view::npos; at = near.find(anchor, at + 1))
		if (from + chars_in(near.substr(0, at)) <= to)
			return std::nullopt;
	// No anchor meets the range: the table is left out unless it has none
	// in the story, which counts as one at -1.
	if (rangeStart >= kAnchorChars - 1)
		return true;
	return plain.find(anchor) != std::string_view::npos;
}

}  // namespace

bool walk_passes_table(const UIDRef& tableRef, int32 rangeStart, int32 rangeLen)
{
	// The anchor's place is read from the text around the range: the
	// story's text is counted through up to the anchor only where the
	// anchor stands there.
	if (const std::optional<bool> passes = passes_by_range(tableRef, rangeStart, rangeLen))
		return *passes;
	long anchorLen = 0;
	const long anchor = table::get_anchorpos(tableRef, &anchorLen);
	return anchorLen != 0 && (anchor + anchorLen <= rangeStart || rangeStart + rangeLen < anchor);
}

bool16 passes_filters(IDataLinkDataTagTextAttr* tag, PlaceholderDefinitions_* placeHolders, idlist* recordIDs,
	int32 classID)
{
	if (tag->GetPlaceholderID() <= 0)
		return false;
	if (placeHolders && !PlaceHolderFunctionVariableUtils::matches(tag, tag->GetPlaceholderID(), placeHolders))
		return false;
	if (!tag->IsLinked())
		return false;
	if (recordIDs && !recordIDs->contains(tag->GetID()))
		return false;
	if (classID != 0 && classID != tag->GetClassID())
		return cxmlentities::classid_maps(ICoreServiceUtils::get_xmlentities(), classID, tag->GetClassID());
	return true;
}

namespace {

// The record translations of a tag, its values taken when made; the texts
// made of them (string id parts, dates) are made when a statement looks a
// translation up, which most runs never do.
class record_values final : public statement::translation_source {
public:
	record_values(IDataLinkDataTagTextAttr* tag, bool withTokens)
		: fID(tag->GetID()), fWithTokens(withTokens), fPlaceholder(static_cast<SInt32>(tag->GetPlaceholderID())),
		  fCreated(tag->GetCreated()), fModified(tag->GetModified())
	{
	}

	void put(statement& to) const override
	{
		put_number(to, "ID2", static_cast<SInt32>(fID.l2));
		put_number(to, "ID3", static_cast<SInt32>(fID.l3));
		put_text(to, "&StringID", fID.s1, true);
		if (fWithTokens) {
			cstring t1, t2, t3;
			fID.s1.get_stringid_tokens(t1, t2, t3);
			put_text(to, "&STRINGID1", t1, true);
			put_text(to, "&STRINGID2", t2, true);
			put_text(to, "&STRINGID3", t3, true);
		}
		cstring p[8];
		fID.s1.get_pubid_tokens(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
		static const char* const kKeys[8] = {"&Record.Id", "&Record.GroupId", "&Entity.Id", "&Entity.Class",
			"&Record.ParentId", "&Record.ParentGroupId", "&Entity.ParentId", "&Entity.ParentClass"};
		for (int i = 0; i < 8; ++i)
			put_text(to, kKeys[i], p[i], true);
		put_number(to, "placeholderID", fPlaceholder);
		put_text(to, "&created", stCreatedText.of(fCreated), true);
		put_text(to, "&modified", stModifiedText.of(fModified), true);
	}

private:
	idtype fID;
	bool fWithTokens;
	SInt32 fPlaceholder;
	datetime fCreated, fModified;
};

}  // namespace

void add_record_trans(statement* stmt, IDataLinkDataTagTextAttr* tag, bool withTokens)
{
	stmt->add_source(std::make_unique<record_values>(tag, withTokens));
}

ErrorCode query_subframes(DataLinkStoryCallback* walker, const UIDRef& frameRef)
{
	chierarchy* item = frame::page_item(frameRef);
	if (!item)
		return 0;
	const UIDList children = item->GetChildren();
	if (children.size() == 0) {
		ctextmodel* text = item->fTextData;
		if (!text)
			return 0;
		DataLinkStoryCallback& w = *walker;
		const int32 storyLength = w.fStoryLength, runPosition = w.fRunPosition, runLength = w.fRunLength;
		IDataLinkDataTagTextAttr* tag = w.fIBeginTag;
		const int32 tagPos = w.fBeginTagPos, tagLen = w.fBeginTagLen;
		const bool16 ready = w.fBeginTagIsReady;
		ctextmodel* owner = w.fOwnerTextModel;
		const int32 ownerPos = w.fOwnerPos;
		const ErrorCode r = w.Callback(text, -1, -1);
		w.fStoryLength = storyLength;
		w.fRunPosition = runPosition;
		w.fRunLength = runLength;
		w.fIBeginTag = tag;
		w.fBeginTagPos = tagPos;
		w.fBeginTagLen = tagLen;
		w.fBeginTagIsReady = ready;
		w.fOwnerTextModel = owner;
		w.fOwnerPos = ownerPos;
		return r;
	}
	for (int32 i = 0; i < children.size(); ++i) {
		const UIDRef child = children.GetRef(i);
		if (!child.ExistsInDB())
			break;
		if (const ErrorCode r = query_subframes(walker, child); r != 0)
			return r;
	}
	return 0;
}
