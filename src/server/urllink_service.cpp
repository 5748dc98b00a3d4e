/*
 * Brings images from web servers into document frames in stages: ul_make_links writes URL and
 * placement into the frame tags, getLinkStates sorts frames into states by head requests, and
 * update downloads what needs it and places the files. The tags carry the data from stage to stage
 * and are read again for each frame, while batch results are found again by URL text. Batches run
 * on the pool's threads as the calling thread polls in ul_wait. Checks and downloads of a document
 * share one clock, so ul_document_clock has to run before ul_time_used_up and before the batch,
 * and the session must be set before either kind of batch starts.
 */
#include "server/urllink_service.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "base/cfile.h"
#include "base/corestate.h"
#include "base/cregex.h"
#include "base/filebytes.h"
#include "base/runlimits.h"
#include "base/texthelpers.h"
#include "base/urlcredentials.h"
#include "document/cdocument.h"
#include "document/iapplication.h"
#include "document/idatabase.h"
#include "document/interfaceptr.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/framethread.h"
#include "facades/zorder.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "sdk/calert.h"
#include "server/urllink_download.h"
#include "services/coreservices.h"
#include "services/datapanelservice.h"
#include "services/importfile.h"

namespace {

// Never null: setLogFunction puts baseLogFunction in place of a null hook, so log can call it
// without a test.
URLLinkUtils::LogFunction stURLLinkLogFunction = &URLLinkUtils::baseLogFunction;
constexpr int32 kURLLinkWorkers = 4;
// A bit of the placement tag's alignment value; linkImage tests it there and also hands it to the
// import.
constexpr int32 kULKeepImageSize = 0x100000;

// A formatted message for URLLinkUtils::log.
cstring ul_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
cstring ul_format(const char* format, ...)
{
	va_list ap;
	va_start(ap, format);
	const std::string s = vformat(format, ap);
	va_end(ap);
	return cstring(s);
}

cdocument* ul_document(IDataBase* db) { return db ? db->get_document() : nullptr; }

// Gives UIDRef::gNull when there is no database or no document, which update tests for before it
// touches any folder.
UIDRef ul_docref(IDataBase* db)
{
	cdocument* doc = ul_document(db);
	return doc ? doc->fUIDRef : UIDRef::gNull;
}

// The folder of linked images: the destination script's, else the link
// folder; full paths.
cstring ul_link_folder(const UIDRef& doc, const cstring& url, const cstring& localName)
{
	// An empty answer of the script is no error: the document's own link folder is used for that
	// URL instead.
	if (sync_service::has_urllink_dest_script()) {
		const cstring dest = sync_service::get_urllink_dest(doc, url, localName);
		if (!dest.empty())
			return cfile(dest).fullpath();
	}
	return cfile(IURLLinkServiceUtils::getImageFolder(doc)).fullpath();
}

cstring ul_slashes(cstring s)
{
	// Image paths are compared as text, so both sides go through this first; otherwise the same
	// file written with "\" and with "/" would count as two.
	s.replace_all("\\", "/");
	return s;
}

// The URL holds "//" with something after it.
bool ul_valid(const cstring& url)
{
	const size_t at = url.find("//");
	return at != std::string::npos && at + 2 < url.size();
}

bool ul_file_exists(const cstring& path) { return !path.empty() && cfile(path).exists(); }

// Runs a batch to its end, handing the progress to the callback.
void ul_wait(ICURLBatchJob& batch, IURLLinkServiceUtils::ProgressCallback progress)
{
	// The loop ends only on kFinished, so the batch has to be started first. The callback runs on
	// the calling thread between sleeps of 5 ms and once more after the end, so it also sees the
	// final value.
	batch.run();
	while (batch.getState() != ICURLBatchJob::kFinished) {
		if (progress)
			progress(batch.getProgress());
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	if (progress)
		progress(batch.getProgress());
}

void ul_no_progress(double) {}

// The URL transfer time of each open document that has made a transfer:
// when its first transfer started, and how many images were skipped after
// its time was used up. An entry goes when its document closes.
struct ul_clock {
	// A steady clock, so that setting the system time neither lengthens nor shortens the
	// document's time.
	std::chrono::steady_clock::time_point started;
	int64_t skipped = 0;
};
// Guards stClocks, including the skipped counts inside its entries.
std::mutex stClockMutex;
std::map<IDataBase*, ul_clock> stClocks;

std::chrono::seconds ul_document_seconds() { return std::chrono::seconds(limit_of(run_limit::document_url_seconds)); }

// Tells the user, when the document closes, how many of its images were
// skipped because its URL time was used up, and forgets its clock (so that a
// later document never inherits it).
class ul_close_watch : public service {
public:
	SInt32 closing(void* in, void*)
	{
		// The signal brings the document while the clocks are keyed by database, hence the search
		// through get_document().
		auto* doc = static_cast<cdocument*>(in);
		int64_t skipped = 0;
		{
			// The lock is held for this inner block only; the count is copied out so that the
			// alert below does not keep the mutex while the user reads it.
			std::lock_guard<std::mutex> lock(stClockMutex);
			for (auto it = stClocks.begin(); it != stClocks.end(); ++it)
				if (it->first->get_document() == doc) {
					skipped = it->second.skipped;
					// Erasing makes the iterator invalid, so the loop has to be left right after
					// it.
					stClocks.erase(it);
					break;
				}
		}
		if (skipped > 0)
			CAlert::WarningAlert(ul_format("The download time of the document '%s' (%lld s, %s) was used up: %lld "
										   "URL images were skipped.",
				URLLinkUtils::documentName(doc->fUIDRef).c_str(),
				static_cast<long long>(limit_of(run_limit::document_url_seconds)),
				limit_variable(run_limit::document_url_seconds), static_cast<long long>(skipped)));
		return 0;
	}
};
ul_close_watch stCloseWatch;

// Starts (at its first transfer) the time of the URL transfers of the
// document of db, which all its checks and downloads share, and hands its
// end to the download pool.
void ul_document_clock(IDataBase* db)
{
	// The start is recorded once and later calls reuse it. With a limit of 600 s, a check at
	// second 0 and an update at second 500 both end at second 600, which leaves the update 100 s.
	std::lock_guard<std::mutex> lock(stClockMutex);
	const auto found = stClocks.find(db);
	if (found == stClocks.end() && db && db->get_document())
		IDocumentList::add_action(kBeforeCloseDocSignalResponderService,
			order(&stCloseWatch, &ul_close_watch::closing), static_cast<uint32>(-1));
	const auto started = found != stClocks.end() ? found->second.started
												 : stClocks.emplace(db, ul_clock{std::chrono::steady_clock::now(), 0})
													   .first->second.started;
	// The pool holds a single deadline for all documents, so it is handed over on each call, also
	// when the clock already existed.
	Download::setDeadline(started + ul_document_seconds());
}

// True when the URL time of the document of db is used up; then count
// images are counted as skipped (they are not even asked for).
bool ul_time_used_up(IDataBase* db, int64_t count)
{
	// A database without a clock counts as having time left, so the clock must be started before
	// this is asked. Reaching the end exactly counts as used up. The count is added on each call
	// that answers true, so call it once per set of images.
	std::lock_guard<std::mutex> lock(stClockMutex);
	const auto found = stClocks.find(db);
	if (found == stClocks.end() || std::chrono::steady_clock::now() < found->second.started + ul_document_seconds())
		return false;
	found->second.skipped += count;
	return true;
}

// The real path of path, or empty when it has none (missing, unreadable).
std::string ul_real_path(const std::string& path)
{
	// With a null buffer realpath allocates the result itself; it is copied into the string and
	// must then be freed here.
	char* real = ::realpath(path.c_str(), nullptr);
	if (!real)
		return std::string();
	std::string r(real);
	std::free(real);
	return r;
}

// True when the document's own link folder may take downloads: it and its
// etags folder are no symbolic links, and where it exists its real path lies
// inside the document's folder. A link folder that a symbolic link stands
// for would let the downloads land wherever the link points.
bool ul_link_folder_confined(const UIDRef& doc, const cstring& folder)
{
	const std::string path(cfile(folder).fullpath().c_str());
	struct stat st {};
	// lstat looks at the entry itself, where stat would follow a link and report its target. A
	// missing entry makes lstat fail and so passes this loop.
	for (const std::string& p : {path, path + "/etags"})
		if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
			return false;
	// A folder that does not exist yet has no real path to compare; update creates it after this
	// test.
	if (::lstat(path.c_str(), &st) != 0)
		return true;
	// Both sides are resolved, so a symbolic link higher up in the document's own path does not
	// make the comparison fail.
	const std::string docFolder = ul_real_path(std::string(cfile(URLLinkUtils::documentPath(doc)).path('/').c_str()));
	const std::string real = ul_real_path(path);
	// The '/' after the prefix is needed: for the document folder /a/b, the path /a/bc/x_Links
	// shares the first four characters but has 'c' next and is refused, while /a/b/x_Links passes.
	// The size test comes first and keeps that index within the string.
	return !docFolder.empty() && real.size() > docFolder.size() + 1 && real.compare(0, docFolder.size(), docFolder) == 0 &&
		real[docFolder.size()] == '/';
}

// The temporary image folder, removed only when it lies below the run's
// cache folder.
void ul_remove_temp_folder(const cstring& folder)
{
	const std::string cache(cfile(cstring("$CACHE")).fullpath().c_str());
	const std::string path(cfile(folder).fullpath().c_str());
	const std::string below = cache + "/URLLink/";
	// The path must be longer than the prefix, so the URLLink folder itself is never removed, only
	// something below it.
	if (cache.empty() || path.size() <= below.size() || path.compare(0, below.size(), below) != 0)
		return;
	// Exactly one name may remain: "doc.vezi" is removed, "doc.vezi/x" is left alone, and ".."
	// would stand for the cache folder itself.
	const std::string name = path.substr(below.size());
	if (name == "." || name == ".." || name.find('/') != std::string::npos)
		return;
	cfile(path.c_str()).remove();
}

template <class Info>
ErrorCode ul_make_links(const std::vector<Info>& infos, URLLink::LinkType type, bool doUpdate, int32 flags)
{
	// Has to come first, since front() below needs an element.
	if (infos.empty())
		return 0;
	Download::setSessionID(ICoreServiceUtils::get_session_id());
	// The list takes its database from the first entry and then only UIDs are appended, so all
	// entries must belong to the same document.
	UIDList list(infos.front().fFrame.fDB);
	for (const Info& info : infos) {
		list.Append(info.fFrame.fUID);
		cstring url = info.fURL;
		int len = 0;
		// Decodes percent escapes, so "a%20b" is stored as "a b". The length comes back separately
		// because a decoded "%00" would end a C string early. When decoding fails the URL is
		// stored as given. The buffer belongs to libcurl and goes back through curl_free.
		if (char* plain = curl_easy_unescape(nullptr, info.fURL.c_str(), static_cast<int>(info.fURL.size()), &len)) {
			url = cstring(std::string(plain, static_cast<size_t>(len)));
			curl_free(plain);
		}
		URLLink::writeLinkTagToFrame(info.fFrame, URLLink::LinkTag(type, url));
		// Has to be written before the update below, because linkImage reads the alignment back
		// from this tag.
		URLLink::writePlacementTagToFrame(info.fFrame, URLLink::PlacementTag(info.fAlignment, info.fSize));
	}
	if (doUpdate)
		return IURLLinkServiceUtils::update(list, flags);
	// Without an update the links are only checked and their states written to the tags; a failed
	// check shows there, not in the returned 0.
	IURLLinkServiceUtils::check_(list, flags, true);
	return 0;
}

}  // namespace

// --- URLLinkUtils ---

void URLLinkUtils::log(const cstring& message)
{
	// The test for empty protects message[0]. Messages of several lines begin each line with "#"
	// themselves and pass unchanged, without an added line end.
	const cstring text = !message.empty() && message[0] == '#' ? message : ul_format("# URLLink %s\n", message.c_str());
	wlog(text);
	stURLLinkLogFunction(text);
}

void URLLinkUtils::setLogFunction(LogFunction f) { stURLLinkLogFunction = f ? f : &baseLogFunction; }
void URLLinkUtils::resetLogFunction() { stURLLinkLogFunction = &baseLogFunction; }

cstring URLLinkUtils::documentPath(const UIDRef& docRef)
{
	// Empty both without a document and for one that has no path yet.
	cdocument* doc = ul_document(docRef.fDB);
	return doc && !doc->fPath.empty() ? cfile(doc->fPath).fullpath() : cstring();
}

cstring URLLinkUtils::documentName(const UIDRef& docRef)
{
	cdocument* doc = ul_document(docRef.fDB);
	if (!doc)
		return cstring();
	// The file name is preferred; a document without a path still gets its display name, so an
	// answer here does not mean that it was saved.
	if (!doc->fPath.empty())
		return cfile(doc->fPath).name('/');
	PMString name;
	doc->GetName(name);
	return cstring(name);
}

cstring URLLinkUtils::getImagePath(const UIDRef& frame)
{
	if (!frame)
		return cstring();
	InterfacePtr<chierarchy> item(frame, UseDefaultIID());
	return item && item->fImageData ? item->fImageData->get_path() : cstring();
}

bool URLLinkUtils::isEmptyGraphicFrame(const UIDRef& frame) { return frame::is_empty_graphicframe(frame); }

ErrorCode URLLinkUtils::embedImage(const UIDRef& frame, const cstring& path, int32 alignment, double size)
{
	return frame::embed_file(frame, path, alignment, static_cast<float>(size));
}

ErrorCode URLLinkUtils::linkImage(const UIDRef& frame, const cstring& path)
{
	const cfile file(path);
	// A missing or empty file, or a folder, is answered with 0 and nothing is placed.
	if (!file.exists() || file.is_folder() || file.size() == 0)
		return 0;
	if (!frame || !ul_document(frame.fDB))
		return -1;
	// With the keep-size bit set, only an empty frame takes an image; a filled one gives -1, which
	// update turns into kCannotLinkImageErr.
	const URLLink::PlacementTag placement = URLLink::placementTagFromFrame(frame);
	if ((placement.fAlignment & kULKeepImageSize) && !isEmptyGraphicFrame(frame))
		return -1;
	cfile in(path);
	ImportFile import;
	return import.Do(in, frame, kULKeepImageSize, 0, PMRect_(0, 0, 0, 0), nullptr, 1, 0);
}

ErrorCode URLLinkUtils::updateLink(const UIDRef& frame) { return ul_document(frame.fDB) ? 0 : -1; }

// --- IURLLinkServiceUtils ---

cstring IURLLinkServiceUtils::cryptURLCredentials(const cstring& url) { return Download::cryptURLCredentials(url); }
cstring IURLLinkServiceUtils::decryptURLCredentials(const cstring& url)
{
	return Download::decryptURLCredentials(url);
}

cstring IURLLinkServiceUtils::getImageFolder(const UIDRef& docRef)
{
	cdocument* doc = ul_document(docRef.fDB);
	if (!doc)
		return cstring();
	const cfile file(doc->fPath);
	return file.path('/') + "/" + file.shortname('.', false) + "_Links";
}

cstring IURLLinkServiceUtils::getTempImageFolder(const UIDRef& docRef)
{
	return "$CACHE/URLLink/" + URLLinkUtils::documentName(docRef);
}

cstring IURLLinkServiceUtils::getLocalName(const cstring& url)
{
	const std::string u(url.c_str());
	std::string rest = u;
	if (const size_t s = rest.find("//"); s != std::string::npos)
		rest = rest.substr(s + 2);
	if (const size_t at = rest.find('@'); at != std::string::npos)
		rest = rest.substr(at + 1);
	std::string name(cstring(rest).md5hash(false).c_str());
	// The search for the readable part starts after the last slash and takes letters, digits, "_",
	// spaces and dots, so ".../get?id=5" adds "_get". A URL ending in "/" leaves nothing to match
	// and the name is the hash alone. The hash keeps equal file names from different folders
	// apart.
	const size_t slash = u.rfind('/');
	const size_t from = slash == std::string::npos ? 0 : slash + 1;
	size_t len = 0;
	const size_t at = cregex::pcre("((\\p{L}|_|[0-9 ]|\\.)+)", url, from, len);
	if (at != static_cast<size_t>(-1) && len > 0)
		name += "_" + u.substr(at, len);
	return cstring(name);
}

URLLink::URLHeadTag IURLLinkServiceUtils::headTagFromFrame(const UIDRef& frame)
{
	// The tag stored in the frame is the fallback. For a linked frame a side file that is present,
	// not empty and readable replaces it, since that file describes the local copy itself;
	// embedded frames use the tag.
	cstring text = URLLink::getScriptTag(frame, URLLink::stURLHeadTag);
	if (frame && URLLink::getLinkType(frame) == URLLink::kLink) {
		const URLLink::LinkTag tag = URLLink::linkTagFromFrame(frame);
		// Local name and folder must be formed as in update, or the side file of the download
		// would not be found.
		const cstring local = getLocalName(tag.fURL);
		const cstring folder = ul_link_folder(ul_docref(frame.fDB), tag.fURL, local);
		const cstring side = Download::etagPath(folder + "/" + local);
		const cfile f(side);
		if (f.exists() && !f.is_folder() && f.size() > 0) {
			std::string content;
			if (read_file_bytes(side.c_str(), content))
				text = cstring(content);
		}
	}
	return URLLink::URLHeadTag(text);
}

UIDList IURLLinkServiceUtils::getLinkedFrames(const UIDList& frames)
{
	UIDList linked(frames.fDB);
	for (int32 i = 0; i < frames.Length(); ++i)
		if (URLLink::getLinkType(frames.GetRef(i)) != URLLink::kNotLinked)
			linked.Append(frames.At(i));
	// Sorting fixes the order in which update handles the frames, and with it which failure is
	// recorded first.
	UIDRefList sorted(linked);
	sorted.sortByPage();
	return sorted;
}

ErrorCode IURLLinkServiceUtils::link(const std::vector<URLLink::LinkInfo>& infos, bool doUpdate, int32 flags)
{
	return ul_make_links(infos, URLLink::kLink, doUpdate, flags);
}

ErrorCode IURLLinkServiceUtils::embed(const std::vector<URLLink::EmbedInfo>& infos, bool doUpdate, int32 flags)
{
	return ul_make_links(infos, URLLink::kEmbed, doUpdate, flags);
}

IURLLinkServiceUtils::StateMap IURLLinkServiceUtils::getLinkStates(const UIDList& frames, ProgressCallback progress)
{
	StateMap states;
	ul_document_clock(frames.fDB);
	GetURLHeaderBatchJob batch(kURLLinkWorkers);
	int64_t linked = 0;
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef ref = frames.GetRef(i);
		// A frame listed twice is requested and counted once.
		if (states.count(ref))
			continue;
		const URLLink::LinkTag tag = URLLink::linkTagFromFrame(ref);
		if (tag.fType != URLLink::kNotLinked) {
			// Starts as kError, so a frame that gets no answer, or is skipped for lack of time, is
			// never taken for up to date.
			states[ref] = URLLink::LinkState(ref, cstring(), URLLink::LinkState::kError);
			batch.push(tag.fURL);
			// Counts frames, not URLs: three frames showing the same URL are three skipped images.
			++linked;
		} else
			states[ref] = URLLink::LinkState(ref, cstring(), URLLink::LinkState::kNotLinked);
	}
	// Once the document's time is used up, its images are skipped at once
	// (no thread, no request); the states stay kError.
	if (batch.jobCount() != 0 && ul_time_used_up(frames.fDB, linked))
		return states;
	ul_wait(batch, progress);
	const auto results = batch.getResults();
	const UIDRef doc = ul_docref(frames.fDB);
	for (int32 i = 0; i < frames.Length(); ++i) {
		const UIDRef ref = frames.GetRef(i);
		const URLLink::LinkTag tag = URLLink::linkTagFromFrame(ref);
		// Frames with the same URL share one result. A frame without a result keeps the state
		// given in the first loop.
		const auto found = results.find(tag.fURL);
		if (found == results.end())
			continue;
		const GetURLHeaderBatchJob::HeaderResult& r = found->second;
		URLLink::LinkState& state = states[ref];
		const URLLink::URLHeadTag now(r.fHeader);
		const URLLink::URLHeadTag stored = headTagFromFrame(ref);
		// Applies to linked frames only. The frame has to show exactly the file this URL maps to
		// now, and that file has to exist. After F/A.vezi becomes F/B.vezi the frame still shows
		// F/A_Links while F/B_Links is expected, so it counts as missing.
		bool missing = false;
		if (tag.fType == URLLink::kLink && ul_valid(tag.fURL)) {
			const cstring local = getLocalName(tag.fURL);
			const cstring folder = ul_link_folder(doc, tag.fURL, local);
			const cstring expected = ul_slashes(folder + "/" + local);
			const cstring actual = ul_slashes(URLLinkUtils::getImagePath(ref));
			missing = expected != actual || !ul_file_exists(expected);
		}
		// All three are needed: a transfer can end without a curl error and still bring a 404, or
		// no head at all.
		if (r.fHeader.empty() || !r.fError.empty() || r.fHTMLCode != 200) {
			URLLinkUtils::log(ul_format("ERROR while checking URLLink state of frame %d:\n#    Get header of URL '%s' "
										"failed.\n#    HTML Code %d.\n#    Error message: '%s'",
				static_cast<int>(ref.fUID.uid), tag.fURL.c_str(), static_cast<int>(r.fHTMLCode), r.fError.c_str()));
			state.fState = URLLink::LinkState::kError;
		} else if (stored.empty() || stored != now || missing)
			state.fState = URLLink::LinkState::kNeedUpdate;
		else
			state.fState = URLLink::LinkState::kOk;
		// Has to come after the states above because it overrides them, kError included: a frame
		// without an image is offered for download even when its head request failed.
		if (URLLinkUtils::isEmptyGraphicFrame(ref))
			state.fState = URLLink::LinkState::kNeedUpdate;
		// Kept for update, which writes it to the frame after the download.
		state.fHeader = r.fHeader;
	}
	return states;
}

