// Raster images of the PDF kit: fixtures are made at test time (ImageMagick
// convert, or bytes written here for TIFF structures and Photoshop
// resources) and the output is checked with pdfimages, pdftoppm and qpdf.

#include "base/watchedstat.h"
#include "pdfkit/pdf_api.h"

#include "kit_test_util.h"
#include "../common/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <zlib.h>

namespace {

void write_file(const std::string& path, const std::string& data)
{
	std::ofstream out(path, std::ios::binary);
	out << data;
}

void be16(std::string& s, unsigned v)
{
	s += static_cast<char>(v >> 8);
	s += static_cast<char>(v);
}

void be32(std::string& s, uint32_t v)
{
	be16(s, v >> 16);
	be16(s, v & 0xFFFF);
}

// One Photoshop image resource block.
std::string resource(unsigned id, const std::string& data, const std::string& name = "")
{
	std::string r = "8BIM";
	be16(r, id);
	r += static_cast<char>(name.size());
	r += name;
	if (r.size() % 2)
		r += '\0';
	be32(r, static_cast<uint32_t>(data.size()));
	r += data;
	if (data.size() % 2)
		r += '\0';
	return r;
}

// Photoshop resources with one closed path through the corners (x, y as
// fractions of the image from its top left) named name, marked as the
// clipping path when clip is set.
std::string path_resources(const std::string& name, const std::vector<std::pair<double, double>>& corners,
		bool clip)
{
	std::string path(26, '\0');
	path[1] = 6;  // fill rule record
	std::string len(26, '\0');
	len[1] = 0;  // closed subpath length record
	len[3] = static_cast<char>(corners.size());
	path += len;
	for (auto [x, y] : corners) {
		std::string k;
		be16(k, 1);  // closed, linked knot
		for (int i = 0; i < 3; ++i) {
			be32(k, static_cast<uint32_t>(static_cast<int32_t>(y * 16777216)));
			be32(k, static_cast<uint32_t>(static_cast<int32_t>(x * 16777216)));
		}
		path += k;
	}
	std::string res = resource(2000, path, name);
	if (clip) {
		std::string clipName;
		clipName += static_cast<char>(name.size());
		clipName += name;
		clipName += std::string(2, '\0');
		res += resource(2999, clipName);
	}
	return res;
}

// A little-endian, uncompressed, one-strip 8 bit TIFF of gray (+ extra
// samples of type 0) with optional Photoshop resources.
std::string make_tiff(uint32_t w, uint32_t h, int spp, const std::string& pixels, const std::string& photoshop,
		uint32_t stripCount = 1)
{
	struct entry {
		uint16_t tag, type;
		uint32_t count, value;
	};
	std::string extra = photoshop;
	uint32_t dataOffset = 8;
	uint32_t psOffset = dataOffset + static_cast<uint32_t>(pixels.size());
	std::vector<entry> e = { { 256, 4, 1, w }, { 257, 4, 1, h }, { 258, 3, 1, 8 }, { 259, 3, 1, 1 },
		{ 262, 3, 1, 1 }, { 273, 4, stripCount, dataOffset }, { 277, 3, 1, static_cast<uint32_t>(spp) },
		{ 278, 4, 1, h }, { 279, 4, stripCount, static_cast<uint32_t>(pixels.size()) } };
	if (spp > 1)
		e.push_back({ 338, 3, 1, 0 });
	if (!photoshop.empty())
		e.push_back({ 34377, 7, static_cast<uint32_t>(photoshop.size()), psOffset });
	std::string t = "II*";
	t += '\0';
	auto le32 = [](std::string& s, uint32_t v) {
		for (int i = 0; i < 4; ++i)
			s += static_cast<char>(v >> (8 * i));
	};
	auto le16 = [](std::string& s, uint32_t v) {
		s += static_cast<char>(v);
		s += static_cast<char>(v >> 8);
	};
	uint32_t ifd = psOffset + static_cast<uint32_t>(photoshop.size());
	ifd += ifd & 1;
	le32(t, ifd);
	t += pixels + photoshop;
	if (t.size() % 2)
		t += '\0';
	le16(t, static_cast<uint32_t>(e.size()));
	for (auto& x : e) {
		le16(t, x.tag);
		le16(t, x.type);
		le32(t, x.count);
		if (x.type == 3 && x.count == 1)
			le16(t, x.value), le16(t, 0);
		else
			le32(t, x.value);
	}
	le32(t, 0);
	return t;
}

// pdfimages -list rows: page, type, width, height, color, comp, bpc, ...
std::vector<std::vector<std::string>> image_list(const std::string& pdf)
{
	std::istringstream in(kittest::run_ok({ "pdfimages", "-list", pdf }));
	std::vector<std::vector<std::string>> rows;
	std::string line;
	int n = 0;
	while (std::getline(in, line)) {
		if (++n <= 2)
			continue;
		std::istringstream ls(line);
		std::vector<std::string> row;
		std::string cell;
		while (ls >> cell)
			row.push_back(cell);
		rows.push_back(row);
	}
	return rows;
}

struct kit {
	PDF* p = PDF_new();
	std::string path;
	explicit kit(const std::string& file, const char* options = "")
	{
		path = file;
		PDF_set_option(p, options);
		PDF_begin_document(p, file.c_str(), 0, "");
	}
	~kit() { PDF_delete(p); }
	// Places one image on a page, ends the document and lists its images.
	std::vector<std::vector<std::string>> place_one(int image)
	{
		PDF_begin_page_ext(p, 200, 200, "");
		PDF_fit_image(p, image, 10, 10, "");
		PDF_end_page_ext(p, "");
		PDF_end_document(p, "");
		return image_list(path);
	}
};

class PdfkitImages : public testing::Test {
protected:
	kittest::tempdir dir;
	std::string make(const std::string& name, const std::vector<std::string>& args)
	{
		std::vector<std::string> argv = { "convert" };
		argv.insert(argv.end(), args.begin(), args.end());
		argv.push_back(dir.file(name));
		kittest::run_ok(argv);
		return dir.file(name);
	}
};

TEST_F(PdfkitImages, EveryFormatOnOnePage)
{
	std::string rgbJpeg = make("rgb.jpg", { "-size", "40x30", "gradient:red-blue" });
	std::string cmykJpeg = make("cmyk.jpg", { "-size", "40x30", "xc:cyan", "-colorspace", "CMYK" });
	std::string iccJpeg = make("icc.jpg", { "-size", "40x30", "xc:green", "-profile",
			"/usr/share/color/icc/ghostscript/srgb.icc" });
	std::string rgba = make("rgba.png", { "-size", "40x30", "gradient:#ff000000-#0000ffff", "-define",
			"png:color-type=6" });
	std::string pal = make("pal.png", { "-size", "40x30", "xc:none", "-fill", "red", "-draw",
			"rectangle 0,0 19,29", "-define", "png:format=png8" });
	std::string tiff = make("cmyk.tif", { "-size", "40x30", "xc:magenta", "-colorspace", "CMYK", "-depth", "16",
			"-compress", "LZW" });
	std::string gif = make("t.gif", { "-size", "40x30", "xc:white", "-fill", "black", "-draw",
			"rectangle 0,0 9,9", "-transparent", "white" });
	std::string rgbPng = make("rgb.png", { "-size", "40x30", "xc:red", "-define", "png:color-type=2" });
	std::string bitPng = make("bit.png", { "-size", "40x30", "xc:black", "-define", "png:bit-depth=1", "-define",
			"png:color-type=0" });

	std::string out = dir.file("all.pdf");
	{
		kit k(out);
		PDF_begin_page_ext(k.p, 600, 400, "");
		double x = 10;
		for (const std::string& f : { rgbJpeg, cmykJpeg, iccJpeg, rgba, pal, tiff, gif, rgbPng, bitPng }) {
			int im = PDF_load_image(k.p, "auto", f.c_str(), 0, "");
			ASSERT_GE(im, 0) << f << ": " << PDF_get_errmsg(k.p);
			PDF_fit_image(k.p, im, x, 10, "");
			x += 60;
		}
		PDF_end_page_ext(k.p, "");
		PDF_end_document(k.p, "");
	}
	auto rows = image_list(out);
	std::vector<std::string> kinds;
	for (auto& r : rows)
		kinds.push_back(r[2] + "/" + r[5] + "/" + r[7]);  // type/color/bpc
	// The palette PNG's binary alpha and the GIF's transparent index are
	// colour-key masks, which pdfimages does not list.
	std::vector<std::string> want = { "image/rgb/8", "image/cmyk/8", "image/icc/8", "image/rgb/8", "smask/gray/8",
		"image/index/8", "image/cmyk/16", "image/index/8", "image/rgb/8", "image/gray/1" };
	EXPECT_EQ(kinds, want);
	// Both JPEGs stay JPEG; the CMYK one from an Adobe writer is inverted.
	EXPECT_EQ(rows[0][8], "jpeg");
	EXPECT_EQ(rows[1][8], "jpeg");
	std::string written = kittest::slurp(out);
	EXPECT_NE(written.find("/Decode [ 1 0 1 0 1 0 1 0 ]"), std::string::npos);
	EXPECT_NE(written.find("/Predictor 15"), std::string::npos);
	size_t masks = 0;
	for (size_t at = written.find("/Mask ["); at != std::string::npos; at = written.find("/Mask [", at + 1))
		++masks;
	EXPECT_EQ(masks, 2u);

	// Colours as rendered at each image's centre (x = 30 + 60 i, 25 points
	// above the bottom): inverted CMYK, 16 bit byte order, palettes.
	kittest::run_ok({ "pdftoppm", "-r", "72", "-f", "1", "-l", "1", out, dir.file("c") });
	std::string ppm = kittest::slurp(dir.file("c-1.ppm"));
	size_t header = ppm.find("255\n") + 4;
	auto rgb_at = [&](int x, int y) {
		const unsigned char* px = reinterpret_cast<const unsigned char*>(ppm.data() + header + (y * 600 + x) * 3);
		return std::vector<int> { px[0] / 64, px[1] / 64, px[2] / 64 };
	};
	EXPECT_EQ(rgb_at(90, 375), (std::vector<int> { 0, 2, 3 }));    // cyan CMYK JPEG (0 174 239)
	EXPECT_EQ(rgb_at(150, 375), (std::vector<int> { 0, 2, 0 }));   // green with sRGB profile
	EXPECT_EQ(rgb_at(262, 375), (std::vector<int> { 3, 0, 0 }));   // palette PNG: red left half
	EXPECT_EQ(rgb_at(282, 375), (std::vector<int> { 3, 3, 3 }));   // and transparent right half
	EXPECT_EQ(rgb_at(330, 375), (std::vector<int> { 3, 0, 2 }));   // magenta 16 bit CMYK TIFF (236 0 140)
	EXPECT_EQ(rgb_at(372, 362), (std::vector<int> { 0, 0, 0 }));   // GIF: black corner
	EXPECT_EQ(rgb_at(390, 375), (std::vector<int> { 3, 3, 3 }));   // transparent rest
	EXPECT_EQ(rgb_at(450, 375), (std::vector<int> { 3, 0, 0 }));   // red PNG, rows passed through
	EXPECT_EQ(rgb_at(510, 375), (std::vector<int> { 0, 0, 0 }));   // 1 bit PNG, rows passed through

	// pdfimages -j gives back the JPEG's own bytes.
	kittest::run_ok({ "pdfimages", "-j", "-f", "1", "-l", "1", out, dir.file("img") });
	EXPECT_EQ(kittest::slurp(dir.file("img-000.jpg")), kittest::slurp(rgbJpeg));
}

TEST_F(PdfkitImages, ResolutionOfTheFile)
{
	std::string jpg = make("r.jpg", { "-size", "300x150", "xc:gray", "-units", "PixelsPerInch", "-density", "300" });
	std::string out = dir.file("res.pdf");
	kit k(out);
	int im = PDF_load_image(k.p, "jpeg", jpg.c_str(), 0, "");
	ASSERT_GE(im, 0) << PDF_get_errmsg(k.p);
	EXPECT_EQ(PDF_info_image(k.p, im, "width", ""), 300);
	EXPECT_EQ(PDF_info_image(k.p, im, "resx", ""), 300);
	EXPECT_DOUBLE_EQ(PDF_info_image(k.p, im, "imagewidth", ""), 72);
	EXPECT_DOUBLE_EQ(PDF_info_image(k.p, im, "imageheight", "dpi=none"), 150);
	EXPECT_EQ(PDF_info_image(k.p, im, "clippingpath", ""), -1);
	auto rows = k.place_one(im);
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0][12], "300");  // x-ppi
}

