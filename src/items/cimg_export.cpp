// cimg: loading the placed file into the PDF kit and drawing it in its frame.
//
// PostScript files are never loaded themselves: they are replaced by a
// substitute beside them (same base name, another extension) or converted to
// PDF in the cache folder, in the order of the substitute list. PDF files
// (and files without extension that begin with "%PDF") are imported as
// pages; every other file goes to the kit's raster loader. A file that
// cannot be loaded is drawn as the missing-image mark: the frame outline and
// its diagonals in the layer colour.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/asciicase.h"
#include "base/cfile.h"
#include "base/csystem.h"
#include "base/optquote.h"
#include "base/regularfile.h"
#include "document/cdocument.h"
#include "document/clayer.h"
#include "document/interfaceptr.h"
#include "items/ccorner.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "items/item_effects.h"
#include "items/item_paths.h"
#include "items/itemhooks.h"
#include "pdfkit/pdf_api.h"
#include "sdk/calert.h"
#include "sdk/pmmatrix.h"
#include "styles/stockcolors.h"
#include "xml/cxml.h"
#include "xml/xmlnode.h"

namespace {

// A file refused for a work limit of the kit: the reason, after the line
// that names the file.
void say_limit(PDF* p)
{
	if (PDF_get_errnum(p) == PDF_ERR_LIMIT)
		CAlert::ErrorAlert(PDF_get_errmsg(p));
}

const char* const kSubstituteFormats[] = { "ps2pdf", "pdf", "png", "jpeg", "jpg", "tif", "tiff", "gif", "giff" };

std::vector<cstring> stSubstituteFormats;
bool stSubstitutesRead = false;
std::set<cstring> stConverted;

void default_substitutes()
{
	for (const char* e : kSubstituteFormats)
		stSubstituteFormats.emplace_back(e);
}

cstring extension_of(const cstring& name)
{
	const size_t slash = name.find_last_of('/');
	const size_t dot = name.find_last_of('.');
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= name.size())
		return cstring();
	return cstring(name.substr(dot + 1));
}

// Whether the name's extension is "jpeg" in any case (lowered_extension of
// extension_of gives "jpeg" for no other name).
bool has_jpeg_extension(const cstring& name)
{
	static constexpr std::string_view kTail = ".jpeg";
	const std::string_view v(name);
	return v.size() >= kTail.size() && ascii_iequals(v.substr(v.size() - kTail.size()), kTail);
}

// True for a regular file (a FIFO, device or folder is none).
bool is_plain_file(const cstring& path) { return regular_file::check(cfile(path).fullpath()) == 0; }

double sign_of(double v) { return v > 0 ? 1.0 : -1.0; }

// Adds the rows of the escapes file: (ext, seq) of every eps_escape element,
// given as attributes or child elements.
void collect_escapes(XMLNode* node, std::vector<std::pair<cstring, long>>& rows)
{
	for_each_written_child(node, [&rows](XMLNode* child) {
		if (child->name() != "eps_escape") {
			collect_escapes(child, rows);
			return;
		}
		cstring ext, seq;
		if (child->fChildren)
			for (SInt32 k = 0; k < child->fChildren->length(); ++k) {
				XMLNode* v = child->fChildren->get_object(k);
				if (v && v->name() == "ext")
					ext = v->content;
				else if (v && v->name() == "seq")
					seq = v->content;
			}
		rows.emplace_back(ext, std::strtol(seq.c_str(), nullptr, 10));
	});
}

}  // namespace

const std::vector<cstring>& cimg::substitute_formats()
{
	if (!stSubstitutesRead) {
		stSubstitutesRead = true;
		default_substitutes();
	}
	return stSubstituteFormats;
}

void cimg::read_eps_escapes(const cstring& path)
{
	stSubstituteFormats.clear();
	stSubstitutesRead = true;
	bool defaultsOff = false;
	if (!path.empty() && is_plain_file(cfile(path).fullpath())) {
		cxml doc(nullptr, true);
		if (doc.parse(cfile(path).fullpath(), nullptr, order(), order(), cxml::kParserOld) && doc.root) {
			std::vector<std::pair<cstring, long>> rows;
			collect_escapes(doc.root, rows);
			std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
			for (const auto& [ext, seq] : rows) {
				if (is_postscript(ext)) {
					if (seq < 0) {
						stSubstituteFormats.clear();
						defaultsOff = true;
						break;
					}
					continue;
				}
				if (seq >= 0 && !ext.empty())
					stSubstituteFormats.push_back(ext);
			}
		}
	}
	if (!defaultsOff && stSubstituteFormats.empty())
		default_substitutes();
}

