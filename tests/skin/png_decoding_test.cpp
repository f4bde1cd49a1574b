// Our PNG decoding must give GDI+'s pixels for every picture it takes on, and leave every
// other PNG (and every damaged one) to GDI+.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "assets/assets.h"
#include "skin/gdiplus_objects.h"
#include "skin/png_decoding.h"
#include "skin/skin_helpers.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

// Pixels as GDI+'s own decoder gives them (0xAARRGGBB rows); empty when it cannot.
std::vector<uint32_t> DecodedByGdiplus(ByteSpan bytes, int* width, int* height) {
  PngMemoryStream stream;
  GpImage* image = nullptr;
  if (GDIP(GdipLoadImageFromStream)(stream.Create(bytes), &image) != Gdiplus::Ok) return {};
  GdipImage owner(image);
  UINT w = 0, h = 0;
  GDIP(GdipGetImageWidth)(image, &w);
  GDIP(GdipGetImageHeight)(image, &h);
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  std::vector<uint32_t> pixels;
  for (UINT y = 0; y < h; ++y)
    for (UINT x = 0; x < w; ++x)
      pixels.push_back(test::PixelAt(image, static_cast<int>(x), static_cast<int>(y)));
  return pixels;
}

void ExpectGdiplusPixels(ByteSpan bytes, const std::string& name) {
  RgbaPicture ours;
  ASSERT_TRUE(DecodeRgbaPng(bytes, &ours)) << name;
  int width = 0, height = 0;
  const std::vector<uint32_t> theirs = DecodedByGdiplus(bytes, &width, &height);
  ASSERT_EQ(ours.width, width) << name;
  ASSERT_EQ(ours.height, height) << name;
  for (size_t i = 0; i < theirs.size(); ++i) {
    ASSERT_EQ(ours.pixels[i], theirs[i]) << name << ": pixel " << i % width << "," << i / width;
  }
}

// A PNG written by hand, so that a test chooses what the encoder would: each row's filter,
// how the image data is split into chunks, extra chunks, header fields.
struct PngRecipe {
  int width = 9, height = 7;
  uint8_t bit_depth = 8, colour_type = 6, interlace = 0;
  std::vector<std::string> extra_chunks;  // types of empty-but-valid chunks after the header
  size_t idat_pieces = 3;
  int bad_filter_row = -1;      // this row gets filter type 5
  bool drop_last_byte = false;  // image data one byte short
  bool extra_row_byte = false;  // image data one byte long
};

uint8_t RawByte(int x, int y, int channel) {
  // Steps, gradients and transparent runs, so every filter has work to do.
  if (channel == 3) return static_cast<uint8_t>(x == 2 ? 0 : (y * 40 + x * 13) & 0xFF);
  return static_cast<uint8_t>((x * (channel + 3) * 17 + y * 29 + (x > 4 ? 120 : 0)) & 0xFF);
}

int PaethOf(int a, int b, int c) {
  const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

void AppendChunk(ByteSet& png, const char* type, const ByteSet& data) {
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(length >> shift));
  ByteSet body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  const uint32_t crc = static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
  png.insert(png.end(), body.begin(), body.end());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(crc >> shift));
}

ByteSet WritePng(const PngRecipe& recipe) {
  const int bpp = 4, row_bytes = recipe.width * bpp;
  ByteSet raw;
  std::vector<uint8_t> previous(static_cast<size_t>(row_bytes), 0),
      row(static_cast<size_t>(row_bytes));
  for (int y = 0; y < recipe.height; ++y) {
    for (int x = 0; x < recipe.width; ++x)
      for (int c = 0; c < bpp; ++c) row[x * bpp + c] = RawByte(x, y, c);
    const int filter = y == recipe.bad_filter_row ? 5 : y % 5;  // every filter, in turn
    raw.push_back(static_cast<uint8_t>(filter));
    for (int i = 0; i < row_bytes; ++i) {
      const int left = i >= bpp ? row[i - bpp] : 0, up = previous[i],
                up_left = i >= bpp ? previous[i - bpp] : 0;
      const int predicted[] = {0, left, up, (left + up) / 2, PaethOf(left, up, up_left), 0};
      raw.push_back(static_cast<uint8_t>(row[i] - predicted[filter]));
    }
    previous = row;
  }
  if (recipe.drop_last_byte) raw.pop_back();
  if (recipe.extra_row_byte) raw.push_back(0);
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  ByteSet packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);

  ByteSet png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ByteSet header;
  for (int value : {recipe.width, recipe.height})
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<uint8_t>(value >> shift));
  header.insert(header.end(), {recipe.bit_depth, recipe.colour_type, 0, 0, recipe.interlace});
  AppendChunk(png, "IHDR", header);
  for (const std::string& type : recipe.extra_chunks) {
    const ByteSet gamma = {0, 0, 0xB1, 0x8F};  // 1/2.2, the only extra chunk with content
    AppendChunk(png, type.c_str(), type == "gAMA" ? gamma : ByteSet());
  }
  const size_t piece = packed.size() / recipe.idat_pieces + 1;
  for (size_t at = 0; at < packed.size(); at += piece) {
    AppendChunk(png, "IDAT",
                ByteSet(packed.begin() + at, packed.begin() + std::min(at + piece, packed.size())));
  }
  AppendChunk(png, "IEND", ByteSet());
  return png;
}

