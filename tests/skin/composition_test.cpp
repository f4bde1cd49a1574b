// Frames of layered windows, read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "skin/composition.h"
#include "skin/gdiplus_objects.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

using test::PixelAt;

const ARGB kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kGrey = 0xFF808080u;

GdipImage Compose(HWND window, bool reuse = true) {
  GdipImage frame = CreateFrame(window);
  ComposeFrame(window, frame.get(), reuse);
  return frame;
}

GpImage* Picture(int width, int height, const std::function<ARGB(int, int)>& pixel) {
  return LoadImageFromBytes(test::MakePng(width, height, pixel));
}

bool Near(int a, int b, int tolerance = 2) { return std::abs(a - b) <= tolerance; }

// A skinned edit box as the edit box code leaves it: kind 4 and its colours.
HWND SkinnedEdit(HWND window, const char* text, int x, int y, int w, int h, DWORD style,
                 int32_t back, int back_alpha, int32_t border, uint32_t text_color) {
  HWND edit = test::CreateChild(window, "Edit", text, x, y, w, h, style);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  SetSkinProperty(edit, PngControl_Type, kEditBox);
  SetSkinProperty(edit, PngControl_BackColor, back);
  SetSkinProperty(edit, PngControl_BackAlpha, back_alpha);
  SetSkinProperty(edit, PngControl_OrderColor, border);
  SetSkinProperty(edit, PngControl_OrderAlpha, 255);
  SetSkinProperty(edit, PngControl_TextColor, text_color);
  return edit;
}

bool IsYellow(ARGB c) {
  return test::Red(c) > 160 && test::Green(c) > 160 && test::Blue(c) < 110;
}

TEST(Composition, NothingToDrawGivesATransparentFrame) {
  test::TestWindow window(100, 100, 300, 200, WS_EX_LAYERED);
  test::CreateChild(window.get(), "Static", "plain", 10, 10, 100, 50);  // not skinned
  GdipImage frame = Compose(window.get());
  GdipImage empty = CreateFrame(window.get());
  std::string difference;
  EXPECT_TRUE(test::SameFrames(frame.get(), empty.get(), &difference)) << difference;
  ComposeWindow(window.get());  // presents it; nothing to keep
}

TEST(Composition, EditBoxOverBackgroundWithBorderAndText) {
  test::TestWindow window(100, 100, 300, 200, WS_EX_LAYERED);
  SetSkinImage(window.get(), PngControl_BackImage, Picture(60, 40, [](int, int) { return kGrey; }));
  // Hidden, yet drawn: the layered window shows only what the composition draws.
  SkinnedEdit(window.get(), "Hello", 20, 20, 160, 40, 0, 0x000000, 100, 0x0000FF, 0x00FFFF);
  test::CreateChild(window.get(), "Static", "", 200, 100, 50, 50, WS_VISIBLE);  // not skinned
  GdipImage frame = Compose(window.get());

  EXPECT_EQ(PixelAt(frame.get(), 250, 150), kGrey);
  EXPECT_EQ(PixelAt(frame.get(), 225, 125), kGrey);  // the unskinned child is absent
  // Black at alpha 100 over grey: 128 * 155 / 255.
  const ARGB darkened = PixelAt(frame.get(), 170, 25);
  EXPECT_EQ(test::Alpha(darkened), 255);
  EXPECT_TRUE(Near(test::Red(darkened), 78) && Near(test::Green(darkened), 78) &&
              Near(test::Blue(darkened), 78)) << std::hex << darkened;
  // The border is drawn over the fill, its right and bottom lines just outside the box.
  for (POINT p : {POINT{20, 40}, POINT{180, 40}, POINT{100, 20}, POINT{100, 60}}) {
    EXPECT_EQ(PixelAt(frame.get(), p.x, p.y), kRed) << p.x << "," << p.y;
  }
  int text_pixels = 0;
  for (int y = 22; y < 58; ++y)
    for (int x = 22; x < 178; ++x) text_pixels += IsYellow(PixelAt(frame.get(), x, y));
  EXPECT_GT(text_pixels, 15) << "text under the stock GUI font";
}

TEST(Composition, EditTextIsClippedNotWrapped) {
  test::TestWindow window(100, 100, 300, 200, WS_EX_LAYERED);
  SkinnedEdit(window.get(), "WWW WWW WWW WWW WWW WWW WWW WWW", 20, 20, 100, 60, WS_VISIBLE,
              0x000000, 255, kNoColor, 0x00FFFF);
  GdipImage frame = Compose(window.get());
  int top = 1000, bottom = -1, right = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (!IsYellow(PixelAt(frame.get(), x, y))) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(bottom, 0) << "no text drawn";
  EXPECT_LT(right, 20 + 2 + 96);   // cut at the layout rectangle
  EXPECT_GT(right, 20 + 2 + 80);   // ... and reaching it
  EXPECT_LT(bottom - top, 20);     // one line: three would fit in the box
  EXPECT_TRUE(Near((top + bottom) / 2, 50, 4)) << top << ".." << bottom;  // centred
}

