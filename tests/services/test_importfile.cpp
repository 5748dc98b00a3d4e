// Image import into frames: every fitting code on a 200 x 100 pt frame with
// landscape and portrait images, the image-infos text in the placeholder tag,
// the recording copy and the playback of a recorded data pool, and the
// placements as the exported PDF shows them.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <utility>

#include "../common/cache_scope.h"
#include "../common/item_doc.h"
#include "../common/main_log.h"
#include "../common/quiet_alerts.h"
#include "../common/services.h"
#include "../document/export_test_util.h"
#include "../pdfkit/kit_test_util.h"
#include "base/corestate.h"
#include "items/frametags.h"
#include "services/importfile.h"
#include "services/connection.h"
#include "services/textservice.h"
#include "settings/args.h"
#include "sqlite_source.h"

namespace fs = std::filesystem;

namespace {

// PNG files of the sizes used here, 72 dpi (one pixel per point).
struct Images {
	kittest::tempdir dir;
	cache_scope cache{ dir.file("cache") };
	std::string image(int w, int h)
	{
		const std::string path = dir.file(std::to_string(w) + "x" + std::to_string(h) + ".png");
		if (!fs::exists(path))
			kittest::run_ok({ "convert", "-size", std::to_string(w) + "x" + std::to_string(h), "xc:gray50",
				"-units", "PixelsPerInch", "-density", "72", "PNG24:" + path });
		return path;
	}
};

struct Box {
	double l, t, r, b;
};

Box frame_box(chierarchy* f)
{
	const PMRect_ r = f->get_bbox(chierarchy::kOuterPath, nullptr);
	return { ToDouble(r.left), ToDouble(r.top), ToDouble(r.right), ToDouble(r.bottom) };
}

Box image_box(chierarchy* f)
{
	const PMRect_ r = f->get_imagerect();
	return { ToDouble(r.left), ToDouble(r.top), ToDouble(r.right), ToDouble(r.bottom) };
}

std::string show(const Box& b)
{
	char text[96];
	std::snprintf(text, sizeof(text), "%.2f %.2f %.2f %.2f", b.l, b.t, b.r, b.b);
	return text;
}

// Alerts off, the images, and a document of a 600 x 800 page with a 200 x
// 100 frame at (50, 50).
struct Bench {
	testutil::Quiet quiet;
	Images img;
	itemtest::Doc doc{ 600, 800 };
	chierarchy* f = doc.item(100, PMRect_(50, 50, 250, 150));
};

}  // namespace

// One table: the code, the image, the size, whether the frame shows an
// image already (at 60 x 30) and the expected result, frame box (page
// coordinates) and image rectangle (relative to the frame).
TEST(ImportFile, FittingCodes)
{
	testutil::Quiet quiet;
	Images img;
	struct Row {
		const char* what;
		int32 code;
		int w, h;
		double size;
		bool full;
		double frameWidth;
		ErrorCode result;
		const char* frame;
		const char* image;
	} rows[] = {
		{ "-5 landscape", -5, 300, 150, 100, false, 200, 0, "50.00 50.00 150.00 100.00", "0.00 0.00 100.00 50.00" },
		{ "-5 portrait", -5, 150, 300, 100, false, 200, 0, "50.00 50.00 100.00 150.00", "0.00 0.00 50.00 100.00" },
		{ "0x4000 is 2", 0x4000, 150, 300, 0, false, 200, 0, "50.00 50.00 250.00 150.00", "75.00 0.00 125.00 100.00" },
		{ "-0x4000 is -2", -0x4000, 150, 300, 0, false, 200, 0, "50.00 50.00 100.00 150.00",
			"0.00 0.00 50.00 100.00" },
		{ "18 centred", 18, 150, 300, 0, false, 200, 0, "50.00 50.00 250.00 150.00", "25.00 -100.00 175.00 200.00" },
		{ "18 + 0x2000 at 1", 18 + 0x2000, 150, 300, 0, false, 200, 0, "50.00 50.00 250.00 150.00",
			"0.00 0.00 150.00 300.00" },
		{ "0x100000 full frame", 0x100000, 150, 300, 50, true, 200, 0, "50.00 50.00 250.00 150.00",
			"0.00 0.00 60.00 30.00" },
		{ "0x100000 empty frame", 0x100000, 150, 300, 50, false, 200, 0, "50.00 50.00 250.00 150.00",
			"0.00 0.00 25.00 50.00" },
		{ "12 frame height", 12, 400, 100, 0, false, 200, 0, "50.00 50.00 250.00 100.00", "0.00 0.00 200.00 50.00" },
		{ "17 zero width", 17, 300, 150, 0, false, 0, -100, "50.00 50.00 50.00 150.00", "0.00 0.00 300.00 150.00" },
		{ "18 zero width", 18, 300, 150, 0, false, 0, -100, "50.00 50.00 50.00 150.00", "0.00 0.00 300.00 150.00" },
		{ "19 zero width", 19, 300, 150, 0, false, 0, -100, "50.00 50.00 50.00 150.00", "0.00 0.00 300.00 150.00" },
		{ "20 zero width", 20, 300, 150, 0, false, 0, -100, "50.00 50.00 50.00 150.00", "0.00 0.00 300.00 150.00" },
	};
	for (const Row& row : rows) {
		itemtest::Doc doc(600, 800);
		chierarchy* f = doc.item(100, PMRect_(50, 50, 50 + row.frameWidth, 150));
		if (row.full) {
			ASSERT_EQ(0, f->set_image(cstring(img.image(300, 150).c_str()), PMPoint(), nullptr, 1, 0));
			f->fImageData->fSize = PMPoint(60, 30);
		}
		cfile fi(cstring(img.image(row.w, row.h).c_str()));
		ImportFile imp;
		EXPECT_EQ(row.result, imp.Do(fi, f->fUIDRef, row.code, row.size, PMRect_(), nullptr)) << row.what;
		EXPECT_EQ(row.frame, show(frame_box(f))) << row.what;
		EXPECT_EQ(row.image, show(image_box(f))) << row.what;
	}
}

