// Colour conversion, fitting, the module's start-up, wide text and fonts.
#include <gtest/gtest.h>

#include "skin/gdiplus_objects.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_module.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

// A side that is too long is cut to the box and the other scaled with it, in whole numbers.
// 300x300 in 200x100 becomes 200x200 by width, is still too tall, and ends as 100x100.
TEST(FitInside, ShrinksKeepingProportionsAndNeverEnlarges) {
  struct Case { int iw, ih, bw, bh, w, h; };
  const Case cases[] = {
      {400, 200, 100, 100, 100, 50},  // too wide
      {200, 400, 100, 100, 50, 100},  // too tall
      {50, 20, 100, 100, 50, 20},     // fits: kept
      {140, 50, 70, 50, 70, 25},
      {70, 110, 70, 50, 31, 50},      // 31.8 truncated
      {300, 300, 200, 100, 100, 100}, // both steps
      {100, 100, 100, 100, 100, 100},
  };
  for (const Case& c : cases) {
    const FitSize fit = FitInside(c.iw, c.ih, c.bw, c.bh);
    EXPECT_EQ(fit.width, c.w) << c.iw << "x" << c.ih << " in " << c.bw << "x" << c.bh;
    EXPECT_EQ(fit.height, c.h) << c.iw << "x" << c.ih << " in " << c.bw << "x" << c.bh;
  }
}

TEST(ToArgb, SwapsRedAndBlueAndAddsAlpha) {
  struct Case { uint32_t colorref, alpha; ARGB argb; };
  // A COLORREF holds blue in its high byte and red in its low one, so 0x7B8084 at alpha 255
  // becomes 0xFF84807B. Alpha 0 keeps the colour bits instead of giving plain 0.
  const Case cases[] = {
      {0x00FFFF, 100, 0x64FFFF00u},
      {0x7B8084, 255, 0xFF84807Bu},
      {0x0000FF, 255, 0xFFFF0000u},
      {0xFF0000, 0, 0x000000FFu},
      {0, 255, 0xFF000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(ToArgb(c.colorref, c.alpha), c.argb) << std::hex << c.colorref;
}

TEST(SkinModule, FrameDimensionTimeIdHoldsTheGuidBytes) {
  const ByteSet expected = {0x6D, 0xBD, 0xED, 0x6A, 0xB5, 0x3F, 0x8A, 0x41,
                            0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72};
  EXPECT_EQ(FrameDimensionTimeId, expected);
  // Nothing in this test starts GDI+, so a token that is already set shows that start-up ran
  // before the test body.
  EXPECT_NE(GdiplusToken, 0u);
}

// The result is UTF-16 as raw bytes, low byte first. The terminator counts as content, so even an
// empty text gives two bytes.
TEST(ToWideText, KeepsTheTerminatorAndConvertsGbk) {
  EXPECT_EQ(ToWideText("abc"), (ByteSet{'a', 0, 'b', 0, 'c', 0, 0, 0}));
  EXPECT_EQ(ToWideText(""), (ByteSet{0, 0}));
  EXPECT_EQ(ToWideText("错误"), (ByteSet{0x19, 0x95, 0xEF, 0x8B, 0, 0}));  // U+9519 U+8BEF
}

Font MakeFont(int height, int weight, const char* face) {
  return Font(CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0,
                          0, face));
}

TEST(PngFont, StyleAndSizeFollowTheGdiFont) {
  struct Case { int height, weight; bool bold; };
  // The sign of the height is dropped, and only weights 600 and 700 give bold here: a plain "600
  // or more" rule would fail the last two rows.
  const Case cases[] = {
      {-12, 400, false}, {12, 600, true}, {-12, 700, true}, {-12, 800, false}, {-12, 900, false},
  };
  for (const Case& c : cases) {
    const Font gdi = MakeFont(c.height, c.weight, "Liberation Sans");
    PngFont font;
    ASSERT_NE(font.CreateFromHFont(gdi.get()), nullptr) << c.weight;
    int style = -1;
    // Size and unit start with values that fail the checks, so a getter that writes nothing is
    // noticed.
    float size = 0;
    int unit = -1;
    font.GetStyle(&style);
    font.GetSize(&size);
    font.GetUnit(&unit);
    EXPECT_EQ((style & Gdiplus::FontStyleBold) != 0, c.bold) << "weight " << c.weight;
    EXPECT_EQ(size, 12.0f) << "lfHeight " << c.height;
    EXPECT_EQ(unit, Gdiplus::UnitPixel);
  }
}

TEST(PngFont, StockGuiFontGivesAFontAndNoFontKeepsTheOld) {
  // The stock GUI font's face may be an alias GDI+ knows no family for.
  PngFont font;
  GpFont* stock = font.CreateFromHFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  ASSERT_NE(stock, nullptr);
  // A null font is reported by the return value alone; the object goes on holding the font it made
  // before.
  EXPECT_EQ(font.CreateFromHFont(nullptr), nullptr);
  EXPECT_EQ(font.GetHandle(), stock);
  const Font unknown = MakeFont(-12, 400, "No Such Face At All");
  EXPECT_NE(font.CreateFromHFont(unknown.get()), nullptr);  // GDI picks a substitute
}

TEST(LoadImageFromBytes, DecodesPngAndRefusesGarbage) {
  // Two colours, one of them half transparent, so that the corner pixels read below check
  // position, channel order and alpha together.
  const ByteSet png = test::MakePng(7, 5, [](int x, int) { return x < 3 ? 0xFFFF0000u : 0x800000FFu; });
  GpImage* image = LoadImageFromBytes(png);
  ASSERT_NE(image, nullptr);
  // Memory churn between loading and reading must not matter: the stream lives on.
  for (int i = 0; i < 50; ++i) LoadImageFromBytes(png);
  Gdiplus::REAL w = 0, h = 0;
  GDIP(GdipGetImageDimension)(image, &w, &h);
  EXPECT_EQ(w, 7.0f);
  EXPECT_EQ(h, 5.0f);
  EXPECT_EQ(test::PixelAt(image, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(test::PixelAt(image, 6, 4), 0x800000FFu);
  // Released only after the last pixel is read, since GDI+ may return to the image's stream
  // whenever it needs the pixels.
  ReleaseLoadedImage(image);

  const ByteSet garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  // Undecodable and empty input both give a null pointer, so callers can test the result without
  // asking GDI+ for a status.
  EXPECT_EQ(LoadImageFromBytes(garbage), nullptr);
  EXPECT_EQ(LoadImageFromBytes(ByteSet()), nullptr);
}

}  // namespace
}  // namespace lumora
