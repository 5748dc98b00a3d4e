// The metadata archive of a document: see metadataarchive.h.

#include "batch/metadataarchive.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/corestate.h"
#include "base/datetime.h"
#include "base/safewrite.h"
#include "batch/cmdcontext.h"
#include "batch/docreports.h"
#include "batch/docsetup.h"
#include "batch/elementlist.h"
#include "batch/exportmetadata.h"
#include "batch/grouplist.h"
#include "batch/itemsreport.h"
#include "batch/preview.h"
#include "batch/reportutils.h"
#include "db/query.h"
#include "document/cdocument.h"
#include "document/cspread.h"
#include "edit/document/docscript.h"
#include "script/document/docscript_rows.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/publication.h"
#include "xml/xmlnode.h"
#include "xmldb/cxmltree.h"

namespace publication {

namespace {

const char* const kManifestNamespace = "http://www.vomra.org/vkt/manifest/1.0";
// Answered for more than a folder in the way: also when a file cannot be written or the working
// folder cannot be made.
constexpr ErrorCode kReportPathIsFolder = -43;

// The request id the archive's context is made with.
constexpr int32 kMetadataRequest = 1401;

// The common shape that lets create_metadata_zip run the reports from a table. Report functions
// with other parameters get a small wrapper, as the two below.
typedef XMLNode* (*report_function)(CmdContext& cmdContext);

XMLNode* groups_report(CmdContext& c) { return server::get_vomragroups(c); }
XMLNode* placeholders_report(CmdContext& c) { return server::get_placeholders(c, false, false); }

// type is compared with the names in the wanted list; file is both the name in the working folder
// and the name in the manifest, so the two agree.
struct report_kind {
	const char* type;
	const char* file;
	report_function make;
};

// The reports in the order they are produced.
const report_kind kReports[] = {
	{"SPREADS", "spreads.xml", &server::get_spreads},
	{"GROUPS", "groups.xml", &groups_report},
	{"PLACEHOLDERS", "placeholders.xml", &placeholders_report},
	{"ELEMENTS", "elements.xml", &server::get_elements},
	{"ITEMS", "items.xml", &server::get_items},
	{"NOTES", "notes.xml", &server::get_notes},
};

// Says which parts are wanted, not their order, which comes from kReports. NOTES is not in it, so
// notes are written just when the types statement names them. PREVIEWS has no row in kReports and
// is handled after the reports.
const char* const kStandardSet[] = {"SPREADS", "ITEMS", "GROUPS", "PLACEHOLDERS", "ELEMENTS", "PREVIEWS"};

// What a previous run may have left in the working folder.
const char* const kLeftovers[] = {"notes_imported.xml", "notes.xml", "manifest.xml", "spreads.xml", "groups.xml",
	"placeholders.xml", "elements.xml", "items.xml"};

cstring stamp() { return datetime::now().write(ddmmyyyy_hhmmss); }

// The options and types statements of the pool; false when the pool is
// XML-based and they cannot be queried.
bool load_statements(datapool& pool, cstring& optionsStatement, cstring& typesStatement)
{
	// Sorts a fetched row by its id, because one query asks for both statements and does not fix
	// the order of the rows.
	const auto take = [&](SInt32 id, const cstring& text) {
		if (id == kMetadataOptionsStatement)
			optionsStatement = text;
		else if (id == kMetadataTypesStatement)
			typesStatement = text;
	};
	SInt32 id = 0;
	cstring text;
	if (pool.xmlbased()) {
		cxmltree e("panelstatements.xml", pool, false, ICoreServiceUtils::get_treebuffer(),
			ICoreServiceUtils::get_xmlindex(), ICoreServiceUtils::get_xmlentities(),
			ICoreServiceUtils::get_xmldatafiles(), cxml::kParserDefault);
		e.send("select id, statement node panelstatements.panelstatement where id = ? or id = ?");
		e << static_cast<SInt32>(kMetadataOptionsStatement) << static_cast<SInt32>(kMetadataTypesStatement);
		e >> id >> text;
		// A failed query here ends the whole archive with -1, unlike the database branch below,
		// where a failure leaves both statements empty and the run goes on with the standard set.
		if (!e.execute(false))
			return false;
		while (e.fetch())
			take(id, text);
		return true;
	}
	if (pool.dbased() && pool.dbc()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (!q)
			return true;
		q->send("select id, statement from panelstatements where id = ? or id = ?");
		*q << static_cast<SInt32>(kMetadataOptionsStatement) << static_cast<SInt32>(kMetadataTypesStatement);
		*q >> id >> text;
		if (q->execute())
			while (q->fetch())
				take(id, text);
	}
	// Also reached when the pool is neither XML-based nor connected to a database; both statements
	// are then empty.
	return true;
}

// Runs the statements on the pool's connection: the last row of the options
// statement, every row of the types statement in upper case.
void run_statements(datapool& pool, const cstring& optionsStatement, const cstring& typesStatement, bool wantOptions,
	bool wantTypes, cstring& options, StringList& types)
{
	if (!pool.defined() || !pool.dbc())
		return;
	cstring value;
	// Wanted just when the caller gave no options of its own.
	if (wantOptions && !optionsStatement.empty()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (q) {
			q->send(optionsStatement);
			*q >> value;
			if (q->execute())
				while (q->fetch())
					options = value;
		}
	}
	if (wantTypes && !typesStatement.empty()) {
		std::unique_ptr<database::query> q(pool.dbc()->new_query());
		if (q) {
			q->send(typesStatement);
			*q >> value;
			if (q->execute())
				while (q->fetch()) {
					// Upper case, because the names are compared with "SPREADS", "ITEMS" and the
					// like. The list holds new strings, which the caller frees with clear(true).
					types.insert(new cstring(value.toupper()));
				}
		}
	}
}

// The working folder of an archive path.
std::string working_folder(const std::string& dest)
{
	const size_t slash = dest.rfind('/');
	const size_t dot = dest.rfind('.');
	// The extension is cut off when the last name has one: "/a/doc.zip" gives "/a/doc". Without
	// one, with a dot just in a folder name, or with a name that merely begins with a dot, ".meta"
	// is appended: "/a.b/doc" gives "/a.b/doc.meta", so the folder never gets the archive's own
	// path.
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
		return dest + ".meta";
	return dest.substr(0, dot);
}

// Looks at the path itself and does not follow a symbolic link, so a link to a folder is no folder
// here. An error, such as a missing path, gives false instead of an exception.
bool is_folder(const std::string& path)
{
	std::error_code ec;
	return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
}

// Like is_folder: a symbolic link is not followed, and an error gives false.
bool is_file(const std::string& path)
{
	std::error_code ec;
	return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

// One run: the folders it made and the files it wrote, removed again at
// the end when asked.
struct run_state {
	std::string folder;
	// True just when this run created the folder; one that was there before must survive clean_up.
	bool madeFolder = false;
	bool madePreviews = false;
	// Full paths, added after a file has been written, so clean_up touches nothing that this run
	// did not produce.
	std::vector<std::string> written;

	// The order is needed: rmdir removes empty folders only, so the files go first, then
	// "previews", then the working folder. If something else lies in a folder, rmdir fails and the
	// folder stays.
	void clean_up()
	{
		for (auto it = written.rbegin(); it != written.rend(); ++it)
			std::remove(it->c_str());
		if (madePreviews)
			::rmdir((folder + "/previews").c_str());
		if (madeFolder)
			::rmdir(folder.c_str());
	}
};

// Writes the XML declaration and the tree to path; 0, -43 for a folder or a
// file that cannot be written, or the serialiser's answer.
ErrorCode write_report(run_state& run, XMLNode* tree, const std::string& path)
{
	wlog("#\t[%s] Exporting \"%s\"\n", stamp().c_str(), path.c_str());
	// Checked before serialising, so no work is spent on a report that has no place to go.
	if (is_folder(path))
		return kReportPathIsFolder;
	wlog("#\t[%s] Serializing xml ...\n", stamp().c_str());
	cstring body;
	if (const OSStatus_ r = tree->write(body, 0, true, true))
		return r;
	// The declaration names utf-8 just when the tree is set to that level; otherwise it leaves the
	// encoding out.
	const cstring text = cstring(tree->get_unicode_level() == unicode_utf8
									 ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
									 : "<?xml version=\"1.0\"?>") +
		body;
	wlog("#\t[%s] done.\n", stamp().c_str());
	wlog("#\tWriting \"%s\" ...", path.c_str());
	if (safe_write_file(path, std::string(text)) != 0)
		return kReportPathIsFolder;
	run.written.push_back(path);
	wlog("... done.\n");
	return 0;
}

void add_manifest_file(XMLNode* content, const cstring& name, const cstring& mimetype)
{
	XMLNode* file = server::utils::add_element(content, "file", cstring());
	server::utils::add_attribute(file, "name", name, false);
	server::utils::add_attribute(file, "mimetype", mimetype, false);
}

// Zips the working folder under a temporary name beside dest and renames it
// over dest when complete.
ErrorCode zip_into(const run_state& run, cfile& dest)
{
	const std::string target(dest.fullpath());
	const size_t slash = target.rfind('/');
	// Process 77 writing "/a/doc.zip" uses "/a/.doc.zip.tmp77.zip". Being in the same folder, the
	// file can be renamed over the target in one step, so an existing archive stays whole until
	// the new one is complete.
	const std::string temporary = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".tmp" +
		std::to_string(::getpid()) + ".zip";
	cfile archive{cstring(temporary)};
	// Gets the folder and no list of files, which is why old reports are removed from it before a
	// run.
	ErrorCode r = archive.zip(cstring(run.folder), 9, true);
	if (r == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
		r = errno ? errno : -1;
	// Covers both a failed zip and a failed rename; the target is left as it was.
	if (r != 0)
		std::remove(temporary.c_str());
	return r;
}

// One preview per spread in the folder "previews", each listed in the
// manifest when it was made; -1 without spread list.
ErrorCode write_previews(CmdContext& c, run_state& run, XMLNode* content, const cstring& request)
{
	wlog("#\tCreating previews (format: ");
	cdocument* doc = document::doc_of(c.docRef);
	if (!doc || !doc->fDocSpreads) {
		wlog("\n");
		return -1;
	}
	// The format comes from the options parsed by the caller. Just "jpeg" has an extension of its
	// own, "jpg"; any other format name is used as the extension unchanged.
	const cstring format = c.getOptionStringValue(CmdContext::kImageFormat, "jpeg");
	const cstring extension = format == "jpeg" ? cstring("jpg") : format;
	wlog("%s/%s, options: %s) ...\n", format.c_str(), extension.c_str(), request.c_str());
	const std::string folder = run.folder + "/previews";
	// Has to be asked before the first preview is made, since afterwards the folder would look as
	// if it had been there already.
	run.madePreviews = !is_folder(folder);
	// This changes the caller's context, as does the target set in the loop. The reports need the
	// document scope, so they have to be finished before this function runs.
	c.scope = CmdContext::kSpread;
	for (int32 i = 0; i < doc->count_spreads(); ++i) {
		cspread* spread = doc->get_spread(static_cast<uint32>(i));
		c.targetRef = spread ? spread->fUIDRef : UIDRef::gNull;
		// Named by the index counted from 0: the first spread of a jpeg run becomes
		// "previews/0.jpg" in the working folder.
		const cstring destination(nullptr, "%s%cpreviews%c%ld.%s", run.folder.c_str(), '/', '/', static_cast<long>(i),
			extension.c_str());
		const double resolution = c.getOptionDoubleValue(CmdContext::kResolution, 120.0);
		wlog("#\t\t[%s] Create preview for spread %ld\n", stamp().c_str(), static_cast<long>(i));
		wlog("#\t\t\tDestination : %s\n", destination.c_str());
		wlog("#\t\t\tResolution : %.2f\n", resolution);
		wlog("#\t\t\t...\n");
		StringList created;
		// The answer is not used; the list of created files tells what was made. A spread without
		// a preview adds no entry to the manifest, and the loop goes on with the next.
		server::create_preview(c, resolution, destination, nullptr, nullptr, &created);
		// One call may report several files; each gets its own manifest entry and is noted for
		// clean_up.
		for (SInt32 k = 0; k < created.length(); ++k) {
			const cfile made(*created.get_object(k));
			run.written.push_back(std::string(made.fullpath()));
			XMLNode* file = server::utils::add_element(content, "file", cstring());
			server::utils::add_attribute(file, "name", cstring("previews/") + made.name('/', false), false);
			server::utils::add_attribute(file, "mimetype", cstring("image/") + extension, false);
			server::utils::add_attribute(file, "resolution", cstring(nullptr, "%.2f", resolution), false);
		}
		created.clear(true);
		wlog("#\t\t[%s] Done - Create preview for spread %ld\n", stamp().c_str(), static_cast<long>(i));
	}
	wlog("#\t[%s] Done - Creating previews\n", stamp().c_str());
	return 0;
}

}  // namespace

// Works in fixed stages: find options and wanted parts, empty the working folder of old output,
// write the reports, then the previews, then the manifest, and finally zip and clean up. type 7
// takes the parts from the pool's statement, 9 the standard set, 8 none, which leaves a manifest
// without files; any other value ends up with the standard set.
ErrorCode create_metadata_zip(const UIDRef& docRef, const cstring& options, cfile& dest, long type,
	bool deleteIntermediateFiles, bool zipResult)
{
	ErrorCode result = -1;
	CmdContext c(UIDRef::gNull, UIDRef::gNull, CmdContext::kDocument);
	c.docRef = docRef;

	datapool pool = ICoreServiceUtils::get_datapool(false, true);
	cstring optionsStatement, typesStatement;
	if (!load_statements(pool, optionsStatement, typesStatement))
		return -1;
	cstring poolOptions;
	StringList types;
	run_statements(pool, optionsStatement, typesStatement, options.empty(), type == 7, poolOptions, types);
	// The fixed part always comes first. Options from the caller replace those of the pool
	// entirely; they are not merged.
	const cstring requestOptions = cstring("content:none;svg:bbox;") + (options.empty() ? poolOptions : options);

	StringList wanted;
	if (type != 8) {
		// An empty types list also leads to the standard set, so type 7 still gives a full archive
		// when the pool names nothing.
		if (type == 9 || types.length() == 0)
			for (const char* t : kStandardSet)
				wanted.insert(new cstring(t));
		else
			for (SInt32 i = 0; i < types.length(); ++i)
				wanted.insert(new cstring(*types.get_object(i)));
	}
	types.clear(true);

	run_state run;
	run.folder = working_folder(std::string(dest.fullpath()));
	wlog("#\tCleaning up ...");
	// Just these names are removed, and just regular files; anything else in the folder stays.
	// Without this an old notes.xml would be zipped along with a run that writes no notes.
	for (const char* name : kLeftovers) {
		const std::string path = run.folder + "/" + name;
		if (is_file(path))
			std::remove(path.c_str());
	}
	if (is_folder(run.folder + "/previews")) {
		std::error_code ec;
		std::filesystem::remove_all(run.folder + "/previews", ec);
	}
	wlog(" done.\n");
	if (!is_folder(run.folder)) {
		// The folder is checked again after making it, so a path that is still no folder ends the
		// run here and not at the first report.
		if (cfile::make_path(cstring(run.folder)) != 0 || !is_folder(run.folder)) {
			wanted.clear(true);
			return kReportPathIsFolder;
		}
		run.madeFolder = true;
	}

	// Builds a request such as "1401;-1;content:none;svg:bbox;" followed by the chosen options. It
	// has to be parsed before the reports run, because they read their options from the context.
	const cstring request(nullptr, "%ld;-1;%s", static_cast<long>(kMetadataRequest), requestOptions.c_str());
	c.validateRequest(request);
	c.parseOptions();

	wlog("# Saving XMLs to \"%s\"\n", run.folder.c_str());
	std::unique_ptr<XMLNode> manifest(server::utils::create_rootnode(c, "vkt:manifest", kManifestNamespace,
		cstring(kManifestNamespace) + " vkt_manifest.xsd"));
	// Makes write_report put the utf-8 encoding into the declaration of manifest.xml.
	manifest->set_unicode_level(unicode_utf8);
	XMLNode* generator = server::utils::add_element(manifest.get(), "generator", cstring());
	server::utils::add_attribute(generator, "name", cstring(nullptr, "dovant:red ivazuvor V %s R%s", "4.1.6", "25152"),
		false);
	server::utils::add_attribute(generator, "platform", cstring("Mac OS X"), false);
	server::utils::add_attribute(generator, "date", datetime::now().write(xmldatetime), false);
	// Belongs to the manifest tree; reports and previews add their file entries to it while they
	// are made.
	XMLNode* content = server::utils::add_element(manifest.get(), "content", cstring());

	result = 0;
	for (const report_kind& kind : kReports) {
		// The loop runs over the table and not over the wanted list, so a wanted name that matches
		// no row is ignored and a name listed twice gives one report.
		if (!list_contains(&wanted, kind.type))
			continue;
		std::unique_ptr<XMLNode> tree(kind.make(c));
		// A report without a tree is left out of the folder and the manifest and does not count as
		// an error.
		if (!tree)
			continue;
		// Entered before the file is written; if writing fails, the function returns and this
		// manifest is never saved.
		add_manifest_file(content, kind.file, "application/xml");
		result = write_report(run, tree.get(), run.folder + "/" + kind.file);
		wlog("#\tCleaning up ...");
		// Frees the tree now, so that two reports are not held in memory together.
		tree.reset();
		wlog(" done.\n");
		if (result != 0) {
			wanted.clear(true);
			return result;
		}
	}
	const bool previews = list_contains(&wanted, "PREVIEWS");
	wanted.clear(true);
	if (previews && (result = write_previews(c, run, content, request)) != 0)
		return result;

	// Written last, because its entries are complete just after the reports and the previews.
	result = write_report(run, manifest.get(), run.folder + "/manifest.xml");
	if (result != 0)
		return result;
	if (zipResult) {
		wlog("# [%s] Zipping metadata archive ...\n", stamp().c_str());
		result = zip_into(run, dest);
		wlog("# [%s] Done - Zipping metadata archive\n", stamp().c_str());
	}
	// Has to follow the zipping, which reads these files. It also runs when zipping failed, and
	// result keeps that error.
	if (deleteIntermediateFiles) {
		wlog("#\t[%s] Cleaning up ...\n", stamp().c_str());
		wlog("#\t[%s] Deleting intermediate dir \"%s\"\n", stamp().c_str(), run.folder.c_str());
		run.clean_up();
	}
	wlog("# [%s] Done - create_metadata\n", stamp().c_str());
	return result;
}

}  // namespace publication

namespace publication {

namespace scriptable {

using script::callargs;
using script::cinterpreter;

constexpr int64_t kParameterMissingErr = 1115;
constexpr int64_t kDocNotFoundErr = 201;
constexpr int64_t kDestinationIsFolder = -61;

// Arguments: document, destination, options, type (7 when not given) and whether to delete the
// working files (on when not given). The result is always zipped.
int64_t create_metadata(cinterpreter& ip, callargs& a)
{
	const UIDRef* docArg = document::scriptable::doc_arg(ip, a, 0);
	const UIDRef docRef = document::scriptable::query_docref(ip, a, 0);
	if (!document::front(docArg) || !docRef)
		return kDocNotFoundErr;
	std::string destPath;
	// Without a destination the archive lies beside the document: "/a/b.doc" gives
	// "/a/b.doc.meta.zip", and the working folder becomes "/a/b.doc.meta".
	if (!a.text(1, destPath) || destPath.empty())
		destPath = std::string(document::path(&docRef)) + ".meta.zip";
	cfile dest{cstring(destPath.c_str())};
	// Something that exists but is no file cannot be replaced by the archive, so this is answered
	// before any report is made.
	if (dest.exists() && !dest.is_file())
		return kDestinationIsFolder;
	const cstring options(a.str(2).c_str());
	int64_t type = a.integer(3, 7);
	// Negative types count as not given.
	if (type < 0)
		type = 7;
	const bool deletion = a.integer(4, 1) != 0;
	return create_metadata_zip(docRef, options, dest, static_cast<long>(type), deletion, true);
}

// Ignores its arguments, logs the notice and answers 0, so scripts that still call it go on.
int64_t uploadMetaData(cinterpreter&, callargs&)
{
	wlog("*\n*\n* dovant::upload_metadata is deprecated.\n* Metadata is now uploaded with the dovant::checkin "
		 "command.\n* Though it is save to ignore this warning, you might want to remove it by editing the "
		 "approoriate scripts.\n*\n*\n");
	return 0;
}

const script::INTRINSIC kRows[] = {
	{"dovant::create_metadata", create_metadata, script::int_, 2, kParameterMissingErr},
	{"dovant::upload_metadata", uploadMetaData, script::int_},
};

}  // namespace scriptable

const script::rowtable kMetadataRows = {scriptable::kRows, std::size(scriptable::kRows)};

}  // namespace publication

namespace batch {

// Just hands over function pointers; the writers themselves run later, when the service or a
// document calls them.
void install_metadata()
{
	IDataPanelServiceUtils::set_metadata_writer(&publication::create_metadata_zip);
	// The metadata and previews of PDF exports (--metadata).
	cdocument::set_metadata_writer(&write_export_metadata);
}

}  // namespace batch