cstring cimg::get_opts(const clipinfo* clip, PathInfo info)
{
	cstring result = "ignoremask=true honorclippingpath=false";
	if (!clip || (info != kPathFromClip && info != kPathBBox))
		return result;
	if (clip->pathindex >= -1)
		result = "ignoremask=true honorclippingpath=true";
	else if (clip->alphaIndex >= 0)
		result = "ignoremask=false honorclippingpath=false";
	cstring key, name, addition;
	if (!clip->pathname.empty() && clip->pathindex != -3) {
		key = "clippingpathname=";
		name = clip->pathname;
		addition = "ignoremask=true";
	} else if (!clip->alphaPath.empty() && clip->alphaIndex != -3) {
		key = "alphachannelname=";
		name = clip->alphaPath;
		addition = "honorclippingpath=false";
	} else if (clip->alphaIndex >= 0) {
		key = "alphachannelname=";
		name = "Alpha";
		addition = "honorclippingpath=false";
	}
	if (!key.empty()) {
		const cstring value = quoted_value(name);
		// A name that no quoting can carry is not asked for: the load then
		// goes on as without it.
		if (!value.empty())
			result = key + value + " " + addition;
	}
	return result;
}

int32 cimg::clean_image(PDF* p, int& image, int& indoc, int& inpage)
{
	if (!p)
		return -1;
	if (image != -1)
		PDF_close_image(p, image);
	if (inpage != -1)
		PDF_close_pdi_page(p, inpage);
	if (indoc != -1)
		PDF_close_pdi_document(p, indoc);
	image = indoc = inpage = -1;
	return 0;
}

namespace {

// A missing placed file in the document's list of missing images; a path
// that is not complete was looked for below the working folder, which the
// entry says.
void report_missing(cdocument& doc, const cstring& usedPath)
{
	std::error_code ec;
	const std::string path(usedPath.c_str());
	const std::string tried = std::filesystem::absolute(path, ec).lexically_normal().string();
	doc.missing_image(ec || tried == path ? usedPath : usedPath + " (looked for '" + cstring(tried) + "')", false);
}

// A path in the login's desktop folder of another system as a path in
// $DESKTOP; any other path as it is.
cstring on_desktop(const cstring& path)
{
	if (!path.starts_with("/Users/"))
		return path;
	const cstring desktop = "/Users/" + csystem::getlogin() + "/Desktop";
	if (path.compare(0, desktop.size(), desktop) != 0)
		return path;
	return cfile("$DESKTOP" + path.substr(desktop.size())).fullpath();
}

// Whether the file at path starts with "%PDF".
bool starts_as_pdf(const cstring& path)
{
	cfile f(path);
	char head[4] = {};
	ByteCount got = 0;
	if (f.open(1) == 0) {
		f.read(0, 0, 4, head, &got);
		f.close();
	}
	return got == 4 && std::string(head, 4) == "%PDF";
}

}  // namespace