TEST(Composition, ImagePlacementModes) {
  // Left half red, right half blue.
  GpImage* wide = Picture(200, 50, [](int x, int) { return x < 100 ? kRed : kBlue; });
  GpImage* square = Picture(100, 100, [](int, int) { return kGreen; });
  const ARGB kClear = 0;
  struct Case {
    GpImage* picture;
    int mode;
    std::vector<std::pair<POINT, ARGB>> expected;  // frame pixels; the box is (10, 10, 100, 100)
  };
  const Case cases[] = {
      // Natural size, picture larger than the box: its top-left 100 x 50 part, unscaled.
      {wide, kNaturalSize, {{{12, 12}, kRed}, {{108, 58}, kRed}, {{60, 62}, kClear}, {{60, 105}, kClear}}},
      // Natural size, picture as large as the box: whole.
      {square, 7, {{{10, 10}, kGreen}, {{109, 109}, kGreen}, {{110, 60}, kClear}}},
      {wide, kStretch, {{{30, 15}, kRed}, {{30, 105}, kRed}, {{90, 60}, kBlue}, {{105, 105}, kBlue}}},
      // Fitted: 100 x 25 at (0, 37) in the box.
      {wide, kFitCentre, {{{30, 59}, kRed}, {{90, 59}, kBlue}, {{60, 40}, kClear}, {{60, 80}, kClear}}},
  };
  for (const Case& c : cases) {
    test::TestWindow window(100, 100, 200, 150, WS_EX_LAYERED);
    HWND child = test::CreateChild(window.get(), "Static", "", 10, 10, 100, 100);
    SetSkinProperty(child, PngControl_Type, kPicture);
    SetSkinImage(child, PngControl_BackImage, c.picture);
    SetSkinProperty(child, PngControl_BackType, c.mode);
    GdipImage frame = Compose(window.get());
    for (const auto& [point, color] : c.expected) {
      const ARGB seen = PixelAt(frame.get(), point.x, point.y);
      if (color == kClear) {
        EXPECT_EQ(test::Alpha(seen), 0) << "mode " << c.mode << " at " << point.x << "," << point.y;
      } else {
        EXPECT_EQ(seen, color) << "mode " << c.mode << " at " << point.x << "," << point.y;
      }
    }
  }
}

// The scaled background kept between compositions must not change a single pixel.
TEST(Composition, KeptScaledBackgroundGivesTheSameFrames) {
  test::TestWindow window(0, 0, 830, 533, WS_EX_LAYERED);
  auto painted = [](int shift) {
    return [shift](int x, int y) -> ARGB {
      if (x < 20 || y < 15 || x > 776 || y > 530) return 0;  // transparent margins
      const ARGB alpha = y < 40 ? 0x80u : 0xFFu;
      return (alpha << 24) | (((x * 3 + shift) & 0xFF) << 16) | (((y * 5) & 0xFF) << 8) |
             ((x ^ y) & 0xFF);
    };
  };
  GpImage* first = Picture(797, 545, painted(0));
  GpImage* second = Picture(797, 545, painted(77));
  SetSkinImage(window.get(), PngControl_BackImage, first);
  SkinnedEdit(window.get(), "C:\\Program Files\\VantorLumora", 60, 380, 500, 24, WS_VISIBLE,
              0x000000, 100, 0x7B8084, 0x00FFFF);
  SkinnedEdit(window.get(), "log line 1\r\nlog line 2", 60, 120, 700, 240, WS_VISIBLE, 0x000000,
              100, 0x7B8084, 0x00FFFF);
  GpImage* button = Picture(140, 50, [](int x, int y) { return 0xC0000000u | ((x * y) & 0xFFFFFF); });
  for (int i = 0; i < 3; ++i) {
    HWND b = test::CreateChild(window.get(), "Button", "", 300 + 160 * i, 450, 140, 50);
    SetSkinProperty(b, PngControl_Type, kImageButton);
    SetSkinImage(b, PngControl_NormalImage, button);
    SetSkinProperty(b, Halcot_DrawState, i);
  }
  std::string difference;
  GdipImage scratch = Compose(window.get(), false);
  GdipImage built = Compose(window.get());   // stretches and keeps the background
  GdipImage reused = Compose(window.get());  // copies it
  EXPECT_TRUE(test::SameFrames(built.get(), scratch.get(), &difference)) << difference;
  EXPECT_TRUE(test::SameFrames(reused.get(), scratch.get(), &difference)) << difference;

  SetSkinImage(window.get(), PngControl_BackImage, second);  // another picture
  GdipImage scratch2 = Compose(window.get(), false);
  GdipImage reused2 = Compose(window.get());
  EXPECT_FALSE(test::SameFrames(scratch2.get(), scratch.get(), &difference));
  EXPECT_TRUE(test::SameFrames(reused2.get(), scratch2.get(), &difference)) << difference;

  SetWindowPos(window.get(), nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);  // another size
  GdipImage scratch3 = Compose(window.get(), false);
  GdipImage reused3 = Compose(window.get());
  EXPECT_TRUE(test::SameFrames(reused3.get(), scratch3.get(), &difference)) << difference;
}

