// The converter interface and the page source on small PDF files written here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter.h"
#include "page_source.h"

using namespace pgraster;
namespace fs = std::filesystem;

namespace {

// A PDF of `pages` empty pages with the given media box size in points.
std::string MakePdf(const fs::path& path, int pages, int width, int height) {
  // Objects sit at their number minus one: index 0 is the catalog, object 1. Index 1 stays empty
  // until the page list is known, and is filled in after the loop.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    // Objects 1 and 2 are taken, so page i becomes object 3 + i; two pages give "3 0 R 4 0 R ".
    kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "] >>");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is noted before the object is appended, so it points at the "N 0 obj" that the
    // cross-reference table must name.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = out.size();
  // The count includes the free entry 0 that heads the table: three pages make five objects and "0
  // 6".
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // A cross-reference entry must be exactly 20 bytes, 10 + 1 + 5 + 1 + 1 and a two-byte line
    // end, hence the blank before the newline.
    snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  // The unnamed stream is closed at the end of this statement, so the file is complete before its
  // path is returned. Binary mode keeps the counted offsets true.
  std::ofstream(path, std::ios::binary) << out;
  return path.string();
}

// Gives each test an empty folder of its own and removes it afterwards; the tests that count files
// depend on that.
class Converter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("pgraster_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST_F(Converter, OpenResultsAndNullHandles) {
  EXPECT_EQ(ConverterOpen("", "", ""), CONV_ERR_NO_FILE);
  EXPECT_EQ(ConverterOpen((dir_ / "missing.pdf").string(), "", ""), CONV_ERR_NO_FILE);
  // The file has to exist with wrong content, to tell CONV_ERR_DAMAGED from the CONV_ERR_NO_FILE
  // of a missing one.
  std::ofstream(dir_ / "junk.pdf") << "not a PDF";
  EXPECT_EQ(ConverterOpen((dir_ / "junk.pdf").string(), "", ""), CONV_ERR_DAMAGED);
  EXPECT_EQ(ConverterPageCount(0), CONV_ERR_HANDLE);
  EXPECT_EQ(ConverterSetOption(0, CONV_OPT_ZOOM, "", 50), CONV_ERR_HANDLE);
  EXPECT_EQ(ConverterRenderPage(0, 1, ""), CONV_ERR_HANDLE);
  EXPECT_EQ(ConverterFree(0), CONV_ERR_HANDLE);
}

