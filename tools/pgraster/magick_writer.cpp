// The formats that MagickWand encodes: the page is handed over row by row
// from memory (no intermediate file) and the encoded image is written under
// the writer's staged name, taken literally.
#include <sys/stat.h>
#include <wand/MagickWand.h>

#include <cstring>
#include <vector>

#include "image_writer.h"

namespace pgraster {
namespace {

struct MagickName {
  int code;
  const char* name;
};

// The MagickWand format names of the formats it encodes for us (its "J2K"
// writes the bare JPEG 2000 code stream, its "J2C" and "JPC" a JP2 file).
constexpr MagickName kMagickNames[] = {
    {FORMAT_TGA, "TGA"},   {FORMAT_PCX, "PCX"},    {FORMAT_WBMP, "WBMP"}, {FORMAT_JP2, "JP2"},
    {FORMAT_JPC, "J2K"},   {FORMAT_PNM, "PNM"},    {FORMAT_JBG, "JBIG"},  {FORMAT_MNG, "MNG"},
    {FORMAT_DCX, "DCX"},   {21, "PSD"},            {23, "XPM"},           {24, "XBM"},
    {25, "VIFF"},          {26, "PCL"},            {33, "PDB"},           {34, "ART"},
    {35, "JNG"},           {FORMAT_PALM, "PALM"},  {37, "SGI"},           {38, "VICAR"},
    {FORMAT_PTIF, "PTIF"}, {41, "PPM"},            {42, "PGM"},           {43, "PBM"},
    {44, "PAM"},           {FORMAT_PICT, "PICT"},  {46, "PCD"},           {49, "FAX"},
    {50, "DPX"},           {51, "DIB"},            {52, "AVS"},
};

const char* MagickName(int code) {
  for (const auto& n : kMagickNames)
    if (n.code == code) return n.name;
  return nullptr;
}

CompressionType MagickCompression(const char* word) {
  static const struct {
    const char* word;
    CompressionType type;
  } kTypes[] = {{"None", NoCompression}, {"JPEG", JPEGCompression},  {"Group4", Group4Compression},
                {"RLE", RLECompression}, {"LZW", LZWCompression},    {"Zip", ZipCompression},
                {"ZIP", ZipCompression}, {"Fax", FaxCompression}};
  for (const auto& t : kTypes)
    if (std::strcmp(t.word, word) == 0) return t.type;
  return UndefinedCompression;
}

bool gEngineLoaded = false;

}  // namespace

int LoadEngineLibrary() {
  if (gEngineLoaded) return 0;
  MagickWandGenesis();
  gEngineLoaded = true;
  return 1;
}

void FreeEngineLibrary() {
  if (!gEngineLoaded) return;
  MagickWandTerminus();
  gEngineLoaded = false;
}

int PageImageWriter::SaveThroughMagick(const std::string& file, const PreparedImage& img) const {
  const char* name = MagickName(formatCode_);
  // Without the conversion library the page is not written, and says so.
  if (!name || !gEngineLoaded) return 0;
  MagickWand* wand = NewMagickWand();
  if (!wand) return 0;
  PixelWand* white = NewPixelWand();
  PixelSetColor(white, "white");
  bool ok = MagickNewImage(wand, static_cast<size_t>(img.Width()), static_cast<size_t>(img.Height()), white) !=
            MagickFalse;
  DestroyPixelWand(white);
  const bool rgb = img.ImageKind() != PreparedImage::GREY;
  std::vector<unsigned char> row;
  for (int y = 0; ok && y < img.Height(); ++y) {
    img.ExpandedRow(y, row);
    ok = MagickImportImagePixels(wand, 0, y, static_cast<size_t>(img.Width()), 1, rgb ? "RGB" : "I", CharPixel,
                                 row.data()) != MagickFalse;
  }
  if (ok) {
    if (img.ImageKind() == PreparedImage::GREY)
      MagickSetImageType(wand, img.Bits() == 1 ? BilevelType : GrayscaleType);
    else if (img.ImageKind() == PreparedImage::PALETTE)
      MagickSetImageType(wand, PaletteType);
    MagickSetImageDepth(wand, img.Bits() == 1 ? 1 : 8);
    MagickSetImageUnits(wand, PixelsPerInchResolution);
    MagickSetImageResolution(wand, xDpi_, yDpi_);
    MagickSetImageCompressionQuality(wand, static_cast<size_t>(quality_));
    const char* word = EngineCompression(formatCode_, compression_);
    if (*word) {
      MagickSetCompression(wand, MagickCompression(word));
      MagickSetImageCompression(wand, MagickCompression(word));
    }
    // Written by name (some coders reopen their file) into the staged file.
    // MagickWand reads "%d" and the like in a name as a frame number, and
    // "%%" as one "%": every "%" is doubled, so the name is taken as it
    // stands (the staged name never ends with a "[...]" frame range).
    std::string target = std::string(name) + ":";
    for (char c : file) {
      target += c;
      if (c == '%') target += '%';
    }
    ok = MagickSetImageFormat(wand, name) != MagickFalse && MagickWriteImage(wand, target.c_str()) != MagickFalse;
  }
  DestroyMagickWand(wand);
  // A coder that wrote elsewhere, or nothing, has not written the page.
  struct stat st {};
  if (ok && (stat(file.c_str(), &st) != 0 || st.st_size == 0)) ok = false;
  return ok ? 1 : 0;
}

}  // namespace pgraster
