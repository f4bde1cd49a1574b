// Our fill must give GDI+'s pixels exactly: over every alpha and colour, for colours from
// transparent to opaque, for rectangles partly outside the frame.
#include <gtest/gtest.h>

#include <string>

#include "skin/skin_helpers.h"
#include "skin/solid_fill.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

constexpr int kWidth = 300, kHeight = 40;

// Every alpha and every channel value somewhere, in different combinations per channel.
ARGB Painted(int x, int y) {
  const ARGB alpha = static_cast<ARGB>((x + 7 * y) & 0xFF);
  return alpha << 24 | static_cast<ARGB>(x & 0xFF) << 16 |
         static_cast<ARGB>((x * 3 + y) & 0xFF) << 8 | static_cast<ARGB>((255 - x + y * 5) & 0xFF);
}

GdipImage PaintedFrame() {
  GpBitmap* bitmap = nullptr;
  GDIP(GdipCreateBitmapFromScan0)(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) GDIP(GdipBitmapSetPixel)(bitmap, x, y, Painted(x, y));
  return GdipImage(bitmap);
}

TEST(FillLikeGdiplus, GivesGdiplusPixels) {
  struct Case {
    ARGB color;
    RECT area;
  };
  const Case cases[] = {
      {0x64000000u, {0, 0, kWidth, kHeight}},  // the edit boxes' black at alpha 100
      {0x80FF8040u, {10, 5, 290, 30}},         // a colour, half transparent
      {0x01FFFFFFu, {0, 0, kWidth, kHeight}},  // nearly transparent
      {0xFE123456u, {0, 0, kWidth, kHeight}},  // nearly opaque
      {0xFF00FF00u, {100, 10, 120, 20}},       // opaque
      {0x00FFFFFFu, {0, 0, kWidth, kHeight}},  // transparent: nothing changes
      {0x64000000u, {-20, -5, 50, 70}},        // partly outside the frame
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.color) + " over " + std::to_string(c.area.left) +
                             "," + std::to_string(c.area.top) + "-" + std::to_string(c.area.right) +
                             "," + std::to_string(c.area.bottom);
    GdipImage ours = PaintedFrame();
    ASSERT_TRUE(FillLikeGdiplus(ours.get(), c.area, c.color)) << name;

    GdipImage theirs = PaintedFrame();
    GpGraphics* graphics = nullptr;
    GDIP(GdipGetImageGraphicsContext)(theirs.get(), &graphics);
    GdipGraphics owner(graphics);
    GpSolidFill* fill = nullptr;
    GDIP(GdipCreateSolidFill)(c.color, &fill);
    GdipBrush brush(fill);
    GDIP(GdipFillRectangle)
    (graphics, brush.get(), static_cast<Gdiplus::REAL>(c.area.left),
     static_cast<Gdiplus::REAL>(c.area.top), static_cast<Gdiplus::REAL>(c.area.right - c.area.left),
     static_cast<Gdiplus::REAL>(c.area.bottom - c.area.top));
    std::string difference;
    EXPECT_TRUE(test::SameFrames(ours.get(), theirs.get(), &difference))
        << name << ": " << difference;
  }
}

TEST(FillLikeGdiplus, LeavesOtherFormatsToGdiplus) {
  GpBitmap* bitmap = nullptr;
  GDIP(GdipCreateBitmapFromScan0)(8, 8, 0, PixelFormat24bppRGB, nullptr, &bitmap);
  GdipImage frame(bitmap);
  EXPECT_FALSE(FillLikeGdiplus(frame.get(), {0, 0, 8, 8}, 0x64000000u));
}

}  // namespace
}  // namespace lumora