TEST_F(PdfkitImages, PlacementAndClippingPathProbes)
{
	// A black 100 x 100 TIFF whose clipping path covers its left half.
	std::string ps = path_resources("Left", { { 0, 0 }, { 0.5, 0 }, { 0.5, 1 }, { 0, 1 } }, true);
	std::string tif = dir.file("clip.tif");
	write_file(tif, make_tiff(100, 100, 1, std::string(100 * 100, '\0'), ps));
	std::string jpg = make("black.jpg", { "-size", "20x10", "xc:black" });
	// The same path in a JPEG's APP13 block.
	std::string jbytes = kittest::slurp(jpg);
	std::string app13 = "Photoshop 3.0";
	app13 += '\0';
	app13 += ps;
	std::string seg = "\xFF\xED";
	be16(seg, static_cast<unsigned>(app13.size() + 2));
	write_file(dir.file("clip.jpg"), jbytes.substr(0, 2) + seg + app13 + jbytes.substr(2));

	std::string out = dir.file("place.pdf");
	{
		kit k(out, "topdown=true");
		int clipped = PDF_load_image(k.p, "tiff", tif.c_str(), 0, "");
		int plain = PDF_load_image(k.p, "tiff", tif.c_str(), 0, "honorclippingpath=false");
		int small = PDF_load_image(k.p, "auto", jpg.c_str(), 0, "");
		int jclip = PDF_load_image(k.p, "auto", dir.file("clip.jpg").c_str(), 0, "");
		ASSERT_GE(clipped, 0) << PDF_get_errmsg(k.p);
		ASSERT_GE(jclip, 0) << PDF_get_errmsg(k.p);
		EXPECT_GE(PDF_info_image(k.p, clipped, "clippingpath", ""), 0);
		int jpath = static_cast<int>(PDF_info_image(k.p, jclip, "clippingpath", ""));
		ASSERT_GE(jpath, 0);
		EXPECT_DOUBLE_EQ(PDF_info_path(k.p, jpath, "width", ""), 10);  // half of 20 pixels
		EXPECT_EQ(PDF_info_image(k.p, jclip, "boundingbox", ""), jpath);
		PDF_close_image(k.p, jclip);  // takes its path object along
		EXPECT_THROW(PDF_info_path(k.p, jpath, "width", ""), pdfkit::error);
		EXPECT_EQ(PDF_load_image(k.p, "tiff", tif.c_str(), 0, "errorpolicy=return clippingpathname={Nope}"), -1);
		EXPECT_NE(std::string(PDF_get_errmsg(k.p)).find("Nope"), std::string::npos);
		PDF_begin_page_ext(k.p, 400, 400, "");
		// Top-down: the image hangs below y = 100 and stays upright.
		PDF_fit_image(k.p, clipped, 0, 100, "");
		PDF_fit_image(k.p, plain, 200, 100, "scale=0.5");
		// 20 x 10 pixels met into a 100 x 100 box at the box's top.
		PDF_fit_image(k.p, small, 0, 300, "boxsize={100 100} fitmethod=meet position={left top}");
		// 40 x 20 pixels, the upper half black, turned so that its top
		// points left: 20 x 40 points above (300, 200).
		std::string halves = std::string(400, '\0') + std::string(400, '\xFF');
		write_file(dir.file("halves.tif"), make_tiff(40, 20, 1, halves, ""));
		int turned = PDF_load_image(k.p, "tiff", dir.file("halves.tif").c_str(), 0, "");
		PDF_fit_image(k.p, turned, 300, 200, "orientate=west");
		PDF_end_page_ext(k.p, "");
		PDF_end_document(k.p, "");
	}
	kittest::graymap g = kittest::render(out, dir.file("r"));
	struct probe {
		int x, y, gray;
	};
	const probe probes[] = {
		{ 25, 50, 0 }, { 75, 50, 255 },     // clipped: left half only
		{ 210, 60, 0 }, { 240, 90, 0 }, { 260, 90, 255 }, { 240, 40, 255 },  // half size, unclipped
		{ 50, 210, 0 }, { 50, 245, 0 }, { 50, 260, 255 },  // meet: 100 x 50 at the top of the box
		{ 305, 165, 0 }, { 305, 195, 0 }, { 315, 180, 255 }, { 325, 180, 255 }, { 305, 155, 255 },  // west
	};
	for (auto& pr : probes)
		EXPECT_EQ(g.at(pr.x, pr.y), pr.gray) << pr.x << "," << pr.y;
}

