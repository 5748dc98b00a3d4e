// The text, image and frame entries of the data-panel services.

#include "services/textservice.h"

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/idtype.h"
#include "document/cdocument.h"
#include "document/cpage.h"
#include "document/iapplication.h"
#include "edit/text/mytag.h"
#include "edit/textmodel.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/framehandles.h"
#include "sdk/calert.h"
#include "services/importfile.h"
#include "services/servicehooks.h"
#include "services/tmpmacro.h"
#include "text/ctextmodel.h"

namespace textservice {

namespace {

TemplateSource stTemplateSource;
bool stWarnTextImage = true;

}  // namespace

int html_to_tagged(const cstring& html, cstring& tagged, int unescapeMode)
{
	const auto& convert = services::get_hooks().html_to_tagged;
	return convert ? convert(html, tagged, unescapeMode) : -1;
}

ErrorCode import_image(const UIDRef& frame, const cstring& fullpath, int32 align, float size, const PMRect_& cell,
	clipinfo* clip, int32 pdfPage, int32 pdfCropto, int32)
{
	cfile file(fullpath);
	ImportFile import;
	return import.Do(file, frame, align, size, cell, clip, pdfPage, pdfCropto);
}

void install() { set_template_source(&open_template); }

ErrorCode open_template(datapool& pool, int32 id, const UIDRef& originPage, cdocument*& doc)
{
	doc = nullptr;
	IDocumentList* list = gApp ? gApp->get_doclist() : nullptr;
	// Template id 0 is every ordinary document's.
	if (!list || id <= 0)
		return 0;
	// An item of an XML data folder is opened through the kept page items,
	// which give the document of its file again while the file is as it
	// was; a document found by the item's number may be another folder's
	// item or the file's before it was written over.
	if (!pool.xmled())
		if ((doc = list->FindDoc(id)))
			return 0;
	cfile tmp;
	bool hasTmp = false, mustclose = false, wasSnippet = false;
	UIDRef docRef;
	static const cstring kAttr("data"), kTable("pageitems");
	const ErrorCode r = DataPanelMacroServices::open_tmp_macro(pool, kAttr, kTable, id, idtype(),
		originPage ? 0 : 1, originPage, false, false, tmp, hasTmp, docRef, mustclose, wasSnippet);
	doc = r == 0 && docRef.fDB ? docRef.fDB->get_document() : nullptr;
	if (!doc) {
		wlog("# Restoring text: page item %d cannot be opened (%d)\n", static_cast<int>(id), static_cast<int>(r));
		return -1;
	}
	// Found again by later calls for the same item (of a pool without a
	// folder) until the next login or logout (forget_templates).
	doc->fTemplateID = id;
	return 0;
}

ErrorCode insert_text(ctextmodel* story, const char* str, int32 pos, int32 len, IDataLinkDataTagTextAttr* currentTag,
	bool autoLoad)
{
	return textmodel::insert(story, str, pos, len, currentTag, autoLoad, PMRect_(0, 0, 0, 0), true);
}

ErrorCode insert_image(const UIDRef& ref, const cstring& path, int32 align, float size,
	const PMRect_& defaultFrameForTableCells, clipinfo* clip, int32)
{
	wlog("#\tInserting image '%s'\n", path.c_str());
	if (chierarchy* frame = frame_of(ref); frame && frame->fImageData) {
		const cstring current = frame->fImageData->get_original_path().empty() ? frame->fImageData->get_path()
																				: frame->fImageData->get_original_path();
		wlog("#\tCurrent image : '%s'\n", current.c_str());
		if (current == path)
			return 0;
	}
	const ErrorCode res = textmodel::image(ref, path, align, size, defaultFrameForTableCells, clip, 1, 0, 1);
	wlog("#\tInserting image '%s' done with result code %ld\n", path.c_str(), static_cast<long>(res));
	return res;
}

ErrorCode insert_image(ctextmodel*, const cstring&, int32, float, clipinfo*, int32)
{
	if (stWarnTextImage) {
		stWarnTextImage = false;
		CAlert::ErrorAlert("Cannot set images as text background, DataPanelServiceUtils::insert_image not supported.");
	}
	return 0;
}

void set_template_source(TemplateSource source) { stTemplateSource = std::move(source); }

void forget_templates()
{
	IDocumentList* list = gApp ? gApp->get_doclist() : nullptr;
	for (int32 i = list ? list->GetDocCount() - 1 : -1; i >= 0; --i)
		if (cdocument* d = list->GetNthDoc(i); d && d->fTemplateID > 0)
			delete d;
}

ErrorCode restore_text(ctextmodel* story, int32 start, int32 len, datapool pool, int32 id,
	IDataLinkDataTagTextAttr* currentTag, bool autoLoad)
{
	if (!story)
		return textmodel::kTextModelErr;
	if (!pool.defined())
		return 400;
	if (!story->fDB)
		return -1;
	if (!stTemplateSource)
		return 0;
	cdocument* templ = nullptr;
	chierarchy* shown = frame_of(textmodel::text_query_frame(story, 0));
	cpage* page = shown ? shown->get_page() : nullptr;
	if (stTemplateSource(pool, id, page ? page->fUIDRef : UIDRef::gNull, templ) != 0)
		return -1;
	if (templ && templ->fState != 0) {
		delete templ;
		return -1;
	}
	return restore_text_from(story, start, len, templ, currentTag, autoLoad);
}

ErrorCode restore_text_from(ctextmodel* story, int32 iStart, int32 iLen, cdocument* templ,
	IDataLinkDataTagTextAttr* currentTag, bool autoLoad)
{
	if (!story)
		return textmodel::kTextModelErr;
	// The story's length (its tables' texts too) only tells what to load.
	const int32 oldLen = autoLoad ? story->TotalLength() - 1 : 0;
	int32 start = 0, len = 0;
	if (const int32 r = textmodel::justify_index(story, iStart, iLen, start, len); r != 0)
		return r;
	cpage* page = templ ? templ->get_page(0) : nullptr;
	chierarchy* frame = page ? page->fChildren.first() : nullptr;
	ctextmodel* source = frame ? textmodel::story_of_frame(frame->fUIDRef) : nullptr;
	if (!source)
		return 0;
	// The tagged text holds the anchors of the template's tables: the story
	// gets copies of them, the anchors naming the copies.
	cstring txt = source->GetPrimaryStoryThreadSpan() > 1
		? source->get_text(0, source->GetPrimaryStoryThreadSpan() - 1, ctextmodel::kTaggedText)
		: cstring();
	if (txt.size() >= 4 && txt.compare(0, 4, "%!TT") == 0)
		txt.erase(0, 4);
	if (txt.empty())
		txt = "<200B>";
	story->copy_tables(source, txt);
	const ErrorCode r = story->replace_text("%!TT" + txt, start, len, false, cstring(), ctextmodel::kRight);
	if (r != 0 || !autoLoad)
		return 0;
	if (const int32 inserted = (story->TotalLength() - 1) - oldLen + len; inserted > 0)
		textmodel::load_placeholders(story, start, inserted, currentTag);
	return 0;
}

cstring html2tagged(const cstring& input, int32 unescapeMode)
{
	if (input.size() <= 9 || input.compare(4, 4, "_htm") != 0)
		return input;
	cstring out;
	if (html_to_tagged(cstring(input.substr(10)), out, unescapeMode) != 0)
		return input;
	return out;
}

UIDRef text_query_frame(ctextmodel* story, int32 startPos) { return textmodel::text_query_frame(story, startPos); }

ErrorCode frame_getsize(const UIDRef& frameRef, PMReal& w, PMReal& h)
{
	if (frameRef == UIDRef::gNull)
		return 1112;
	chierarchy* frame = frame_of(frameRef);
	if (!frame)
		return frameNotFoundErr;
	const PMRect_ box = frame->get_bbox(chierarchy::kStrokePath, nullptr);
	w = box.right - box.left;
	h = box.bottom - box.top;
	if (w == 0 || h == 0)
		return itemEmptyErr;
	if (w < 0)
		w = -w;
	if (h < 0)
		h = -h;
	return 0;
}

ErrorCode copy_image(const UIDRef& sourceRef, const UIDRef& destRef, bool)
{
	if (sourceRef == UIDRef::gNull || destRef == UIDRef::gNull)
		return -1;
	chierarchy* dest = frame_of(destRef);
	if (!dest)
		return -1;
	delete dest->fImageData;
	dest->fImageData = nullptr;
	chierarchy* source = frame_of(sourceRef);
	if (!source || !source->fImageData)
		return -1;
	dest->fImageData = new cimg(source->fImageData, dest);
	// Its text goes too (a frame of a longer chain keeps the chain's story).
	if (dest->fTextData && !dest->fNext && !dest->fPrev) {
		delete dest->fTextData;
		dest->fTextData = nullptr;
	}
	return 0;
}

}  // namespace textservice
