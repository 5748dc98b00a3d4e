/*
 * Resolves an image path to a file, measures that file and keeps the placed size. set_path tries
 * the path as named, then below the document's folder, then the image folders, and for a new file
 * resets the object before measuring. measure answers from the object's own members if they are
 * filled, next from a table shared by the whole process, and last by loading the file on the
 * scratch canvas. Table entries count only while the file's stamp is unchanged. Scaling works from
 * the measured natural size, so it needs a file that was measured first.
 */
#include "items/cimg.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/fileversion.h"
#include "base/regularfile.h"
#include "base/watchedstat.h"
#include "document/cdocument.h"
#include "items/cgroup.h"
#include "items/chierarchy.h"
#include "items/itemhooks.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "settings/args.h"
#include "text/ctextmodel.h"
#include "text/scratchcanvas.h"

namespace {

// Deepest folder level the recursive image-folder search walks.
constexpr int kMaxSearchDepth = 32;

cstring extension_of(const cstring& name)
{
	const size_t dot = name.find_last_of('.');
	// A name without a dot and one ending in a dot both give an empty extension; "a.tar.gz" gives
	// "gz".
	if (dot == std::string::npos || dot + 1 >= name.size())
		return cstring();
	return cstring(name.substr(dot + 1));
}

cstring base_name_of(const cstring& name)
{
	// Cuts at the last dot only, so "fig.1.eps" becomes "fig.1".
	const size_t dot = name.find_last_of('.');
	return dot == std::string::npos ? name : cstring(name.substr(0, dot));
}

bool is_plain_file(const cfile& f) { return regular_file::check(f.fullpath()) == 0; }

// The measurements of raster files placed without clipping settings, kept
// for the run: a catalogue places the same picture into many frames, and
// each new frame would otherwise load the file's header again. An entry
// holds while its file is in the same version (base/fileversion.h); at most
// kImageInfoEntries are kept, then the table starts afresh.
constexpr size_t kImageInfoEntries = 256;

// What measure copies back into the cimg on a hit. The clipping path's box is not among the
// values, so a kPathBBox request cannot be served from here.
struct image_info {
	file_version stamp;
	PMPoint size;
	PMPoint resolution;
	int icc = -2;
	int32 components = 0;
};

// Guards stImageInfos. measure takes it once to look up and once to store, and does not hold it
// while the kit loads the file.
std::mutex stImageInfoLock;
std::unordered_map<std::string, image_info> stImageInfos;

// The stamp of a regular file; false for anything else or a missing file.
bool stamp_of(const cstring& path, file_version& stamp)
{
	struct stat st {};
	if (path.empty() || watched_stat(path, st) != 0 || !S_ISREG(st.st_mode))
		return false;
	stamp = file_version::of(st);
	return true;
}

// Only a raster file loaded with the plain options is measured the same
// way in every frame.
bool plain_raster(const cimg& img)
{
	const cstring ext = lowered_extension(extension_of(img.fPath));
	const clipinfo& c = img.fClipinfo;
	// measure asks this before and again after the load, so an entry is stored only if the
	// settings are still plain by then.
	return !ext.empty() && ext != "pdf" && ext != "ai" && !is_postscript(ext) && c.pathname.empty() &&
		c.alphaPath.empty() && c.alphaIndex < 0 && img.fTraceOpts.empty() && !img.fClipUnusable &&
		!img.fNoNamedAlpha;
}

// The file, the page and box asked for, and the load options.
std::string info_key(const cimg& img, const cstring& full)
{
	// The line breaks keep the numbers apart: page 1 with box 12 and page 11 with box 2 would
	// otherwise both read "112". The stamp is not in the key, so a changed file overwrites its old
	// entry.
	return std::string(full) + '\n' + std::to_string(img.fPDFPage) + '\n' + std::to_string(img.fPDFCropTo) + '\n' +
		std::string(cimg::get_opts(&img.fClipinfo, cimg::kPathFromClip));
}

// The resolved path of a folder (links followed), to notice a folder met
// twice; the path itself when it cannot be resolved.
std::string real_folder(const cstring& path)
{
	char buf[PATH_MAX];
	if (::realpath(path.c_str(), buf))
		return buf;
	return path;
}

// result doubles as the stop signal: once it is filled, the calls still open end without looking
// further. seen is shared by the whole walk, while depth counts from 0 at the starting folder.
void search_tree(const cfile& fo, const cstring& name, cstring& result, std::set<std::string>& seen, int depth)
{
	if (!result.empty() || !fo.exists() || !fo.is_folder() || depth > kMaxSearchDepth)
		return;
	// The folder is noted before its entries are read, so a link leading back to a folder above
	// ends here instead of looping.
	if (!seen.insert(real_folder(fo.fullpath())).second)
		return;
	const UInt32 n = fo.count();
	// A match directly in the folder wins over those in its sub-folders.
	for (UInt32 i = 0; i < n; ++i) {
		const cfile entry = fo[i];
		if (!entry.is_folder() && image_exists(entry, name)) {
			result = entry.fullpath();
			return;
		}
	}
	for (UInt32 i = 0; i < n && result.empty(); ++i) {
		const cfile entry = fo[i];
		if (entry.is_folder())
			search_tree(entry, name, result, seen, depth + 1);
	}
}

}  // namespace

