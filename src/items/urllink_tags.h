#pragma once
// URLLink: the tags of a frame whose image comes from a URL, kept as script
// labels of the page item and saved with the document:
//   "dovant_Link"          URL (stored form), Last-Updated, Import, Type
//   "dovant_URLHead"       the response head of the last fetch
//   "dovant_URLPlacement"  alignment and size hint asked for
// with their exact string forms, the records callers fill to make links,
// the state a check gives, the script-label access and the conversion of an
// HTTP modification date. The link service (server/urllink_service.h) and the
// script functions read and write the tags through this class.
//
// Every tag is parsed with the head-value lookup of the base library
// (cfile::get_url_head_info): the first occurrence of the key anywhere in
// the text, case-sensitively; so header names sent in another case are not
// found.
//
// Threads: the tag records are plain values and may be built on any thread;
// the label access walks a page item and belongs to the main thread.

#include <cstdint>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "base/datetime.h"
#include "sdk/uid.h"

class URLLink {
public:
	static const cstring stLinkTag;       // "dovant_Link"
	static const cstring stURLHeadTag;    // "dovant_URLHead"
	static const cstring stPlacementTag;  // "dovant_URLPlacement"

	enum LinkType { kNotLinked = 0, kLink = 1, kEmbed = 2 };
	enum UpdateFlags { kNoFlags = 0, kProgressbar = 1, kCanDeleteOld = 2 };

	struct BaseLinkInfo {
		UIDRef fFrame;
		cstring fURL;
		LinkType fType = kNotLinked;
		BaseLinkInfo(const UIDRef& frame, const cstring& url, LinkType type) : fFrame(frame), fURL(url), fType(type) {}
	};

	// A frame to link; the service reads only frame, URL, alignment and size.
	struct LinkInfo : BaseLinkInfo {
		int32 fAlignment = 5;
		double fSize = 0.0;
		int32 fPathIndex = -2;
		cstring fPathName;
		int fFlags = 0;
		bool fClipToFrame = false;
		double fTolerance = 0.0;
		double fMinPathSize = 0.0;
		double fInset = 0.0;
		int32 fAlphaIndex = 0;
		cstring fAlphaChannel;
		int32 fThreshold = 255;
		LinkInfo(const UIDRef& frame, const cstring& url, int32 alignment, double size)
			: BaseLinkInfo(frame, url, kLink), fAlignment(alignment), fSize(size)
		{
		}
	};

	// A frame to embed; the format is not read.
	struct EmbedInfo : BaseLinkInfo {
		int32 fAlignment = 5;
		double fSize = 0.0;
		cstring fFormat;
		EmbedInfo(const UIDRef& frame, const cstring& url, int32 alignment, double size, const cstring& format)
			: BaseLinkInfo(frame, url, kEmbed), fAlignment(alignment), fSize(size), fFormat(format)
		{
		}
	};

	// The result of a check of one frame.
	struct LinkState {
		enum State { kNotLinked = 0, kUnknown = 2, kError = 4, kOk = 8, kNeedUpdate = 16 };
		UIDRef fFrame;
		cstring fHeader;
		State fState = kError;
		LinkState() = default;
		LinkState(const UIDRef& frame, const cstring& header, State state)
			: fFrame(frame), fHeader(header), fState(state)
		{
		}
		// "Okay", "Error", "Outdated", else "Unknown".
		static cstring stateToString(State state);
		// The names above back; any other text is kUnknown.
		static State stringToState(const cstring& text);
	};

	struct LinkTag {
		LinkType fType = kNotLinked;
		cstring fURL;  // stored form
		cstring fLastUpdated;
		cstring fImportState;
		LinkTag() = default;
		explicit LinkTag(const cstring& text);
		// The URL is turned into its stored form; no date, "Unknown".
		LinkTag(LinkType type, const cstring& url);
		LinkTag(LinkType type, const cstring& url, const cstring& lastUpdated, const cstring& importState);
		cstring toString() const;
	};

	struct URLHeadTag {
		cstring fLastModified;
		int32 fContentLength = 0;
		cstring fContentType;
		cstring fETag;
		URLHeadTag() = default;
		// The stored string form or the raw header lines of a response.
		explicit URLHeadTag(const cstring& text);
		URLHeadTag(const cstring& lastModified, int32 contentLength, const cstring& contentType, const cstring& eTag)
			: fLastModified(lastModified), fContentLength(contentLength), fContentType(contentType), fETag(eTag)
		{
		}
		cstring toString() const;
		bool operator==(const URLHeadTag& o) const;
		bool operator!=(const URLHeadTag& o) const { return !(*this == o); }
		bool empty() const;
	};

	struct PlacementTag {
		int32 fAlignment = 0;
		double fSizeHint = 0.0;
		PlacementTag() = default;
		PlacementTag(int32 alignment, double sizeHint) : fAlignment(alignment), fSizeHint(sizeHint) {}
		explicit PlacementTag(const cstring& text);
		// "Alignment:%d\nSizeHint:%.2f"
		cstring toString() const;
	};

	// Script labels of a page item: the first label with the key. get gives
	// "" for a null reference or no page item; set and remove answer -1 then,
	// else 0 (remove also when there was no such label).
	static cstring getScriptTag(const UIDRef& frame, const cstring& key);
	static ErrorCode setScriptTag(const UIDRef& frame, const cstring& key, const cstring& value);
	static ErrorCode removeScriptTag(const UIDRef& frame, const cstring& key);

	static LinkTag linkTagFromFrame(const UIDRef& frame);
	static PlacementTag placementTagFromFrame(const UIDRef& frame);
	static ErrorCode writeLinkTagToFrame(const UIDRef& frame, const LinkTag& tag);
	static ErrorCode writeHeadTagToFrame(const UIDRef& frame, const URLHeadTag& tag);
	static ErrorCode writePlacementTagToFrame(const UIDRef& frame, const PlacementTag& tag);
	// Removes the first label of each of the three tag names.
	static void removeTags(const UIDRef& frame);

	// kNotLinked without a link tag or a URL of a known scheme; else by the
	// "Type" line.
	static LinkType getLinkType(const UIDRef& frame);

	// "05 Jun 2024 10:20:30" (two-digit day, "Jan".."Dec", four-digit year)
	// as a date, the time taken as it stands; now when the text does not read
	// so.
	static datetime modifiedTimeToDateTime(const cstring& text);
	// The current local time as the link tag's Last-Updated text.
	static cstring nowText();
};