TEST_F(PdfkitImages, FittingMethodsKeepANegativeScale)
{
	// 10 x 20 pixels, the top left quadrant black: every mirroring shows,
	// and the proportions differ from the box's.
	std::string quad = make("quad.png", { "-size", "10x20", "xc:white", "-fill", "black", "-draw",
			"rectangle 0,0 4,9" });
	struct row {
		const char* method;
		double x0, x1;  // the image's extent across the 100 x 50 box (all of its height)
	};
	// entire fills the box, meet makes a centred 25 x 50, slice a 100 x 200
	// clipped to the box.
	const row rows[] = { { "entire", 0, 100 }, { "meet", 37.5, 62.5 }, { "slice", 0, 100 } };
	const char* scales[] = { "1 1", "-1 1", "1 -1", "-1 -1" };
	const double pageH = 420;
	std::string out = dir.file("mirror.pdf");
	{
		kit k(out);
		int im = PDF_load_image(k.p, "auto", quad.c_str(), 0, "");
		ASSERT_GE(im, 0) << PDF_get_errmsg(k.p);
		PDF_begin_page_ext(k.p, 720, pageH, "");
		for (int r = 0; r < 3; ++r)
			for (int c = 0; c < 4; ++c) {
				std::string opts = std::string("boxsize={100 50} position=center fitmethod=") + rows[r].method +
						" scale={" + scales[c] + "}";
				PDF_fit_image(k.p, im, 20 + 170 * c, 60 + 130 * r, opts.c_str());
			}
		PDF_end_page_ext(k.p, "");
		PDF_end_document(k.p, "");
	}
	kittest::graymap g = kittest::render(out, dir.file("m"));
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 4; ++c) {
			const bool flipX = scales[c][0] == '-', flipY = std::string(scales[c]).find(" -") != std::string::npos;
			const double left = 20 + 170 * c, bottom = 60 + 130 * r;
			const double half = (rows[r].x1 - rows[r].x0) / 2;
			// Quadrant centres of the visible image; the black one is the
			// upper left one, moved to the other side by each mirroring.
			for (int qx = 0; qx < 2; ++qx)
				for (int qy = 0; qy < 2; ++qy) {
					const bool black = (qx == (flipX ? 1 : 0)) && (qy == (flipY ? 0 : 1));
					const double x = left + rows[r].x0 + half * (qx + 0.5);
					const double y = bottom + 25 * (qy + 0.5);
					EXPECT_EQ(g.at(static_cast<int>(x), static_cast<int>(pageH - y)), black ? 0 : 255)
							<< rows[r].method << " scale {" << scales[c] << "} quadrant " << qx << "," << qy;
				}
			// Nothing outside the box: the slice is clipped to it.
			for (double y : { bottom - 10, bottom + 60 })
				EXPECT_EQ(g.at(static_cast<int>(left + 50), static_cast<int>(pageH - y)), 255)
						<< rows[r].method << " scale {" << scales[c] << "} outside at " << y;
		}
}

