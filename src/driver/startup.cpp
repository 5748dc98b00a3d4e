#include "driver/startup.h"

#include <memory>
#include <vector>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/watchedstat.h"
#include "batch/elementlist.h"
#include "batch/metadataarchive.h"
#include "batch/preview.h"
#include "batch/supportedtags.h"
#include "db/database.h"
#include "db/datapool.h"
#include "db/serverfiles.h"
#include "document/vezi_reader.h"
#include "driver/autoload.h"
#include "driver/cfontnames.h"
#include "driver/chyphenator.h"
#include "driver/cmdglobals.h"
#include "driver/imgconv.h"
#include "driver/previewimage.h"
#include "driver/ps2pdf.h"
#include "edit/edithooks.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/frameref.h"
#include "edit/table/tablescript.h"
#include "edit/text/mytag.h"
#include "edit/translate.h"
#include "edit/xmlscript.h"
#include "facades/framecontentfacade.h"
#include "html/html2tagged.h"
#include "html/htmlcontent.h"
#include "html/htmlexport.h"
#include "html/scripthtml.h"
#include "import/importservices.h"
#include "items/itemhooks.h"
#include "items/placeholdertag.h"
#include "layoutrules/install.h"
#include "messages/messagelist.h"
#include "notes/kalverohelper.h"
#include "pdfkit/pdf_api.h"
#include "placeholders/framelinkservice.h"
#include "placeholders/framerows.h"
#include "placeholders/pageitems.h"
#include "placeholders/placeholderlist.h"
#include "placeholders/placeholderrows.h"
#include "placeholders/placeholderservice.h"
#include "placeholders/pscontext.h"
#include "placeholders/psload.h"
#include "placeholders/sclinklist.h"
#include "placeholders/taglinkservice.h"
#include "products/install.h"
#include "products/pagetemplatelist.h"
#include "products/productrows.h"
#include "products/productsservice.h"
#include "script/document/docplace.h"
#include "script/host/execscript.h"
#include "script/host/rows.h"
#include "script/interpreter/scripthooks.h"
#include "sdk/calert.h"
#include "server/aem.h"
#include "server/csoap.h"
#include "server/urllink_service.h"
#include "services/connection.h"
#include "services/coreservices.h"
#include "services/datafilesservice.h"
#include "services/datapanelservice.h"
#include "services/dovantprefs.h"
#include "services/dovantrows.h"
#include "services/frameimageservice.h"
#include "services/frameinfohandler.h"
#include "services/frameinfos.h"
#include "services/missions.h"
#include "services/publicationrows.h"
#include "services/servicehooks.h"
#include "services/syncservice.h"
#include "services/textservice.h"
#include "services/tmpmacro.h"
#include "settings/args.h"
#include "tablemodule/cellinfo.h"
#include "text/cinline.h"
#include "text/ctext.h"
#include "text/texthooks.h"

