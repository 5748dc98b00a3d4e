// URL-linked images of graphic frames: the frame rows frame::link_url,
// embed_url, the link tests and readers, check, update and remove.
//
// A local path is placed (link_url, like frame::image) or embedded
// (embed_url, a copy in the embedded-image folder) at once and writes no
// link tag. URLs go to the link service of the server layer (script::hooks
// url), which writes the tags, downloads and places the image; without the
// service a URL answers 1298 (download failed) and a linked frame 1295 (no
// link state) to check and update.
//
// The link lives in three script tags of the frame (items/urllink_tags.h):
// "dovant_Link" (URL, Last-Updated, Import, Type), "dovant_URLPlacement"
// (Alignment, SizeHint) and "dovant_URLHead" (the response head).

#include <memory>
#include <string>
#include <vector>

#include "base/cfile.h"
#include "edit/frame/frameimage_place.h"
#include "edit/frame/framescript.h"
#include "edit/rowcodes.h"
#include "items/cimg.h"
#include "items/urllink_tags.h"
#include "script/frame/framerows.h"
#include "script/frame/rowtables.h"
#include "script/interpreter/cinterpreter.h"
#include "script/interpreter/scripthooks.h"
#include "script/runtime/framequery.h"
#include "script/runtime/prefs.h"

using namespace script;

namespace {

bool is_local(const std::string& url) { return !url.empty() && !cfile::is_url(url.c_str()); }

int32 progress_flags() { return preferences::show_url_progress(-1) > 0 ? URLLink::kProgressbar : URLLink::kNoFlags; }

// One frame to the link service: linked or embedded.
int64_t link_one(const UIDRef& ref, const std::string& url, bool embed, int32 align, double size)
{
	const auto link = script::get_hooks().url.link;
	if (!link)
		return rowcodes::kDownloadFailed;
	return link(UIDList(ref), {cstring(url)}, embed, align, size, progress_flags());
}

}  // namespace

namespace framerows {

namespace {

using frame::scriptable::query_frame;
using frame::scriptable::required_frame;

int64_t SI_link_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 0;
	const std::string url = a.str(1);
	if (!is_local(url))
		return link_one(ref, url, false, static_cast<int32>(a.integer(2, 5)), a.number(3));
	std::unique_ptr<clipinfo> clip;
	if (a.count() > 4) {
		clip = std::make_unique<clipinfo>();
		clip->pathindex = static_cast<int32>(a.integer(4, clip->pathindex));
		clip->pathname = a.str(5).c_str();
		clip->flags = static_cast<int32>(a.integer(6, clip->flags));
		clip->cliptoFrame = static_cast<int32>(a.integer(7, clip->cliptoFrame));
		clip->tolerance = a.number(8, 0.0f);
		clip->minPathSize = a.number(9, 0.0f);
		clip->inset = a.number(10, 0.0f);
		clip->alphaIndex = static_cast<int32>(a.integer(11, clip->alphaIndex));
		clip->alphaPath = a.str(12).c_str();
		clip->alphaTreshold = static_cast<UInt32>(a.integer(13, clip->alphaTreshold));
	}
	return frame::place_file(ref, url.c_str(), static_cast<int32>(a.integer(2, 5)), a.number(3), clip.get(), 1, 0);
}

int64_t SI_embed_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kInvalidObjectErr;
	const std::string url = a.str(1);
	if (!is_local(url))
		return link_one(ref, url, true, static_cast<int32>(a.integer(2, 5)), a.number(3));
	// A script path expands its macros as the file functions do.
	const cfile src{cstring(url.c_str())};
	if (!src.exists() || src.is_folder())
		return -43;
	const cstring dest = frame::next_embedded_path(a.str(4).c_str());
	cfile made, folder(frame::embedded_folder());
	cfile from(src);
	if (const OSStatus_ e = from.duplicate(made, folder, cfile(dest).name().c_str(), true))
		return e;
	const ErrorCode r = frame::place_file(ref, dest, static_cast<int32>(a.integer(2, 5)), a.number(3), nullptr, 1, 0);
	if (r == 0)
		frame::remove_script_tag(ref, "dovant_URL");
	return r;
}

int64_t SI_has_linked_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref || URLLink::getLinkType(ref) != URLLink::kLink)
		return 0;
	if (a.count() > 1 && a.value(1))
		a.write_text(1, std::string(URLLink::linkTagFromFrame(ref).fURL.c_str()));
	return 1;
}

int64_t SI_has_embedded_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref && URLLink::getLinkType(ref) == URLLink::kEmbed ? 1 : 0;
}

int64_t SI_check_url_link(cinterpreter& ip, callargs& a)
{
	UIDRef ref;
	if (const int64_t e = required_frame(ip, a, kInvalidObjectErr, ref))
		return e;
	a.put_int(1, -1);
	const auto check = script::get_hooks().url.check;
	if (!check)
		return URLLink::getLinkType(ref) != URLLink::kNotLinked ? rowcodes::kNoLinkState : (a.put_int(1, 0), 0);
	std::vector<int32> states;
	check(UIDList(ref), URLLink::kNoFlags, states);
	const int32 s = states.empty() ? static_cast<int32>(URLLink::LinkState::kError) : states.front();
	a.put_int(1, s == URLLink::LinkState::kError ? -1 : s == URLLink::LinkState::kNeedUpdate ? 1 : 0);
	return 0;
}

int64_t SI_update_url_link(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	const UIDRef ref = query_frame(ip, a, 0);
	const auto update = script::get_hooks().url.update;
	if (!update)
		return URLLink::getLinkType(ref) != URLLink::kNotLinked ? rowcodes::kNoLinkState : 0;
	return update(UIDList(ref), static_cast<int32>(a.integer(1, 0)) | URLLink::kCanDeleteOld);
}

int64_t SI_remove_url_link(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	URLLink::removeTags(query_frame(ip, a, 0));
	return 0;
}

int64_t SI_get_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? std::string(URLLink::linkTagFromFrame(ref).fURL.c_str()) : std::string());
}

int64_t SI_get_url_state(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const cstring s = URLLink::linkTagFromFrame(ref).fImportState;
	return s == "Okay" ? 0 : s == "Outdated" ? 1 : s == "Error" ? 2 : -1;
}

int64_t SI_get_url_alignment(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref ? URLLink::placementTagFromFrame(ref).fAlignment : 5;
}

int64_t SI_get_url_sizeinfo(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return callargs::real_result(ref ? URLLink::placementTagFromFrame(ref).fSizeHint : 0.0);
}

int64_t SI_get_url_filedate(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return ip.own_result(a, std::string());
	const auto head = script::get_hooks().url.head_tag;
	const URLLink::URLHeadTag tag(head ? head(ref) : URLLink::getScriptTag(ref, URLLink::stURLHeadTag));
	const cstring date = URLLink::modifiedTimeToDateTime(tag.fLastModified).write(ddmmyyyy_hhmmss);
	return ip.own_result(a, std::string(date.c_str()));
}

int64_t SI_get_url_importdate(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? std::string(URLLink::linkTagFromFrame(ref).fLastUpdated.c_str()) : std::string());
}

int64_t SI_get_url_importresult(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? std::string(URLLink::linkTagFromFrame(ref).fImportState.c_str()) : std::string());
}

}  // namespace

}  // namespace framerows

#include "builtin_table_frameimage_url.inc"