TEST_F(PdfkitImages, NamedAlphaChannelAndProfiles)
{
	std::string ps = resource(1006, std::string("\x06Mask A", 7));
	std::string px;
	for (int i = 0; i < 16; ++i)
		px += std::string("\x00\xFF", 2);
	std::string tif = dir.file("alpha.tif");
	write_file(tif, make_tiff(4, 4, 2, px, ps));
	std::string out = dir.file("alpha.pdf");
	kit k(out);
	EXPECT_EQ(PDF_load_image(k.p, "auto", tif.c_str(), 0, "errorpolicy=return alphachannelname={Mask B}"), -1);
	EXPECT_NE(std::string(PDF_get_errmsg(k.p)).find("Cannot load image file"), std::string::npos);
	int im = PDF_load_image(k.p, "auto", tif.c_str(), 0, "alphachannelname={Mask A}");
	ASSERT_GE(im, 0) << PDF_get_errmsg(k.p);
	int rgb = PDF_load_iccprofile(k.p, "/usr/share/color/icc/ghostscript/srgb.icc", 0, "");
	EXPECT_EQ(PDF_load_image(k.p, "auto", tif.c_str(), 0,
					  ("errorpolicy=return iccprofile=" + std::to_string(rgb)).c_str()),
			-1);
	auto rows = k.place_one(im);
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[1][2], "smask");
}

TEST_F(PdfkitImages, OneFileOnManyPagesIsEmbeddedOnce)
{
	std::string png = make("one.png", { "-size", "64x64", "plasma:", "-seed", "1" });
	std::string out = dir.file("many.pdf");
	{
		kit k(out);
		int first = -1;
		for (int i = 0; i < 200; ++i) {
			int im = PDF_load_image(k.p, "png", png.c_str(), 0, "");
			ASSERT_GE(im, 0);
			if (i == 0)
				first = im;
			EXPECT_EQ(im, first);  // the closed handle is given out again
			PDF_begin_page_ext(k.p, 100, 100, "");
			PDF_fit_image(k.p, im, 0, 0, "");
			PDF_end_page_ext(k.p, "");
			PDF_close_image(k.p, im);
		}
		PDF_end_document(k.p, "");
	}
	std::set<std::string> objects;
	auto rows = image_list(out);
	EXPECT_EQ(rows.size(), 200u);
	for (auto& r : rows)
		objects.insert(r[10]);
	EXPECT_EQ(objects.size(), 1u);
}

// The image type names the format in any case; auto takes the file's own,
// a format that is not the file's is refused, and so is a name of none.
TEST_F(PdfkitImages, ImageTypeNames)
{
	const std::string png = make("type.png", { "-size", "8x6", "xc:red" });
	kit k(dir.file("types.pdf"), "errorpolicy=return");
	const struct {
		const char* type;
		const char* refusal;  // the message's start; null: loaded
	} rows[] = {
		{ "auto", nullptr },
		{ "AUTO", nullptr },
		{ "png", nullptr },
		{ "Png", nullptr },
		{ "jpeg", "Cannot load image file" },
		{ "tiff", "Cannot load image file" },
		{ "gif", "Cannot load image file" },
		{ "bmp", "Image type 'bmp' is not" },
		{ "", "Image type '' is not" },
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.type);
		const int im = PDF_load_image(k.p, r.type, png.c_str(), 0, "");
		if (!r.refusal) {
			EXPECT_GE(im, 0) << PDF_get_errmsg(k.p);
			EXPECT_EQ(PDF_info_image(k.p, im, "width", ""), 8);
			continue;
		}
		EXPECT_EQ(im, -1);
		EXPECT_EQ(std::string(PDF_get_errmsg(k.p)).find(r.refusal), 0u) << PDF_get_errmsg(k.p);
	}
}

// One option text fits each image by its own size, however often images of
// other sizes were placed with it in between.
TEST_F(PdfkitImages, OneFitTextPlacesEachImageByItsSize)
{
	const std::string tall = make("fit_tall.png", { "-size", "10x20", "xc:black" });
	const std::string wide = make("fit_wide.png", { "-size", "20x10", "xc:black" });
	std::string out = dir.file("fits.pdf");
	{
		kit k(out, "compress=0");
		const int images[] = { PDF_load_image(k.p, "auto", tall.c_str(), 0, ""),
			PDF_load_image(k.p, "auto", wide.c_str(), 0, "") };
		ASSERT_GE(images[0], 0);
		ASSERT_GE(images[1], 0);
		PDF_begin_page_ext(k.p, 200, 200, "");
		for (int i = 0; i < 6; ++i)
			PDF_fit_image(k.p, images[i % 2], 10, 20, "boxsize={100 50} position={0 0} fitmethod=meet");
		PDF_end_page_ext(k.p, "");
		PDF_end_document(k.p, "");
	}
	// meet: the tall image scaled by 2.5 (25 x 50), the wide one by 5
	// (100 x 50); each drawn as its own size times its factor.
	const std::string content = kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", out, "-" });
	std::vector<std::string> sizes;
	const std::regex drawn("([\\d.]+) 0 0 \\1 10 20 cm\n([\\d.]+) 0 0 ([\\d.]+) 0 0 cm\n/Im\\d+ Do");
	for (auto it = std::sregex_iterator(content.begin(), content.end(), drawn); it != std::sregex_iterator(); ++it)
		sizes.push_back((*it)[1].str() + ":" + (*it)[2].str() + "x" + (*it)[3].str());
	EXPECT_EQ(sizes, (std::vector<std::string> { "2.5:10x20", "5:20x10", "2.5:10x20", "5:20x10", "2.5:10x20", "5:20x10" }))
			<< content;
}

