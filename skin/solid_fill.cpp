#include "skin/solid_fill.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "skin/locked_pixels.h"

namespace lumora {
namespace {

// What the fill makes of a pixel, for each alpha found under the rectangle: the alpha it
// gets, and each colour channel's new value by its old one.
struct FillTable {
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

// What GDI+ made of each alpha under one colour so far: learning asks GDI+ for a fill of
// its own, which costs more than the fill of a box, so a box filled again (every
// composition) learns nothing new.
struct LearnedFill {
  ARGB color = 0;
  bool known[256] = {};
  uint8_t alpha[256] = {};
  std::vector<uint8_t> red = std::vector<uint8_t>(256 * 256), green = red, blue = red;
};

LearnedFill* LearnedFor(ARGB color, const std::vector<uint8_t>& alphas_under) {
  static std::vector<std::unique_ptr<LearnedFill>> learned;
  LearnedFill* fill = nullptr;
  for (auto& each : learned)
    if (each->color == color) fill = each.get();
  if (!fill) {
    learned.push_back(std::make_unique<LearnedFill>());
    fill = learned.back().get();
    fill->color = color;
  }
  std::vector<uint8_t> missing;
  for (uint8_t alpha : alphas_under)
    if (!fill->known[alpha]) missing.push_back(alpha);
  if (missing.empty()) return fill;
  FillTable table;
  if (!LearnFill(color, missing, &table)) return nullptr;
  for (size_t row = 0; row < missing.size(); ++row) {
    const uint8_t alpha = missing[row];
    fill->known[alpha] = true;
    fill->alpha[alpha] = table.alpha[row];
    std::copy_n(table.red.begin() + row * 256, 256, fill->red.begin() + alpha * 256);
    std::copy_n(table.green.begin() + row * 256, 256, fill->green.begin() + alpha * 256);
    std::copy_n(table.blue.begin() + row * 256, 256, fill->blue.begin() + alpha * 256);
  }
  return fill;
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
  bool under[256] = {};
  for (int y = 0; y < part_height; ++y) {
    const uint32_t* row = pixels.Row(y);
    for (int x = 0; x < part_width; ++x) under[row[x] >> 24] = true;
  }
  std::vector<uint8_t> alphas;
  for (int alpha = 0; alpha < 256; ++alpha)
    if (under[alpha]) alphas.push_back(static_cast<uint8_t>(alpha));
  // Nothing changed yet: unlocked unchanged, the frame stays as it was.
  const LearnedFill* fill = LearnedFor(color, alphas);
  if (!fill) return false;
  for (int y = 0; y < part_height; ++y) {
    uint32_t* row = pixels.Row(y);
    for (int x = 0; x < part_width; ++x) {
      const uint32_t pixel = row[x], alpha = pixel >> 24, at = alpha * 256;
      row[x] = uint32_t{fill->alpha[alpha]} << 24 | uint32_t{fill->red[at + ((pixel >> 16) & 0xFF)]} << 16 |
               uint32_t{fill->green[at + ((pixel >> 8) & 0xFF)]} << 8 | fill->blue[at + (pixel & 0xFF)];
    }
  }
  return true;
}

}  // namespace lumora