int32 cimg::get_image(PDF* p, int& image, int& indoc, int& inpage, LoadMode mode, cstring& usedPath)
{
	image = indoc = inpage = -1;
	usedPath = on_desktop(fPath);
	if (!p)
		return -1;
	cdocument* doc = get_document();

	// A FIFO, device or socket would block or never end, a folder is no
	// image: such a file is refused before anything opens it.
	const int placedKind = regular_file::check(cfile(usedPath).fullpath());
	if (placedKind == EINVAL || placedKind == EISDIR) {
		CAlert::ErrorAlert(
			cstring(nullptr, "Cannot load image '%s': %s", usedPath.c_str(), regular_file::reason(placedKind).c_str()));
		return -1;
	}

	cstring ext = lowered_extension(extension_of(usedPath));
	// The placed file's name without its extension, and its place below the
	// cache folder: made when a substitute or a cropped copy is looked for.
	struct derived_names {
		cstring base, basePath, cachePrefix;
	};
	std::optional<derived_names> derived;
	auto names = [&derived, placedPath = usedPath]() -> const derived_names& {
		if (derived)
			return *derived;
		derived_names& d = derived.emplace();
		const cfile placed(placedPath);
		d.base = placed.path() + "/" + (extension_of(placedPath).empty()
			? placed.name() : cstring(placed.name().substr(0, placed.name().size() - extension_of(placedPath).size() - 1)));
		cstring basePath = d.base;
		if (!basePath.empty() && basePath[0] != '/' && basePath[0] != '\\')
			basePath = "/" + basePath;
		// Made below the cache folder: ".." steps of the path stay inside it.
		d.basePath = cstring(std::filesystem::path(static_cast<const std::string&>(basePath)).lexically_normal().string());
		const cstring cacheFolder = cfile(cstring("$CACHE")).fullpath();
		d.cachePrefix = d.base.compare(0, cacheFolder.size(), cacheFolder) == 0 ? cstring() : cacheFolder;
		return d;
	};

	if (is_postscript(ext)) {
		const cstring ownExt = ext;
		for (const cstring& e : substitute_formats()) {
			if (e == "ps2pdf") {
				const cstring target = names().cachePrefix + names().basePath + ".pdf";
				if (is_plain_file(target)) {
					usedPath = cfile(target).fullpath();
					ext = "pdf";
					break;
				}
				if (!cfile(fPath).exists())
					break;
				cfile::make_path(cfile(target).path());
				const auto& ps2pdf = items::get_hooks().ps2pdf;
				if (ps2pdf && ps2pdf(fPath, target) == 0 && is_plain_file(target)) {
					usedPath = cfile(target).fullpath();
					ext = "pdf";
					break;
				}
				continue;
			}
			const cstring candidate = names().base + "." + e;
			if (is_plain_file(candidate)) {
				usedPath = cfile(candidate).fullpath();
				ext = lowered_extension(e);
				break;
			}
		}
		if (usedPath == fPath) {
			// Also a PostScript file that no substitute replaces and that
			// cannot be converted: it is drawn as missing, so it is reported.
			if (doc)
				doc->missing_image(usedPath, true);
			return -1;
		}
		if (stConverted.insert(fPath).second)
			CAlert::WarningAlert(cstring(nullptr, "'%s' substituted by '%s' : '%s'", ownExt.c_str(), ext.c_str(),
				cfile(fPath).name().c_str()));
	} else if (placedKind != 0) {
		// The look above stands: nothing has been written since.
		if (doc)
			report_missing(*doc, usedPath);
		return -1;
	}

	// Layered image files ("8BPS") without an extension go to the raster
	// loader, which knows whether it can read them; the importer takes PDF
	// files only.
	const bool isPDF = ext == "pdf" || ext == "ai" || (ext.empty() && starts_as_pdf(usedPath));

	if (isPDF) {
		if (fPDFCropTo == 7) {
			const cstring cropped = names().cachePrefix + names().basePath + "_croped.pdf";
			if (!is_plain_file(cropped)) {
				CAlert::ErrorAlert("Auto cropping of pdf's is not supported for now");
				CAlert::ErrorAlert(cstring(nullptr, "Cannot crop to content '%s'", cfile(fPath).name().c_str()));
			} else {
				usedPath = cfile(cropped).fullpath();
			}
		}
		indoc = PDF_open_pdi_document(p, usedPath.c_str(), 0, "repair=force shrug=true");
		if (indoc == -1) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot load pdf '%s'", usedPath.c_str()));
			return -1;
		}
		static const char* const kBoxes[] = { "art", "crop", "trim", "bleed", "media" };
		cstring opts;
		if (fPDFCropTo >= 2 && fPDFCropTo <= 6)
			opts = cstring(nullptr, "clippingarea=%s pdiusebox=%s", kBoxes[fPDFCropTo - 2], kBoxes[fPDFCropTo - 2]);
		inpage = PDF_open_pdi_page(p, indoc, fPDFPage, opts.c_str());
		if (inpage == -1) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot open pdf '%s', pg. %d", usedPath.c_str(), static_cast<int>(fPDFPage)));
			say_limit(p);
			return -1;
		}
		return 0;
	}

	// Asked for only by its index, the alpha channel is the image's own
	// transparency of whatever kind (a soft mask, a palette's or a colour
	// key's mask); an image without any is loaded as it is, without a
	// warning.
	const bool implicitAlpha = (fClipinfo.pathname.empty() || fClipinfo.pathindex == -3) &&
		(fClipinfo.alphaPath.empty() || fClipinfo.alphaIndex == -3) && fClipinfo.alphaIndex >= 0;
	const char* const ownMaskOpts = fClipinfo.pathindex >= -1 ? "ignoremask=false honorclippingpath=true"
															  : "ignoremask=false honorclippingpath=false";
	cstring tail(" honoriccprofile=true ");
	if (mode == kInfoMode)
		tail += " infomode ";
	tail += fTraceOpts;
	// The first load's options: those of the clipping and the tail, then the
	// document's profile (opts keeps the first part's length for the last
	// try, which goes without the profile).
	cstring opts = fClipUnusable ? get_opts(nullptr, kPathFromClip)
		: implicitAlpha && fNoNamedAlpha ? cstring(ownMaskOpts)
										 : get_opts(&fClipinfo, kPathFromClip);
	opts += tail;
	const size_t firstLength = opts.size();
	// The document's RGB profile goes to RGB images only: a profile of
	// another component count does not fit the image.
	cstring iccOpts;
	if ((fICCProfileHandle < 0 || ext == "png") && doc && doc->fIccHandleRGB >= 0 && mode == kDrawMode &&
		fComponents == 3)
		iccOpts = cstring(nullptr, " iccprofile=%d honoriccprofile=false", doc->fIccHandleRGB);
	opts += iccOpts;
	PDF_set_option(p, "filenamehandling=unicode");
	image = PDF_load_image(p, "auto", usedPath.c_str(), 0, opts.c_str());
	if (image == -1 && implicitAlpha && !fNoNamedAlpha) {
		image = PDF_load_image(p, "auto", usedPath.c_str(), 0, (cstring(ownMaskOpts) + tail + iccOpts).c_str());
		fNoNamedAlpha = image != -1;
	}
	if (image == -1 && (!fClipinfo.pathname.empty() || !fClipinfo.alphaPath.empty() || fClipinfo.alphaIndex >= 0)) {
		image = PDF_load_image(p, "auto", usedPath.c_str(), 0, get_opts(nullptr, kPathFromClip).c_str());
		// Told once per placed file: later loads (measuring, each page)
		// go without the settings at once.
		const bool told = fClipUnusable;
		fClipUnusable = image != -1;
		if (image != -1 && !told) {
			cstring what;
			if (!fClipinfo.pathname.empty())
				what = cstring(nullptr, "clipping path '%s'", fClipinfo.pathname.c_str());
			else if (!fClipinfo.alphaPath.empty())
				what = cstring(nullptr, "alpha channel path '%s'", fClipinfo.alphaPath.c_str());
			else
				what = cstring(nullptr, "alpha channel index %d", static_cast<int>(fClipinfo.alphaIndex));
			CAlert::WarningAlert(cstring(nullptr, "Image '%s' loaded without %s.", usedPath.c_str(), what.c_str()));
		}
	}
	if (image == -1) {
		// The image's own profile cannot be used: drawn without it, and the
		// document's export problems say so.
		opts.resize(firstLength);
		opts += " honoriccprofile=false";
		image = PDF_load_image(p, "auto", usedPath.c_str(), 0, opts.c_str());
		if (image != -1 && mode == kDrawMode) {
			const UIDRef frameRef = fParent ? fParent->fUIDRef : UIDRef();
			cstring text;
			if (fParent)
				text = cstring(nullptr, "Frame %d : ", static_cast<int>(fParent->fUIDRef.fUID.uid));
			read_exif_data(kEXIFReaderUnknown, cstring());
			auto described = fExifData.find("Profile Description");
			const cstring profile = described == fExifData.end() || described->second.empty()
				? cstring("[Unknown icc profile]")
				: described->second;
			text += cstring(nullptr, "ICC profile '%s' not loaded for image '%s'", profile.c_str(), usedPath.c_str());
			cdocument::add_export_error(frameRef, cdocument::kICCProfileNotLoaded, CAlert::kWarningAlert, text);
		}
	}
	if (image == -1) {
		CAlert::ErrorAlert(cstring(nullptr, "Cannot load image '%s'", usedPath.c_str()));
		say_limit(p);
		return -1;
	}
	return 0;
}