// Loads of one file with the same options share one image; options that
// change the image (the mask, the profile, the page) embed one of their own.
TEST_F(PdfkitImages, EachLoadOptionThatChangesTheImageEmbedsItsOwn)
{
	const std::string rgba = make("own_rgba.png", { "-size", "8x6", "gradient:#ff000000-#0000ffff", "-define",
			"png:color-type=6" });
	const std::string icc = make("own_icc.jpg", { "-size", "8x6", "xc:green", "-profile",
			"/usr/share/color/icc/ghostscript/srgb.icc" });
	const std::string multi = make("own_multi.tif", { "-size", "10x10", "xc:red", "-size", "20x10", "xc:blue" });
	kit k(dir.file("own.pdf"));
	const std::string srgb = std::to_string(PDF_load_iccprofile(k.p, "/usr/share/color/icc/ghostscript/srgb.icc", 0, ""));
	const struct {
		std::string file, options;
	} rows[] = {
		{ rgba, "" },
		{ rgba, "ignoremask" },
		{ icc, "" },
		{ icc, "honoriccprofile=false" },
		{ icc, "iccprofile=" + srgb + " honoriccprofile=false" },
		{ multi, "" },
		{ multi, "page=2" },
	};
	for (const auto& r : rows)
		for (int twice = 0; twice < 2; ++twice) {
			const int im = PDF_load_image(k.p, "auto", r.file.c_str(), 0, r.options.c_str());
			ASSERT_GE(im, 0) << r.options << ": " << PDF_get_errmsg(k.p);
			PDF_begin_page_ext(k.p, 100, 100, "");
			PDF_fit_image(k.p, im, 0, 0, "");
			PDF_end_page_ext(k.p, "");
			PDF_close_image(k.p, im);
		}
	PDF_end_document(k.p, "");
	std::map<int, std::string> objectOfPage;
	for (const auto& r : image_list(k.path))
		if (r[2] == "image")
			objectOfPage[std::stoi(r[0])] = r[10];
	ASSERT_EQ(objectOfPage.size(), 2 * std::size(rows));
	std::set<std::string> objects;
	for (size_t i = 0; i < std::size(rows); ++i) {
		SCOPED_TRACE(rows[i].options);
		EXPECT_EQ(objectOfPage[static_cast<int>(2 * i + 1)], objectOfPage[static_cast<int>(2 * i + 2)]);
		objects.insert(objectOfPage[static_cast<int>(2 * i + 1)]);
	}
	EXPECT_EQ(objects.size(), std::size(rows));
}

// A file embedded already is taken from the store while it is the same
// file; replaced by another file it is loaded again, and replaced by what is
// no regular file or made unreadable it is refused as the first time. So it
// is with the program's own look at files (one that keeps its answers while
// the kernel tells of no change) as with stat.
TEST_F(PdfkitImages, AFileLoadedAgainIsCheckedAsTheFirstTime)
{
	const std::string other = make("other.png", { "-size", "32x24", "plasma:", "-seed", "2" });
	const struct {
		const char* what;
		std::function<void(const std::string&)> change;
		int width;  // 0: refused
		bool asUser;  // only for a user whom the file's mode binds
	} rows[] = {
		{ "unchanged", [](const std::string&) {}, 64, false },
		{ "another file renamed over it",
				[&](const std::string& path) {
					std::filesystem::copy_file(other, path + ".new");
					std::filesystem::rename(path + ".new", path);
				},
				32, false },
		{ "replaced by a folder",
				[](const std::string& path) {
					std::filesystem::remove(path);
					std::filesystem::create_directory(path);
				},
				0, false },
		{ "replaced by a FIFO",
				[](const std::string& path) {
					std::filesystem::remove(path);
					ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
				},
				0, false },
		{ "removed", [](const std::string& path) { std::filesystem::remove(path); }, 0, false },
		{ "made unreadable", [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0), 0); }, 0, true },
	};
	// Files of their own user, so that a file made unreadable is one also
	// where the tests run as root.
	const std::string folder = dir.file("own");
	std::filesystem::create_directory(folder);
	ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
	const std::string original = make("look.png", { "-size", "64x48", "plasma:", "-seed", "1" });
	const PDF_file_look watched = [](const std::string& path, struct stat& st) { return watched_stat(path, st); };
	for (const PDF_file_look look : { PDF_file_look(nullptr), watched }) {
		PDF_set_file_look(look);
		for (const auto& r : rows) {
			SCOPED_TRACE(std::string(r.what) + (look ? ", the program's look" : ", stat"));
			const std::string path = folder + "/look.png";
			const auto loads = [&] {
				std::filesystem::remove_all(path);
				std::filesystem::copy_file(original, path);
				kit k(folder + "/out.pdf", "errorpolicy=return");
				const int first = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
				if (first < 0 || PDF_info_image(k.p, first, "width", "") != 64)
					return false;
				PDF_close_image(k.p, first);
				r.change(path);
				const int again = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
				if (r.width == 0)
					return again == -1 &&
						std::string(PDF_get_errmsg(k.p)).find("Cannot load image file '" + path + "'") == 0;
				return again >= 0 && PDF_info_image(k.p, again, "width", "") == r.width;
			};
			// A child process looks with stat whatever is set: the program's
			// look runs in the test's own process, as root where it runs so.
			if (r.asUser || !look)
				EXPECT_TRUE(testutil::as_unprivileged(loads));
			else
				EXPECT_TRUE(loads());
			std::filesystem::remove_all(path);
		}
	}
	PDF_set_file_look(nullptr);
}