cstring lowered_extension(const cstring& ext)
{
	// A zero byte counts as not ASCII and takes the tolower path; an empty text passes the test
	// and is folded the short way.
	const bool ascii = std::all_of(ext.begin(), ext.end(), [](char c) {
		const auto u = static_cast<unsigned char>(c);
		return u != 0 && u < 0x80;
	});
	return ascii ? ascii_lowered(ext) : ext.tolower();
}

bool is_postscript(const cstring& ext)
{
	const cstring e = lowered_extension(ext);
	return e == "ps" || e == "eps";
}

// True when a substitute of the PostScript name lies beside fi.
bool substitute_exists(const cfile& fi, const cstring& name)
{
	if (!is_postscript(extension_of(name)))
		return false;
	// Only the folder of fi is used, not its name: for "logo.eps" the files tried are "logo." plus
	// each substitute extension in that folder.
	const cstring base = fi.path() + "/" + base_name_of(name);
	for (const cstring& e : cimg::substitute_formats())
		if (is_plain_file(cfile(base + "." + e)))
			return true;
	return false;
}

bool image_exists(const cfile& fi, const cstring& name)
{
	return (fi.name() == name && is_plain_file(fi)) || substitute_exists(fi, name);
}

void search_recursive(const cfile& fo, const cstring& name, cstring& result)
{
	// Folders are remembered for this one search only, so a later search from the same folder
	// walks it again.
	std::set<std::string> seen;
	search_tree(fo, name, result, seen, 0);
}

cimg::cimg(const UIDRef& ref, chierarchy* parent, const clipinfo& clip)
	: cdocobject(ref, IID_IIMAGE, false), fParent(parent), fClipinfo(clip)
{
	if (!parent)
		return;
	// The image becomes the item's one content.
	delete parent->fGroupData;
	// Cleared right after the delete, so that the item keeps no pointer to freed content. The same
	// holds for the text below.
	parent->fGroupData = nullptr;
	delete parent->fTextData;
	parent->fTextData = nullptr;
	if (parent->fImageData != this)
		delete parent->fImageData;
	parent->fImageData = this;
}

// Unlike the constructor above, this one leaves the parent's fImageData and its other content
// alone; the caller has to attach the copy. Members not listed, such as fTraceOpts and the
// metadata, start at their defaults.
cimg::cimg(const cimg* org, chierarchy* parent)
	: cdocobject(GetNewUIDRef(parent), IID_IIMAGE, false),
	  fParent(parent),
	  fImageSize(org->fImageSize),
	  fPathBox(org->fPathBox),
	  fSize(org->fSize),
	  fResolution(org->fResolution),
	  fPos(org->fPos),
	  fRotation(org->fRotation),
	  fRotationFP(org->fRotationFP),
	  fSkew(org->fSkew),
	  fSkewFP(org->fSkewFP),
	  fOpacity(org->fOpacity),
	  fClipinfo(org->fClipinfo),
	  fPDFPage(org->fPDFPage),
	  fPDFTransparent(org->fPDFTransparent),
	  fPDFCropTo(org->fPDFCropTo),
	  fPath(org->fPath),
	  fOriginalPath(org->fOriginalPath),
	  fComponents(org->fComponents),
	  fNoNamedAlpha(org->fNoNamedAlpha),
	  fClipUnusable(org->fClipUnusable)
{
}