namespace driver {

namespace {

datapool logged_in_pool() { return ICoreServiceUtils::get_datapool(false, true); }

// The main log's switch with its banner, and the transfer login of the
// current pool's connection.
void install_base()
{
	corestate::hooks h;
	h.log_switch = &ICoreServiceUtils::set_log_path;
	h.transfer_login = &current_asset_store_login;
	// The local cache of server files, which belongs to the data layer.
	h.server_cache = &cached_server_file;
	// The XML parser's downloads of server items.
	h.server_text = &server_item_text;
	// The XML writer's uploads to the server.
	h.server_store = &store_server_text;
	// Errors the lower layers find for the user.
	h.error_alert = [](const cstring& text) { CAlert::ErrorAlert(text); };
	corestate::set_hooks(h);
	// The kit looks at the pictures it embedded already as the program looks
	// at the files it reads again: a catalogue places a few pictures on
	// every page.
	PDF_set_file_look([](const std::string& path, struct stat& st) { return watched_stat(path, st); });
}

// The typographic quotes of a language, while the run asks for them.
bool quotes_of(const cstring& language, cstring quotes[4])
{
	if (!gArgs || !gArgs->typos)
		return false;
	const chyphenator::MyLocale* l = chyphenator::get_my_locale(language);
	if (!l)
		return false;
	quotes[0] = l->double_quota_start;
	quotes[1] = l->double_quota_end;
	quotes[2] = l->single_quota_start;
	quotes[3] = l->single_quota_end;
	return true;
}

void install_text()
{
	text::hooks h;
	// Kit font names through the font-name registry, loading into the
	// output document.
	h.font_name = [](const cstring& fontID, PDF* p, int32& level, ctextmodel* owner) {
		return cfontnames::get_postscript_name(fontID, p, level, true, nullptr, owner);
	};
	h.font_ascender = [](const cstring& fontID, double& ascender) {
		const cfontnames::FontInfo* info = cfontnames::get_info(fontID);
		if (info)
			ascender = info->fAsc;
		return info != nullptr;
	};
	h.missing_font_color = &cfontnames::get_missing_font_color;
	h.chunk_substitute = &cfontnames::substitute_for;
	// The font database takes the faces the registry maps directly, without
	// substitution warnings while it asks.
	h.face_check = [](const cstring& name) {
		const bool kept = gSuppressFontWarning;
		gSuppressFontWarning = true;
		int32 level = 0;
		const cstring ps = cfontnames::get_postscript_name(name, nullptr, level, true);
		gSuppressFontWarning = kept;
		return !ps.empty() && level == 0;
	};
	h.quote_source = &quotes_of;
	h.hyphenate = &chyphenator::hyphenate_text;
	// The language texts of text variables (AM and PM, the image notes).
	h.am_pm = &chyphenator::get_am_pm;
	h.no_image = &chyphenator::get_no_intersections;
	h.multiple_images = &chyphenator::get_multiple_intersections;
	// Tags read from tagged text without a definition take the pool's.
	h.define_tag = [](IDataLinkDataTagTextAttr* tag, int32 placeholderID, const idtype& id) {
		return IPlaceHolderServiceUtils::define_tag(tag, nullptr, 0, placeholderID, id,
			IPlaceHolderServiceUtils::kAnyPlaceholder);
	};
	// Placeholder marks in the colours of the tag colour palette.
	h.tag_color = [](int32 colorID, int& r, int& g, int& b) {
		const color c = ITagLinkServiceUtils::get_color(colorID);
		r = c.r;
		g = c.g;
		b = c.b;
	};
	// Output text translated when the run asks for a language; the cache
	// lives for one export.
	h.translate = &text::translate_output;
	h.translations_done = &text::clear_translations;
	// The anchor settings of inline frames, read from their tags; their
	// frames made as they are read.
	h.anchor_of = [](cinline* in) {
		text::inline_anchor a;
		cinline::anchor_of(in, a.type, a.yoff2, a.above, a.below);
		return a;
	};
	h.make_frame = &textmodel::read_and_create;
	text::set_hooks(h);
}

// Links or embeds the frames, each with the URL at its position.
ErrorCode link_urls(const UIDList& frames, const std::vector<cstring>& urls, bool embed, int32 align, double size,
	int32 flags)
{
	if (embed) {
		std::vector<URLLink::EmbedInfo> infos;
		for (int32 i = 0; i < frames.Length() && i < static_cast<int32>(urls.size()); ++i)
			infos.emplace_back(frames.GetRef(i), urls[i], align, size, cstring());
		return IURLLinkServiceUtils::embed(infos, true, flags);
	}
	std::vector<URLLink::LinkInfo> infos;
	for (int32 i = 0; i < frames.Length() && i < static_cast<int32>(urls.size()); ++i)
		infos.emplace_back(frames.GetRef(i), urls[i], align, size);
	return IURLLinkServiceUtils::link(infos, true, flags);
}

void check_urls(const UIDList& frames, int32 flags, std::vector<int32>& states)
{
	const IURLLinkServiceUtils::StateMap map = IURLLinkServiceUtils::check_(frames, flags, true);
	states.clear();
	for (int32 i = 0; i < frames.Length(); ++i) {
		const auto found = map.find(frames.GetRef(i));
		states.push_back(found == map.end() ? URLLink::LinkState::kError : found->second.fState);
	}
}

void install_items()
{
	items::hooks h;
	h.ps2pdf = &helpers::ps2pdf;
	h.exif_script = &helpers::exec_readexif_lists;
	h.placed = &xmlscript::set_image_href;
	h.unknown_word = &chyphenator::get_unknown;
	h.locale_name = &chyphenator::get_locale;
	// The placeholder tags: the frames' boxes and the current pool's rule
	// for string ids. The tag a story holds comes with the story walkers.
	h.frame_bbox = [](const UIDRef& ref) { return frame::get_bbox(ref, 0); };
	h.keeps_string_ids = [] {
		datapool pool = ICoreServiceUtils::get_datapool(false, true);
		return pool.defined() ? (pool.fInfos.hasStringID ? 1 : 0) : -1;
	};
	// The link state of URL-linked images for their badges (-a h).
	h.url_state = [](const UIDRef& frame) {
		std::vector<int32> states;
		check_urls(UIDList(frame), URLLink::kNoFlags, states);
		const int32 s = states.empty() ? static_cast<int32>(URLLink::LinkState::kError) : states.front();
		return s == URLLink::LinkState::kError ? -1 : s == URLLink::LinkState::kNeedUpdate ? 1 : 0;
	};
	items::set_hooks(h);
}

void install_script()
{
	script::hooks h;
	// Logins, the XML folder and its caches for the data rows.
	h.data = ICoreServiceUtils::script_services();
	// The message catalogue, the help pages and the server's document ids.
	h.message.translate = [](const cstring& key, bool findKey) { return MessageList::translate(key, findKey); };
	h.message.showhelp = [](const cstring& url, const cstring& anchor) -> long {
		return ICoreServiceUtils::showhelp(url, anchor);
	};
	h.message.document_id = [](const UIDRef& doc) {
		cstring id;
		return IDataPanelServiceUtils::get_api_document_id(id, doc) == 0 ? id : cstring();
	};
	// HTML values of text insertions and the rich text of PDF notes.
	h.html_converter = &textservice::html_to_tagged;
	h.rich_text_converter = [](const cstring& html, cstring& tagged) {
		return html::to_tagged(html, tagged, HTML2TT::Options());
	};
	// The repair of notes XML before the notes import reads it.
	h.notes_repair = &KalveroHelper::repair_tree;
	// Image imports of text functions through the file import.
	h.image_importer = &textservice::import_image;
	// URL-linked images through the link service.
	h.url.link = &link_urls;
	h.url.update = [](const UIDList& frames, int32 flags) { return IURLLinkServiceUtils::update(frames, flags); };
	h.url.check = &check_urls;
	h.url.head_tag = [](const UIDRef& frame) { return IURLLinkServiceUtils::headTagFromFrame(frame).toString(); };
	h.url_linker = [](const UIDRef& frame, const cstring& url, int32 align, float size) {
		return link_urls(UIDList(frame), {url}, false, align, size, URLLink::kNoFlags);
	};
	// Inserted tagged text loads its placeholders, the insertion's own tag
	// left out.
	h.placeholder_loader = [](ctextmodel* story, int32 pos, int32 len, IDataLinkDataTagTextAttr* current) {
		return ITagLinkServiceUtils::load(story, pos, len, current, nullptr, nullptr, 0, 0, nullptr, nullptr, false);
	};
	// Frames sorted by the page elements of their products.
	h.element_sorter = &IProductsServiceUtils::sort_by_element;
	// Master items come onto their pages through the placeholder services.
	h.masteritems_loader = [](int32 classID, int32 pageNumber) {
		return ITagLinkServiceUtils::load(classID, IDesignate::to_state(pageNumber), nullptr, nullptr, nullptr, 0,
			nullptr, nullptr, nullptr, false);
	};
	// Documents are individualized by the placeholder list service.
	h.individualizer = [](const UIDRef& docRef, const cstring& path) {
		return PlaceHolderListService::init()->serialize(docRef, path);
	};
	// Placed frames and the frames of in-text tags load and build their
	// placeholders.
	h.linklist_records = [](void* list, std::vector<idtype>& records) {
		auto* links = static_cast<sclinklist*>(list);
		for (SInt32 i = 0; i < links->length(); ++i)
			if (const sclink* link = links->get_object(i))
				records.push_back(link->value.id);
	};
	h.frames.load_texts = [](int32 classID, UIDList* frames, UIDList* skip) {
		return ITagLinkServiceUtils::load(classID, IDesignate::kUndef, nullptr, nullptr, frames, 0, nullptr, nullptr,
			skip, false);
	};
	h.frames.load_frames = [](script::script_outdata* out, int32 classID, UIDList* frames, UIDList* skip) {
		return IFrameLinkServiceUtils::load(out, classID, IDesignate::kUndef, nullptr, nullptr, frames, false,
			cstring(), nullptr, 0, nullptr, skip, false);
	};
	h.frames.build_frames = [](script::script_outdata* out, int32 classID, UIDList* frames, int32 ownerTemplate) {
		build_data bd;
		bd.ownerTemplate = ownerTemplate;
		return IFrameLinkServiceUtils::build(out, classID, IDesignate::kUndef, false, nullptr, nullptr, frames, &bd,
			nullptr);
	};
	h.frames.load_frame = [](UIDRef& frame, int32 imagePos, float imageSize, bool overridePos, bool overrideSize,
							  const PMRect_& cellFrame, clipinfo* clip) {
		script::script_outdata out;
		ErrorCode contin = 0;
		return ITagLinkServiceUtils::load(&out, 123, frame, contin, 0, nullptr, nullptr, imagePos, imageSize,
			overridePos, overrideSize, cellFrame, clip, nullptr, nullptr, false);
	};
	h.frames.define_tag = [](IDataLinkDataTagTextAttr* tag, int32 placeholderID, const idtype& id) {
		return IPlaceHolderServiceUtils::define_tag(tag, nullptr, 0, placeholderID, id,
			IPlaceHolderServiceUtils::kFramePlaceholder);
	};
	// The frames of page templates placed by in-text tags.
	h.frames.sub_frames = [](UIDList* frames, bool taggedOnly) {
		return IFrameLinkServiceUtils::get_sub_frames(frames, taggedOnly, false);
	};
	h.frames.clean_frames = &IFrameLinkServiceUtils::clean_frames;
	h.frames.set_record = [](const idtype& id, int32 classID, UIDList* frames) {
		ITagLinkServiceUtils::set_recordID(id, classID, IDesignate::kSelected, frames, -1, -1, nullptr, false);
		return IFrameLinkServiceUtils::set_recordID(id, classID, frames, nullptr, false);
	};
	h.frames.change_frame_tags = [](int slot, const cstring& value, UIDList* frames) {
		return IFrameLinkServiceUtils::change_tags(0, slot, 0, value, frames);
	};
	h.frames.change_text_tags = [](int slot, const cstring& value, UIDList* frames) {
		return ITagLinkServiceUtils::change_tags(0, slot, 0, value, IDesignate::kUndef, frames, 0, -1, false);
	};
	// The keys that placeholder statements do not know themselves.
	h.key_value = [](ctextmodel* story, int32 start, int32 len, const UIDRef& frame, const cstring& key, cstring& value,
					  bind_data_type& type) { return sync_service::get_key_value(story, start, len, frame, key, value, type); };
	// Data files re-pointed through the data-file service.
	h.datafiles.change = &IDataFilesServiceUtils::change_datafile;
	h.datafiles.enable = &IDataFilesServiceUtils::enable_datafile;
	h.datafiles.commit_global = &IDataFilesServiceUtils::commit_global;
	// Document missions through the stored objects' handler.
	h.missions.remove = &MissionsHandler::deleteMissions;
	h.missions.execute = &MissionsHandler::executeMissions;
	h.missions.count = &MissionsHandler::getMissionCount;
	h.missions.remove_duplicates = &MissionsHandler::removeDuplicateMissions;
	// Stories written into element lists keep only the tags the format
	// supports.
	h.tag_filter = &server::remove_unsupported_tags;
	script::set_hooks(h);
	// The text operations below the script folder get the same services.
	edit::hooks e;
	e.html_converter = h.html_converter;
	e.placeholder_loader = h.placeholder_loader;
	e.image_importer = h.image_importer;
	e.url_linker = h.url_linker;
	// The placement codes of the frame operations through the file import.
	e.content_placer = &frameimageservice::place_content;
	e.inline_creator = &textmodel::create_inlines;
	e.tag_filter = h.tag_filter;
	e.url_check = h.url.check;
	e.url_update = h.url.update;
	// The frame-info rows store their records through the frame-info store.
	e.frameinfo.write = [](const UIDRef& doc, const UIDList& frames, uint32 flags, uint32 type, uint32 conflict) {
		return FrameInfoHandler::writeFrameInfo(doc, frames, flags, type, conflict);
	};
	e.frameinfo.remove = [](const UIDRef& doc, UIDList& frames, uint32 flags, uint32 type, uint32 conflict) {
		return FrameInfoHandler::deleteFrameInfo(doc, frames, flags, type, conflict);
	};
	e.frameinfo.remove_document = [](const UIDRef& doc) { return FrameInfoHandler::deleteFrameInfo(doc); };
	e.frameinfo.restore = [](const UIDRef& doc, const UIDList& frames, uint32 props, uint32 flags, uint32 type,
							  uint32 conflict) {
		return FrameInfoHandler::restoreFrameInfo(doc, frames, props, flags, type, conflict);
	};
	e.frameinfo.frame_record = [](const UIDRef& doc, const UIDRef& frame, cstring& frameType, idtype& recordId) {
		FrameInfos r;
		if (FrameInfoHandler::getFrameInfo(doc, frame, r, false) != 0)
			return ErrorCode(-1);
		frameType = r.frameType;
		recordId = idtype(r.recordId, r.recordId2, r.recordId3, r.recordStringId);
		return ErrorCode(0);
	};
	e.masteritems_loader = h.masteritems_loader;
	e.linklist_records = h.linklist_records;
	e.rich_text_converter = h.rich_text_converter;
	e.notes_repair = h.notes_repair;
	e.frames = static_cast<const edit::hooks::tag_frames&>(h.frames);
	e.template_placer = &document::insert_macro;
	edit::set_hooks(e);
	// Page templates of restored text placeholders.
	textservice::install();
	// The HTML tools' script rows, from the layer above the script host.
	script::add_rows(html::kScriptRows);
	// xmlquery::process through the data import framework.
	importservices::install();
	const script::rowtable* const kServiceRows[] = {
		// The placeholder rows of the placeholder services.
		&placeholder::kScriptRows, &placeholder::kFrameRows,
		// The link and link-list rows of the placeholder services.
		&sclinks::kLinkRows, &sclinklists::kListRows,
		// The publishing-server statement rows of the placeholder services.
		&placeholder::kServerRows,
		// The publication tree's rows, from the services layer.
		&publication::kServerRows,
		// The metadata archive rows, from the batch layer.
		&publication::kMetadataRows,
		// The product and product-list rows of the product service.
		&product::kProductRows, &product::kProductListRows,
		// The publishing-server preference rows of the core services.
		&publication::kPrefRows,
		// The workflow, parameter and publication-type queries of the
		// documents service.
		&publication::kQueryRows,
		// The check-out rows of the core document services.
		&publication::kDovantRows};
	for (const script::rowtable* rows : kServiceRows)
		script::add_rows(*rows);
}

// What the core services ask of the placeholders, the HTML converter and
// the products.
void install_core_hooks()
{
	services::hooks h;
	h.reset_statements = &ITagLinkServiceUtils::reset_statements;
	h.replace_tags = [](const cstring& org, cstring& dest, ctextmodel* story, int32 start, int32 len,
						 const UIDRef& frame) {
		return ITagLinkServiceUtils::replace_tags(org, dest, story, start, len, frame);
	};
	h.set_safe_taggedtext = &ITagLinkServiceUtils::set_safe_taggedtext;
	// The context criteria come from the placeholder's load statement,
	// fetched without error reports.
	h.frame_context = [](database* soap, int32 placeholderId, const UIDRef& frame, FrameInfos& infos) {
		const bool savedMode = soap->error_mode;
		int logState = 0;
		soap->set_error_mode(false, logState);
		cstring statement;
		const long fetched = placeholder::ps_get_placeholder_statement(soap, placeholderId, statement, cstring());
		soap->set_error_mode(savedMode, logState);
		if (fetched != 0)
			return;
		const std::unique_ptr<placeholder::PSContext> context(placeholder::PSContext::create_from_statement(statement));
		infos.assortment = context->processAssortmentForFrame(frame);
		infos.country = context->processCountryForFrame(frame);
		infos.language = context->processLanguageForFrame(frame);
		infos.well = context->processWellForFrame(frame);
	};
	h.html_to_tagged = [](const cstring& html, cstring& tagged, int unescapeMode) {
		HTML2TT::Options options;
		options.fCSSUnescapeMode = unescapeMode;
		return html::to_tagged(html, tagged, options);
	};
	h.product_list = &products::list_of_rows;
	h.load_pool_templates = [] {
		IProductsServiceUtils::load_pageitems();
		// Asking a property loads the templates.
		cstring unused;
		IPageTemplatesUIServiceUtils::get_page_info(-1, "", unused);
	};
	h.product_list_handle = [](script::cinterpreter& ip, clist* list) {
		return product::productlist_handle(ip, static_cast<product::list*>(list));
	};
	services::set_hooks(h);
}

void install_services_layer()
{
	// The -g globals that the login and folder actions define again.
	ICoreServiceUtils::set_globals_hook([] {
		if (gArgs)
			set_cmdline_globals(gArgs->globals);
	});
	// Page-item scripts of temporary macro documents.
	IDataPanelServiceUtils::set_pageitem_script_runner(document::exec_pageitemscript);
	// Frame scripts the script layers below the host start.
	script::set_frame_runner(script::exec_script_frame);
	// The login callbacks: they empty the script include cache at every
	// data-pool login and logout and fill and clear the table actions.
	autoload::startup();
	// The shape runs of table::expand, from the table module.
	table::set_shape_runner(&cellinfo::expand_shapes);
	table::set_reduce_runner(&cellinfo::reduce);
	// The placeholders of the cells the table build makes: record ids and
	// loads.
	cellinfo::stPlaceholderHooks.set_recordID = [](ctextmodel* story, const idtype& id, long start, long len) {
		return ITagLinkServiceUtils::set_recordID(story, 0, id, static_cast<int32>(start), static_cast<int32>(len),
			nullptr, 0);
	};
	cellinfo::stPlaceholderHooks.load = [](ctextmodel* story, long start, long len) {
		return ITagLinkServiceUtils::load(story, static_cast<int32>(start), static_cast<int32>(len), nullptr, nullptr,
			nullptr, 0, 0, nullptr, nullptr, false);
	};
	table::set_copy_runner(&cellinfo::copy_content);
	// The cell actions of the table insert statements, from the table module.
	placeholder::set_cell_action([](const UIDRef& tableRef, int32 row, int32 column, int32 slot,
									 const cstring& statement, statement::statement_type& kind) {
		cellinfo cell(tableRef, row, column, true);
		return cell.prepare_action(static_cast<cellinfo::slot_type>(slot), statement, kind);
	});
	// The product builder's trace point of page items moved into their layout
	// area.
	DataPanelPageitemServices::set_trace_point(&IProductsServiceUtils::preview_spread);
	install_core_hooks();
	// The publishing-server connections of the data pools, from the server
	// layer; the asset store has no client in this build, so none is created
	// for it.
	connection::set_server_factory([](bool assetStore, order errorHandler, unicode_level unicode) -> database* {
		if (assetStore)
			return new aem(errorHandler, unicode);
		return new csoap(errorHandler, unicode);
	});
}

}  // namespace

void install_services()
{
	install_base();
	// Everything below the core services reads the logged-in pool with its
	// flags through datapool::current().
	datapool::set_current_source(&logged_in_pool);
	vezi_reader::install();
	// Saving documents writes the element list of the batch layer.
	batch::install();
	// The metadata archive of check-ins, from the batch layer.
	batch::install_metadata();
	// Batch previews are rasterised with poppler.
	server::set_image_renderer(&helpers::make_preview_image);
	// The HTML writer of --desttype html, from the HTML layer.
	cdocument::set_html_writer(&html::export_to_file);
	html::set_pdf_renderer([](const cstring& in, const cstring& out, const cstring& format, double dpi, bool alpha) {
		return helpers::make_image(in, out, format, PMReal(dpi), alpha);
	});
	install_text();
	install_items();
	// The frame-content facade fits images with the frame functions.
	Facade::IFrameContentFacade::set_content_fitter(&frame::fit_content);
	install_script();
	// The frame-policy services for the nail, magnet and preference rows.
	framepolicy::install();
	// The page-template list for the page records and the page rows.
	products::install();
	install_services_layer();
	// The attribute name tables, before anything can read tagged text.
	ctext::init();
}

}  // namespace driver