// A file that had not changed for some seconds when it was loaded is not
// checked for access again while its stamp is the same; made unreadable, it
// has another stamp and is refused, and given its rights back it is loaded
// again.
TEST_F(PdfkitImages, ASettledFileMadeUnreadableIsRefused)
{
	const std::string folder = dir.file("own");
	std::filesystem::create_directory(folder);
	ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
	const std::string path = folder + "/look.png";
	std::filesystem::copy_file(make("look.png", { "-size", "64x48", "plasma:", "-seed", "1" }), path);
	ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
	if (::geteuid() == 0) {
		ASSERT_EQ(::chown(path.c_str(), testutil::kUnprivileged, testutil::kUnprivileged), 0);
	}
	// Past the steps of the file system's change times and the clock's lead.
	std::this_thread::sleep_for(std::chrono::milliseconds(3100));
	EXPECT_TRUE(testutil::as_unprivileged([&] {
		kit k(folder + "/out.pdf", "errorpolicy=return");
		const int first = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
		if (first < 0)
			return false;
		const int second = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
		if (::chmod(path.c_str(), 0) != 0)
			return false;
		const int refused = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
		const std::string message = PDF_get_errmsg(k.p);
		if (::chmod(path.c_str(), 0644) != 0)
			return false;
		const int back = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
		return second >= 0 && refused == -1 && message.find("Cannot load image file '" + path + "'") == 0 &&
			back >= 0 && PDF_info_image(k.p, back, "width", "") == 64;
	}));
}

// A file written over in place with bytes of the same length and given its
// old modification time back (as a restore that keeps times does) holds
// another image: it is loaded anew, not taken from the store.
TEST_F(PdfkitImages, AFileWrittenOverWithItsTimesKeptIsLoadedAgain)
{
	const auto bytes_of = [](const std::string& file) {
		std::ifstream in(file, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	};
	std::string wide = bytes_of(make("wide.tif", { "-size", "64x48", "xc:gray40", "-depth", "8", "-compress", "none" }));
	std::string tall = bytes_of(make("tall.tif", { "-size", "48x64", "xc:gray60", "-depth", "8", "-compress", "none" }));
	// Of one length whatever tags the converter writes: a TIFF's parts are
	// found by their offsets, so bytes behind them are not read.
	const size_t length = std::max(wide.size(), tall.size());
	wide.resize(length, '\0');
	tall.resize(length, '\0');
	const std::string path = dir.file("look.tif");
	{
		std::ofstream out(path, std::ios::binary);
		out.write(wide.data(), static_cast<std::streamsize>(wide.size()));
		ASSERT_TRUE(out.good());
	}
	struct stat before {};
	ASSERT_EQ(::stat(path.c_str(), &before), 0);
	kit k(dir.file("out.pdf"), "errorpolicy=return");
	const int first = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
	ASSERT_GE(first, 0);
	EXPECT_EQ(PDF_info_image(k.p, first, "width", ""), 64);
	PDF_close_image(k.p, first);
	// The same file (inode), its bytes written over, its times put back;
	// after a pause, so that the system's clock for file times (coarse on
	// some systems) has moved on.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	{
		std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
		out.write(tall.data(), static_cast<std::streamsize>(tall.size()));
		ASSERT_TRUE(out.good());
	}
	const struct timespec times[2] = { before.st_atim, before.st_mtim };
	ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
	struct stat after {};
	ASSERT_EQ(::stat(path.c_str(), &after), 0);
	ASSERT_EQ(after.st_ino, before.st_ino);
	ASSERT_EQ(after.st_size, before.st_size);
	ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
	const int again = PDF_load_image(k.p, "auto", path.c_str(), 0, "");
	ASSERT_GE(again, 0);
	EXPECT_EQ(PDF_info_image(k.p, again, "width", ""), 48);
}

TEST_F(PdfkitImages, BadFilesAreRefusedCleanly)
{
	std::map<std::string, std::string> files;
	for (const char* ext : { "jpg", "png", "tif", "gif" }) {
		std::string full = kittest::slurp(make(std::string("ok.") + ext, { "-size", "50x40", "plasma:" }));
		files[std::string("cut.") + ext] = full.substr(0, full.size() / 2);
		files[std::string("head.") + ext] = full.substr(0, 12);
	}
	// A PNG header that claims 100000 x 100000 pixels.
	std::string png = kittest::slurp(dir.file("ok.png"));
	std::string huge = png.substr(0, 16);
	be32(huge, 100000);
	be32(huge, 100000);
	huge += png.substr(24);
	files["huge.png"] = huge;
	// A TIFF whose strip tables claim a billion strips.
	files["strips.tif"] = make_tiff(4, 4, 1, std::string(16, '\0'), "", 1u << 30);
	files["empty.gif"] = "GIF89a";
	files["text.png"] = "hello";

	kit k(dir.file("bad.pdf"), "errorpolicy=return");
	for (auto& [name, data] : files) {
		write_file(dir.file(name), data);
		EXPECT_EQ(PDF_load_image(k.p, "auto", dir.file(name).c_str(), 0, ""), -1) << name;
		EXPECT_NE(std::string(PDF_get_errmsg(k.p)).find("Cannot load image file '" + dir.file(name)),
				std::string::npos)
				<< name << ": " << PDF_get_errmsg(k.p);
	}
	EXPECT_EQ(PDF_load_image(k.p, "auto", dir.file("missing.png").c_str(), 0, ""), -1);
	// A FIFO (no writer ever comes), a device and a folder are refused
	// without waiting on them.
	ASSERT_EQ(::mkfifo(dir.file("pipe.png").c_str(), 0600), 0);
	std::filesystem::create_directory(dir.file("folder.png"));
	for (const std::string& path : {dir.file("pipe.png"), std::string("/dev/zero"), dir.file("folder.png")}) {
		EXPECT_EQ(PDF_load_image(k.p, "auto", path.c_str(), 0, ""), -1) << path;
		EXPECT_NE(std::string(PDF_get_errmsg(k.p)).find("Cannot load image file '" + path + "'"), std::string::npos)
				<< path << ": " << PDF_get_errmsg(k.p);
	}
}

// A PNG chunk with its length and check sum.
std::string png_chunk(const char* type, const std::string& data)
{
	std::string c;
	be32(c, static_cast<uint32_t>(data.size()));
	c += std::string(type, 4) + data;
	const std::string sum = c.substr(4);
	be32(c, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(sum.data()), static_cast<uInt>(sum.size()))));
	return c;
}

