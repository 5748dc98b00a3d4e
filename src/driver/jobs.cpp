#include "driver/jobs.h"

#include <memory>
#include <vector>

#include "base/cfile.h"
#include "base/regularfile.h"
#include "batch/vomraapi.h"
#include "db/datapool.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/interfaceptr.h"
#include "driver/cmdglobals.h"
#include "driver/scriptjob.h"
#include "edit/item/itemscript.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/urllink_tags.h"
#include "sdk/calert.h"
#include "server/urllink_service.h"
#include "services/coreservices.h"
#include "settings/args.h"
#include "settings/options.h"
#include "settings/runstate.h"
#include "xmldb/cxmls.h"

namespace {

// The geometry every job's document starts from; an opened file replaces
// what it holds itself.
const PMPoint kDefaultPageSize(595.276, 841.89);
const PMRect_ kDefaultMargins(36, 36, 36, 36);
const PMRect_ kDefaultBleed(0, 0, 0, 0);
constexpr uint32 kDefaultPagesPerSpread = 2;
constexpr bool kDefaultStartWithRightPage = true;

// The result of a script file that is missing or empty.
constexpr ErrorCode kScriptNotFound = 404;

cdocument* new_document(const cstring& path)
{
	return new cdocument(path, kDefaultPageSize, kDefaultMargins, kDefaultBleed, kDefaultPagesPerSpread,
		kDefaultStartWithRightPage);
}

void ensure_one_page(cdocument* doc)
{
	if (doc->count_pages() == 0)
		doc->add_page(UIDRef(), -1, -1, cstring(), PMPoint(), PMRect_(), PMRect_(), UID(0));
}

// Keeps the front document of the application for the time of a script run.
class front_document_scope {
public:
	explicit front_document_scope(cdocument* doc) : fOld(GetFrontDocument())
	{
		if (doc)
			SetFrontDocument(doc);
	}
	~front_document_scope() { SetFrontDocument(fOld); }
	front_document_scope(const front_document_scope&) = delete;
	front_document_scope& operator=(const front_document_scope&) = delete;

private:
	cdocument* fOld;
};

} // namespace

void report_failure(run_state& rs, int code, const cstring& text, ErrorCode number)
{
	if (!text.empty())
		rs.retMess1 = text;
	if (number != 0)
		rs.retMess2 = cstring(nullptr, "Error code %d, see logfile (option -v) for more informations.",
			static_cast<int>(number));
	rs.returnValue = code;
}

void report_failure(run_state& rs, int code, const cstring& text) { report_failure(rs, code, text, rs.result); }

long report_unreadable_pool_files()
{
	cxmls* trees = ICoreServiceUtils::get_treebuffer();
	if (!trees)
		return 0;
	const std::vector<cxmls::failed_file> failed = trees->take_failures();
	for (const cxmls::failed_file& f : failed)
		CAlert::ErrorAlert(cstring(nullptr, "XML file '%s' could not be read, %lld statement(s) failed on it.",
			f.fullpath.c_str(), static_cast<long long>(f.requests)));
	return static_cast<long>(failed.size());
}

namespace {

// --urllink_update: the URL-linked images of a document just opened are
// updated, all of them whose local copy is missing ("missing"), and with
// "all" also those whose link is not current. A failed update is logged by
// the link service and does not stop the run.
void update_url_linked_images(cdocument* doc)
{
	if (!doc || !gArgs || gArgs->urllink_update == 0)
		return;
	std::unique_ptr<UIDList> frames(itemlist::allframes(true, false, -3, 0, doc->fUIDRef));
	if (!frames)
		return;
	for (int32 i = 0; i < frames->Length(); ++i) {
		const UIDRef ref = frames->GetRef(i);
		if (URLLink::getLinkType(ref) != URLLink::kLink)
			continue;
		InterfacePtr<chierarchy> item(ref, UseDefaultIID());
		if (!item || !item->fImageData)
			continue;
		const cstring path = item->fImageData->get_path();
		if (!path.empty() && cfile(path).exists()) {
			if (gArgs->urllink_update == 1)
				continue;
			const auto states = IURLLinkServiceUtils::check_(UIDList(ref), URLLink::kNoFlags, true);
			const auto found = states.find(ref);
			const URLLink::LinkState::State s = found == states.end() ? URLLink::LinkState::kError : found->second.fState;
			if (s != URLLink::LinkState::kError && s != URLLink::LinkState::kNeedUpdate)
				continue;
		}
		IURLLinkServiceUtils::update(UIDList(ref), 0);
	}
}

}  // namespace

cdocument* open_or_create_doc(const cstring& path, cfile* org, ErrorCode* readError)
{
	if (readError)
		*readError = 0;
	cdocument* doc = nullptr;
	if (!path.empty()) {
		cfile in(path);
		if (regular_file::check(std::string(in.fullpath().c_str())) != 0) {
			CAlert::WarningAlert(cstring(nullptr, "Input file not found : '%s'.", in.fullpath().c_str()));
			return nullptr;
		}
		doc = new_document(in.fullpath());
		// The reader has written its reasons already. A document it could
		// not read (or read only in part) is not exported: an empty or
		// truncated PDF would pass for a finished job.
		if (doc->fState != 0) {
			if (readError)
				*readError = doc->fState;
			delete doc;
			return nullptr;
		}
		ensure_one_page(doc);
	} else if (org) {
		doc = new_document(cstring());
		ensure_one_page(doc);
		doc->fPath = org->path() + "/" + org->shortname('.', false) + ".vezi";
	} else {
		return nullptr;
	}
	update_url_linked_images(doc);
	return doc;
}