cdocobject* cimg::get_parent() const { return fParent; }

int32 cimg::set_path(const cstring& p, int32 pdfPage, int32 pdfCropTo)
{
	// An empty path is not a request to remove the image: the present one stays. rmv_image does
	// that.
	if (p.empty())
		return 0;
	cfile file(p);
	// One look at the file named tells whether it is a folder, whether it is
	// there as it stands and, when it is the one placed, its stamp.
	struct stat look {};
	const bool looked = !file.fullpath_ref().empty() && watched_stat(file.fullpath_ref(), look) == 0;
	if (looked && S_ISDIR(look.st_mode))
		return -48;
	cstring path = file.fullpath();
	// Kept because path may be replaced below. measure compares it with the path finally placed
	// before it relies on the stat result in look.
	const cstring lookedPath = path;
	cdocument* doc = get_document();
	// A PostScript file that is missing itself also counts as placed when a substitute lies beside
	// it; the path then stays as named.
	const bool placedAsNamed =
		!path.empty() && ((looked && S_ISREG(look.st_mode)) || substitute_exists(file, file.name()));
	bool found = placedAsNamed;

	// A path of another machine: the same place below the document's folder.
	if (!path.empty() && !found && doc) {
		// The first pass takes fIDPath as the document's old place, the second its present path.
		// With an old folder "/a/job" and the document now in "/b/job", "/a/job/img/x.tif" leaves
		// "img/x.tif" and is tried as "/b/job/img/x.tif".
		for (int pass = 0; pass < 2; ++pass) {
			path = file.fullpath();
			const cstring oldDoc = pass == 0 ? doc->fIDPath : doc->fPath;
			if (!cfile::is_complete(oldDoc))
				continue;
			const cstring oldFolder = cfile(oldDoc).path();
			const cstring folder = file.path();
			if (!folder.empty() && path.compare(0, oldFolder.size(), oldFolder) != 0)
				continue;
			cstring rel = path;
			if (!folder.empty())
				rel = cstring(path.size() > oldFolder.size() + 1 ? path.substr(oldFolder.size() + 1) : "");
			const cfile candidate(cfile(doc->fPath).path() + "/" + rel);
			if (image_exists(candidate, file.name())) {
				CAlert::InformationAlert(cstring(nullptr, "# Using relative image path for '%s'", file.name().c_str()));
				CAlert::InformationAlert(cstring(nullptr, "#   ORG\t: '%s'", cfile(path).path().c_str()));
				CAlert::InformationAlert(cstring(nullptr, "#   USE\t: '%s'", candidate.path().c_str()));
				path = candidate.fullpath();
				file = cfile(path);
				found = true;
				break;
			}
		}
	}

	// The image folders of the run settings.
	if (!path.empty() && !found && gArgs) {
		// Only the bare file name is looked for here; the folder part of the path given is
		// dropped. Folders are tried in list order, so an earlier one wins.
		const cstring name = file.name();
		for (idtype* e = gArgs->folders.first(); e; e = gArgs->folders.next()) {
			const cfile candidate(e->s1 + "/" + name);
			if (image_exists(candidate, name)) {
				CAlert::InformationAlert(cstring(nullptr, "# File '%s' not found", path.c_str()));
				CAlert::InformationAlert(cstring(nullptr, "# -> using '%s'", candidate.fullpath().c_str()));
				path = candidate.fullpath();
				file = cfile(path);
				break;
			}
			// Sub-folders are walked only for entries with l1 set, and only after the folder
			// itself had no match.
			if (e->l1 != 0) {
				cstring found;
				search_recursive(cfile(e->s1), name, found);
				if (!found.empty()) {
					CAlert::InformationAlert(
						cstring(nullptr, "# File '%s' not found, using '%s'.", path.c_str(), found.c_str()));
					CAlert::InformationAlert(cstring(nullptr, "# -> using '%s'.", found.c_str()));
					path = found;
					file = cfile(path);
					break;
				}
			}
		}
	}

	if (!fPath.empty() && cfile(fPath).fullpath() == file.fullpath())
		return 0;
	// Must come before the assignments below, since it clears the paths and sets page and box back
	// to their defaults. It also zeroes the sizes; with the old size still there, measure would
	// return it without looking at the new file.
	rmv_image();
	fPDFPage = pdfPage;
	fPDFCropTo = pdfCropTo;
	fPath = path;
	fOriginalPath = p;
	// Called for its effect on fImageSize, which the next line takes as the placed size. The stat
	// result is handed on only if the file was placed as named.
	measure(kImageSize, placedAsNamed && looked ? &look : nullptr, lookedPath);
	fSize = fImageSize;
	const auto& placed = items::get_hooks().placed;
	if (fParent && placed)
		placed(fParent->fUIDRef, fPath);
	return 0;
}

