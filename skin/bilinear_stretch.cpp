#include "skin/bilinear_stretch.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/locked_pixels.h"

namespace lumora {
namespace {

using Pixels = std::vector<uint32_t>;

// Where one destination column (or row) takes its colour from: the source column `first`
// and the next one, the next weighing `weight` of 255; nothing when it lies outside.
struct AxisSample {
  bool inside = false;
  int first = 0;
  int weight = 0;
};
using Axis = std::vector<AxisSample>;

// Two pixels mixed as GDI+'s bilinear filter mixes them: weighted by their alphas, each
// sum divided down separately. Equal pixels and opaque ones take shorter ways to the
// same numbers.
uint32_t Mix(uint32_t start, uint32_t end, int weight) {
  if (start == end) return (start >> 24) ? start : 0;
  const int start_alpha = static_cast<int>(start >> 24), end_alpha = static_cast<int>(end >> 24);
  if (start_alpha == 255 && end_alpha == 255) {
    const int keep = 255 - weight;
    const auto channel = [&](int shift) {
      return static_cast<uint32_t>((static_cast<int>((start >> shift) & 0xFF) * keep +
                                    static_cast<int>((end >> shift) & 0xFF) * weight) / 255)
             << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
  }
  const int start_share = start_alpha * (weight ^ 0xFF), end_share = end_alpha * weight;
  const int total = start_share + end_share;
  if (total < 0xFF) return 0;
  const auto channel = [&](int shift) {
    return static_cast<uint32_t>((static_cast<int>((start >> shift) & 0xFF) * start_share +
                                  static_cast<int>((end >> shift) & 0xFF) * end_share) / total)
           << shift;
  };
  return static_cast<uint32_t>(total / 0xFF) << 24 | channel(16) | channel(8) | channel(0);
}

// Pixels read in place: rows of `width`, `stride` pixels apart.
struct Source {
  const uint32_t* pixels;
  ptrdiff_t stride;
  int width, height;
  uint32_t At(int x, int y) const {
    // Outside the picture GDI+ samples transparent black.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[y * stride + x];
  }
};

uint32_t Across(const Source& source, const AxisSample& column, int row) {
  return Mix(source.At(column.first, row), source.At(column.first + 1, row), column.weight);
}

// One destination pixel; a pixel of alpha 0 leaves the transparent bitmap as it was.
uint32_t PixelAt(const Source& source, const AxisSample& column, const AxisSample& row) {
  if (!column.inside || !row.inside) return 0;
  const uint32_t pixel = Mix(Across(source, column, row.first),
                             Across(source, column, row.first + 1), row.weight);
  return (pixel >> 24) ? pixel : 0;
}

Pixels ReadPixels(GpImage* image, int width, int height) {
  const LockedPixels locked(image, {0, 0, width, height}, Gdiplus::ImageLockModeRead);
  if (!locked.locked()) return Pixels();
  Pixels pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    memcpy(pixels.data() + static_cast<size_t>(y) * width, locked.Row(y),
           static_cast<size_t>(width) * 4);
  }
  return pixels;
}

// A probe picture's pixels, rows of `width` one after the other, held elsewhere.
struct ProbePixels {
  uint32_t* pixels;
  int width, height;
  // A bitmap that reads them in place, for GDI+, which only reads a probe: no copy of a
  // window-sized picture each.
  GdipImage Bitmap() const { return BitmapOverPixels(pixels, width, height); }
};

// What GDI+ gives for `picture` stretched to `size` on a transparent bitmap that holds only
// the first `columns` x `rows` of it: the same filter, a sliver of the work.
Pixels StretchedByGdiplus(GpImage* picture, SIZE size, int columns, int rows) {
  GdipImage target = NewTransparentBitmap(columns, rows);
  if (!target) return Pixels();
  GpGraphics* created = nullptr;
  if (GDIP(GdipGetImageGraphicsContext)(target.get(), &created) != Gdiplus::Ok) return Pixels();
  {
    GdipGraphics graphics(created);
    if (GDIP(GdipDrawImageRect)(graphics.get(), picture, 0, 0, static_cast<Gdiplus::REAL>(size.cx),
                                static_cast<Gdiplus::REAL>(size.cy)) != Gdiplus::Ok) {
      return Pixels();
    }
  }
  return ReadPixels(target.get(), columns, rows);
}

// The first source pixel of each destination column, from the scale GDI+ works with
// (the destination's size over the source's, inverted, both as floats).
Axis FirstSamples(int to, int from) {
  const auto scale = static_cast<float>(static_cast<double>(to) / from);
  const auto step = static_cast<float>(1.0 / scale);
  Axis axis(static_cast<size_t>(to));
  for (int i = 0; i < to; ++i) {
    axis[i].first = static_cast<int>(std::floor(static_cast<float>(i * static_cast<double>(step))));
  }
  return axis;
}

// Reads which samples are inside and their weights from a stretch of a picture whose
// pixels alternate between black and white along the axis (opaque everywhere): a mix of
// a black and a white pixel is its weight, or 255 minus it, in every channel.
void ReadWeights(Axis& axis, const Pixels& stretched, int source_length) {
  for (size_t i = 0; i < axis.size(); ++i) {
    AxisSample& sample = axis[i];
    const uint32_t pixel = stretched[i];
    const int alpha = static_cast<int>(pixel >> 24), red = static_cast<int>((pixel >> 16) & 0xFF);
    sample.inside = alpha != 0;
    if (!sample.inside) continue;
    if (sample.first + 1 >= source_length) {
      sample.weight = 255 - alpha;  // mixed with the transparent outside
    } else {
      sample.weight = (sample.first % 2 == 0) ? red : 255 - red;
    }
  }
}

uint32_t Scrambled(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

// A probe picture: only its first row and column reach the first row and column of a
// stretch, so only they are painted, `pixel(x, y)`; the rest stays transparent. The probes
// take turns in one picture: a window's worth of new memory costs its pages each time.
template <typename Paint>
void PaintProbe(const ProbePixels& probe, Paint pixel) {
  for (int x = 0; x < probe.width; ++x) probe.pixels[x] = pixel(x, 0);
  for (int y = 1; y < probe.height; ++y) probe.pixels[static_cast<size_t>(y) * probe.width] = pixel(0, y);
}

// Random colours: opaque along the first row (as most of a picture is: those mixes must
// be right to the last rounding), down the first column with alphas mostly at the ends of
// the range, where mixing rounds most unevenly.
void PaintRandomProbe(const ProbePixels& probe) {
  static const uint32_t kAlphas[] = {0, 1, 2, 3, 127, 128, 200, 253, 254, 255};
  uint32_t state = 0x2545F491u;
  PaintProbe(probe, [&](int, int y) {
    const uint32_t alpha =
        y == 0 ? 255u : kAlphas[(Scrambled(state) >> 24) % (sizeof kAlphas / sizeof kAlphas[0])];
    return alpha << 24 | (Scrambled(state) >> 8 & 0xFFFFFF);
  });
}

// The first row and the first column our way and GDI+'s way, for `pixels`.
bool EdgesAgree(const ProbePixels& probe, SIZE size, const Axis& columns, const Axis& rows) {
  GdipImage bitmap = probe.Bitmap();
  if (!bitmap) return false;
  const Pixels row = StretchedByGdiplus(bitmap.get(), size, size.cx, 1);
  const Pixels column = StretchedByGdiplus(bitmap.get(), size, 1, size.cy);
  if (row.empty() || column.empty()) return false;
  const Source source{probe.pixels, probe.width, probe.width, probe.height};
  for (int x = 0; x < size.cx; ++x) {
    if (PixelAt(source, columns[x], rows[0]) != row[x]) return false;
  }
  for (int y = 0; y < size.cy; ++y) {
    if (PixelAt(source, columns[0], rows[y]) != column[y]) return false;
  }
  return true;
}

// Reads the columns' and rows' samples back from GDI+ and checks them; false when this
// GDI+ does not stretch the way StretchLikeGdiplus does. The probe's pixels are all 0 at
// first, and its first row and column are painted.
bool LearnSamples(const ProbePixels& probe, SIZE size, Axis* columns, Axis* rows) {
  *columns = FirstSamples(size.cx, probe.width);
  *rows = FirstSamples(size.cy, probe.height);
  PaintProbe(probe, [](int x, int y) { return ((x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u; });
  {
    GdipImage alternating = probe.Bitmap();
    if (!alternating) return false;
    const Pixels row = StretchedByGdiplus(alternating.get(), size, size.cx, 1);
    const Pixels column = StretchedByGdiplus(alternating.get(), size, 1, size.cy);
    if (row.empty() || column.empty()) return false;
    ReadWeights(*columns, row, probe.width);
    ReadWeights(*rows, column, probe.height);
  }
  PaintRandomProbe(probe);
  return EdgesAgree(probe, size, *columns, *rows);
}

// The stretch itself, into `out_rows` (left as they are where nothing reaches): row by
// row, each source row mixed across once and kept while rows still use it.
void Stretch(const Source& source, const Axis& columns, const Axis& rows, SIZE size,
             const LockedPixels& out_rows) {
  Pixels upper(static_cast<size_t>(size.cx)), lower(static_cast<size_t>(size.cx));
  int upper_row = -2, lower_row = -2;
  const auto across = [&](int source_row, Pixels& line) {
    for (int x = 0; x < size.cx; ++x) line[x] = Across(source, columns[x], source_row);
  };
  for (int y = 0; y < size.cy; ++y) {
    const AxisSample& row = rows[y];
    if (!row.inside) continue;
    if (row.first == lower_row) {
      std::swap(upper, lower);
      upper_row = lower_row;
    } else if (row.first != upper_row) {
      across(row.first, upper);
      upper_row = row.first;
    }
    if (lower_row != row.first + 1) {
      across(row.first + 1, lower);
      lower_row = row.first + 1;
    }
    uint32_t* out = out_rows.Row(y);
    for (int x = 0; x < size.cx; ++x) {
      if (!columns[x].inside) continue;
      const uint32_t pixel = Mix(upper[x], lower[x], row.weight);
      out[x] = (pixel >> 24) ? pixel : 0;
    }
  }
}

}  // namespace

GdipImage StretchLikeGdiplus(GpImage* picture, SIZE size) {
  UINT width = 0, height = 0;
  GDIP(GdipGetImageWidth)(picture, &width);
  GDIP(GdipGetImageHeight)(picture, &height);
  if (width < 2 || height < 2 || size.cx < 2 || size.cy < 2) return GdipImage();
  GdipImage stretched = NewTransparentBitmap(size.cx, size.cy);
  if (!stretched) return GdipImage();
  // The new bitmap's pixels are used where they are, read too: what the stretch leaves
  // alone must stay transparent, not undefined.
  const LockedPixels written(stretched.get(), {0, 0, size.cx, size.cy},
                             Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite);
  if (!written.locked()) return GdipImage();
  // The probes are painted in the new bitmap's own pixels when they fit there: new memory
  // costs its pages when first written, and these are written by the stretch anyway.
  const size_t probe_size = static_cast<size_t>(width) * height;
  const bool rows_follow = size.cy == 1 || written.Row(1) == written.Row(0) + size.cx;
  Pixels own;
  uint32_t* probe_pixels = written.Row(0);
  if (!rows_follow || probe_size > static_cast<size_t>(size.cx) * size.cy) {
    own.assign(probe_size, 0);
    probe_pixels = own.data();
  }
  const ProbePixels probe{probe_pixels, static_cast<int>(width), static_cast<int>(height)};
  Axis columns, rows;
  if (!LearnSamples(probe, size, &columns, &rows)) return GdipImage();
  // Transparent again where the probes were painted.
  if (own.empty()) PaintProbe(probe, [](int, int) { return 0u; });
  const LockedPixels read(picture, {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)},
                          Gdiplus::ImageLockModeRead);
  if (!read.locked()) return GdipImage();
  const Source source{read.Row(0), read.Row(1) - read.Row(0), static_cast<int>(width), static_cast<int>(height)};
  Stretch(source, columns, rows, size, written);
  return stretched;
}

}  // namespace lumora
