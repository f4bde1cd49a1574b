// Pictures for a window's scaling: which variant a dpi takes, the size it is drawn at, and
// the 96-dpi picture left as it is.
#include <gtest/gtest.h>

#include "skin/composition.h"
#include "skin/picture_scale.h"
#include "skin/scaled_pictures.h"
#include "skin/skin_helpers.h"
#include "skin_fixture.h"

namespace lumora {
namespace {

using test::MakePng;

// A picture of one colour, so that a variant can be told by its colour.
ByteSet Filled(int width, int height, ARGB colour) {
  return MakePng(width, height, [colour](int, int) { return colour; });
}

TEST(PictureScale, EachDpiTakesTheVariantMadeForItOrTheNextLarger) {
  static const ByteSet base = Filled(20, 10, 0xFF0000FF);
  static const ByteSet at144 = Filled(30, 15, 0xFF00FF00);
  static const ByteSet at192 = Filled(40, 20, 0xFFFF0000);
  AddPictureVariant(base, 192, at192);  // in any order
  AddPictureVariant(base, 144, at144);
  const struct {
    int dpi;
    const ByteSet* chosen;
    SIZE drawn;
  } cases[] = {
      {96, &base, {20, 10}},   {120, &at144, {25, 13}}, {144, &at144, {30, 15}},
      {168, &at192, {35, 18}}, {192, &at192, {40, 20}}, {288, &at192, {60, 30}},
  };
  GpImage* picture = LoadImageFromBytes(base);
  ASSERT_NE(picture, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(PictureBytesForDpi(base, c.dpi).data, c.chosen->data());
    GpImage* drawn = PictureForDpi(picture, c.dpi);
    ASSERT_NE(drawn, nullptr);
    const SIZE size = ImageSize(drawn);
    EXPECT_EQ(size.cx, c.drawn.cx);
    EXPECT_EQ(size.cy, c.drawn.cy);
    // The variant's own colour, scaled or not: never the 96-dpi picture stretched.
    const ARGB expected = c.chosen == &base ? 0xFF0000FF : c.chosen == &at144 ? 0xFF00FF00 : 0xFFFF0000;
    EXPECT_EQ(test::PixelAt(drawn, size.cx / 2, size.cy / 2), expected);
    // Asked again, the same picture: made once.
    EXPECT_EQ(PictureForDpi(picture, c.dpi), drawn);
  }
  EXPECT_EQ(PictureForDpi(picture, 96), picture);
  // A variant drawn at 96 dpi stands for its 96-dpi picture again.
  GpImage* variant = PictureVariantForDpi(picture, 192);
  EXPECT_EQ(ImageSize(variant).cx, 40);
  EXPECT_EQ(ImageSize(PictureForDpi(variant, 96)).cx, 20);
  EXPECT_EQ(test::PixelAt(PictureForDpi(variant, 96), 10, 5), 0xFF0000FFu);
}

TEST(PictureScale, WithoutVariantsThePictureIsStretched) {
  static const ByteSet alone = MakePng(4, 2, [](int x, int) { return x < 2 ? 0xFF000000 : 0xFFFFFFFF; });
  GpImage* picture = LoadImageFromBytes(alone);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PictureBytesForDpi(alone, 192).data, alone.data());
  EXPECT_EQ(PictureVariantForDpi(picture, 192), picture);
  GpImage* drawn = PictureForDpi(picture, 192);
  ASSERT_NE(drawn, picture);
  EXPECT_EQ(ImageSize(drawn).cx, 8);
  EXPECT_EQ(ImageSize(drawn).cy, 4);
  // Bilinear, as GDI+ stretches: black on the left rising to white on the right through
  // a blend (the last column half covered, as GDI+ leaves a picture's edge).
  EXPECT_EQ(test::PixelAt(drawn, 0, 1), 0xFF000000u);
  bool blended = false;
  for (int x = 1; x < 8; ++x) {
    const int red = test::Red(test::PixelAt(drawn, x, 1));
    EXPECT_GE(red, test::Red(test::PixelAt(drawn, x - 1, 1))) << x;
    blended = blended || (red > 0 && red < 255);
  }
  EXPECT_TRUE(blended);
  EXPECT_EQ(test::Red(test::PixelAt(drawn, 7, 1)), 255);
}

// The copies drawn at a dpi and a window's stretched background share one cache: a window
// replacing its background leaves the copies other windows draw, and a picture disposed
// takes every copy made from it.
TEST(PictureScale, ScaledCopiesOfOnePictureServeEachKeeperApart) {
  static const ByteSet bytes = Filled(20, 10, 0xFF0000FF);
  GpImage* picture = LoadImageFromBytes(bytes);
  ASSERT_NE(picture, nullptr);
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const SIZE size = {40, 20};
  GpImage* drawn = PictureForDpi(picture, 192);
  ASSERT_NE(drawn, nullptr);
  GpImage* background = KeepScaledPicture(picture, ScaledPicture(picture, size), window);
  ASSERT_NE(background, nullptr);
  EXPECT_NE(background, drawn);
  EXPECT_EQ(KeptScaledPicture(picture, size, window), background);
  EXPECT_EQ(KeptScaledPicture(picture, size), drawn);
  // The window's next background replaces its own copy only.
  GpImage* next = KeepScaledPicture(picture, ScaledPicture(picture, {20, 10}), window);
  EXPECT_EQ(KeptScaledPicture(picture, size, window), nullptr);
  EXPECT_EQ(KeptScaledPicture(picture, {20, 10}, window), next);
  EXPECT_EQ(PictureForDpi(picture, 192), drawn);
  ForgetScaledPictures(picture);
  EXPECT_EQ(KeptScaledPicture(picture, {20, 10}, window), nullptr);
  EXPECT_EQ(KeptScaledPicture(picture, size), nullptr);
  DestroyWindow(window);
}

}  // namespace
}  // namespace lumora