TEST(DecodeRgbaPng, GivesGdiplusPixels) {
  struct Named {
    const char* name;
    ByteSpan bytes;
  };
  // Every picture the installer carries.
  const Named pictures[] = {
      {"BackgroundImage", BackgroundImage}, {"BrowseImage", BrowseImage},
      {"NextNormal1", NextNormal1},         {"NextHover1", NextHover1},
      {"NextPressed1", NextPressed1},       {"NextNormal2", NextNormal2},
      {"NextHover2", NextHover2},           {"NextPressed2", NextPressed2},
      {"ExitNormal", ExitNormal},           {"ExitHover", ExitHover},
      {"ExitPressed", ExitPressed},
  };
  for (const Named& picture : pictures) ExpectGdiplusPixels(picture.bytes, picture.name);

  // All five row filters, the data split over chunks, chunks that do not touch pixels.
  PngRecipe every_filter;
  every_filter.height = 11;
  every_filter.idat_pieces = 4;
  every_filter.extra_chunks = {"tEXt", "pHYs"};
  ExpectGdiplusPixels(WritePng(every_filter), "every filter");
  PngRecipe one_pixel;
  one_pixel.width = one_pixel.height = 1;
  one_pixel.idat_pieces = 1;
  ExpectGdiplusPixels(WritePng(one_pixel), "one pixel");
}

TEST(DecodeRgbaPng, LeavesOtherPngsToGdiplus) {
  struct Case {
    const char* name;
    PngRecipe recipe;
    bool gdiplus_decodes;  // a PNG of another kind, which the picture still gets from GDI+
  };
  std::vector<Case> cases;
  cases.push_back({"gamma chunk", {}, true});
  cases.back().recipe.extra_chunks = {"gAMA"};
  cases.push_back({"16 bits per channel", {}, false});
  cases.back().recipe.bit_depth = 16;
  cases.push_back({"interlaced", {}, false});
  cases.back().recipe.interlace = 1;
  cases.push_back({"unknown row filter", {}, false});
  cases.back().recipe.bad_filter_row = 3;
  cases.push_back({"image data a byte short", {}, false});
  cases.back().recipe.drop_last_byte = true;
  cases.push_back({"image data a byte long", {}, false});
  cases.back().recipe.extra_row_byte = true;
  for (const Case& c : cases) {
    RgbaPicture picture;
    const ByteSet png = WritePng(c.recipe);
    EXPECT_FALSE(DecodeRgbaPng(png, &picture)) << c.name;
    EXPECT_TRUE(picture.pixels.empty()) << c.name;
    if (c.gdiplus_decodes) {
      GpImage* image = LoadImageFromBytes(png);
      EXPECT_NE(image, nullptr) << c.name;
      if (image) ReleaseLoadedImage(image);
    }
  }

  // Damaged bytes: a changed byte inside a chunk fails its CRC; cut short; not a PNG.
  ByteSet damaged = WritePng(PngRecipe());
  damaged[40] ^= 0x01;
  ByteSet cut = WritePng(PngRecipe());
  cut.resize(cut.size() - 20);
  const ByteSet not_png = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};
  for (const ByteSet& bytes : {damaged, cut, not_png, ByteSet()}) {
    RgbaPicture picture;
    EXPECT_FALSE(DecodeRgbaPng(bytes, &picture));
  }
}

}  // namespace
}  // namespace lumora
