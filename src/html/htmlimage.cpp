// Images of the HTML export: one img element inside the frame's box, its
// source embedded as a data URI or referenced, with the copy of the file in
// the image folder of the run's HTML options.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/base64.h"
#include "base/cfile.h"
#include "base/filebytes.h"
#include "base/safewrite.h"
#include "facades/cmdutils.h"
#include "facades/graphicattributeutils.h"
#include "html/htmlcontent.h"
#include "html/htmlout.h"
#include "items/chierarchy.h"
#include "items/cimg.h"
#include "sdk/calert.h"
#include "sdk/pmmatrix.h"
#include "settings/args.h"

namespace html {

namespace {

// Copies the file at from to to through the safe writer; -43 when from
// cannot be read, so a missing source never replaces a copy with nothing.
OSStatus_ copy_bytes(const cstring& from, const cstring& to)
{
	std::string bytes;
	if (!read_file_bytes(from.c_str(), bytes))
		return -43;
	return safe_write_file(to, bytes);
}


pdf_renderer stRenderer = nullptr;

// An Illustrator file (a PDF) is used through its PDF copy below the
// embedded-images folder, rendered at 600 dpi into a PNG beside that copy.
// P, the media type and the extension follow what could be made.
void illustrator_source(const cstring& embedded, cstring& P, cstring& media, cstring& ext)
{
	const std::filesystem::path src = std::filesystem::path(std::string(P)).lexically_normal();
	const std::string stem = src.stem().string();
	// The source folder mirrored in its normalised form: nothing lands
	// outside the embedded-images folder.
	std::filesystem::path mirror{ std::string(embedded) };
	for (const auto& part : src.parent_path().relative_path())
		if (part != ".." && part != ".")
			mirror /= part;
	const cstring Q((mirror / (stem + ".pdf")).string());
	if (cfile(Q).exists()) {
		P = Q;
	} else if (cfile::make_path(cstring(mirror.string())) == 0 && copy_bytes(P, Q) == 0) {
		P = Q;
	}
	media = "application";
	ext = "pdf";
	const std::filesystem::path pdf{ std::string(P) };
	const cstring png((pdf.parent_path() / (pdf.stem().string() + ".png")).string());
	if (stRenderer && stRenderer(P, png, "png", 600.0, true) == 0) {
		P = png;
		media = "image";
		ext = "png";
	}
}

}  // namespace

void set_pdf_renderer(pdf_renderer renderer) { stRenderer = renderer; }

pdf_renderer get_pdf_renderer() { return stRenderer; }

cstring export_html_image(htmlout& out, const cstring& path)
{
	if (!gArgs)
		return path;
	const args::html_options& o = gArgs->fHTMLOptions;
	const cstring low = path.tolower();
	if (o.fImagePath.empty() || low.starts_with("http://") || low.starts_with("https://") ||
		low.starts_with("www."))
		return path;
	cfile src(path);
	if (!src.exists() || src.is_folder())
		return path;
	const cstring htmlFolder = out.folder();
	cstring folder;
	if (o.fImagePath == ".") {
		folder = htmlFolder + "/" + out.basename() + "_images";
	} else {
		folder = o.fImagePath;
		folder.replace_all("<folder>", htmlFolder);
		folder.replace_all("<name>", out.basename());
	}
	folder = cfile(folder).fullpath();
	const cstring srcFull = src.fullpath();
	const cstring srcFolder = src.path();
	cstring name = src.shortname();
	const std::string ext = std::filesystem::path(std::string(srcFull)).extension().string();
	if (o.fNamesPolicy == "hash")
		name = cstring(srcFolder + "/" + name).md5hash(true);
	if (o.fNamesPolicy == "full") {
		// The source folder is mirrored below the image folder in its
		// normalised form, so no ".." of the source path reaches outside.
		std::filesystem::path rel = std::filesystem::path(std::string(srcFolder)).lexically_normal().relative_path();
		std::filesystem::path clean;
		for (const auto& part : rel)
			if (part != ".." && part != ".")
				clean /= part;
		if (!clean.empty())
			folder = cstring(folder + "/" + cstring(clean.string()));
	}
	const cstring fileName = cstring(name + cstring(ext));
	const cstring target = folder + "/" + fileName;
	cstring result = target;
	const bool exists = cfile(target).exists();
	if (!exists || o.fCanOverride == "yes") {
		// The copy goes to a temporary file renamed over the target: an
		// old copy stays until the new one is complete.
		OSStatus_ err = cfile::make_path(folder);
		if (err == 0)
			err = copy_bytes(srcFull, target);
		if (err != 0) {
			CAlert::ErrorAlert(cstring(nullptr, "Cannot duplicate image '%s' to '%s/%s', error %d", path.c_str(),
				folder.c_str(), fileName.c_str(), static_cast<int>(err)));
			return path;
		}
	}
	if (!htmlFolder.empty() && result.starts_with(std::string_view(htmlFolder + "/")))
		result = cstring("." + result.substr(htmlFolder.size()));
	return result;
}

ErrorCode export_image(htmlout& out, cimg& image, long moreIndents)
{
	auto* frame = dynamic_cast<chierarchy*>(image.get_parent());
	if (!frame)
		return -1;
	const cstring I = cstring("\t\t\t\t") + cstring(std::string(static_cast<size_t>(std::max(0L, moreIndents)), '\t'));
	const cstring S = I + "\t\t";
	const cstring embedded = cfile(cstring("$CACHE/embedded")).fullpath();
	cfile pf(image.fPath);
	cstring P = pf.fullpath();
	const cstring E = cstring(std::filesystem::path(std::string(P)).extension().string()).tolower();
	cstring ext = E.empty() ? cstring() : cstring(E.substr(1));
	cstring media = "image";
	if (ext == "ai" && pf.exists())
		illustrator_source(embedded, P, media, ext);
	const double W = ToDouble(image.fSize.x) * 14.0 / 10.5, H = ToDouble(image.fSize.y) * 14.0 / 10.5;
	out << I;
	if (P.starts_with(std::string_view(embedded + "/")) || (gArgs && gArgs->fHTMLOptions.fNamesPolicy == "embed")) {
		std::string bytes;
		read_file_bytes(P.c_str(), bytes);
		out << cstring(nullptr, "<img width='%.4lfpt' height='%.4lfpt'", W, H) << " src='data:" << media << "/" << escape_text(ext)
			<< ";base64,"
			<< Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
				   static_cast<unsigned int>(bytes.size()))
			<< "'\n";
	} else {
		out << "<img src='" << escape_text(export_html_image(out, P)) << "'"
			<< cstring(nullptr, " width='%.4lfpt' height='%.4lfpt'\n", W, H);
	}
	const double x = ToDouble(image.fPos.x), y = ToDouble(image.fPos.y);
	out << I << "\tstyle='\n" << S << "position : absolute;\n" << S << cstring(nullptr, "left : %.4lfpt;\n", x) << S
		<< cstring(nullptr, "top : %.4lfpt;\n", y);
	if (ToDouble(image.fRotation) == 0.0) {
		const PMRect_ b = frame->get_bbox(chierarchy::kStrokePath, nullptr);
		out << S
			<< cstring(nullptr, "clip : rect(%.4lfpt, %.4lfpt, %.4lfpt, %.4lfpt);\n", -y, -x + ToDouble(b.Width()),
				   -y + ToDouble(b.Height()), -x);
	}
	PMMatrix m;
	m.Rotate(image.fRotation);
	m.SkewHorizontal(image.fSkew);
	out << S
		<< cstring(nullptr, "transform : matrix(%.4lf, %.4lf, %.4lf, %.4lf, %.4lf, %.4lf);\n", ToDouble(m[0]),
			   ToDouble(m[1]), ToDouble(m[2]), ToDouble(m[3]), ToDouble(m[4]), ToDouble(m[5]))
		<< S << "transform-origin : top left;\n";
	int32 mode = 0;
	for (chierarchy::EffectType k : { chierarchy::kContentEffects, chierarchy::kFillEffects, chierarchy::kObjectEffects }) {
		chierarchy::effects e;
		frame->get_effects(k, false, e);
		mode = e.blendmode;
		if (mode != 0)
			break;
	}
	Utils<IGraphicAttributeUtils> attributes;
	out << S << "mix-blend-mode : " << attributes->Blendmode2HTMLString(mode) << ";";
	if (image.fOpacity >= 0)
		out << "\n" << S << cstring(nullptr, "opacity : %.4lf;", image.fOpacity);
	out << "'/>";
	if (moreIndents == 0)
		out << "\n";
	return 0;
}

}  // namespace html
