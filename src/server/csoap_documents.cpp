// The documents of publications on the publishing server: check-out into the
// local publication cache (a zipped attachment, or a path in a file system
// both sides share, used in place with a backup beside it), check-in, the
// metadata archives in both directions, the document status and the revert.
//
// Archives from the server are written through the safe-write helper and
// unpacked by cfile::unzip, which refuses entries that are links or leave the
// target folder. A file name the server gives must be a plain name.

#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "base/clogfile.h"
#include "base/csystem.h"
#include "base/filebytes.h"
#include "base/regularfile.h"
#include "base/safewrite.h"
#include "base/typedlists.h"
#include "server/csoap.h"
#include "server/csoap_transfer.h"
#include "server/soap_client.h"
#include "services/publication.h"

namespace csoap_documents_impl {

namespace cfi = csoap_files_impl;

constexpr long kNoResultCode = -1199;
constexpr int kMissingAfterUnpack = -42;
constexpr int kNotAvailable = -43;
constexpr int kOutsideFolder = -50;
constexpr int kMetadataArchiveIsFolder = -59;
constexpr int kDocumentArchiveIsFolder = -60;
constexpr int kAlreadyInCache = -61;
// Bytes per second of the upload estimate.
constexpr UInt64 kUploadRate = 48000;

void (*stMetadataWait)(SInt32) = nullptr;

// A progress event with its texts (none: no output argument).
void send_event(const csoap& c, const order& progress, csoap::soap_tasks event,
	std::initializer_list<cstring> texts = {})
{
	if (!c.updateprogress || !progress.defined())
		return;
	SInt32 ev = event;
	StringList list;
	for (const cstring& t : texts)
		list.insert(new cstring(t));
	progress.execute(&ev, texts.size() ? &list : nullptr);
	list.clear(true);
}

// The force flag after the connection's check-out mode.
bool forced(const csoap& c, bool forceDownload)
{
	if (c.checkout_mode == csoap::kAlwaysDownload)
		return true;
	if (c.checkout_mode == csoap::kNeverDownload)
		return false;
	return forceDownload;
}

// Evaluates the answer of a document call: 0 for a good one, else the call's
// return code, noResult for an answer without its result, or the server's
// result code (reported through the connection's error).
long evaluate(csoap& c, bool hasResult, long code, const cstring& message, long noResult)
{
	const long rc = c.result();
	const long failure = rc != 0 ? rc : !hasResult ? noResult : code;
	return cfi::answer_ok(c, hasResult, code, message, noResult) ? 0 : failure;
}

std::string folder_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name that stays inside the folder it is put into.
bool is_plain_name(const std::string& name)
{
	return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Writes an archive the server sent (its folder made when missing); 0 or the
// error of the write. A failed write leaves no partial archive.
int write_archive(const std::string& path, const unsigned char* data, int size)
{
	const std::string folder = folder_of(path);
	if (!folder.empty() && !cfi::is_dir(folder)) {
		const int r = cfile::make_path(cstring(folder));
		if (r != 0)
			return r;
	}
	return safe_write_file(path, data, static_cast<size_t>(size));
}

bool has_content(const newsoap::ns1__serverDocument* d)
{
	return d && d->content.__ptr && d->content.__size > 0;
}

std::string text_of(const char* s) { return s ? std::string(s) : std::string(); }

// The three texts of an upload event: the document id, the size in MB and
// the estimated time.
struct upload_texts {
	cstring mb;
	cstring time;
};

// Logs the upload of size bytes (what: "" for a document, "Metadata ") and
// gives the texts of its event.
upload_texts upload_info(const char* what, UInt64 size)
{
	upload_texts t;
	t.mb = cstring(nullptr, "%.2f", static_cast<double>(size) / 1048576.0);
	t.time = soap_upload_estimate(size);
	clogfile::write("[ %s ] Uploading %s%s" "MB, estimated time (standard dsl): %s\n", cfi::now_text().c_str(), what,
		t.mb.c_str(), t.time.c_str());
	return t;
}

// Text of the n-th wait of the metadata upload.
std::string attempt_text(int n)
{
	static const char* const kWords[] = {"first", "second", "third"};
	return n <= 3 ? kWords[n - 1] : std::to_string(n) + ".";
}

// The archive content of a server document record: bytes sent as an
// attachment of type application/octet-stream with a new id.
struct document_record {
	std::string id;
	std::string path;
	std::string cid;
	std::string type = "application/octet-stream";
	std::vector<unsigned char> data;
	newsoap::ns1__serverDocument doc;

	void attach(std::vector<unsigned char> bytes)
	{
		data = std::move(bytes);
		cid = "cid:" + std::string(vomra_zoltrane::getSerial().c_str());
		doc.content.__ptr = data.data();
		doc.content.__size = static_cast<int>(data.size());
		doc.content.id = cid.data();
		doc.content.type = type.data();
	}
	newsoap::ns1__serverDocument* get()
	{
		doc.documentID = id.data();
		doc.path = path.empty() ? nullptr : path.data();
		return &doc;
	}
};

}  // namespace csoap_documents_impl

namespace cdi = csoap_documents_impl;
namespace cfi = csoap_files_impl;

cstring soap_upload_estimate(UInt64 size)
{
	const UInt64 s = size / cdi::kUploadRate;
	const UInt64 hours = s / 3600;
	const UInt64 minutes = (s - hours * 3600) / 60;
	const UInt64 seconds = s - hours * 3600 - minutes * 60;
	return cstring(nullptr, "%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
		static_cast<int>(seconds));
}

void soap_set_metadata_wait(void (*wait)(SInt32 ms)) { cdi::stMetadataWait = wait; }

cstring csoap::get_publication_path(const cstring& cache, const cstring& documentId)
{
	return publication::get_publication_folder(cache, client, documentId);
}

// --- check-out ---

int csoap::checkoutDocument(const cstring& documentId, const cstring& masterDocID, const cstring& serverCallback,
	cfile& fi, const cstring& cachePath, bool forceDownload, order progress)
{
	tryReconnect = false;
	int result = -1;
	bool downloaded = false;
	cdi::send_event(*this, progress, kPreparingDownload);
	vomra_zoltrane* cl = client_object();
	if (cl && connected) {
		const bool force = cdi::forced(*this, forceDownload);
		cdi::send_event(*this, progress, kDownloading, {documentId});
		const cstring options(nullptr, "download:%s;zip:true;%s", force ? "true" : "auto", serverCallback.c_str());
		newsoap::ns1__checkoutDocumentResponse response;
		fResult = cl->checkoutDocument(get_context_session_id().c_str(), documentId.c_str(), masterDocID.c_str(), "",
			options.c_str(), response);
		clogfile::write("\n");
		newsoap::ns1__checkoutDocumentResult* res = response.return_;
		const long code = res ? res->resultCode : cdi::kNoResultCode;
		if (fResult == 0 && res && code == 14) {
			result = 14;
		} else if ((result = static_cast<int>(cdi::evaluate(*this, res != nullptr, code,
						cstring(nullptr, "Checkout document '%s' failed.", documentId.c_str()), 2))) == 0) {
			const newsoap::ns1__serverDocument* d = res->document;
			const std::string path = d ? cdi::text_of(d->path) : std::string();
			if (cdi::has_content(d)) {
				std::string name = cdi::text_of(d->filename);
				if (name.empty())
					name = documentId.c_str();
				const std::string folder(get_publication_path(cachePath, documentId).c_str());
				const std::string target = folder + name;
				clogfile::write("# [ %s ] Attempt to save downloaded file to '%s'\n", cfi::now_text().c_str(),
					target.c_str());
				const std::string archive = target + ".zip";
				if (!cdi::is_plain_name(name)) {
					clogfile::write("# Checkout: the file name '%s' does not stay inside the publication folder\n",
						name.c_str());
					result = cdi::kOutsideFolder;
				} else if (cfile(cstring(target)).exists()) {
					clogfile::write("# File already exists! Please move / delete the file first before checking "
									"out this document\n");
					result = cdi::kAlreadyInCache;
				} else if (cfi::is_dir(archive)) {
					clogfile::write("# Zip File already exists and is a folder!\n");
					result = cdi::kDocumentArchiveIsFolder;
				} else {
					// The new archive replaces an old one only once it is
					// completely written.
					cfile zip{cstring(archive)};
					result = cdi::write_archive(archive, d->content.__ptr, d->content.__size);
					if (result == 0) {
						zip = cfile(cstring(archive));
						zip.unzip(cstring(folder), cfile::kDecompress);
					}
					fi = cfile(cstring(target));
					if (result == 0 && !cfi::is_plain_file(target)) {
						result = cdi::kMissingAfterUnpack;
					} else if (result == 0) {
						zip.remove();
						downloaded = true;
					}
				}
			} else if (!force && !path.empty()) {
				fi = cfile(cstring(path));
				if (cfi::is_plain_file(path)) {
					result = 0;
				} else if (checkout_mode == kAutoDownload && !forceDownload) {
					clogfile::write("# [ %s ] Document '%s' cannot be opened from file system ... attempt to "
									"download the file, this may take a while ...\n",
						cfi::now_text().c_str(), path.c_str());
					soap_free();
					return checkoutDocument(documentId, masterDocID, serverCallback, fi, cachePath, true, progress);
				} else {
					result = cdi::kNotAvailable;
				}
			} else {
				result = cdi::kNotAvailable;
			}
		}
	}
	soap_free();
	if (result != 0 && tryReconnect && reconnect())
		return checkoutDocument(documentId, masterDocID, serverCallback, fi, cachePath, forceDownload, progress);
	cdi::send_event(*this, progress, kCleanup);
	if (result == 0 && !downloaded && localbackup) {
		clogfile::write("Creating backup: ...");
		const std::string doc(fi.fullpath().c_str());
		cfile folder{cstring(cdi::folder_of(doc))};
		cfile copy;
		const std::string backup = "." + cdi::name_of(doc) + ".backup";
		const OSStatus_ r = fi.duplicate(copy, folder, backup.c_str());
		if (r == 0)
			clogfile::write(" '%s'\n", copy.fullpath().c_str());
		else
			clogfile::write(" failed (error %d)\n", static_cast<int>(r));
	}
	cdi::send_event(*this, progress, kDone);
	secondTry = false;
	return result;
}

// --- check-in ---

int csoap::checkinDocument(const cstring& documentId, const cstring& serverCallback, cfile& fi,
	const cstring& cachePath, order progress)
{
	tryReconnect = false;
	int result = -1;
	cdi::send_event(*this, progress, kPreparingUpload);
	vomra_zoltrane* cl = client_object();
	if (cl && connected && fi.exists() && !fi.is_folder()) {
		cdi::document_record rec;
		rec.id = documentId.c_str();
		cstring full = fi.fullpath();
		cstring cache(nullptr, "%s/publication/%s/", cachePath.c_str(), publication_client(client).c_str());
		full.replace_all("\\\\", "\\");
		cache.replace_all("\\\\", "\\");
		bool ready = true;
		if (std::string(full.c_str()).rfind(cache.c_str(), 0) == 0) {
			const std::string archive = std::string(full.c_str()) + ".zip";
			cfile zip{cstring(archive)};
			if (zip.exists())
				zip.remove();
			zip.zip(fi.fullpath());
			std::vector<unsigned char> bytes;
			read_file_bytes(archive, bytes);
			cfile(cstring(archive)).remove();
			if (bytes.empty()) {
				ready = false;
			} else {
				const cdi::upload_texts t = cdi::upload_info("", bytes.size());
				rec.attach(std::move(bytes));
				cdi::send_event(*this, progress, kUploading, {documentId, t.mb, t.time});
			}
		} else {
			rec.path = full.c_str();
			cdi::send_event(*this, progress, kCheckin);
		}
		if (ready) {
			newsoap::ns1__checkinDocumentResponse response;
			const cstring callback = serverCallback + "zip:true;";
			fResult = cl->checkinDocument(get_context_session_id().c_str(), callback.c_str(), rec.get(), response);
			clogfile::write("\n");
			cdi::send_event(*this, progress, kCleanup);
			const long code = response.return_ ? response.return_->resultCode : cdi::kNoResultCode;
			result = static_cast<int>(cdi::evaluate(*this, response.return_ != nullptr, code,
				cstring(nullptr, "Checkin document '%s' failed.", documentId.c_str()), 2));
			if (result == 0)
				cdi::send_event(*this, progress, kDone);
		}
	}
	soap_free();
	if (result != 0 && tryReconnect && reconnect())
		return checkinDocument(documentId, serverCallback, fi, cachePath, progress);
	secondTry = false;
	return result;
}

// --- metadata ---

int csoap::uploadMetaData(const cstring& documentId, const cstring& serverCallback, cfile& zipdata, order progress)
{
	int result = -1;
	tryReconnect = false;
	if (is_playback()) {
		clogfile::write("# IGNORE SOAP META DATA UPLOADS IN PLAYBACK SESSIONS : document ID '%s'\n",
			documentId.c_str());
		return 0;
	}
	clogfile::write("#\tuploadMetaData: check for file existence ...");
	vomra_zoltrane* cl = client_object();
	if (cl && connected) {
		bool present = true;
		if (zipdata.exists() && !zipdata.is_folder()) {
			clogfile::write(" exists\n");
		} else if (zipdata.is_folder()) {
			clogfile::write("# Error: zip file '%s' appears to be a folder\n", zipdata.fullpath().c_str());
			result = cdi::kMissingAfterUnpack;
			present = false;
		} else {
			clogfile::write(" not existing\n");
			clogfile::write("#\tuploadMetaData: check for file existence 2nd try ...\n");
			zipdata = cfile(zipdata.fullpath());
			for (int n = 1; n <= 10 && !zipdata.exists(); ++n) {
				clogfile::write("#\tuploadMetaData: waiting for ZIP file '%s', %s attempt\n",
					zipdata.fullpath().c_str(), cdi::attempt_text(n).c_str());
				(cdi::stMetadataWait ? cdi::stMetadataWait : &csystem::sleep)(500);
			}
			present = zipdata.exists();
			clogfile::write("#\tuploadMetaData: file exists (2nd try): %d\n", present ? 1 : 0);
			if (!present) {
				clogfile::write("# Error: zip file '%s' does not exist\n", zipdata.fullpath().c_str());
				result = cdi::kMissingAfterUnpack;
			}
		}
		if (present) {
			cdi::send_event(*this, progress, kPreparingMetadata);
			clogfile::write("#\tuploadMetaData: get zip file size ...");
			const std::string path(zipdata.fullpath().c_str());
			std::vector<unsigned char> bytes;
			clogfile::write("%d bytes\n", static_cast<int>(zipdata.size()));
			if (zipdata.size() > 0) {
				clogfile::write("#\tuploadMetaData: open zip file for reading... ");
				clogfile::write("result=%d\n", regular_file::check(path) == 0 ? 0 : -43);
				clogfile::write("#\tuploadMetaData: read data from zip... ");
				const bool read = read_file_bytes(path, bytes);
				clogfile::write("result=%d\n", read ? 0 : -36);
			}
			if (!bytes.empty()) {
				cdi::document_record rec;
				rec.id = documentId.c_str();
				const cdi::upload_texts t = cdi::upload_info("Metadata ", bytes.size());
				rec.attach(std::move(bytes));
				cdi::send_event(*this, progress, kUploadingMetadata, {documentId, t.mb, t.time});
				clogfile::write("#\tuploadMetaData: uploading....");
				newsoap::ns1__uploadMetaDataResponse response;
				fResult = cl->uploadMetaData(get_context_session_id().c_str(), documentId.c_str(),
					serverCallback.c_str(), rec.get(), response);
				clogfile::write(", result=%d\n", static_cast<int>(fResult));
				clogfile::write("\n");
				const long code = response.return_ ? response.return_->resultCode : cdi::kNoResultCode;
				result = static_cast<int>(cdi::evaluate(*this, response.return_ != nullptr, code,
					cstring(nullptr, "Upload metadata for id '%s' failed.", documentId.c_str()), 2));
				if (result == 0) {
					cdi::send_event(*this, progress, kCleanup);
					cdi::send_event(*this, progress, kDone);
				}
			}
		}
	}
	soap_free();
	if (result != 0 && tryReconnect && reconnect())
		return uploadMetaData(documentId, serverCallback, zipdata, progress);
	secondTry = false;
	return result;
}

int csoap::downloadMetaData(const cstring& documentId, const cstring& serverCallback, const cstring& cachePath,
	cfile& fi, bool forceDownload, order progress)
{
	tryReconnect = false;
	vomra_zoltrane* cl = client_object();
	if (!cl || !connected) {
		soap_free();
		return -1;
	}
	cdi::send_event(*this, progress, kPreparingDownload);
	cdi::send_event(*this, progress, kDownloading, {documentId});
	const bool force = cdi::forced(*this, forceDownload);
	const cstring callback = cstring(force ? "download:true;" : "download:auto;") + serverCallback;
	newsoap::ns1__downloadMetaDataResponse response;
	fResult = cl->downloadMetaData(get_context_session_id().c_str(), documentId.c_str(), callback.c_str(), response);
	clogfile::write("\n");
	newsoap::ns1__downloadMetaDataResult* res = response.return_;
	const long code = res ? res->resultCode : cdi::kNoResultCode;
	int result = static_cast<int>(cdi::evaluate(*this, res != nullptr, code,
		cstring(nullptr, "Download metadata for id '%s' failed.", documentId.c_str()), 2));
	if (result == 0) {
		const newsoap::ns1__serverDocument* d = res->document;
		const std::string path = d ? cdi::text_of(d->path) : std::string();
		bool written = false;
		if (cdi::has_content(d)) {
			written = true;
			const std::string doc(fi.fullpath().c_str());
			const std::string archive = doc + ".zip";
			clogfile::write("# Saving metadata to '%s'\n", archive.c_str());
			if (cfi::is_dir(archive)) {
				result = cdi::kMetadataArchiveIsFolder;
			} else {
				result = cdi::write_archive(archive, d->content.__ptr, d->content.__size);
				if (result == 0) {
					cfile zip{cstring(archive)};
					result = zip.unzip(cstring(cdi::folder_of(doc)), cfile::kDecompress);
					if (result == 0)
						zip.remove();
				}
			}
		} else if (!force && !path.empty()) {
			if (cfi::is_dir(path)) {
				result = 0;
			} else if (checkout_mode == kAutoDownload && !forceDownload) {
				clogfile::write("# [ %s ] Metadata %s' cannot be accessed from file system ... attempt to download "
								"the as ZIP file, this may take a while ...\n",
					cfi::now_text().c_str(), fi.fullpath().c_str());
				soap_free();
				return downloadMetaData(documentId, serverCallback + "download:true;", cachePath, fi, true, progress);
			} else {
				result = cdi::kNotAvailable;
			}
		}
		if (!written) {
			cdi::send_event(*this, progress, kCleanup);
			cdi::send_event(*this, progress, kDone);
		}
	}
	soap_free();
	if (result != 0 && tryReconnect && reconnect())
		return downloadMetaData(documentId, serverCallback, cachePath, fi, forceDownload, progress);
	secondTry = false;
	return result;
}

// --- status and revert ---

int csoap::documentStatus(const cstring& documentId, const cstring& serverCallback)
{
	int status = -1;
	tryReconnect = false;
	vomra_zoltrane* cl = client_object();
	if (cl && connected) {
		newsoap::ns1__documentStatusResponse response;
		fResult = cl->documentStatus(get_context_session_id().c_str(), documentId.c_str(), serverCallback.c_str(),
			response);
		clogfile::write("\n");
		const long code = response.return_ ? response.return_->resultCode : cdi::kNoResultCode;
		if (cdi::evaluate(*this, response.return_ != nullptr, code,
				cstring(nullptr, "Get document status for id '%s' failed.", documentId.c_str()),
				cfi::kDefaultNoResult) == 0)
			status = response.return_->status;
	}
	soap_free();
	if (status == -1 && tryReconnect && reconnect())
		return documentStatus(documentId, serverCallback);
	secondTry = false;
	return status;
}

int csoap::revertDocument(const cstring& documentId, const cstring& serverCallback, cfile& fi,
	const cstring& cachePath, order progress)
{
	tryReconnect = false;
	int result = 0;
	cdi::send_event(*this, progress, kReverting, {documentId});
	vomra_zoltrane* cl = client_object();
	if (cl && connected) {
		int restore = 0;
		if (localbackup) {
			const std::string doc(fi.fullpath().c_str());
			const std::string backup = cdi::folder_of(doc) + "/." + cdi::name_of(doc) + ".backup";
			if (cfile(cstring(backup)).exists()) {
				clogfile::write("# [ %s ] Restoring backup file '%s'\n", cfi::now_text().c_str(), backup.c_str());
				// The backup replaces the document in one step: a failed
				// rename keeps both files.
				if (std::rename(backup.c_str(), doc.c_str()) != 0) {
					restore = errno;
					clogfile::write("# [ %s ] Restoring backup file '%s' failed (error %d)\n",
						cfi::now_text().c_str(), backup.c_str(), restore);
				}
			} else {
				clogfile::write("# [ %s ] No backup file found at '%s'\n", cfi::now_text().c_str(), backup.c_str());
			}
		}
		newsoap::ns1__revertDocumentResponse response;
		fResult = cl->revertDocument(get_context_session_id().c_str(), documentId.c_str(), serverCallback.c_str(),
			response);
		clogfile::write("\n");
		const long code = response.return_ ? response.return_->resultCode : cdi::kNoResultCode;
		result = static_cast<int>(cdi::evaluate(*this, response.return_ != nullptr, code,
			cstring(nullptr, "Revert document '%s' failed.", documentId.c_str()), cfi::kDefaultNoResult));
		if (result == 0)
			result = restore;
	}
	soap_free();
	if (result != 0 && tryReconnect && reconnect())
		return revertDocument(documentId, serverCallback, fi, cachePath, progress);
	cdi::send_event(*this, progress, kDone);
	secondTry = false;
	return result;
}
