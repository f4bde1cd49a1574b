// Our stretch must give GDI+'s pixels exactly, for enlarging and shrinking alike, with
// every kind of alpha; and on the test bench's GDI+ it must vouch for itself.
#include <gtest/gtest.h>

#include <string>

#include "skin/bilinear_stretch.h"
#include "skin/composition.h"
#include "skin/skin_helpers.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

// Smooth colours with sharp steps, opaque and transparent regions, a half-transparent
// band and scattered low alphas.
ARGB Painted(int x, int y) {
  if (x < 3 || y < 2) return 0x00FF00FFu;  // transparent, with colour in it
  ARGB alpha = y % 17 == 0 ? 1u : (y < 12 ? 0x80u : 0xFFu);
  if ((x * 7 + y * 3) % 23 == 0) alpha = 254;
  return alpha << 24 | static_cast<ARGB>((x * 5) & 0xFF) << 16 |
         static_cast<ARGB>((y * 9) & 0xFF) << 8 | static_cast<ARGB>((x * y) & 0xFF);
}

GdipImage DrawnByGdiplus(GpImage* picture, SIZE size) {
  GpBitmap* bitmap = nullptr;
  GDIP(GdipCreateBitmapFromScan0)(size.cx, size.cy, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GdipImage frame(bitmap);
  GpGraphics* graphics = nullptr;
  GDIP(GdipGetImageGraphicsContext)(frame.get(), &graphics);
  GdipGraphics owner(graphics);
  GDIP(GdipDrawImageRect)(graphics, picture, 0, 0, static_cast<Gdiplus::REAL>(size.cx),
                          static_cast<Gdiplus::REAL>(size.cy));
  return frame;
}

TEST(StretchLikeGdiplus, GivesGdiplusPixels) {
  struct Case {
    SIZE picture, size;
  };
  const Case cases[] = {
      {{797, 545}, {830, 533}},  // the installer's background over its window
      {{797, 545}, {700, 500}},
      {{60, 40}, {320, 200}},
      {{100, 100}, {100, 37}},
      {{33, 7}, {5, 90}},
  };
  for (const Case& c : cases) {
    GpImage* picture = LoadImageFromBytes(test::MakePng(c.picture.cx, c.picture.cy, Painted));
    ASSERT_NE(picture, nullptr);
    const std::string name = std::to_string(c.picture.cx) + "x" + std::to_string(c.picture.cy) +
                             " to " + std::to_string(c.size.cx) + "x" + std::to_string(c.size.cy);
    GdipImage ours = StretchLikeGdiplus(picture, c.size);
    ASSERT_TRUE(ours.valid()) << name << ": not vouched for on this GDI+";
    GdipImage theirs = DrawnByGdiplus(picture, c.size);
    std::string difference;
    EXPECT_TRUE(test::SameFrames(ours.get(), theirs.get(), &difference)) << name << ": " << difference;
    ReleaseLoadedImage(picture);
  }
}

}  // namespace
}  // namespace lumora