TEST(ImportFile, ReferencePointsOfTheCellModes)
{
	testutil::Quiet quiet;
	Images img;
	// A 100 x 25 image in mode 12: the frame gets 50 high, the image stays at
	// 100 % and the frame is then reduced to its 25; the position flags and
	// reference points place it in the 200 pt width.
	struct Row {
		int32 code;
		const char* image;
	} rows[] = {
		{ 12, "0.00 0.00 100.00 25.00" },
		{ 12 + 0x2000, "0.00 0.00 100.00 25.00" },
		{ 12 + 0x6000, "100.00 0.00 200.00 25.00" },
		{ 12 + 0x10000, "0.00 0.00 100.00 25.00" },
		{ 12 + 0x100, "100.00 0.00 200.00 25.00" },
		{ 12 + 0x400, "50.00 0.00 150.00 25.00" },
	};
	for (const Row& row : rows) {
		itemtest::Doc doc(600, 800);
		chierarchy* f = doc.item(100, PMRect_(50, 50, 250, 150));
		cfile fi(cstring(img.image(100, 25).c_str()));
		ImportFile imp;
		EXPECT_EQ(0, imp.Do(fi, f->fUIDRef, row.code, 0, PMRect_(), nullptr)) << row.code;
		EXPECT_EQ("50.00 50.00 250.00 75.00", show(frame_box(f))) << row.code;
		EXPECT_EQ(row.image, show(image_box(f))) << row.code;
	}
	// 17 + 0x10000 aligns at 8 (bottom centre): a 100 x 100 image filling a
	// 200 x 100 frame is scaled to 200 x 200 (no cap on place_content).
	itemtest::Doc doc(600, 800);
	chierarchy* f = doc.item(100, PMRect_(50, 50, 250, 150));
	ASSERT_EQ(0, f->set_image(cstring(img.image(100, 100).c_str()), PMPoint(), nullptr, 1, 0));
	ImportFile imp;
	EXPECT_EQ(0, imp.place_content(f->fUIDRef, 17 + 0x10000, 0, 0));
	EXPECT_EQ("0.00 -100.00 200.00 100.00", show(image_box(f)));
}

TEST(ImportFile, ImageInfosInThePlaceholderTag)
{
	Bench b;
	Images& img = b.img;
	chierarchy* f = b.f;
	clipinfo clip;
	clip.pathname = "Bob's path";
	clip.pathindex = 2;
	clip.flags = 4;
	clip.cliptoFrame = 1;
	clip.tolerance = 0.5;
	clip.minPathSize = 1;
	clip.inset = 2;
	clip.alphaPath = "it's";
	clip.alphaIndex = 3;
	clip.alphaTreshold = 128;
	cfile fi(cstring(img.image(300, 150).c_str()));
	ImportFile imp;
	ASSERT_EQ(0, imp.Do(fi, f->fUIDRef, 5, 80, PMRect_(1, 2, 3, 4), &clip));
	EXPECT_EQ(std::string("5 80.000000 1.000000 2.000000 3.000000 4.000000 'Bob''s path' 2 4 1 0.500000 1.000000 "
						  "2.000000 'it''s' 3 128"),
		std::string(f->fTag->GetImageInfos()));
	// A refit rewrites the first two tokens only.
	ASSERT_EQ(0, imp.place_content(f->fUIDRef, -7, 40, 1));
	EXPECT_EQ(std::string("-7 40.000000 1.000000 2.000000 3.000000 4.000000 'Bob''s path' 2 4 1 0.500000 "
						  "1.000000 2.000000 'it''s' 3 128"),
		std::string(f->fTag->GetImageInfos()));
	EXPECT_EQ(std::string(ImportFile::rewrite_image_infos("", 3, 2)), "3 2.000000");
}

