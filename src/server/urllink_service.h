#pragma once
// The URL link service: links frames to images on web servers (a local copy
// in the document's link folder) or embeds such images (downloaded into a
// temporary folder and embedded), checks the links with head requests,
// downloads what changed or is missing through the download pool
// (urllink_download.h), places the files, records the results in the frame
// tags (items/urllink_tags.h) and removes links.
//
// Folders: the link folder of a document F/N.vezi is F/N_Links (or the
// folder the data pool's URL-link destination script gives); the temporary
// image folder is "$CACHE/URLLink/<document file name>". The local name of a
// URL is the MD5 of its host and path (credentials left out), "_" and the
// file name when the URL ends in one.
//
// Result codes of update (the first one recorded is answered; every failure
// is logged with "# URLLink "):
//   1294 the document was never saved       1298 a download failed
//   1295 the state of a link is unknown     1299 embedding failed
//   1296 a link URL is invalid              1300 placing failed
//   1297 no download result for a URL       1301 refreshing failed
//
// Threads: main thread only; only the pool's jobs run on worker threads.

#include <map>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "items/urllink_tags.h"
#include "sdk/uid.h"

struct UIDRefLess {
	bool operator()(const UIDRef& a, const UIDRef& b) const
	{
		return a.fDB != b.fDB ? a.fDB < b.fDB : a.fUID.uid < b.fUID.uid;
	}
};

class IURLLinkServiceUtils {
public:
	enum : ErrorCode {
		kNeverSavedErr = 1294,
		kCannotGetLinkStateErr = 1295,
		kInvalidURLErr = 1296,
		kNoDownloadResultErr = 1297,
		kDownloadFailedErr = 1298,
		kCannotEmbedImageErr = 1299,
		kCannotLinkImageErr = 1300,
		kCannotUpdateImageErr = 1301,
	};
	typedef std::map<UIDRef, URLLink::LinkState, UIDRefLess> StateMap;
	typedef void (*ProgressCallback)(double progress);

	static bool available() { return true; }

	static ErrorCode link(const std::vector<URLLink::LinkInfo>& infos, bool doUpdate, int32 flags);
	static ErrorCode embed(const std::vector<URLLink::EmbedInfo>& infos, bool doUpdate, int32 flags);
	static ErrorCode update(const UIDList& frames, int32 flags);
	static StateMap check_(const UIDList& frames, int32 flags, bool updateFrames);
	static StateMap getLinkStates(const UIDList& frames, ProgressCallback progress);
	static ErrorCode remove(const UIDList& frames);
	// The frames of the list that are linked or embedded, by page.
	static UIDList getLinkedFrames(const UIDList& frames);

	static cstring getImageFolder(const UIDRef& doc);
	static cstring getTempImageFolder(const UIDRef& doc);
	static cstring getLocalName(const cstring& url);
	static URLLink::URLHeadTag headTagFromFrame(const UIDRef& frame);

	static cstring cryptURLCredentials(const cstring& url);
	static cstring decryptURLCredentials(const cstring& url);
};

class URLLinkUtils {
public:
	typedef void (*LogFunction)(const cstring& message);
	// "# URLLink <message>\n" (a message starting with "#" as it is) to the
	// run's log and the hook.
	static void log(const cstring& message);
	static void setLogFunction(LogFunction f);
	static void resetLogFunction();
	static void baseLogFunction(const cstring&) {}

	static cstring documentPath(const UIDRef& doc);
	static cstring documentName(const UIDRef& doc);
	// The path of the image placed in the frame; "" when none.
	static cstring getImagePath(const UIDRef& frame);
	static bool isEmptyGraphicFrame(const UIDRef& frame);
	static ErrorCode embedImage(const UIDRef& frame, const cstring& path, int32 alignment, double size);
	static ErrorCode linkImage(const UIDRef& frame, const cstring& path);
	static ErrorCode updateLink(const UIDRef& frame);
};