ErrorCode exec_script(cdocument* doc, clock_t& T)
{
	const clock_t start = std::clock();
	front_document_scope front(doc);
	ErrorCode result = 0;
	switch (gArgs ? gArgs->actionID : 0) {
	case 0:
		break;
	case -1:
		result = run_script_job(doc, kPlaceProductScript);
		break;
	case -2: {
		// The run's result is reported call by call; it never becomes the
		// job's result.
		vomraapi calls(gArgs->actionPath);
		calls.run();
		// A call may have closed the input document: it stays the driver's
		// (a close only takes it out of the open documents), and the export
		// and save steps that follow work on it as after any run.
		if (doc && gApp)
			gApp->get_doclist()->DocumentOpened(doc, false);
		break;
	}
	case -2000: {
		cstring text;
		const cfile file(gArgs->actionPath);
		if (!gArgs->actionPath.empty() && regular_file::check(std::string(file.fullpath().c_str())) == 0)
			text = args::read_file(gArgs->actionPath);
		if (text.empty()) {
			CAlert::WarningAlert(cstring(nullptr, "Action '%s' not found or empty", gArgs->actionPath.c_str()));
			result = kScriptNotFound;
		} else {
			result = run_script_job(doc, text.substr(0, text.find('\0')));
		}
		break;
	}
	default:
		// A data-pool action runs only where a data pool is defined; any
		// other value asks for nothing.
		if (gArgs->actionID > 0) {
			datapool pool = ICoreServiceUtils::get_datapool(false, true);
			if (pool.defined())
				result = run_action_job(doc, pool);
		}
		break;
	}
	T += std::clock() - start;
	return result;
}

int run_document_job(run_state& rs, cdocument* doc)
{
	clock_t scriptTime = 0;
	rs.result = exec_script(doc, scriptTime);
	if (rs.result) {
		report_failure(rs, kExecScriptError, "Error while executing script.");
		return rs.returnValue;
	}

	rs.result = doc->export_to_doc(gArgs->outpath, gArgs->pdfliblogoptions, nullptr);
	if (rs.result) {
		report_failure(rs, kCannotCreatePDF, cstring(nullptr, "Error while creating PDF of '%s'.", doc->fPath.c_str()));
		return rs.returnValue;
	}
	rs.createdPDF = doc->fPDFPath;

	if (gArgs->autosave || !gArgs->saveTo.empty()) {
		const cstring wanted = gArgs->saveTo.empty() ? doc->fPath : cfile(gArgs->saveTo).fullpath();
		cstring destination;
		rs.result = cdocument::save_as_vezi(GetUIDRef(doc), wanted, destination);
		if (rs.result) {
			report_failure(rs, kCannotSaveAsVEZI, cstring(nullptr, "Cannot save qzml '%s'.", destination.c_str()));
			return rs.returnValue;
		}
	}
	return kReturnSuccess;
}

cstring awesome_output_path(const cstring& pattern, const cstring& name)
{
	cstring out = pattern.empty() ? cstring("$DESKTOP/%s.pdf") : pattern;
	const size_t at = out.find("%s");
	if (at != std::string::npos)
		out.std::string::replace(at, 2, name);
	return out;
}

void run_awesome_test(run_state& rs)
{
	std::unique_ptr<cdocument> doc(new_document(cstring()));
	cfile none{cstring()};
	// While awesometest is set, the reader loads its built-in test document
	// instead of a file.
	doc->read(none, false);
	SetFrontDocument(doc.get());
	const cstring out = awesome_output_path(gArgs->outpath, gArgs->awesometest);
	rs.result = doc->export_to_doc(out, cstring(), nullptr);
	if (rs.result) {
		report_failure(rs, kCannotCreatePDF, cstring(nullptr, "Error while creating PDF of '%s'.", doc->fPath.c_str()));
		return;
	}
	rs.createdPDF = doc->fPDFPath;
}

void run_inpath_job(run_state& rs)
{
	ErrorCode readError = 0;
	std::unique_ptr<cdocument> doc(open_or_create_doc(gArgs->inpath, nullptr, &readError));
	if (!doc) {
		rs.result = readError;
		report_failure(rs, kCannotOpenDocument, cstring(nullptr, "Cannot open file '%s'.", gArgs->inpath.c_str()));
		return;
	}
	SetFrontDocument(doc.get());
	run_document_job(rs, doc.get());
}

void run_jobs_without_login(run_state& rs, const char* program)
{
	set_cmdline_globals(gArgs->globals);
	if (!gArgs->inpath.empty()) {
		run_inpath_job(rs);
		return;
	}
	if (!gArgs->awesometest.empty()) {
		run_awesome_test(rs);
		return;
	}
	if (gArgs->merge.empty()) {
		rs.returnValue = kConnectionMissing;
		CAlert::ErrorAlert("Connection (options -l, or --l_type, --l_service, ...) missing.");
		print_help(program, true);
	}
}
