// Image contents: the clipping options of the loader, the image-folder
// search, the substitute list of PostScript files, the scratch canvas, a
// page of a PDF file placed in a frame and the measurement of placed files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "../common/cache_scope.h"
#include "../common/item_doc.h"
#include "base/cfile.h"
#include "base/corestate.h"
#include "draw_test_util.h"
#include "items/cimg.h"
#include "pdfkit/optlist.h"
#include "text/scratchcanvas.h"

namespace {

namespace fs = std::filesystem;

// Fills the four fields a row needs in one expression. In the rows below an alphaIndex of -2 goes
// with ignoremask=true, while 0 or 1 selects an alpha channel by name.
clipinfo clip(const char* path, int32 pathindex, const char* alpha, int32 alphaindex)
{
	clipinfo c;
	c.pathname = path;
	c.pathindex = pathindex;
	c.alphaPath = alpha;
	c.alphaIndex = alphaindex;
	return c;
}

}  // namespace

TEST(ImageOptions, ClippingSettings)
{
	struct Row {
		clipinfo c;
		cimg::PathInfo info;
		const char* expected;
	};
	// The comparison is with the whole option text, so the order of the options counts too. An
	// empty alphaPath with alphaIndex 0 or 1 becomes the name Alpha, kImageSize leaves out the
	// clipping path even though Path 1 is set, and a pathindex of -3 drops the path name in favour
	// of the mask.
	const Row rows[] = {
		{ clipinfo(), cimg::kPathFromClip, "ignoremask=true honorclippingpath=false" },
		{ clip("", -1, "", -2), cimg::kPathFromClip, "ignoremask=true honorclippingpath=true" },
		{ clip("", -2, "", 0), cimg::kPathBBox, "alphachannelname={Alpha} honorclippingpath=false" },
		{ clip("", -2, "", 1), cimg::kPathFromClip, "alphachannelname={Alpha} honorclippingpath=false" },
		{ clip("Path 1", 0, "", -2), cimg::kImageSize, "ignoremask=true honorclippingpath=false" },
		{ clip("Path 1", 0, "", -2), cimg::kPathFromClip, "clippingpathname={Path 1} ignoremask=true" },
		{ clip("Path 1", -3, "Mask", 0), cimg::kPathFromClip, "alphachannelname={Mask} honorclippingpath=false" },
		{ clip("a{b}c", 0, "", -2), cimg::kPathFromClip, "clippingpathname={a{b}c} ignoremask=true" },
		// A name that would close the braces is quoted instead.
		{ clip("x} fitmethod=clip {", 0, "", -2), cimg::kPathFromClip,
			"clippingpathname=\"x} fitmethod=clip {\" ignoremask=true" },
		{ clip("x} y", 0, "", -2), cimg::kPathFromClip, "clippingpathname=\"x} y\" ignoremask=true" },
		{ clip("say \"x}\"", 0, "", -2), cimg::kPathFromClip, "clippingpathname='say \"x}\"' ignoremask=true" },
		// No quoting carries it: the name is not asked for.
		{ clip("'\"}", 0, "", -2), cimg::kPathFromClip, "ignoremask=true honorclippingpath=true" },
	};
	for (const Row& r : rows) {
		const cstring opts = cimg::get_opts(&r.c, r.info);
		EXPECT_EQ(std::string(opts), r.expected) << r.c.pathname;
		// The kit reads the name back unchanged.
		std::string name;
		// Rows whose options hold no clippingpathname skip this check. A name dropped by mistake
		// does not slip through, because the text comparison above has already failed for it.
		if (pdfkit::optlist::parse(opts.c_str()).get_string("clippingpathname", name)) {
			EXPECT_EQ(name, std::string(r.c.pathname));
		}
	}
	// A null clipinfo is accepted and gives the same options as a default one in the first row.
	EXPECT_EQ(std::string(cimg::get_opts(nullptr, cimg::kPathFromClip)), "ignoremask=true honorclippingpath=false");
}

