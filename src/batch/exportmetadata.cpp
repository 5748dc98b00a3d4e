// The metadata step of the PDF export: see exportmetadata.h.

#include "batch/exportmetadata.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "base/cfile.h"
#include "base/cstring.h"
#include "base/typedlists.h"
#include "batch/cmdcontext.h"
#include "batch/grouppreviews.h"
#include "batch/metadataarchive.h"
#include "batch/preview.h"
#include "document/cdocument.h"
#include "document/csection.h"
#include "document/cspread.h"
#include "document/interfaceptr.h"
#include "edit/document/docframes.h"
#include "sdk/calert.h"
#include "settings/args.h"

namespace batch {

namespace {

constexpr int32 kMetaGroupPreviews = 2;
constexpr int32 kMetaZip = 4;
constexpr int32 kMetaBesideDocument = 8;
constexpr int32 kMetaPagePreviews = 16;
constexpr double kPreviewResolution = 120.0;

void progress(const cstring& line)
{
	std::fputs(line.c_str(), stdout);
	std::fflush(stdout);
}

void remove_tree(const cstring& path)
{
	std::error_code ec;
	std::filesystem::remove_all(std::filesystem::path(std::string(path)), ec);
}

// The document's own path; a document never read from a file (no path) has
// its previews beside the PDF instead, never in the root folder.
cfile document_file(const cdocument& doc)
{
	return cfile(doc.fPath.empty() ? doc.fPDFPath : doc.fPath);
}

// One preview per page: <folder>/<name>_pg_<n>.jpg at 120 dpi, and for the
// first page also <folder>/360x360.jpg and <folder>/36x36.jpg.
void write_page_previews(cdocument& doc)
{
	const UIDRef docRef = GetUIDRef(&doc);
	InterfacePtr<cspreadlist> spreads(docRef, IID_ISPREADLIST);
	InterfacePtr<cpagelist> pages(docRef, IID_IPAGELIST);
	if (!spreads || !pages)
		return;
	const cfile source = document_file(doc);
	const cstring folder = cfile(source.fullpath()).path();
	const cstring name = source.shortname();
	CmdContext context(docRef, UIDRef::gNull, CmdContext::kPage);
	for (int32 i = 0; i < pages->GetPageCount(); ++i) {
		context.targetRef = UIDRef(docRef.GetDataBase(), pages->GetNthPageUID(i));
		server::create_preview(context, kPreviewResolution,
			cstring(nullptr, "%s%c%s_pg_%d.%s", folder.c_str(), cfile::delimiter, name.c_str(),
				static_cast<int>(i + 1), "jpg"),
			nullptr, nullptr, nullptr);
		if (i == 0) {
			server::create_preview(context, 360.0,
				cstring(nullptr, "%s%c360x360.%s", folder.c_str(), cfile::delimiter, "jpg"), nullptr, nullptr,
				nullptr);
			server::create_preview(context, 36.0,
				cstring(nullptr, "%s%c36x36.%s", folder.c_str(), cfile::delimiter, "jpg"), nullptr, nullptr,
				nullptr);
		}
	}
}

// The group previews into <folder>/vomragroups/<id>; false (the folder
// deleted) after the first failure.
bool write_group_previews(cdocument& doc, const cstring& folder)
{
	const UIDRef docRef = GetUIDRef(&doc);
	std::unique_ptr<LongintList> groups(document::get_vomragroups(docRef));
	CmdContext context(docRef, UIDRef::gNull, CmdContext::kDocument);
	context.setValue(CmdContext::kImageFormat, CmdContext::kString, cstring("jpeg"));
	for (int32 i = 0; groups && i < groups->length(); ++i) {
		const int32 id = static_cast<int32>(groups->get_object(i));
		context.scope = CmdContext::kDocument;
		context.targetID = id;
		StringList generated;
		const ErrorCode r = server::get_grouppreviews(context, kPreviewResolution,
			cstring(nullptr, "%s/vomragroups/%d", folder.c_str(), static_cast<int>(id)), generated);
		generated.clear(true);
		if (r != 0) {
			CAlert::ErrorAlert(cstring(nullptr, "Error while creating preview of Vomra group %d, result code %d",
				static_cast<int>(id), static_cast<int>(r)));
			CAlert::InformationAlert(cstring(nullptr, "    Try to restart vomra_pdf with option -afu to find frame %d",
				static_cast<int>(id)));
			remove_tree(folder);
			return false;
		}
	}
	return true;
}

}  // namespace

void write_export_metadata(cdocument& doc, int32 flags)
{
	if (flags & kMetaPagePreviews) {
		write_page_previews(doc);
		return;
	}
	cstring folder = doc.fPDFPath + ".metadata";
	cstring archive = doc.fPDFPath + ".metadata.zip";
	if (flags & kMetaBesideDocument) {
		const cfile source(gArgs && !gArgs->saveTo.empty() ? gArgs->saveTo : document_file(doc).fullpath());
		const cstring at = cfile(source.fullpath()).path();
		const cstring base = at + (at.empty() ? "" : "/") + source.shortname() + ".vezi";
		folder = base + ".meta";
		archive = base + ".meta.zip";
	}
	progress(cstring(nullptr, "Writing metadata '%s'.\n", folder.c_str()));
	remove_tree(folder);
	std::remove(archive.c_str());
	cfile::make_path(folder);

	if ((flags & kMetaGroupPreviews) && !write_group_previews(doc, folder))
		return;
	cfile dest(archive);
	const bool zip = (flags & kMetaZip) != 0;
	const ErrorCode r = publication::create_metadata_zip(GetUIDRef(&doc), cstring(), dest, 9, zip, zip);
	if (r != 0) {
		CAlert::ErrorAlert(cstring(nullptr, "Error while creating metadata '%s', result code %d", folder.c_str(),
			static_cast<int>(r)));
		remove_tree(folder);
		return;
	}
	// Zipped, the folder was only the archive's working copy.
	if (zip)
		remove_tree(folder);
	progress(cstring(nullptr, "Writing metadata '%s' done successfully.\n", folder.c_str()));
}

}  // namespace batch