// Whatever becomes of the load and the fitting, the tag of the frame keeps
// the infos of the call: its code, its size, its cell and its clipping.
TEST(ImportFile, AnImportLeavesTheInfosOfItsCall)
{
	testutil::Quiet quiet;
	Images img;
	clipinfo clip;
	clip.pathname = "a 'b' c";
	clip.pathindex = 1;
	clip.alphaPath = "alpha";
	clip.alphaTreshold = 7;
	const std::string missing = img.dir.file("missing.png");
	const struct {
		int32 code;
		double size;
		PMRect_ cell;
		bool withClip, full;
		std::string file;
	} cases[] = {
		{ 5, 80, PMRect_(1, 2, 3, 4), true, false, img.image(300, 150) },
		{ -5, 100, PMRect_(), false, false, img.image(150, 300) },
		{ 0, 0, PMRect_(), false, false, img.image(100, 25) },
		{ 12 + 0x400, 0, PMRect_(0, 0, 120, 60), true, false, img.image(100, 25) },
		{ 14, 0, PMRect_(0, 0, 120, 60), false, false, img.image(100, 25) },
		{ 18 + 0x2000, -0.0, PMRect_(-1.5, 0, 2.25, 1e-7), false, false, img.image(150, 300) },
		{ ImportFile::kKeepImageSize, 50, PMRect_(), false, true, img.image(150, 300) },
		{ ImportFile::kKeepImageSize, 50, PMRect_(), true, false, img.image(150, 300) },
		{ 10, 70, PMRect_(), false, false, img.dir.path() },
		{ 3, 20, PMRect_(5, 6, 7, 8), true, false, missing },
	};
	for (const auto& c : cases) {
		itemtest::Doc doc(600, 800);
		chierarchy* f = doc.item(100, PMRect_(50, 50, 250, 150));
		if (c.full) {
			ASSERT_EQ(0, f->set_image(cstring(img.image(300, 150).c_str()), PMPoint(), nullptr, 1, 0));
			f->fImageData->fSize = PMPoint(60, 30);
		}
		cfile fi(cstring(c.file.c_str()));
		ImportFile imp;
		clipinfo* cl = c.withClip ? &clip : nullptr;
		imp.Do(fi, f->fUIDRef, c.code, c.size, c.cell, cl);
		ASSERT_TRUE(f->fTag) << c.code;
		EXPECT_EQ(std::string(ImportFile::image_infos(c.code, c.size, c.cell, cl)),
			std::string(f->fTag->GetImageInfos()))
			<< c.code << " " << c.file;
	}
}

// The infos of an image without clipping read as printf's "%ld %f %f %f %f %f"
// of the code, the size and the cell, for every kind of number.
TEST(ImportFile, ImageInfosReadAsPrintfWritesThem)
{
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const double big = std::numeric_limits<double>::max();
	const struct {
		int32 code;
		double size, l, t, r, b;
	} cases[] = {
		{ 0, 0, 0, 0, 0, 0 },
		{ 5, 80, 1, 2, 3, 4 },
		{ -0x12000, -0.0, -1.5, 1e-7, 5e-7, 0.0078125 },
		{ 0x7fffffff, 123456789.123456789, 0.1, 0.2, 0.3, 2.5e-6 },
		{ -2147483647 - 1, big, -big, 1e300, std::numeric_limits<double>::denorm_min(), 0.9999995 },
		{ 7, inf, -inf, nan, -nan, 1.0000005 },
	};
	for (const auto& c : cases) {
		char want[2048];
		std::snprintf(want, sizeof want, "%ld %f %f %f %f %f", static_cast<long>(c.code), c.size, c.l, c.t, c.r, c.b);
		EXPECT_EQ(std::string(want), std::string(ImportFile::image_infos(c.code, c.size, PMRect_(c.l, c.t, c.r, c.b),
										 nullptr)));
		// A refit writes "%ld %lf" in front of what follows the first two
		// tokens of the infos it finds.
		std::snprintf(want, sizeof want, "%ld %lf", static_cast<long>(c.code), c.size);
		const std::pair<const char*, const char*> olds[] = { { "", "" }, { "1", "" }, { "1 2", "" },
			{ "  1\t2  3 'x' 4", "  3 'x' 4" }, { "5 80.000000 1.000000", " 1.000000" } };
		for (const auto& [old, rest] : olds)
			EXPECT_EQ(std::string(want) + rest, std::string(ImportFile::rewrite_image_infos(old, c.code, c.size)))
				<< old;
	}
}