int32 cimg::export_(PDF* p, ExportState state, bool doDraw, int* createdImage, PMPoint* ipos)
{
	int image = -1, indoc = -1, inpage = -1;
	int32 result = 0;
	chierarchy* frame = fParent;
	if (state == kExport && p) {
		cstring usedPath;
		result = get_image(p, image, indoc, inpage, kDrawMode, usedPath);
		if (result == 0 && (get_size(kImageSize).x <= 0.0 || get_size(kImageSize).y <= 0.0)) {
			// Loaded, but never measured (the scratch canvas could not be
			// made): there is no size to place it by, so it is drawn as
			// missing rather than scaled to nothing.
			if (doDraw)
				CAlert::ErrorAlert(
					cstring(nullptr, "Cannot import image '%s': its size could not be measured.", usedPath.c_str()));
			result = -1;
		}
		if (frame)
			result = draw(p, doDraw, result, image, inpage, usedPath, ipos);
	}
	if (createdImage) {
		*createdImage = image;
		image = -1;
	}
	clean_image(p, image, indoc, inpage);
	return result;
}

int32 cimg::draw(PDF* p, bool doDraw, int32 result, int image, int inpage, const cstring& usedPath, PMPoint* ipos)
{
	chierarchy* frame = fParent;
	PMRect_ bbox = frame->get_bbox(chierarchy::kStrokePath, nullptr);
	const PMPoint fs = frame->get_scale(true);
	if (frame->get_rotate() == 0.0 && ToDouble(fs.y) < 0)
		bbox.MoveTo(bbox.left, ToDouble(bbox.top) + ToDouble(bbox.Height()) * ToDouble(fs.y));
	const double left = ToDouble(bbox.left), top = ToDouble(bbox.top);
	const double w = ToDouble(bbox.Width()), h = ToDouble(bbox.Height());

	// The position in the frame's own axes.
	PMPoint pos = fPos;
	if (frame->get_rotate() != 0.0 || frame->get_skew() != 0.0 || !fs.IsDefaultScale()) {
		PMMatrix m;
		m.Scale(fs.x, fs.y);
		m.Rotate(frame->get_rotate());
		m.SkewHorizontal(frame->get_skew());
		PMPoint corners[4] = { PMPoint(0, 0), PMPoint(w, 0), PMPoint(w, h), PMPoint(0, h) };
		double minX = 0, minY = 0;
		for (int i = 1; i < 4; ++i) {
			m.Transform(&corners[i]);
			minX = std::min(minX, ToDouble(corners[i].x));
			minY = std::min(minY, ToDouble(corners[i].y));
		}
		pos = PMPoint(ToDouble(pos.x) + minX, ToDouble(pos.y) + minY);
		m.Inverse().Transform(&pos);
	}
	const double a = ToDouble(fRotation) * 3.1415926 / 180.0;
	const double px = ToDouble(pos.x), py = ToDouble(pos.y);
	const double rpx = px * std::cos(a) - py * std::sin(a);
	const double rpy = px * std::sin(a) + py * std::cos(a);

	PDF_save(p);
	PDF_rect(p, left, top + h, w, h);
	PDF_clip(p);

	// The frame outline: its own shape, scaled to the box and placed on it
	// by its bounds, or the rounded rectangle of its corners, which grows
	// upwards from the box's bottom.
	int path = frame->get_path(p, 1.0, nullptr);
	const bool shape = path != -1;
	PMReal sx(1.0), sy(1.0);
	if (shape)
		frame->get_path_scale(p, path, sx, sy, chierarchy::kStrokePath);
	ccorner* corners = interface_cast<ccorner>(frame->fProperties.find(IID_ICORNERS));
	if (!shape && corners && corners->get_complexity() != ccorner::kNothing)
		path = frame->get_rect_path(p, PMRect_(0, 0, w, h), corners, 0, 0, cstring(), 0);
	auto draw_outline = [&](const char* opts) {
		if (shape) {
			draw_path_on_box(p, path, left, top, ToDouble(sx), ToDouble(sy), opts);
			return;
		}
		PDF_translate(p, left, top + h);
		PDF_scale(p, 1, -1);
		PDF_draw_path(p, path, 0, 0, opts);
		PDF_scale(p, 1, -1);
		PDF_translate(p, -left, -top - h);
	};
	if (path != -1)
		draw_outline("clip");

	if (result != 0) {
		if (!doDraw) {
			if (path != -1)
				PDF_delete_path(p, path);
			PDF_restore(p);
			return result;
		}
		// The missing-image mark in the layer colour.
		cdocument* doc = frame->get_document();
		clayer* layer = doc && frame->fLayerUID.uid != 0 ? doc->find_layer(frame->fLayerUID, nullptr) : nullptr;
		if (layer) {
			const StockColor& c = stock_color(layer->GetColorIndex());
			PDF_setcolor(p, "stroke", "rgb", c.r, c.g, c.b, 0);
		} else {
			PDF_setcolor(p, "stroke", "gray", 0.8, 0, 0, 0);
		}
		PDF_setlinewidth(p, 0.5);
		if (path == -1) {
			PDF_rect(p, left, top + h, w, h);
			PDF_stroke(p);
		} else {
			draw_outline("stroke");
			PDF_delete_path(p, path);
		}
		PDF_setlinewidth(p, 0.3);
		PDF_moveto(p, left, top);
		PDF_lineto(p, left + w, top + h);
		PDF_stroke(p);
		PDF_moveto(p, left, top + h);
		PDF_lineto(p, left + w, top);
		PDF_stroke(p);
		PDF_restore(p);
		return 0;
	}

	// Transparency of the content, with the image's own opacity.
	chierarchy::effects e;
	frame->get_effects(chierarchy::kContentEffects, false, e);
	if (e.blendmode == 0)
		frame->get_effects(chierarchy::kFillEffects, false, e);
	if (e.blendmode == 0)
		frame->get_effects(chierarchy::kObjectEffects, false, e);
	e.opacity = fOpacity < 0 ? 1.0 : fOpacity;
	if (e.has_gstate_prop()) {
		cstring opts;
		if (e.has_opacity())
			opts = cstring(nullptr, "opacityfill=%f opacitystroke=%f ", ToDouble(e.opacity), ToDouble(e.opacity));
		if (e.blendmode > 0)
			opts += blendmode_option(e.blendmode);
		apply_gstate_options(p, opts);
	}

	PDF_translate(p, left, top);
	// Counter-clockwise on the page for a positive angle, as the frame's own
	// rotation (the kit's space runs top-down).
	PDF_rotate(p, -ToDouble(fRotation));
	const PMPoint cur = get_size(kCurrentSize);
	const PMPoint sc = get_scale();
	const double fsx = ToDouble(fs.x), fsy = ToDouble(fs.y);
	cstring opts;
	// Room for the box, the scale and the fit method as they commonly are.
	opts.reserve(128);
	opts << " boxsize {";
	append_fixed6(opts, std::fabs(ToDouble(cur.x)));
	opts << ' ';
	append_fixed6(opts, std::fabs(ToDouble(cur.y)));
	opts << "} scale {";
	append_fixed6(opts, sign_of(ToDouble(sc.x)) * fsx);
	opts << ' ';
	append_fixed6(opts, sign_of(ToDouble(sc.y)) * fsy);
	opts << '}';
	opts += fPDFCropTo == 0 ? " fitmethod entire" : " fitmethod meet position center";

	if (image != -1) {
		double x = sign_of(fsx) * rpx;
		double y = (ToDouble(cur.y) + rpy) * sign_of(fsy);
		if (sign_of(ToDouble(sc.y) * fsy) < 0)
			y -= ToDouble(cur.y);
		if (fsy < 0)
			y += 2 * rpy;
		if (ipos)
			*ipos = PMPoint(x, y);
		if (doDraw) {
			// JPEG files the run embedded in its cache folder multiply.
			bool multiply = has_jpeg_extension(usedPath);
			if (multiply) {
				const cstring embedded = cfile(cstring("$CACHE/embedded")).fullpath();
				multiply = usedPath.compare(0, embedded.size(), embedded) == 0;
			}
			if (multiply) {
				PDF_save(p);
				apply_gstate_options(p, "blendmode=Multiply");
			}
			PDF_fit_image(p, image, x, y, opts.c_str());
			if (multiply)
				PDF_restore(p);
		}
	} else if (doDraw) {
		if (!fPDFTransparent) {
			PDF_save(p);
			apply_gstate_options(p, "smoothness=0.0");
			PDF_setcolor(p, "fill", "gray", 1.0, 0, 0, 0);
			PDF_rect(p, rpx, rpy + ToDouble(cur.y), ToDouble(cur.x), ToDouble(cur.y));
			PDF_fill(p);
			PDF_restore(p);
		}
		PDF_fit_pdi_page(p, inpage, rpx, ToDouble(cur.y) + rpy, opts.c_str());
	}
	if (path != -1)
		PDF_delete_path(p, path);
	PDF_restore(p);
	return 0;
}