PMPoint cimg::get_size(PathInfo info) { return measure(info, nullptr, cstring()); }

PMPoint cimg::measure(PathInfo info, const struct stat* look, const cstring& lookedPath)
{
	PMPoint answer;
	switch (info) {
	case kImageSize:
		answer = fImageSize;
		break;
	case kCurrentSize:
		answer = fSize;
		break;
	case kResolution:
		answer = fResolution;
		break;
	case kPathFromClip:
	case kPathBBox:
		answer = PMPoint(fPathBox.Width(), fPathBox.Height());
		break;
	}
	// One coordinate other than zero is enough to count as measured, so the (-1, -1) resolution of
	// a PDF page does not cause another load. The placed size is returned as it is, even when
	// zero, because no file can supply it.
	if (answer.x != 0.0 || answer.y != 0.0 || info == kCurrentSize || fPath.empty())
		return answer;
	const cstring full = cfile(fPath).fullpath();
	file_version stamp;
	// Without a matching look the file is examined now. Either way, anything but a regular file
	// ends with the empty answer and no load.
	if (look && full == lookedPath) {
		if (!S_ISREG(look->st_mode))
			return answer;
		stamp = file_version::of(*look);
	} else if (!stamp_of(full, stamp)) {
		return answer;
	}
	const bool keep = info != kPathBBox && plain_raster(*this);
	if (keep) {
		const std::lock_guard<std::mutex> lock(stImageInfoLock);
		const auto it = stImageInfos.find(info_key(*this, full));
		// An entry with another stamp is passed over, and the measurement below replaces it if it
		// can be stored.
		if (it != stImageInfos.end() && it->second.stamp == stamp) {
			fImageSize = it->second.size;
			fResolution = it->second.resolution;
			fICCProfileHandle = it->second.icc;
			fComponents = it->second.components;
			return info == kResolution ? fResolution : fImageSize;
		}
	}
	PDF* p = open_canvas();
	if (!p)
		return answer;
	// The handles start at -1 so that clean_image closes just those the load has opened.
	int image = -1, indoc = -1, inpage = -1;
	cstring usedPath;
	try {
		if (get_image(p, image, indoc, inpage, kInfoMode, usedPath) == 0) {
			if (info == kPathBBox) {
				fPathBox = PMRect_();
				if (image == -1 && inpage != -1) {
					fPathBox = PMRect_(0, 0, PDF_info_pdi_page(p, inpage, "objectwidth", ""),
						PDF_info_pdi_page(p, inpage, "objectheight", ""));
				} else if (image != -1 && PDF_info_image(p, image, "boundingbox", "") != -1) {
					// Without a clipping path the box stays empty. Otherwise corners 1 and 3 of
					// the path's box, which lie opposite each other, span it.
					const int clip = static_cast<int>(PDF_info_image(p, image, "clippingpath", ""));
					if (clip != -1)
						fPathBox = PMRect_(PDF_info_path(p, clip, "x1", ""), PDF_info_path(p, clip, "y1", ""),
							PDF_info_path(p, clip, "x3", ""), PDF_info_path(p, clip, "y3", ""));
				}
				answer = PMPoint(fPathBox.Width(), fPathBox.Height());
			} else {
				if (image == -1 && inpage != -1) {
					// With fPDFCropTo at 0 the size is that of the page; with any other value it
					// is that of the page's visible object.
					const bool object = fPDFCropTo != 0;
					fImageSize = PMPoint(PDF_info_pdi_page(p, inpage, object ? "objectwidth" : "pagewidth", ""),
						PDF_info_pdi_page(p, inpage, object ? "objectheight" : "pageheight", ""));
					fResolution = PMPoint(-1, -1);
				} else if (image != -1) {
					fImageSize = PMPoint(PDF_info_image(p, image, "width", ""), PDF_info_image(p, image, "height", ""));
					fResolution = PMPoint(PDF_info_image(p, image, "resx", ""), PDF_info_image(p, image, "resy", ""));
				}
				answer = info == kResolution ? fResolution : fImageSize;
			}
			if (image != -1) {
				fICCProfileHandle = static_cast<int>(PDF_info_image(p, image, "iccprofile", ""));
				fComponents = static_cast<int32>(PDF_info_image(p, image, "components", ""));
			}
			// A file opened in place of fPath, such as a substitute, is not stored: the stamp was
			// taken from fPath and would not notice a change in the other file.
			if (keep && image != -1 && usedPath == fPath && plain_raster(*this)) {
				const std::lock_guard<std::mutex> lock(stImageInfoLock);
				// With 256 entries present, the next store empties the table first, even if it
				// would only renew an existing key.
				if (stImageInfos.size() >= kImageInfoEntries)
					stImageInfos.clear();
				stImageInfos[info_key(*this, full)] = {stamp, fImageSize, fResolution, fICCProfileHandle, fComponents};
			}
		}
		// Runs after a failed load too, since some handles may be open by then. If the kit throws,
		// this is skipped and the canvas is closed instead.
		clean_image(p, image, indoc, inpage);
	} catch (const pdfkit::error& err) {
		// A canvas that failed is made afresh for the next measurement.
		CAlert::ErrorAlert(cstring(nullptr, "Cannot measure image '%s': %s", fPath.c_str(), err.what()));
		close_canvas();
	}
	return answer;
}