TEST(ImageNames, ExtensionsInLowerCase)
{
	struct Row {
		const char* ext;
		const char* lowered;
		bool postscript;
	};
	// Only the complete extensions eps and ps count as PostScript, in either case: eps2 and a ps
	// with a blank inside do not. The last two rows hold a two-byte UTF-8 letter, whose second
	// byte changes from 89 to A9 when lowered.
	const Row rows[] = {
		{ "", "", false },
		{ "jpeg", "jpeg", false },
		{ "JPEG", "jpeg", false },
		{ "Tif", "tif", false },
		{ "eps", "eps", true },
		{ "EPS", "eps", true },
		{ "Ps", "ps", true },
		{ "eps2", "eps2", false },
		{ "p s", "p s", false },
		// Letters beyond ASCII are folded as in any text.
		{ "\xC3\x89PS", "\xC3\xA9ps", false },
		{ "\xC3\x89", "\xC3\xA9", false },
	};
	for (const Row& r : rows) {
		EXPECT_EQ(std::string(lowered_extension(r.ext)), r.lowered) << r.ext;
		// The extension helper has to agree with the general tolower of cstring, so neither can
		// change its folding alone.
		EXPECT_EQ(std::string(lowered_extension(r.ext)), std::string(cstring(r.ext).tolower())) << r.ext;
		EXPECT_EQ(is_postscript(r.ext), r.postscript) << r.ext;
	}
}

TEST(ImageSearch, FolderTreeWithLoop)
{
	kittest::tempdir dir;
	const fs::path root = dir.path();
	fs::create_directories(root / "a" / "deep");
	fs::create_directories(root / "b");
	std::ofstream(root / "a" / "deep" / "x.jpg") << "x";
	std::ofstream(root / "b" / "x.jpg") << "x";
	// Links back up: a walk without a guard would never end.
	fs::create_directory_symlink(root, root / "a" / "loop");
	fs::create_directory_symlink(root, root / "b" / "loop");

	cstring found;
	// A name that exists nowhere forces the search through the whole tree, both loops included, so
	// this is the call that would hang without a guard. The result stays empty when nothing is
	// found.
	search_recursive(cfile(cstring(root.string())), "nothere.jpg", found);
	EXPECT_TRUE(found.empty());
	// The result string is emptied before each further search, so that a hit left from an earlier
	// one cannot satisfy the check.
	found = cstring();
	// Starting in a, the loop link also leads to b/x.jpg by way of the root. The copy in a/deep is
	// expected under its direct path, not one that runs through the link.
	search_recursive(cfile(cstring((root / "a").string())), "x.jpg", found);
	EXPECT_EQ(std::string(found), (root / "a" / "deep" / "x.jpg").string());
	// A file directly in the folder wins over its sub-folders.
	std::ofstream(root / "x.jpg") << "x";
	found = cstring();
	search_recursive(cfile(cstring(root.string())), "x.jpg", found);
	EXPECT_EQ(std::string(found), (root / "x.jpg").string());
}

TEST(ImageSearch, PostScriptSubstitutes)
{
	kittest::tempdir dir;
	std::ofstream(dir.file("pic.png")) << "x";
	// pic.eps is not written to disk; pic.png beside it stands in for it. The jpg check further
	// down shows that the same png does not stand in for a missing file that is not PostScript.
	const cfile eps(cstring(dir.file("pic.eps")));
	EXPECT_TRUE(image_exists(eps, "pic.eps"));
	EXPECT_FALSE(image_exists(eps, "other.eps"));
	EXPECT_FALSE(image_exists(cfile(cstring(dir.file("pic.jpg"))), "pic.jpg"));

	const std::string escapes = dir.file("esc.xml");
	// Joins the current list with a blank after each entry, so one comparison covers both content
	// and order, and an empty list gives an empty string.
	auto list = [] {
		std::string s;
		for (const cstring& e : cimg::substitute_formats())
			s += e + " ";
		return s;
	};
	// The entries are sorted by seq, not by their place in the file: png with 1 comes before tif
	// with 2. The negative seq of gif takes it off the list.
	std::ofstream(escapes) << "<eps_escapes><eps_escape><ext>tif</ext><seq>2</seq></eps_escape>"
							  "<eps_escape><ext>png</ext><seq>1</seq></eps_escape>"
							  "<eps_escape><ext>gif</ext><seq>-1</seq></eps_escape></eps_escapes>";
	cimg::read_eps_escapes(cstring(escapes));
	EXPECT_EQ(list(), "png tif ");
	// A negative seq for eps itself empties the whole list, even though png has a valid place in
	// it.
	std::ofstream(escapes) << "<eps_escapes><eps_escape><ext>png</ext><seq>1</seq></eps_escape>"
							  "<eps_escape><ext>eps</ext><seq>-1</seq></eps_escape></eps_escapes>";
	cimg::read_eps_escapes(cstring(escapes));
	EXPECT_EQ(list(), "");
	// pic.png is still on disk, but with an empty list it no longer counts, so the same call that
	// succeeded above now fails.
	EXPECT_FALSE(image_exists(eps, "pic.eps"));
	// A list file that cannot be found brings back the built-in list instead of keeping the last
	// one read. Coming last, this also leaves the shared list at its defaults for later tests in
	// the same process.
	cimg::read_eps_escapes(cstring(dir.file("missing.xml")));
	EXPECT_EQ(list(), "ps2pdf pdf png jpeg jpg tif tiff gif giff ");
}

