#include "driver/productsjob.h"

#include <memory>
#include <string>

#include "base/cfile.h"
#include "base/cscanner.h"
#include "base/cstring.h"
#include "base/regularfile.h"
#include "base/typedlists.h"
#include "document/cdocobject.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/pagestream.h"
#include "driver/jobs.h"
#include "edit/xmlscript.h"
#include "products/build_request.h"
#include "products/productsservice.h"
#include "sdk/calert.h"
#include "services/coreservices.h"
#include "services/documentservice.h"
#include "settings/args.h"
#include "settings/runstate.h"

namespace {

using PS = IProductsServiceUtils;

// The list of the job: released once, with its products.
struct list_holder {
	clist* list = nullptr;
	~list_holder() { release(); }
	void release()
	{
		if (list)
			PS::release_productlist(list, true);
		list = nullptr;
	}
};

// Reads the list of path (named as shown in the messages); false after the
// messages of an unreadable or empty list (exit code 14), the list released.
bool read_list(run_state& rs, const cstring& path, const cstring& shown, list_holder& holder, int32& flags)
{
	const ErrorCode result = PS::parse_items(path, holder.list, flags);
	if (result == 0 && holder.list && holder.list->length() > 0)
		return true;
	holder.release();
	if (result != 0)
		CAlert::ErrorAlert(cstring(nullptr, "Error %ld while reading products xml '%s'", static_cast<long>(result),
			shown.c_str()));
	else
		CAlert::ErrorAlert(
			cstring(nullptr, "'%s' is not a products XML or does not contain any item.", shown.c_str()));
	CAlert::ErrorAlert("See manual 'vomra_pdf.html#Produktlisten' for more informations about product lists.");
	rs.returnValue = kProductsXMLNotValid;
	return false;
}

// The asset name of an "aem@" list: a trailing "*" stands for the
// document's documentId and ".txt".
cstring asset_name(const cstring& given, cdocument* doc)
{
	if (given.empty() || given[given.size() - 1] != '*')
		return given;
	return cstring(given.substr(0, given.size() - 1)) + xmlscript::get_doc_xml_attribute(GetUIDRef(doc), "documentId") +
		".txt";
}

}  // namespace

void read_layout_layers(const cstring& text, StringList& names)
{
	cscanner sc(text, nullptr, true, cscanner::cplus, true, false, true, false);
	for (;;) {
		const int token = sc.yylex(true, false);
		if (token != cscanner::string_ && token != cscanner::ident_)
			return;
		names.insert(new cstring(sc.yytext));
		if (sc.yylex(true, false) != ',')
			return;
	}
}