TEST_F(Converter, OptionsPagesAndNames) {
  ConverterHandle h = ConverterOpen(MakePdf(dir_ / "report.pdf", 3, 101, 72), "", "");
  // Handle and error code come back in the same value; only a positive one is a handle, and the
  // rest of the test needs it.
  ASSERT_GT(h, 0);
  EXPECT_EQ(ConverterPageCount(h), 3);
  for (int id : {17, 18, 19, 21, 39, 41, 90, 94, 95, 0, -1}) EXPECT_EQ(ConverterSetOption(h, id, "", 1), CONV_ERR_OPTION) << id;
  EXPECT_EQ(ConverterSetOption(h, CONV_OPT_FORMAT, "", 4), CONV_OK);
  EXPECT_EQ(ConverterSetOption(h, CONV_OPT_X_DPI, "", 72), CONV_OK);
  EXPECT_EQ(ConverterSetOption(h, CONV_OPT_Y_DPI, "", 72), CONV_OK);
  // Pages count from 1, so in a document of three both 0 and 4 are outside.
  for (int page : {0, -1, 4}) EXPECT_EQ(ConverterRenderPage(h, page, ""), CONV_ERR_PAGE) << page;
  // An empty name is built from the PDF's name and the page number in five digits: page 2 of
  // report.pdf becomes report00002.png, next to the PDF.
  EXPECT_EQ(ConverterRenderPage(h, 2, ""), CONV_OK);
  // A name that already ends in the format's extension, in whatever case, is kept; another ending
  // is taken as part of the name, so scan.jpg becomes scan.jpg.png.
  EXPECT_EQ(ConverterRenderPage(h, 1, "scan.PNG"), CONV_OK);
  EXPECT_EQ(ConverterRenderPage(h, 1, "scan.jpg"), CONV_OK);
  // Missing folders are not created for the caller; the page fails instead.
  EXPECT_EQ(ConverterRenderPage(h, 1, "missing/sub"), CONV_ERR_WRITE);
  EXPECT_EQ(ConverterFree(h), CONV_OK);
  EXPECT_TRUE(fs::exists(dir_ / "report00002.png"));
  EXPECT_TRUE(fs::exists(dir_ / "scan.PNG"));
  EXPECT_TRUE(fs::exists(dir_ / "scan.jpg.png"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 4u);  // the PDF and three images, no temporary files
}

namespace {
// Starts at -1 because the notifier is expected to be called with 0, which could not be told from
// "not called" otherwise.
int gNotified = -1;
int gPolls = 0;
void Notify(int value) { gNotified = value; }
// Lets the first page asked about pass and stops at the second.
int PollStop() { return ++gPolls == 2 ? 2 : 0; }
}  // namespace

// Stored options answer CONV_OK; the poll stops after the written page, and
// only with both callbacks set.
TEST_F(Converter, StoredOptionsAndTheCancelPoll) {
  ConverterHandle h = ConverterOpen(MakePdf(dir_ / "c.pdf", 3, 72, 72), "", "");
  ASSERT_GT(h, 0);
  for (int id : {20, 40, 93}) EXPECT_EQ(ConverterSetOption(h, id, "", 1, 5), CONV_OK) << id;
  ConverterSetOption(h, CONV_OPT_FORMAT, "", 4);
  ConverterSetOption(h, CONV_OPT_CANCEL_POLL, "", reinterpret_cast<intptr_t>(&PollStop));
  EXPECT_EQ(ConverterRenderPage(h, 1, ""), CONV_OK);  // no notifier: the poll is not asked
  EXPECT_EQ(gPolls, 0);
  EXPECT_EQ(ConverterSetOption(h, CONV_OPT_CANCEL_NOTIFY, "", reinterpret_cast<intptr_t>(&Notify)), CONV_OK);
  EXPECT_EQ(ConverterSetOption(h, CONV_OPT_CANCEL_NOTIFY, "", 0), CONV_OK);  // null keeps the callback
  // First poll: it answers 0, so the page succeeds and the notifier stays silent.
  EXPECT_EQ(ConverterRenderPage(h, 2, ""), CONV_OK);
  EXPECT_EQ(gNotified, -1);
  // Second poll: it answers 2, and the notifier still receives 0, not the poll's value. Two polls
  // for two pages show that it is asked once a page.
  EXPECT_EQ(ConverterRenderPage(h, 3, ""), CONV_ERR_CANCELLED);
  EXPECT_EQ(gNotified, 0);
  EXPECT_EQ(gPolls, 2);
  ConverterFree(h);
  EXPECT_TRUE(fs::exists(dir_ / "c00003.png"));  // written, then stopped
}

TEST_F(Converter, FormatExtensionsAndBmpFallback) {
  ConverterHandle h = ConverterOpen(MakePdf(dir_ / "f.pdf", 1, 72, 72), "", "");
  ASSERT_GT(h, 0);
  // 53 lies just past the last format code, 52, and falls back to BMP.
  ConverterSetOption(h, CONV_OPT_FORMAT, "", 53);
  EXPECT_EQ(ConverterRenderPage(h, 1, ""), CONV_OK);
  ConverterFree(h);
  EXPECT_TRUE(fs::exists(dir_ / "f00001.bmp"));
}

// Without the conversion library its formats fail rather than count as
// written; the formats with a writer of their own do not need it.
TEST_F(Converter, ConversionLibraryLoadsOnceAndItsFormatsNeedIt) {
  // Unloads first, so that a library left loaded by an earlier test cannot let the PSD page
  // succeed.
  FreeEngineLibrary();
  ConverterHandle h = ConverterOpen(MakePdf(dir_ / "e.pdf", 1, 72, 72), "", "");
  ASSERT_GT(h, 0);
  ConverterSetOption(h, CONV_OPT_FORMAT, "", 21);  // PSD
  EXPECT_EQ(ConverterRenderPage(h, 1, "before"), CONV_ERR_WRITE);
  ConverterSetOption(h, CONV_OPT_FORMAT, "", 2);  // GIF
  EXPECT_EQ(ConverterRenderPage(h, 1, "own"), CONV_OK);
  // 1 means this call loaded the library, 0 that it was loaded already.
  EXPECT_EQ(LoadEngineLibrary(), 1);
  EXPECT_EQ(LoadEngineLibrary(), 0);
  ConverterSetOption(h, CONV_OPT_FORMAT, "", 21);
  EXPECT_EQ(ConverterRenderPage(h, 1, "after"), CONV_OK);
  ConverterFree(h);
  FreeEngineLibrary();
  EXPECT_FALSE(fs::exists(dir_ / "before.psd"));
  EXPECT_TRUE(fs::exists(dir_ / "own.gif"));
  EXPECT_TRUE(fs::exists(dir_ / "after.psd"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 3u);  // the PDF and two images, no temporary files
}

TEST_F(Converter, PageSourcePredictsSizes) {
  PdfPageSource source;
  EXPECT_EQ(source.SetParam(PARAM_ZOOM, 50, 0), 0);  // no document
  ASSERT_EQ(source.Open(MakePdf(dir_ / "letter.pdf", 1, 612, 792), nullptr, nullptr), 1);
  // Both resolutions must be given; a zero for the second is refused.
  EXPECT_EQ(source.SetParam(PARAM_RESOLUTION, 120, 0), 0);
  EXPECT_EQ(source.SetParam(99, 1, 1), 0);
  ASSERT_EQ(source.SetParam(PARAM_RESOLUTION, 120, 120), 1);
  // Points are 1/72 inch: 612 * 120 / 72 = 1020, and 792 * 120 / 72 = 1320.
  EXPECT_EQ(source.GetPixelWidth(1), 1020);
  EXPECT_EQ(source.GetPixelHeight(1), 1320);
  // A page the document does not have measures 0.
  EXPECT_EQ(source.GetPixelWidth(2), 0);
  // Zoom and resolution multiply: 612 * 144 / 72 * 50 / 100 = 612, so the bitmap is as many pixels
  // wide as the page has points.
  source.SetParam(PARAM_ZOOM, 50, 0);
  source.SetParam(PARAM_RESOLUTION, 144, 144);
  ASSERT_EQ(source.Render(1), 1);
  PageBitmap bitmap;
  ASSERT_TRUE(source.GetBitmap(bitmap));
  EXPECT_EQ(bitmap.width, 612);
  EXPECT_EQ(bitmap.height, 792);
  EXPECT_EQ(bitmap.rows[0], 255);  // white paper
}
