#include "skin/solid_fill.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "skin/locked_pixels.h"

namespace lumora {
namespace {

// What the fill makes of a pixel, for each alpha found under the rectangle: the alpha it
// gets, and each colour channel's new value by its old one.
struct FillTable {
  int row_of_alpha[256];  // -1: not found under the rectangle
  std::vector<uint8_t> alpha;
  std::vector<uint8_t> red, green, blue;  // 256 values per row
};

// GDI+ fills a probe of 256 pixels per alpha, pixel x of a row being (alpha, x, x, x), and
// the table is read off it. False when GDI+ fails or gives one row two alphas.
bool LearnFill(ARGB color, const std::vector<uint8_t>& alphas, FillTable* table) {
  const int rows = static_cast<int>(alphas.size());
  std::vector<uint32_t> probe(static_cast<size_t>(256) * rows);
  for (int row = 0; row < rows; ++row)
    for (uint32_t x = 0; x < 256; ++x)
      probe[row * 256 + x] = uint32_t{alphas[row]} << 24 | x << 16 | x << 8 | x;
  GdipImage bitmap = BitmapOverPixels(probe.data(), 256, rows);
  if (!bitmap) return false;
  {
    GpGraphics* graphics = nullptr;
    if (GDIP(GdipGetImageGraphicsContext)(bitmap.get(), &graphics) != Gdiplus::Ok) return false;
    GdipGraphics owner(graphics);
    GpSolidFill* fill = nullptr;
    if (GDIP(GdipCreateSolidFill)(color, &fill) != Gdiplus::Ok) return false;
    GdipBrush brush(fill);
    if (GDIP(GdipFillRectangle)(graphics, brush.get(), 0, 0, 256,
                                static_cast<Gdiplus::REAL>(rows)) != Gdiplus::Ok) {
      return false;
    }
  }
  const RECT whole = {0, 0, 256, rows};
  LockedPixels filled(bitmap.get(), whole, Gdiplus::ImageLockModeRead);
  if (!filled.locked()) return false;
  table->alpha.resize(rows);
  table->red.resize(static_cast<size_t>(256) * rows);
  table->green.resize(table->red.size());
  table->blue.resize(table->red.size());
  for (int row = 0; row < rows; ++row) {
    const uint32_t* pixels = filled.Row(row);
    table->alpha[row] = static_cast<uint8_t>(pixels[0] >> 24);
    for (int x = 0; x < 256; ++x) {
      if ((pixels[x] >> 24) != table->alpha[row]) return false;
      table->red[row * 256 + x] = static_cast<uint8_t>(pixels[x] >> 16);
      table->green[row * 256 + x] = static_cast<uint8_t>(pixels[x] >> 8);
      table->blue[row * 256 + x] = static_cast<uint8_t>(pixels[x]);
    }
  }
  return true;
}

}  // namespace

bool FillLikeGdiplus(GpImage* frame, const RECT& area, ARGB color) {
  Gdiplus::PixelFormat format = 0;
  UINT width = 0, height = 0;
  if (GDIP(GdipGetImagePixelFormat)(frame, &format) != Gdiplus::Ok ||
      format != PixelFormat32bppARGB) {
    return false;
  }
  GDIP(GdipGetImageWidth)(frame, &width);
  GDIP(GdipGetImageHeight)(frame, &height);
  const RECT whole = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  RECT part = {};
  if (!IntersectRect(&part, &area, &whole)) return true;  // nothing of the frame to fill

  LockedPixels pixels(frame, part, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite);
  if (!pixels.locked()) return false;
  const int part_width = part.right - part.left, part_height = part.bottom - part.top;
  FillTable table;
  std::fill(std::begin(table.row_of_alpha), std::end(table.row_of_alpha), -1);
  std::vector<uint8_t> alphas;
  for (int y = 0; y < part_height; ++y) {
    const uint32_t* row = pixels.Row(y);
    for (int x = 0; x < part_width; ++x) {
      const uint32_t alpha = row[x] >> 24;
      if (table.row_of_alpha[alpha] < 0) {
        table.row_of_alpha[alpha] = static_cast<int>(alphas.size());
        alphas.push_back(static_cast<uint8_t>(alpha));
      }
    }
  }
  // Nothing changed yet: unlocked unchanged, the frame stays as it was.
  if (!LearnFill(color, alphas, &table)) return false;
  for (int y = 0; y < part_height; ++y) {
    uint32_t* row = pixels.Row(y);
    for (int x = 0; x < part_width; ++x) {
      const uint32_t pixel = row[x];
      const int row_of_alpha = table.row_of_alpha[pixel >> 24], at = row_of_alpha * 256;
      row[x] = uint32_t{table.alpha[row_of_alpha]} << 24 |
               uint32_t{table.red[at + ((pixel >> 16) & 0xFF)]} << 16 |
               uint32_t{table.green[at + ((pixel >> 8) & 0xFF)]} << 8 |
               table.blue[at + (pixel & 0xFF)];
    }
  }
  return true;
}

}  // namespace lumora
