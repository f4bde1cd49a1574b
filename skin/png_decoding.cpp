#include "skin/png_decoding.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace lumora {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kBytesPerPixel = 4;
// Larger pictures are left to GDI+ rather than allocated here.
constexpr uint64_t kMostPixels = 1u << 24;

uint32_t BigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool IsChunk(const uint8_t* type, const char* name) { return memcmp(type, name, 4) == 0; }

// Chunks that say nothing about the pixels. Any other one (gamma, colour space, ICC
// profile, significant bits, background...) might make another decoder give other
// colours, so such a picture goes to GDI+.
bool LeavesPixelsAlone(const uint8_t* type) {
  static const char* const kHarmless[] = {"tEXt", "zTXt", "iTXt", "tIME", "pHYs"};
  for (const char* name : kHarmless)
    if (IsChunk(type, name)) return true;
  return false;
}

// The neighbour nearest to left + up - up_left, ties going to left, then up.
inline int Paeth(int left, int up, int up_left) {
  const int to_left = std::abs(up - up_left), to_up = std::abs(left - up_left),
            to_up_left = std::abs(left + up - 2 * up_left);
  if (to_left <= to_up && to_left <= to_up_left) return left;
  return to_up <= to_up_left ? up : up_left;
}

// Undoes one row's filter in place; `previous` is the row above, already undone (zeros
// for the first row). False for an unknown filter. The first pixel has no left
// neighbour, so it is done apart and the loops stay free of that test.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t length) {
  constexpr size_t bpp = kBytesPerPixel;
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + previous[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + (previous[i] >> 1));
      for (size_t i = bpp; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + previous[i]) >> 1));
      return true;
    case 4: {
      // Per pixel, the neighbours of all four channels held in hand.
      int left[bpp], up_left[bpp];
      for (size_t c = 0; c < bpp; ++c) {
        row[c] = static_cast<uint8_t>(row[c] + previous[c]);
        left[c] = row[c];
        up_left[c] = previous[c];
      }
      for (size_t i = bpp; i < length; i += bpp) {
        for (size_t c = 0; c < bpp; ++c) {
          const int up = previous[i + c];
          const int value = (row[i + c] + Paeth(left[c], up, up_left[c])) & 0xFF;
          row[i + c] = static_cast<uint8_t>(value);
          left[c] = value;
          up_left[c] = up;
        }
      }
      return true;
    }
    default:
      return false;
  }
}

// Inflates the image data chunks, in order, a row at a time: each row (its filter byte,
// then its bytes) is undone against the row above and written out as pixels once whole.
// Only two rows are held, not the whole inflated image: new memory costs its pages when
// first written, and the pixels need their own anyway.
class RowInflater {
 public:
  RowInflater(uint32_t width, uint32_t height, uint32_t* pixels)
      : width_(width), height_(height), pixels_(pixels),
        row_bytes_(static_cast<size_t>(width) * kBytesPerPixel),
        lines_{std::vector<uint8_t>(1 + row_bytes_), std::vector<uint8_t>(1 + row_bytes_, 0)} {
    ready_ = inflateInit(&stream_) == Z_OK;
    StartRow();
  }
  ~RowInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  RowInflater(const RowInflater&) = delete;
  RowInflater& operator=(const RowInflater&) = delete;