TEST(Composition, FocusWindowKeepsItsLastFrame) {
  test::TestWindow window(100, 100, 300, 200, WS_EX_LAYERED);
  test::TestWindow other(100, 350, 300, 200, WS_EX_LAYERED);
  SetSkinImage(window.get(), PngControl_BackImage, Picture(10, 10, [](int, int) { return kGrey; }));
  FocusWindow = window.get();
  ComposeWindow(window.get());
  ASSERT_TRUE(LastFrame.valid());
  EXPECT_EQ(PixelAt(LastFrame.get(), 150, 100), kGrey);
  ComposeWindow(other.get());  // not the focus window: its frame is not kept
  EXPECT_EQ(PixelAt(LastFrame.get(), 150, 100), kGrey);
  PresentLayered(window.get(), LastFrame.get(), 1);  // again and again, not taking it
  PresentLayered(window.get(), LastFrame.get(), 0);
  EXPECT_TRUE(LastFrame.valid());
  FocusWindow = nullptr;
}

TEST(Composition, CaretLineBesideTheCaret) {
  test::TestWindow window(100, 100, 300, 200, WS_EX_LAYERED);
  HWND edit = test::CreateChild(window.get(), "Edit", "", 40, 30, 200, 30);
  GdipImage frame = CreateFrame(window.get());
  GpGraphics* graphics = nullptr;
  GDIP(GdipGetImageGraphicsContext)(frame.get(), &graphics);
  GdipGraphics owner(graphics);
  CreateCaret(edit, nullptr, 1, 12);
  SetCaretPos(7, 3);
  DrawCaretLine(window.get(), edit, graphics);
  DestroyCaret();
  // x = 40 + 7 + 5, from y = 30 + (30 - 12) / 2 for 12 pixels.
  for (int y = 40; y < 51; ++y) EXPECT_EQ(PixelAt(frame.get(), 52, y), 0xFF000000u) << y;
  EXPECT_EQ(test::Alpha(PixelAt(frame.get(), 53, 45)), 0);
  EXPECT_EQ(test::Alpha(PixelAt(frame.get(), 52, 37)), 0);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A background as large as the window is copied, not stretched: the pixels must be those
// GDI+ gives when it draws the picture over a transparent frame, transparent ones with
// colour in them included.
TEST(Composition, BackgroundOfTheWindowsSizeGivesTheDrawnPixels) {
  test::TestWindow window(0, 0, 120, 80, WS_EX_LAYERED);
  GpImage* picture = LoadImageFromBytes(test::MakePng(120, 80, [](int x, int y) -> ARGB {
    return static_cast<ARGB>((x * 2 + y) & 0xFF) << 24 | static_cast<ARGB>(x) << 16 |
           static_cast<ARGB>(y * 3) << 8 | 0x5A;
  }));
  SetSkinImage(window.get(), PngControl_BackImage, picture);
  GdipImage drawn = CreateFrame(window.get());
  {
    GpGraphics* graphics = nullptr;
    GDIP(GdipGetImageGraphicsContext)(drawn.get(), &graphics);
    GdipGraphics owner(graphics);
    GDIP(GdipDrawImageRect)(graphics, picture, 0, 0, 120, 80);
  }
  std::string difference;
  GdipImage kept = Compose(window.get());
  GdipImage scratch = Compose(window.get(), false);
  EXPECT_TRUE(test::SameFrames(kept.get(), drawn.get(), &difference)) << difference;
  EXPECT_TRUE(test::SameFrames(scratch.get(), drawn.get(), &difference)) << difference;
}

}  // namespace
}  // namespace lumora