// Image placeholders reach the frame through the import once the services
// are installed: the fitting code applies and is remembered in the tag.
TEST(ImportFile, PlaceholderImagesGoThroughTheImport)
{
	Bench b;
	const testutil::services_scope services;
	const cstring path(b.img.image(300, 150).c_str());
	EXPECT_EQ(0, textservice::insert_image(b.f->fUIDRef, path, -5, 100, PMRect_(), nullptr, 0));
	EXPECT_EQ("50.00 50.00 150.00 100.00", show(frame_box(b.f)));
	EXPECT_EQ("0.00 0.00 100.00 50.00", show(image_box(b.f)));
	EXPECT_EQ(std::string(b.f->fTag->GetImageInfos()).compare(0, 13, "-5 100.000000"), 0)
		<< b.f->fTag->GetImageInfos();
}

TEST(ImportFile, FailuresAndTheRecordingCopy)
{
	Bench b;
	Images& img = b.img;
	itemtest::Doc& doc = b.doc;
	chierarchy* f = b.f;
	ImportFile imp;
	cfile folder(cstring(img.dir.path().c_str()));
	EXPECT_EQ(1244, imp.Do(folder, UIDRef(doc.db(), UID(999)), 5, 0, PMRect_(), nullptr));
	// A folder: the frame of code 10 and a positive size becomes a square.
	EXPECT_EQ(-48, imp.Do(folder, f->fUIDRef, 10, 70, PMRect_(), nullptr));
	EXPECT_EQ("50.00 50.00 120.00 120.00", show(frame_box(f)));
	// Codes 1 to 9 leave the frame of a failed import alone.
	EXPECT_EQ(-48, imp.Do(folder, f->fUIDRef, 3, 20, PMRect_(), nullptr));
	EXPECT_EQ("50.00 50.00 120.00 120.00", show(frame_box(f)));

	const std::string src = img.image(30, 20);
	const cstring dest = cstring(img.dir.file("records/_images").c_str());
	EXPECT_EQ(0, ImportFile::record_image(cfile(cstring(src.c_str())), dest));
	const std::string copy = img.dir.file("records/_images/") + src;
	ASSERT_TRUE(fs::exists(copy));
	const auto stamp = fs::last_write_time(copy);
	EXPECT_EQ(0, ImportFile::record_image(cfile(cstring(src.c_str())), dest));
	EXPECT_EQ(stamp, fs::last_write_time(copy));
	EXPECT_EQ(-43, ImportFile::record_image(cfile(cstring("/nowhere/x.png")), dest));
	EXPECT_EQ(-48, ImportFile::record_image(folder, dest));
	std::ofstream(img.dir.file("empty.png")).close();
	EXPECT_EQ(1116, ImportFile::record_image(cfile(cstring(img.dir.file("empty.png").c_str())), dest));
	EXPECT_EQ(std::string(ImportFile::playback_path("/rec", "/abs/pics/a.jpg")), "/rec/_images//abs/pics/a.jpg");
}

namespace {

// The placement of every image drawn on the page ("width height x y" of its
// full matrix, rounded to points, PDF y upwards), in drawing order: the
// uncompressed content of qpdf --qdf walked with its q, Q and cm operators.
std::vector<std::string> image_matrices(const std::string& pdf, const std::string& dir)
{
	const std::string qdf = dir + "/qdf.pdf";
	kittest::run_ok({ "qpdf", "--qdf", "--object-streams=disable", pdf, qdf });
	std::ifstream in(qdf, std::ios::binary);
	using M = std::array<double, 6>;
	std::vector<M> stack{ M{ 1, 0, 0, 1, 0, 0 } };
	std::vector<std::string> out;
	static const std::regex cm(R"(^([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+) cm$)");
	std::string line;
	std::smatch m;
	while (std::getline(in, line)) {
		if (line == "q") {
			stack.push_back(stack.back());
		} else if (line == "Q" && stack.size() > 1) {
			stack.pop_back();
		} else if (std::regex_match(line, m, cm)) {
			const M a{ std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
				std::stod(m[6]) };
			const M& c = stack.back();
			stack.back() = M{ a[0] * c[0] + a[1] * c[2], a[0] * c[1] + a[1] * c[3], a[2] * c[0] + a[3] * c[2],
				a[2] * c[1] + a[3] * c[3], a[4] * c[0] + a[5] * c[2] + c[4], a[4] * c[1] + a[5] * c[3] + c[5] };
		} else if (line.size() > 4 && line[0] == '/' && line.compare(line.size() - 3, 3, " Do") == 0) {
			const M& c = stack.back();
			char text[96];
			std::snprintf(text, sizeof(text), "%.0f %.0f %.0f %.0f", c[0], c[3], c[4], c[5]);
			out.push_back(text);
		}
	}
	return out;
}

}  // namespace