PMPoint cimg::get_scale()
{
	if (!has_image())
		return PMPoint(1, 1);
	const PMPoint cur = get_size(kCurrentSize);
	// has_image has made sure that both divisors are above zero. A natural width of 300 placed at
	// 150 gives 0.5.
	return PMPoint(cur.x / fImageSize.x, cur.y / fImageSize.y);
}

int32 cimg::scale(const PMPoint& sc, const frame::refpoint_data& refpoint)
{
	// Read before fSize changes, as the shift of the position is worked out from the difference.
	const PMPoint oldSize = get_size(kCurrentSize);
	if (!has_image() || sc.x == 0.0 || sc.y == 0.0)
		return -1;
	// The factor applies to the natural size, not to the present one, so calling twice with 0.5
	// gives half size, not a quarter.
	fSize = PMPoint(fImageSize.x * sc.x, fImageSize.y * sc.y);
	const PMPoint now = get_size(kCurrentSize);
	// The reference point stays where it was: the position moves by its
	// share of the size change.
	const PMPoint f = frame::refpoint_data::fractions(refpoint.pos);
	// If the width goes from 200 to 100 and the reference fraction is 0.5, x moves by -0.5 * (100
	// - 200) = +50, which keeps the middle in place.
	fPos = PMPoint(fPos.x - f.x * (now.x - oldSize.x), fPos.y - f.y * (now.y - oldSize.y));
	return 0;
}

int32 cimg::rmv_image()
{
	fPath = cstring();
	fOriginalPath = cstring();
	// Zero sizes mark the image as unmeasured: has_image turns false, and measure will load again
	// once a path is set.
	fImageSize = PMPoint();
	fResolution = PMPoint();
	fSize = PMPoint();
	fPathBox = PMRect_();
	fPDFPage = 1;
	fPDFTransparent = true;
	fPDFCropTo = 0;
	fComponents = 0;
	fNoNamedAlpha = false;
	fClipUnusable = false;
	reset_exif();
	return 0;
}

// A path alone is not enough: a file that was placed but could not be measured has a zero size and
// answers false.
bool cimg::has_image() const { return !fPath.empty() && fImageSize.x > 0.0 && fImageSize.y > 0.0; }