// Files within the pixel limit whose samples would decode to more than the
// kit takes are refused from their headers, as a limit, before anything of
// that size is allocated; in info mode as well.
TEST_F(PdfkitImages, ImagesBeyondTheDecodedLimitAreRefused)
{
	std::string ihdr;
	be32(ihdr, 16384);
	be32(ihdr, 16384);
	ihdr += std::string("\x08\x06\0\0\0", 5);  // 8 bit RGBA: 1 GB decoded
	write_file(dir.file("rgba.png"), "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", ihdr) + png_chunk("IDAT", "x") +
			png_chunk("IEND", ""));
	write_file(dir.file("gray.tif"), make_tiff(16384, 16384, 2, std::string(64, '\0'), ""));
	kit k(dir.file("limit.pdf"), "errorpolicy=return");
	for (const char* name : { "rgba.png", "gray.tif" }) {
		for (const char* options : { "", "infomode=true" }) {
			EXPECT_EQ(PDF_load_image(k.p, "auto", dir.file(name).c_str(), 0, options), -1) << name;
			EXPECT_EQ(PDF_get_errnum(k.p), PDF_ERR_LIMIT) << name;
			EXPECT_NE(std::string(PDF_get_errmsg(k.p)).find("image of 16384 x 16384 pixels needs"), std::string::npos)
					<< name << ": " << PDF_get_errmsg(k.p);
			EXPECT_NE(std::string(PDF_get_errmsg(k.p)).find("more than the limit of 256 MB"), std::string::npos);
		}
	}
	// The same kinds at a size within the limit load.
	EXPECT_GE(PDF_load_image(k.p, "auto", make("small.png", { "-size", "64x64", "xc:rgba(255,0,0,0.5)" }).c_str(),
			0, ""), 0);
}

}  // namespace

namespace {

// The fuzz corpus holds one small file of each kind the readers handle
// (tiles, JPEG in TIFF, bilevel, 16 bit, interlaced, progressive, paths);
// all but the broken ones ("bad-*": truncated, lying sizes) load and place.
TEST_F(PdfkitImages, CorpusKindsLoad)
{
	kit k(dir.file("corpus.pdf"), "errorpolicy=return");
	PDF_begin_page_ext(k.p, 100, 100, "");
	int loaded = 0;
	for (auto& e : std::filesystem::directory_iterator(VOMRA_SOURCE_DIR "/tests/fuzz/corpus/image_load")) {
		std::string name = e.path().filename().string();
		int im = PDF_load_image(k.p, "auto", e.path().c_str(), 0, "");
		if (name.rfind("bad-", 0) == 0) {
			EXPECT_EQ(im, -1) << name;
			continue;
		}
		ASSERT_GE(im, 0) << name << ": " << PDF_get_errmsg(k.p);
		PDF_fit_image(k.p, im, 0, 0, "boxsize={50 50} fitmethod=meet");
		++loaded;
	}
	PDF_end_page_ext(k.p, "");
	PDF_end_document(k.p, "");
	EXPECT_GE(loaded, 15);
	EXPECT_EQ(kittest::run_ok({ "qpdf", "--check", k.path }).find("WARNING"), std::string::npos);
}

}  // namespace

namespace {

// What the load options change, read back through PDF_info_image and
// pdfimages.
TEST_F(PdfkitImages, LoadOptions)
{
	std::string rgba = make("rgba.png", { "-size", "8x6", "gradient:#ff000000-#0000ffff", "-define",
			"png:color-type=6" });
	std::string icc = make("icc.jpg", { "-size", "8x6", "xc:green", "-profile",
			"/usr/share/color/icc/ghostscript/srgb.icc" });
	kit k(dir.file("opts.pdf"));
	int srgb = PDF_load_iccprofile(k.p, "/usr/share/color/icc/ghostscript/srgb.icc", 0, "");
	int gray = PDF_load_iccprofile(k.p, "/usr/share/color/icc/ghostscript/sgray.icc", 0, "");
	int embedded = PDF_load_image(k.p, "jpeg", icc.c_str(), 0, "");
	EXPECT_GT(PDF_info_image(k.p, embedded, "iccprofile", ""), gray);
	int device = PDF_load_image(k.p, "jpeg", icc.c_str(), 0, "honoriccprofile=false");
	EXPECT_EQ(PDF_info_image(k.p, device, "iccprofile", ""), -1);
	std::string assign = "iccprofile=" + std::to_string(srgb);
	int assigned = PDF_load_image(k.p, "png", rgba.c_str(), 0, assign.c_str());
	EXPECT_EQ(PDF_info_image(k.p, assigned, "iccprofile", ""), srgb);
	EXPECT_EQ(PDF_load_image(k.p, "png", rgba.c_str(), 0,
					  ("errorpolicy=return iccprofile=" + std::to_string(gray)).c_str()),
			-1);
	EXPECT_EQ(PDF_load_image(k.p, "jpeg", rgba.c_str(), 0, "errorpolicy=return"), -1);  // not a JPEG
	int nomask = PDF_load_image(k.p, "auto", rgba.c_str(), 0, "ignoremask");
	EXPECT_GE(PDF_load_image(k.p, "auto", rgba.c_str(), 0, "alphachannelname={Alpha}"), 0);
	EXPECT_EQ(PDF_load_image(k.p, "auto", icc.c_str(), 0, "errorpolicy=return alphachannelname={Alpha}"), -1);
	int infoIcc = PDF_load_image(k.p, "auto", icc.c_str(), 0, "infomode");
	EXPECT_GT(PDF_info_image(k.p, infoIcc, "iccprofile", ""), gray);
	std::string pal = make("pal.png", { "-size", "8x6", "xc:red", "-define", "png:format=png8" });
	int palette = PDF_load_image(k.p, "png", pal.c_str(), 0, assign.c_str());
	EXPECT_EQ(PDF_info_image(k.p, palette, "iccprofile", ""), srgb);
	int info = PDF_load_image(k.p, "auto", rgba.c_str(), 0, "infomode=true");
	EXPECT_EQ(PDF_info_image(k.p, info, "components", ""), 3);
	EXPECT_EQ(PDF_info_image(k.p, info, "bpc", ""), 8);
	EXPECT_EQ(PDF_info_image(k.p, info, "height", ""), 6);
	// Pages of TIFF and GIF files, told apart by their widths.
	for (const char* ext : { "tif", "gif" }) {
		std::string multi = make(std::string("multi.") + ext, { "-size", "10x10", "xc:red", "-size", "20x10", "xc:blue" });
		int second = PDF_load_image(k.p, "auto", multi.c_str(), 0, "page=2");
		ASSERT_GE(second, 0) << ext << ": " << PDF_get_errmsg(k.p);
		EXPECT_EQ(PDF_info_image(k.p, second, "width", ""), 20) << ext;
		EXPECT_EQ(PDF_load_image(k.p, "auto", multi.c_str(), 0, "errorpolicy=return page=3"), -1) << ext;
	}
	PDF_begin_page_ext(k.p, 100, 100, "");
	EXPECT_THROW(PDF_fit_image(k.p, info, 0, 0, ""), pdfkit::error);
	PDF_fit_image(k.p, device, 0, 0, "");
	PDF_fit_image(k.p, assigned, 0, 0, "");
	PDF_fit_image(k.p, nomask, 0, 0, "");
	PDF_end_page_ext(k.p, "");
	PDF_end_document(k.p, "");
	std::vector<std::string> kinds;
	for (auto& r : image_list(k.path))
		kinds.push_back(r[2] + "/" + r[5]);
	EXPECT_EQ(kinds, (std::vector<std::string> { "image/rgb", "image/icc", "smask/gray", "image/rgb" }));
}

}  // namespace