  // False for damaged data: an unknown filter, or more data than the rows hold.
  bool Feed(const uint8_t* data, uint32_t size) {
    if (!ready_ || ended_) return ready_ && size == 0;
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = size;
    while (stream_.avail_in > 0) {
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status != Z_OK && status != Z_STREAM_END) return false;
      if (stream_.avail_out == 0 && !TakeRow()) return false;
      if (status == Z_STREAM_END) {
        ended_ = true;
        return true;
      }
    }
    return true;
  }
  // The stream ended exactly where the rows do.
  bool Complete() const { return ended_ && rows_done_ == height_; }

 private:
  // Points the output at the next row, or, after the last one, at a byte that must stay
  // unwritten.
  void StartRow() {
    if (rows_done_ < height_) {
      stream_.next_out = lines_[0].data();
      stream_.avail_out = static_cast<uInt>(lines_[0].size());
    } else {
      stream_.next_out = &beyond_;
      stream_.avail_out = 1;
    }
  }

  bool TakeRow() {
    if (rows_done_ == height_) return false;  // the byte beyond the rows was written
    uint8_t* row = lines_[0].data() + 1;
    if (!Unfilter(lines_[0][0], row, lines_[1].data() + 1, row_bytes_)) return false;
    uint32_t* out = pixels_ + static_cast<size_t>(rows_done_) * width_;
    for (size_t x = 0; x < width_; ++x) {
      const uint8_t* p = row + x * kBytesPerPixel;
      out[x] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    ++rows_done_;
    std::swap(lines_[0], lines_[1]);  // this row is the next one's row above
    StartRow();
    return true;
  }

  const uint32_t width_, height_;
  uint32_t* const pixels_;
  const size_t row_bytes_;
  std::vector<uint8_t> lines_[2];  // the row being inflated, the row above (zeros at first)
  uint8_t beyond_ = 0;
  uint32_t rows_done_ = 0;
  z_stream stream_ = {};
  bool ready_ = false;
  bool ended_ = false;
};

}  // namespace

bool ReadPngSize(ByteSpan bytes, PngSize* size) {
  constexpr size_t kHeaderEnd = sizeof kSignature + 8 + 8;  // length, type, width, height
  if (bytes.size < kHeaderEnd || memcmp(bytes.data, kSignature, sizeof kSignature) != 0 ||
      !IsChunk(bytes.data + sizeof kSignature + 4, "IHDR")) {
    return false;
  }
  size->width = static_cast<int>(BigEndian(bytes.data + sizeof kSignature + 8));
  size->height = static_cast<int>(BigEndian(bytes.data + sizeof kSignature + 12));
  return size->width > 0 && size->height > 0;
}

bool DecodeRgbaPng(ByteSpan bytes, RgbaPicture* picture) {
  *picture = RgbaPicture();
  if (bytes.size < sizeof kSignature || memcmp(bytes.data, kSignature, sizeof kSignature) != 0) {
    return false;
  }
  std::vector<uint32_t> pixels;
  std::unique_ptr<RowInflater> inflater;
  uint32_t width = 0, height = 0;
  bool ended = false;
  for (size_t at = sizeof kSignature; !ended;) {
    if (bytes.size - at < 12) return false;
    const uint32_t length = BigEndian(bytes.data + at);
    if (length > bytes.size - at - 12) return false;
    const uint8_t* type = bytes.data + at + 4;
    const uint8_t* data = type + 4;
    const uLong crc = crc32(0, type, length + 4);
    if (crc != BigEndian(data + length)) return false;
    at += 12 + static_cast<size_t>(length);

    if (IsChunk(type, "IHDR")) {
      if (inflater || length != 13) return false;
      width = BigEndian(data);
      height = BigEndian(data + 4);
      const bool rgba8 = data[8] == 8 && data[9] == 6;
      // Deflate, the standard filters, no interlacing.
      const bool plain = data[10] == 0 && data[11] == 0 && data[12] == 0;
      if (!rgba8 || !plain || width == 0 || height == 0 ||
          static_cast<uint64_t>(width) * height > kMostPixels) {
        return false;
      }
      pixels.resize(static_cast<size_t>(width) * height);
      inflater = std::make_unique<RowInflater>(width, height, pixels.data());
    } else if (IsChunk(type, "IDAT")) {
      if (!inflater || !inflater->Feed(data, length)) return false;
    } else if (IsChunk(type, "IEND")) {
      ended = true;
    } else if (!LeavesPixelsAlone(type)) {
      return false;
    }
  }
  if (!inflater || !inflater->Complete()) return false;
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->pixels = std::move(pixels);
  return true;
}

}  // namespace lumora
