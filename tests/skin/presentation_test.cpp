// What a layered window is handed: the frame premultiplied exactly as GDI+ draws it onto a
// 32-bit DIB section, the way every present used to make it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "skin/layered_surface.h"
#include "skin/skin_handles.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

constexpr int kWidth = 256, kHeight = 48;

// Every alpha from 0 to 255 across, colours changing down and across; transparent pixels
// with colour in them too.
ARGB Pattern(int x, int y, int shift) {
  const ARGB alpha = static_cast<ARGB>(x);
  return alpha << 24 | static_cast<ARGB>((y * 37 + shift) & 0xFF) << 16 |
         static_cast<ARGB>((x * 3 + y) & 0xFF) << 8 | static_cast<ARGB>((255 - x + shift) & 0xFF);
}

GdipImage PatternFrame(int shift) {
  GpBitmap* bitmap = nullptr;
  GDIP(GdipCreateBitmapFromScan0)(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) GDIP(GdipBitmapSetPixel)(bitmap, x, y, Pattern(x, y, shift));
  return GdipImage(bitmap);
}

// The frame drawn by GDI+ onto a fresh top-down DIB section, as presents once did.
std::vector<uint32_t> DrawnOntoDib(GpImage* frame) {
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  Bitmap dib(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  SelectObjectScope select(dc.get(), dib.get());
  {
    GpGraphics* created = nullptr;
    GDIP(GdipCreateFromHDC)(dc.get(), &created);
    GdipGraphics graphics(created);
    GDIP(GdipDrawImageRect)(graphics.get(), frame, 0, 0, kWidth, kHeight);
  }
  GdiFlush();
  const auto* pixels = static_cast<const uint32_t*>(bits);
  return std::vector<uint32_t>(pixels, pixels + kWidth * kHeight);
}

std::vector<uint32_t> Held(const LayeredSurface& surface) {
  return std::vector<uint32_t>(surface.bits(), surface.bits() + kWidth * kHeight);
}

TEST(LayeredSurface, HoldsTheFrameAsGdiplusDrawsItOntoADib) {
  GdipImage frame = PatternFrame(0);
  LayeredSurface surface({kWidth, kHeight});
  ASSERT_TRUE(surface.valid());
  ASSERT_TRUE(surface.Load(frame.get()));
  EXPECT_EQ(Held(surface), DrawnOntoDib(frame.get()));
}

TEST(LayeredSurface, LoadingAnAreaChangesThatAreaOnly) {
  GdipImage first = PatternFrame(0), second = PatternFrame(91);
  LayeredSurface surface({kWidth, kHeight});
  ASSERT_TRUE(surface.Load(first.get()));
  const RECT area = {200, 10, 300, 20};  // reaches past the right edge
  ASSERT_TRUE(surface.Load(second.get(), &area));
  const std::vector<uint32_t> before = DrawnOntoDib(first.get()), after = DrawnOntoDib(second.get());
  const std::vector<uint32_t> held = Held(surface);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 200 && y >= 10 && y < 20;
      const size_t i = static_cast<size_t>(y) * kWidth + x;
      ASSERT_EQ(held[i], inside ? after[i] : before[i]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace lumora