// The outline of an image's content, traced by a load with tracecontour: the
// handle's clipping path, in pixel space, around all content and not much
// more; holes filled unless asked for; nothing for an image without what the
// mode needs; a bounded number of corners; and no image in the document.
TEST_F(PdfkitImages, TracedContentOutlines)
{
	// A blue square (20..79) with a transparent hole (40..59) on a
	// transparent ground; a black disc (radius 30 around the centre) on
	// white, without alpha; the disc as JPEG; black dots 4 pixels apart.
	std::string hole = make("hole.png", { "-size", "100x100", "xc:none", "-fill", "blue", "-draw",
			"rectangle 20,20 79,79", "-region", "20x20+40+40", "-alpha", "transparent", "+region", "-define",
			"png:color-type=6" });
	std::string disc = make("disc.png", { "-size", "100x100", "xc:white", "-fill", "black", "-draw",
			"circle 50,50 50,80", "-define", "png:color-type=2" });
	std::string jpeg = make("disc.jpg", { disc });
	std::string dots = make("dots.png", { "-size", "4x4", "xc:white", "-fill", "black", "-draw", "point 0,0",
			"-write", "mpr:t", "+delete", "-size", "600x600", "tile:mpr:t", "-define", "png:color-type=2" });
	std::string pal = make("trpal.png", { "-size", "100x100", "xc:none", "-fill", "red", "-draw",
			"rectangle 20,20 79,79", "-define", "png:format=png8" });
	std::string gray16 = make("gray16.png", { "-size", "100x100", "xc:none", "-fill", "gray", "-draw",
			"rectangle 20,20 79,79", "-define", "png:bit-depth=16", "-define", "png:color-type=4" });
	std::string dot = make("dot.png", { "-size", "1x1", "xc:black", "-define", "png:color-type=2" });
	struct row {
		const char* what;
		std::string file;
		const char* options;
		int subpaths;     // -1: no outline
		double lo, hi;    // the outline's width lies between them
	};
	const row rows[] = {
		{ "alpha, hole filled", hole, "tracecontour=alpha", 1, 60, 62.5 },
		{ "alpha, hole kept", hole, "tracecontour=alpha traceholes=true", 2, 60, 62.5 },
		{ "alpha of an image without it", disc, "tracecontour=alpha", -1, 0, 0 },
		{ "edges of a disc on white", disc, "tracecontour=edges", 1, 61, 65 },
		{ "edges above a high threshold", disc, "tracecontour=edges tracethreshold=255", -1, 0, 0 },
		{ "edges, coarse grid", disc, "tracecontour=edges tracegrid=10", 1, 61, 100 },
		{ "edges of a JPEG are not read", jpeg, "tracecontour=edges", -1, 0, 0 },
		{ "alpha of a palette's transparent entry", pal, "tracecontour=alpha", 1, 60, 62.5 },
		{ "alpha of 16 bit gray", gray16, "tracecontour=alpha", 1, 60, 62.5 },
		{ "edges of a single pixel: all background", dot, "tracecontour=edges", -1, 0, 0 },
		{ "many dots: traced coarser", dots, "tracecontour=edges tracegrid=1024", 1, 599, 601 },
	};
	std::string out = dir.file("trace.pdf");
	kit k(out);
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		int im = PDF_load_image(k.p, "auto", r.file.c_str(), 0, r.options);
		ASSERT_GE(im, 0) << PDF_get_errmsg(k.p);
		int path = static_cast<int>(PDF_info_image(k.p, im, "clippingpath", ""));
		if (r.subpaths < 0) {
			EXPECT_EQ(path, -1);
		} else {
			ASSERT_GE(path, 0);
			int n = static_cast<int>(PDF_info_path(k.p, path, "numpoints", ""));
			EXPECT_LE(n, 2000);
			int moves = 0;
			for (int i = 0; i < n; ++i) {
				std::string opt = "point=" + std::to_string(i);
				int t = static_cast<int>(PDF_info_path(k.p, path, "type", opt.c_str()));
				moves += std::string(PDF_get_string(k.p, t, "")) == "move";
			}
			EXPECT_EQ(moves, r.subpaths);
			double w = PDF_info_path(k.p, path, "width", "");
			EXPECT_GE(w, r.lo);
			EXPECT_LE(w, r.hi);
		}
		PDF_close_image(k.p, im);
	}
	// The content is inside the outline: the square's corners (pixel space,
	// y up) lie within the outline's box.
	int im = PDF_load_image(k.p, "png", hole.c_str(), 0, "tracecontour=alpha");
	int path = static_cast<int>(PDF_info_image(k.p, im, "clippingpath", ""));
	EXPECT_LE(PDF_info_path(k.p, path, "x1", ""), 20);
	EXPECT_LE(PDF_info_path(k.p, path, "y1", ""), 20);
	EXPECT_GE(PDF_info_path(k.p, path, "x3", ""), 80);
	EXPECT_GE(PDF_info_path(k.p, path, "y3", ""), 80);
	EXPECT_EQ(PDF_load_image(k.p, "png", hole.c_str(), 0, "errorpolicy=return tracecontour=alpha tracethreshold=300"), -1);
	// A traced load embeds nothing: the document holds the one image placed
	// (and its soft mask).
	int placed = PDF_load_image(k.p, "png", hole.c_str(), 0, "");
	const auto list = k.place_one(placed);
	EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.size() > 2 && r[2] == "image"; }), 1);
}