IURLLinkServiceUtils::StateMap IURLLinkServiceUtils::check_(const UIDList& frames, int32 flags, bool updateFrames)
{
	// Has to precede getLinkStates, which starts the requests but does not set the session itself.
	Download::setSessionID(ICoreServiceUtils::get_session_id());
	StateMap states = getLinkStates(frames, (flags & URLLink::kProgressbar) ? &ul_no_progress : nullptr);
	if (updateFrames)
		for (const auto& [ref, state] : states) {
			// The tag is read afresh and only its import state changed, so the URL and the time of
			// the last update survive.
			URLLink::LinkTag tag = URLLink::linkTagFromFrame(ref);
			tag.fImportState = URLLink::LinkState::stateToString(state.fState);
			URLLink::writeLinkTagToFrame(ref, tag);
		}
	return states;
}

ErrorCode IURLLinkServiceUtils::remove(const UIDList& frames)
{
	for (int32 i = 0; i < frames.Length(); ++i)
		URLLink::removeTags(frames.GetRef(i));
	return 0;
}

ErrorCode IURLLinkServiceUtils::update(const UIDList& frames, int32)
{
	if (frames.IsEmpty())
		return 0;
	Download::setSessionID(ICoreServiceUtils::get_session_id());
	const UIDList linked = getLinkedFrames(frames);
	if (linked.IsEmpty())
		return 0;
	ErrorCode result = 0;
	// Keeps the first failure only. If 1296 is recorded and 1298 follows, 1296 is returned and the
	// second shows just in the log.
	auto record = [&result](ErrorCode e) {
		if (result == 0)
			result = e;
	};
	const UIDRef doc = ul_docref(frames.fDB);
	const cstring tempFolder = getTempImageFolder(doc);
	const cstring linkFolder = getImageFolder(doc);
	const bool destScript = sync_service::has_urllink_dest_script();
	// With a destination script the link folder may lack a parent folder, because the script can
	// name another place; the document and the temporary folder are required in either case.
	if (!doc || cfile(tempFolder).path('/').empty() || (cfile(linkFolder).path('/').empty() && !destScript)) {
		URLLinkUtils::log("ERROR : Document was never saved. Aborting URL Link...\n");
		return kNeverSavedErr;
	}
	// Also writes each state into the frame's tag, which remains the visible result for frames
	// that are not downloaded below.
	const StateMap states = check_(linked, URLLink::kNoFlags, true);

	std::vector<UIDRef> selected;
	bool anyEmbedded = false;
	for (int32 i = 0; i < linked.Length(); ++i) {
		const UIDRef ref = linked.GetRef(i);
		const auto st = states.find(ref);
		// A frame without an entry is treated like one whose check failed.
		const URLLink::LinkState::State s = st == states.end() ? URLLink::LinkState::kError : st->second.fState;
		const URLLink::LinkTag tag = URLLink::linkTagFromFrame(ref);
		// Failed checks are recorded and not downloaded. A linked frame whose state is fine is
		// still taken when the file it shows is not on disk.
		bool take = false;
		if (s == URLLink::LinkState::kError) {
			URLLinkUtils::log(ul_format("ERROR : Could not get link state for frame %d with URL '%s'\n",
				static_cast<int>(ref.fUID.uid), tag.fURL.c_str()));
			record(kCannotGetLinkStateErr);
		} else if (s == URLLink::LinkState::kNeedUpdate || s == URLLink::LinkState::kUnknown)
			take = true;
		else
			take = tag.fType == URLLink::kLink && !ul_file_exists(URLLinkUtils::getImagePath(ref));
		if (take) {
			selected.push_back(ref);
			anyEmbedded = anyEmbedded || tag.fType == URLLink::kEmbed;
		}
	}
	if (selected.empty())
		return result;
	if (anyEmbedded && !cfile(tempFolder).exists())
		cfile::make_path(cfile(tempFolder).fullpath());

	// The check above has already started the clock, so this keeps that start and hands over the
	// same end: the downloads get only what the check left.
	ul_document_clock(frames.fDB);
	DownloadBatchJob batch(kURLLinkWorkers);
	// The destination is kept per frame because the same URL can lead to the temporary folder in
	// one frame and to the link folder in another.
	std::map<UIDRef, cstring, UIDRefLess> destinations;
	const cstring ownFolder = cfile(linkFolder).fullpath();
	std::vector<UIDRef> refused;
	for (const UIDRef& ref : selected) {
		const URLLink::LinkTag tag = URLLink::linkTagFromFrame(ref);
		if (!ul_valid(tag.fURL)) {
			URLLinkUtils::log(ul_format("ERROR : URL '%s' is invalid\n", tag.fURL.c_str()));
			record(kInvalidURLErr);
			continue;
		}
		const cstring local = getLocalName(tag.fURL);
		const cstring folder =
			tag.fType == URLLink::kEmbed ? cfile(tempFolder).fullpath() : ul_link_folder(doc, tag.fURL, local);
		// Compared by full path, so the test also applies when the script answers with the
		// document's own link folder. It has to come before make_path, which would otherwise
		// already create folders through a link.
		if (folder == ownFolder && !ul_link_folder_confined(doc, folder)) {
			// The alert appears once per update, however many frames are refused; each of them is
			// still recorded as failed.
			if (refused.empty()) {
				const cstring m = ul_format("The link folder '%s' is a symbolic link or lies outside the document's "
											"folder: no image is downloaded into it.",
					folder.c_str());
				URLLinkUtils::log(ul_format("ERROR : %s\n", m.c_str()));
				CAlert::ErrorAlert(m);
			}
			refused.push_back(ref);
			record(kDownloadFailedErr);
			continue;
		}
		const cstring dest = folder + "/" + local;
		// The folder must exist before the batch runs, since the download writes its temporary
		// file beside the destination.
		cfile::make_path(folder);
		destinations[ref] = dest;
		// Frames with the same URL and folder push the same destination and share one download.
		batch.push(tag.fURL, dest);
	}
	// Counts the frames with a destination rather than the jobs, as several frames can share a
	// job. When the time is used up the batch is never started and the tags stay as the check left
	// them.
	if (batch.jobCount() != 0 && ul_time_used_up(frames.fDB, static_cast<int64_t>(destinations.size()))) {
		for (const auto& [ref, dest] : destinations) {
			URLLinkUtils::log(ul_format("ERROR : The download time of the document is used up: '%s' is skipped\n",
				URLLink::linkTagFromFrame(ref).fURL.c_str()));
			record(kDownloadFailedErr);
		}
	} else if (batch.jobCount() != 0) {
		ul_wait(batch, nullptr);
		const auto results = batch.getResults();
		for (const UIDRef& ref : selected) {
			// Results are found by URL, so a refused frame could otherwise pick up the result of
			// another frame with the same URL, although it has no destination of its own.
			if (std::find(refused.begin(), refused.end(), ref) != refused.end())
				continue;
			URLLink::LinkTag tag = URLLink::linkTagFromFrame(ref);
			const auto found = results.find(tag.fURL);
			if (found == results.end()) {
				URLLinkUtils::log(ul_format("ERROR : Did not get a download result for URL '%s'\n", tag.fURL.c_str()));
				record(kNoDownloadResultErr);
				continue;
			}
			const DownloadBatchJob::DownloadResult& r = found->second;
			// A failed download skips everything below: the image stays in place and the tag keeps
			// the state written by the check. "Error" is written only when the download worked but
			// placing the file did not.
			if (!r.fError.empty() || r.fHTMLCode != 200) {
				URLLinkUtils::log(ul_format(
					"ERROR:\n#    Download of URL '%s' failed.\n#    HTML Code %d.\n#    Error message: '%s'",
					tag.fURL.c_str(), static_cast<int>(r.fHTMLCode), r.fError.c_str()));
				record(kDownloadFailedErr);
				continue;
			}
			const cstring file = cfile(destinations[ref]).fullpath();
			// Three cases: an embedded frame takes the file in, a linked frame showing another
			// path imports the new one, and a linked frame already showing this path only goes
			// through updateLink. The first and last use different error codes from the import, so
			// the code tells which step failed.
			ErrorCode e = 0;
			if (tag.fType == URLLink::kEmbed) {
				if (URLLinkUtils::embedImage(ref, file, 5, 0.0) != 0)
					e = kCannotEmbedImageErr;
			} else if (ul_slashes(URLLinkUtils::getImagePath(ref)) != ul_slashes(file)) {
				if (URLLinkUtils::linkImage(ref, file) != 0)
					e = kCannotLinkImageErr;
			} else if (URLLinkUtils::updateLink(ref) != 0)
				e = kCannotUpdateImageErr;
			if (e == 0) {
				tag.fImportState = "Okay";
				tag.fLastUpdated = URLLink::nowText();
			} else {
				tag.fImportState = "Error";
				record(e);
			}
			URLLink::writeLinkTagToFrame(ref, tag);
			// Stores the head fetched by the check at the start of this update; no further request
			// is made here. An embedded frame depends on this tag at its next check.
			const auto st = states.find(ref);
			URLLink::writeHeadTagToFrame(ref, URLLink::URLHeadTag(st == states.end() ? cstring() : st->second.fHeader));
		}
	}
	// Must wait until the loop is done, because embedImage reads its files from this folder.
	if (anyEmbedded)
		ul_remove_temp_folder(tempFolder);
	return result;
}
