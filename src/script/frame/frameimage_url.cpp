// URL-linked images of graphic frames: the frame rows frame::link_url,
// embed_url, the link tests and readers, check, update and remove.
//
// A local path is placed (link_url, like frame::image) or embedded
// (embed_url, a copy in the embedded-image folder) at once and writes no
// link tag. URLs need the link service of the publishing server, which this
// system does not have: linking or embedding one answers 1298 (download
// failed) and writes nothing; check, update and remove answer 1295 (no link
// state) for a frame that carries a link tag.
//
// The link lives in three script tags of the frame: "dovant_Link" (URL,
// Type, Import, Last-Updated), "dovant_URLPlacement" (Alignment, SizeHint)
// and "dovant_URLHead" (Last-Modified), each lines of "key: value".

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "base/cfile.h"
#include "items/cimg.h"
#include "script/frame/frameimage_place.h"
#include "script/frame/framerows.h"
#include "script/frame/framescript.h"
#include "script/runtime/rows.h"

using namespace script;

namespace {

constexpr int64_t kCannotGetLinkState = 1295;
constexpr int64_t kDownloadFailed = 1298;
const char* const kLinkTag = "dovant_Link";
const char* const kPlacementTag = "dovant_URLPlacement";
const char* const kHeadTag = "dovant_URLHead";

// The value of key in a tag text: behind the first occurrence of the key
// and one separator, trimmed, up to the line end; "" without the key.
std::string head_value(const cstring& tag, const std::string& key)
{
	const std::string s(tag.c_str());
	size_t at = s.find(key);
	if (at == std::string::npos)
		return std::string();
	at += key.size() + 1;
	if (at > s.size())
		return std::string();
	const size_t end = s.find('\n', at);
	std::string v = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
	const size_t b = v.find_first_not_of(" \t\r");
	const size_t e = v.find_last_not_of(" \t\r");
	return b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
}

cstring tag_of(const UIDRef& ref, const char* key) { return frame::get_script_tag(ref, key); }

bool has_link_tag(const UIDRef& ref) { return ref && !tag_of(ref, kLinkTag).empty(); }

// The link type: 1 linked, 2 embedded, 0 none (the URL must be a URL).
int link_type(const UIDRef& ref)
{
	const cstring tag = tag_of(ref, kLinkTag);
	if (tag.empty() || !cfile::is_url(head_value(tag, "URL").c_str()))
		return 0;
	const std::string type = head_value(tag, "Type");
	return type == "Link" ? 1 : type == "Embed" ? 2 : 0;
}

bool is_local(const std::string& url) { return !url.empty() && !cfile::is_url(url.c_str()); }

}  // namespace

namespace framerows {

namespace {

using frame::scriptable::query_frame;

int64_t SI_link_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 0;
	const std::string url = a.str(1);
	if (!is_local(url))
		return kDownloadFailed;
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
		return kDownloadFailed;
	const cfile src(url.c_str());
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
	if (!ref || link_type(ref) != 1)
		return 0;
	if (a.count() > 1 && a.value(1))
		a.write_text(1, head_value(tag_of(ref, kLinkTag), "URL"));
	return 1;
}

int64_t SI_has_embedded_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ref && link_type(ref) == 2 ? 1 : 0;
}

int64_t SI_check_url_link(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return kInvalidObjectErr;
	a.put_int(1, -1);
	if (has_link_tag(ref))
		return kCannotGetLinkState;
	a.put_int(1, 0);
	return 0;
}

int64_t SI_update_url_link(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	return has_link_tag(query_frame(ip, a, 0)) ? kCannotGetLinkState : 0;
}

int64_t SI_remove_url_link(cinterpreter& ip, callargs& a)
{
	if (a.count() == 0)
		return kParameterMissingErr;
	return has_link_tag(query_frame(ip, a, 0)) ? kCannotGetLinkState : 0;
}

int64_t SI_get_url(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? head_value(tag_of(ref, kLinkTag), "URL").c_str() : std::string());
}

int64_t SI_get_url_state(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return -1;
	const std::string s = head_value(tag_of(ref, kLinkTag), "Import");
	return s == "Okay" ? 0 : s == "Outdated" ? 1 : s == "Error" ? 2 : -1;
}

int64_t SI_get_url_alignment(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return 5;
	const std::string v = head_value(tag_of(ref, kPlacementTag), "Alignment");
	return std::atol(v.c_str());
}

int64_t SI_get_url_sizeinfo(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	if (!ref)
		return callargs::real_result(0.0);
	return callargs::real_result(std::atof(head_value(tag_of(ref, kPlacementTag), "SizeHint").c_str()));
}

// "Last-Modified" as day, month name, year and time; now when it does
// not read so. Written as ddmmyyyy_hhmmss.
std::string file_date(const std::string& modified)
{
	static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
	std::tm t{};
	char mon[4] = {0};
	const char* s = modified.c_str();
	if (const char* comma = std::strchr(s, ','))
		s = comma + 1;
	bool ok = std::sscanf(s, "%d %3s %d %d:%d:%d", &t.tm_mday, mon, &t.tm_year, &t.tm_hour, &t.tm_min, &t.tm_sec) == 6;
	int m = -1;
	for (int i = 0; ok && i < 12; ++i)
		if (std::string(mon) == months[i])
			m = i;
	if (!ok || m < 0) {
		const std::time_t now = std::time(nullptr);
		localtime_r(&now, &t);
	} else {
		t.tm_mon = m;
		t.tm_year -= 1900;
	}
	char buf[32];
	std::strftime(buf, sizeof buf, "%d%m%Y_%H%M%S", &t);
	return buf;
}

int64_t SI_get_url_filedate(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? file_date(head_value(tag_of(ref, kHeadTag), "Last-Modified")).c_str() : std::string());
}

int64_t SI_get_url_importdate(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? head_value(tag_of(ref, kLinkTag), "Last-Updated").c_str() : std::string());
}

int64_t SI_get_url_importresult(cinterpreter& ip, callargs& a)
{
	const UIDRef ref = query_frame(ip, a, 0);
	return ip.own_result(a, ref ? head_value(tag_of(ref, kLinkTag), "Import").c_str() : std::string());
}

const INTRINSIC kFrameImageUrlIntrinsics[] = {
	{"frame::link_url", SI_link_url, int_},
	{"frame::embed_url", SI_embed_url, int_, 2, kParameterMissingErr},
	{"frame::has_linked_url", SI_has_linked_url, int_},
	{"frame::has_embedded_url", SI_has_embedded_url, int_},
	{"frame::check_url_link", SI_check_url_link, int_},
	{"frame::update_url_link", SI_update_url_link, int_},
	{"frame::remove_url_link", SI_remove_url_link, int_},
	{"frame::get_url", SI_get_url, string_},
	{"frame::get_url_state", SI_get_url_state, int_},
	{"frame::get_url_alignment", SI_get_url_alignment, int_},
	{"frame::get_url_sizeinfo", SI_get_url_sizeinfo, float_},
	{"frame::get_url_filedate", SI_get_url_filedate, string_},
	{"frame::get_url_importdate", SI_get_url_importdate, string_},
	{"frame::get_url_importresult", SI_get_url_importresult, string_},
};

}  // namespace

}  // namespace framerows

namespace script {
const rowtable kFrameImageUrlRows = {framerows::kFrameImageUrlIntrinsics, std::size(framerows::kFrameImageUrlIntrinsics)};
}  // namespace script