void run_products_job(run_state& rs)
{
	const cstring given = gArgs->itemsXML;
	const bool asset = given.compare(0, 4, "aem@") == 0;
	list_holder holder;
	int32 flags = 0;
	cfile listFile(given);

	if (!asset) {
		if (regular_file::check(std::string(listFile.fullpath().c_str())) != 0) {
			report_failure(rs, kProductsXMLNotFound,
				cstring(nullptr, "Products XML missing or not found : '%s'.", listFile.fullpath().c_str()), 0);
			return;
		}
		if (!read_list(rs, given, given, holder, flags))
			return;
	}

	ErrorCode readError = 0;
	std::unique_ptr<cdocument> doc(
		open_or_create_doc(gArgs->inpath, asset ? nullptr : &listFile, &readError));
	if (!doc) {
		rs.result = readError;
		report_failure(rs, kCannotOpenDocument, cstring(nullptr, "Cannot open file '%s'.", gArgs->inpath.c_str()));
		return;
	}
	SetFrontDocument(doc.get());

	if (asset) {
		// The asset goes only into the run's own cache folder; the fetch
		// writes it through the safe-write helper.
		const cstring destination = cfile(cstring("$CACHE/items.xml")).fullpath();
		cstring answer;
		size_t received = 0;
		DataPanelDocumentServices::aem_get_asset(asset_name(given, doc.get()), "", "", "", destination, answer,
			received);
		if (!read_list(rs, destination, given, holder, flags))
			return;
	}

	if (!gArgs->useDocLayer) {
		const cstring layer = ICoreServiceUtils::get_std_layer();
		if (!layer.empty())
			doc->fFrontLayer = doc->find_layer(layer, true);
	}

	std::unique_ptr<PS::EstablishData> edata;
	int32 pageTemplate = 0;
	void* first = holder.list->get_object(0);
	int32 type = 0;
	cstring text;
	PS::get_productvalue(first, PS::type, type, text, nullptr, nullptr);
	if (type == PS::product::kPageTemplate) {
		PS::get_productvalue(first, PS::id, pageTemplate, text, nullptr, nullptr);
		cstring layers;
		int32 unused = 0;
		PS::get_productvalue(first, PS::row2, unused, layers, nullptr, nullptr);
		if (!layers.empty()) {
			StringList names;
			read_layout_layers(layers, names);
			if (names.length() > 0) {
				edata = std::make_unique<PS::EstablishData>(UIDRef::gNull);
				for (long i = 0; i < names.length(); ++i)
					edata->ignoreLayers.insert(new cstring(*names.get_object(i)));
			}
			names.clear(true);
		}
		holder.list->remove_object(first);
		PS::release_product(first);
	}

	const bool pdfOnly = gArgs->actionID == 0 && !gArgs->autosave && gArgs->saveTo.empty() &&
		gArgs->desttype == "pdf";
	const auto set_outpath = [&]() {
		if (gArgs->outpath.empty()) {
			const cfile base = asset ? cfile(gArgs->inpath) : listFile;
			gArgs->outpath = base.path() + "/" + base.shortname('.', false) + ".pdf";
		}
	};
	build_request request;
	// parse_items makes a products list.
	request.list = static_cast<PS::products*>(holder.list);
	request.document = GetUIDRef(doc.get());
	request.pageTemplate = pageTemplate;
	request.options = build_options(flags);
	request.edata = edata.get();
	// Then the pages are written while the build goes on (no metadata or
	// previews, which read the whole document, and a build that never goes
	// back to pages it left), each spread once the build has left it.
	std::unique_ptr<page_stream> stream;
	if (pdfOnly && gArgs->metadata == 0 && PS::builds_forward(flags) && page_stream::document_allows(*doc)) {
		set_outpath();
		stream = std::make_unique<page_stream>(*doc, gArgs->outpath, gArgs->pdfliblogoptions);
		request.pagesFinal = [&stream](int32 open) { stream->pages_final(open); };
	}
	// When only the PDF export reads the document afterwards, the cells of
	// the tables placed go back to their kept texts while the build goes on;
	// pages written while it goes on release their cells instead, so there
	// the cells stay as they are until their page is written.
	request.keepCellTexts = pdfOnly && !stream;
	cstring errmess;
	rs.result = PS::establish_products(request, errmess);
	// Nothing after the build reads the list: its entries go before the
	// document is written.
	holder.release();
	// Placeholders whose pool file could not be read are left unfilled: the
	// build failed, however many pages it made.
	const long unreadable = report_unreadable_pool_files();
	if (!rs.result && unreadable > 0)
		errmess = cstring(nullptr, "%ld file(s) of the data pool could not be read", unreadable);
	if (rs.result || unreadable > 0) {
		report_failure(rs, kBuildProductsError,
			cstring(nullptr, "Error while building products : %s.", errmess.c_str()));
		return;
	}
	if (!stream) {
		set_outpath();
		run_document_job(rs, doc.get());
		return;
	}
	rs.result = stream->finish();
	if (rs.result) {
		report_failure(rs, kCannotCreatePDF, cstring(nullptr, "Error while creating PDF of '%s'.", doc->fPath.c_str()));
		return;
	}
	rs.createdPDF = doc->fPDFPath;
}