TEST(ScratchCanvas, OpenedOnceInAMissingCacheFolder)
{
	kittest::tempdir dir;
	// None of the three folder levels exists yet, so opening the canvas has to create the parents
	// as well.
	const std::string cache = dir.file("x/y/cache");
	cache_scope scope(cache);
	// A test run earlier in the same process may have left a canvas open. Closing first makes the
	// null check below independent of the order of the tests.
	close_canvas();
	EXPECT_EQ(get_canvas(), nullptr);
	PDF* p = open_canvas();
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(open_canvas(), p);
	EXPECT_EQ(get_canvas(), p);
	EXPECT_TRUE(fs::is_directory(cache));
	close_canvas();
	// The second close runs with no canvas open and has to leave get_canvas at null.
	close_canvas();
	EXPECT_EQ(get_canvas(), nullptr);
}

TEST(ImageDraw, SecondPageOfAPdfInItsFrame)
{
	kittest::tempdir dir;
	cache_scope scope(dir.file("cache"));
	// Each page is 200 x 100 points with one word on it. The words are written without a blank so
	// that the text tool later reports each as a single word with one box.
	const std::string ps = dir.file("two.ps");
	std::ofstream(ps) << "%!PS\n<< /PageSize [200 100] >> setpagedevice\n/Helvetica findfont 20 scalefont setfont\n"
						 "20 40 moveto (Pageone) show showpage\n20 40 moveto (Pagetwo) show showpage\n";
	const std::string two = dir.file("two.pdf");
	kittest::run_ok({ "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-o", two, ps });

	itemtest::Doc doc;
	// The frame is 250 - 50 = 200 wide and 160 - 60 = 100 high, the size of the PDF page, so the
	// page fits without scaling.
	chierarchy* frame = doc.item(300, PMRect_(50, 60, 250, 160));
	auto* img = new cimg(UIDRef(doc.db(), UID(301)), frame, clipinfo());
	ASSERT_EQ(img->set_path(cstring(two), 2, 0), 0);
	EXPECT_TRUE(img->has_image());
	EXPECT_EQ(img->get_size(cimg::kImageSize), PMPoint(200, 100));
	// A PDF page has no pixel resolution of its own, which is reported as -1 in both directions.
	EXPECT_EQ(img->get_size(cimg::kResolution), PMPoint(-1, -1));
	EXPECT_EQ(img->get_scale(), PMPoint(1, 1));
	// The same file again keeps the placement.
	img->fSize = PMPoint(100, 50);
	// Page 1 is passed here, yet fPDFPage stays 2: for a path that is already placed the page
	// argument does not replace the stored one.
	EXPECT_EQ(img->set_path(cstring(two), 1, 0), 0);
	EXPECT_EQ(img->fPDFPage, 2);
	// Puts back the page's own size, which was changed above, before the export below.
	img->fSize = PMPoint(200, 100);
	// A folder is refused with -48. The export below still expects page two from the same image,
	// so the refused call must leave the placed file as it was.
	EXPECT_EQ(img->set_path(cstring(dir.path().string()), 1, 0), -48);

	const std::string out = drawtest::draw_page(dir, "out.pdf", [&](PDF* p) {
		EXPECT_EQ(img->export_(p, cdocobject::kExport, true, nullptr, nullptr), 0);
	});
	const std::string text = kittest::run_ok({ "pdftotext", "-bbox", out, "-" });
	EXPECT_EQ(text.find("Pageone"), std::string::npos);
	std::smatch m;
	// The tool gives one box per word, with y counted down from the top of the page. Text starting
	// 20 points from the left and 40 above the bottom of the placed page should have its left edge
	// near 50 + 20 = 70 and its baseline near 160 - 40 = 120, well inside the frame.
	ASSERT_TRUE(std::regex_search(text, m,
		std::regex("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">Pagetwo<")));
	EXPECT_GE(std::stod(m[1]), 50);
	EXPECT_GE(std::stod(m[2]), 60);
	EXPECT_LE(std::stod(m[3]), 250);
	EXPECT_LE(std::stod(m[4]), 160);
}

TEST(ImageDraw, DocumentProfileOnlyForRgbImages)
{
	kittest::tempdir dir;
	cache_scope scope(dir.file("cache"));
	const std::string rgb = dir.file("rgb.png"), gray = dir.file("gray.png"), cmyk = dir.file("cmyk.jpg");
	// The PNG24 prefix forces true RGB pixels. Without it a single-colour picture could be written
	// with a palette, and the colour space under test would be a different one.
	kittest::run_ok({ "convert", "-size", "20x20", "xc:red", "PNG24:" + rgb });
	kittest::run_ok({ "convert", "-size", "20x20", "xc:gray50", "-type", "Grayscale", gray });
	kittest::run_ok({ "convert", "-size", "20x20", "xc:red", "-colorspace", "CMYK", cmyk });

	itemtest::Doc doc;
	std::vector<cimg*> images;
	long uid = 400;
	for (const std::string& path : { rgb, gray, cmyk }) {
		// The frames are stacked by the number of images placed so far: tops at 10, 70 and 130,
		// each 50 high, so none overlaps another.
		chierarchy* frame = doc.item(uid++, PMRect_(10, 10 + 60 * images.size(), 60, 60 + 60 * images.size()));
		images.push_back(new cimg(UIDRef(doc.db(), UID(uid++)), frame, clipinfo()));
		ASSERT_EQ(images.back()->set_path(cstring(path), 1, 0), 0);
		ASSERT_TRUE(images.back()->has_image()) << path;
	}
	const std::string out = drawtest::draw_page(dir, "out.pdf", [&](PDF* p) {
		// The profile handle belongs to the output document p, so it can be loaded only inside
		// this callback and has to be set before the first export. A failed assertion leaves the
		// lambda, not the test; the counts below then fail as well.
		doc.d->fIccHandleRGB = PDF_load_iccprofile(p, "/usr/share/color/icc/ghostscript/srgb.icc", 0, "usage=iccbased");
		ASSERT_GE(doc.d->fIccHandleRGB, 0);
		for (cimg* img : images)
			EXPECT_EQ(img->export_(p, cdocobject::kExport, true, nullptr, nullptr), 0);
	});
	const std::string list = kittest::run_ok({ "pdfimages", "-list", out });
	// The blanks around the word match a whole column of the listing. One hit each for icc, gray
	// and cmyk means that the profile went to the RGB image and the other two kept their own
	// colour space.
	EXPECT_EQ(drawtest::count(list, " icc "), 1u) << list;
	EXPECT_EQ(drawtest::count(list, " gray "), 1u) << list;
	EXPECT_EQ(drawtest::count(list, " cmyk "), 1u) << list;
	EXPECT_EQ(doc.d->fExportErrors.length(), 0);
}

TEST(ImageDraw, EachFrameMeasuresTheFileAsItIsNow)
{
	kittest::tempdir dir;
	cache_scope scope(dir.file("cache"));
	const std::string pic = dir.file("pic.png");
	kittest::run_ok({ "convert", "-size", "20x10", "xc:red", "PNG24:" + pic });

	itemtest::Doc doc;
	long uid = 500;
	// Every call makes a new frame and a new image, using up two UIDs, so a size seen by one image
	// cannot be left over in the fields of the next.
	auto place = [&](const clipinfo& c) {
		chierarchy* frame = doc.item(uid++, PMRect_(10, 10, 60, 60));
		auto* img = new cimg(UIDRef(doc.db(), UID(uid++)), frame, c);
		EXPECT_EQ(img->set_path(cstring(pic), 1, 0), 0);
		return img;
	};
	struct Row {
		const char* make;  // the file's new content; null: unchanged
		PMPoint size;
		int32 components;
	};
	// The order of the rows matters: each works on the file the row before left behind. The last
	// one keeps 30 x 40 and changes just the components from 3 to 1, which a check of the size
	// alone would miss.
	const Row rows[] = {
		{ nullptr, PMPoint(20, 10), 3 },
		{ nullptr, PMPoint(20, 10), 3 },
		{ "30x40", PMPoint(30, 40), 3 },
		{ nullptr, PMPoint(30, 40), 3 },
		// The same size of file, written again: a new modification time.
		{ "30x40", PMPoint(30, 40), 3 },
		{ "gray", PMPoint(30, 40), 1 },
	};
	for (const Row& r : rows) {
		if (r.make && std::string(r.make) == "gray")
			kittest::run_ok({ "convert", "-size", "30x40", "xc:gray50", "-type", "Grayscale", pic });
		else if (r.make)
			kittest::run_ok({ "convert", "-size", std::string(r.make), "xc:blue", "PNG24:" + pic });
		cimg* img = place(clipinfo());
		EXPECT_EQ(img->get_size(cimg::kImageSize), r.size) << (r.make ? r.make : "unchanged");
		EXPECT_EQ(img->fComponents, r.components) << (r.make ? r.make : "unchanged");
	}
	// Other load options measure the file by their own load.
	cimg* clipped = place(clip("", -1, "", -2));
	// The file is still the gray 30 x 40 picture of the last row, so the clipping options must
	// lead to the same size and one component.
	EXPECT_EQ(clipped->get_size(cimg::kImageSize), PMPoint(30, 40));
	EXPECT_EQ(clipped->fComponents, 1);
	// A file that is gone is not measured from what was known of it.
	fs::remove(pic);
	chierarchy* frame = doc.item(uid++, PMRect_(10, 10, 60, 60));
	auto* gone = new cimg(UIDRef(doc.db(), UID(uid++)), frame, clipinfo());
	// The path is set directly, without set_path, so get_size has to look for the file itself. The
	// size known from the earlier placements must not come back.
	gone->fPath = cstring(pic);
	EXPECT_EQ(gone->get_size(cimg::kImageSize), PMPoint(0, 0));
}

TEST(ImageDraw, PlacingMeasuresAsAFreshLookAtThePathDoes)
{
	kittest::tempdir dir;
	cache_scope scope(dir.file("cache"));
	const std::string pic = dir.file("pic.png"), sub = dir.file("sub.png"), fifo = dir.file("pipe.png");
	kittest::run_ok({ "convert", "-size", "20x10", "xc:red", "PNG24:" + pic });
	// sub.png is the 8 x 6 substitute for sub.eps, which is not created. The row for sub.eps
	// expects 0 x 0, so the substitute's size must not be reported for it.
	kittest::run_ok({ "convert", "-size", "8x6", "xc:red", "PNG24:" + sub });
	fs::create_directory(dir.file("folder.png"));
	// Nothing writes to this pipe, so a plain open for reading would block. Measuring it must give
	// 0 x 0 without waiting for data.
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

	itemtest::Doc doc;
	long uid = 600;
	auto image = [&] {
		chierarchy* frame = doc.item(uid++, PMRect_(10, 10, 60, 60));
		return new cimg(UIDRef(doc.db(), UID(uid++)), frame, clipinfo());
	};
	struct Row {
		std::string path;
		int32 result;
		PMPoint size;
	};
	const Row rows[] = {
		{ pic, 0, PMPoint(20, 10) },
		{ dir.file("missing.png"), 0, PMPoint(0, 0) },
		{ dir.file("folder.png"), -48, PMPoint(0, 0) },
		{ fifo, 0, PMPoint(0, 0) },
		// Placed by its name, measured by the file as it stands (none).
		{ dir.file("sub.eps"), 0, PMPoint(0, 0) },
		{ pic, 0, PMPoint(20, 10) },
	};
	for (const Row& r : rows) {
		cimg* placed = image();
		EXPECT_EQ(placed->set_path(cstring(r.path), 1, 0), r.result) << r.path;
		EXPECT_EQ(placed->get_size(cimg::kImageSize), r.size) << r.path;
		// The refused folder has no placed path to compare, so the rest applies to accepted paths,
		// among them the missing file.
		if (r.result != 0)
			continue;
		EXPECT_EQ(placed->get_path(), cfile(cstring(r.path)).fullpath()) << r.path;
		// The second image gets its path by the field alone and measures on demand. Both ways must
		// agree in size and components, or an image would change its size depending on how its
		// path was set.
		cimg* looked = image();
		looked->fPath = cstring(r.path);
		EXPECT_EQ(looked->get_size(cimg::kImageSize), placed->get_size(cimg::kImageSize)) << r.path;
		EXPECT_EQ(looked->fComponents, placed->fComponents) << r.path;
	}
	// A file written between two placements is measured anew.
	kittest::run_ok({ "convert", "-size", "30x40", "xc:blue", "PNG24:" + pic });
	cimg* again = image();
	EXPECT_EQ(again->set_path(cstring(pic), 1, 0), 0);
	EXPECT_EQ(again->get_size(cimg::kImageSize), PMPoint(30, 40));
}

// JPEG files the run embedded in its cache folder multiply with what lies
// below them, whatever the case of their extension; other files and JPEG
// files elsewhere are placed as they are.
TEST(ImageDraw, EmbeddedJpegFilesMultiply)
{
	kittest::tempdir dir;
	cache_scope scope(dir.file("cache"));
	// The folder has to lie inside the cache folder named by the scope above; f.jpeg, outside it,
	// is the counterexample.
	const std::string embedded = dir.file("cache/embedded");
	fs::create_directories(embedded);
	// The extension must be jpeg in any mix of cases. c.jpg lies in the same folder and holds JPEG
	// data too, yet it is placed normally, as are a name that has jpeg before its last dot and one
	// that has no dot at all.
	const struct {
		std::string path;
		bool multiplies;
	} rows[] = {
		{ embedded + "/a.jpeg", true },
		{ embedded + "/b.JPeG", true },
		{ embedded + "/c.jpg", false },
		{ embedded + "/d.jpeg.png", false },
		{ embedded + "/e_jpeg", false },
		{ dir.file("f.jpeg"), false },
	};
	itemtest::Doc doc;
	long uid = 700;
	for (const auto& r : rows) {
		SCOPED_TRACE(r.path);
		// The prefix fixes the format written whatever the name says, so e_jpeg without an
		// extension still holds JPEG data.
		kittest::run_ok({ "convert", "-size", "20x10", "xc:red", (r.path.ends_with("png") ? "PNG24:" : "JPEG:") + r.path });
		chierarchy* frame = doc.item(uid++, PMRect_(10, 10, 60, 60));
		auto* img = new cimg(UIDRef(doc.db(), UID(uid++)), frame, clipinfo());
		ASSERT_EQ(img->set_path(cstring(r.path), 1, 0), 0);
		const std::string out = drawtest::draw_page(dir, "out.pdf", [&](PDF* p) {
			EXPECT_EQ(img->export_(p, cdocobject::kExport, true, nullptr, nullptr), 0);
		});
		// Writes the PDF with its streams expanded and its objects outside object streams, so that
		// a plain text search can find the blend mode.
		const std::string qdf = kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", out, "-" });
		EXPECT_EQ(drawtest::count(qdf, "/BM /Multiply"), r.multiplies ? 1u : 0u);
		// The image is drawn exactly once in every row. This keeps a count of zero for the blend
		// mode from passing just because nothing was drawn.
		EXPECT_EQ(drawtest::count(qdf, " Do"), 1u);
	}
}