// The exported PDF places each image as the fitting gave it: page 600 x 800,
// PDF y upwards.
TEST(ImportFile, PlacementsInThePdf)
{
	testutil::Quiet quiet;
	Images img;
	const bool ownArgs = !gArgs;
	if (ownArgs)
		args::init(cstring("/opt/vomra-importfile-tests"));
	gArgs->compression = 0;
	{
		itemtest::Doc doc(600, 800);
		struct Row {
			int32 code;
			int w, h;
			double size;
			PMRect_ frame;
		} rows[] = {
			{ -5, 300, 150, 100, PMRect_(50, 50, 250, 150) },
			{ 0x4000, 150, 300, 0, PMRect_(300, 50, 500, 150) },
			{ 18 + 0x2000, 150, 300, 0, PMRect_(50, 300, 250, 400) },
			{ 12, 400, 100, 0, PMRect_(300, 300, 500, 400) },
		};
		long uid = 100;
		for (const Row& row : rows) {
			chierarchy* f = doc.item(uid++, row.frame);
			cfile fi(cstring(img.image(row.w, row.h).c_str()));
			ImportFile imp;
			ASSERT_EQ(0, imp.Do(fi, f->fUIDRef, row.code, row.size, PMRect_(), nullptr)) << row.code;
		}
		const std::string out = img.dir.file("fit.pdf");
		testing::internal::CaptureStdout();
		const ErrorCode r = doc.d->export_to_doc(cstring(out.c_str()), cstring(), nullptr);
		testing::internal::GetCapturedStdout();
		ASSERT_EQ(0, r);
		const std::vector<std::string> want = {
			"100 50 50 700",   // -5: 100 x 50, the frame fitted to it at (50, 50)
			"50 100 375 650",  // 2: 50 x 100 at the top centre of (300, 50)
			"150 300 50 200",  // 18 at 1: 150 x 300 hanging from the frame's top left
			"200 50 300 450",  // 12: 200 x 50, the frame 50 high
		};
		EXPECT_EQ(want, image_matrices(out, img.dir.path().string()));
	}
	if (ownArgs)
		args::release();
}

// While the data pool records, an image is copied once into its records
// folder under "/_images" + its full path; while it plays back, the copy is
// loaded (the original may be gone) and the log names it.
TEST(ImportFile, RecordingAndPlayback)
{
	Bench b;
	MainLog log;
	sqlite_source src;
	const std::string records = b.img.dir.file("records");
	database* c = connection::login2(ODBC, "vomra_login", "u", "", "", "", no_unicode, database::kRecording,
		cstring(records.c_str()));
	ASSERT_NE(nullptr, c);
	database* oldDBC = connection::dbc;
	connection::dbc = c;
	const std::string pic = b.img.image(30, 20);
	const std::string copy = records + "/_images/" + pic;
	chierarchy* second = b.doc.item(101, PMRect_(300, 50, 400, 150));
	for (chierarchy* f : { b.f, second }) {
		cfile fi(cstring(pic.c_str()));
		ImportFile imp;
		EXPECT_EQ(0, imp.Do(fi, f->fUIDRef, 10, 0, PMRect_(), nullptr));
	}
	ASSERT_TRUE(fs::exists(copy));
	EXPECT_EQ(std::string(b.f->fImageData->get_path()), pic);  // recording loads the original

	c->set_recording(database::kPlayback, cstring(records.c_str()));
	fs::remove(pic);
	log.take();
	chierarchy* third = b.doc.item(102, PMRect_(50, 300, 150, 400));
	cfile fi(cstring(pic.c_str()));
	ImportFile imp;
	EXPECT_EQ(0, imp.Do(fi, third->fUIDRef, 10, 0, PMRect_(), nullptr));
	EXPECT_EQ(std::string(third->fImageData->get_path()), copy);
	EXPECT_NE(std::string::npos, log.take().find("#  Localized path : '" + records + "/_images/" + pic + "'"));
	connection::dbc = oldDBC;
	delete c;
}
