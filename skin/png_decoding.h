// The program's own pictures are all PNGs of one kind: 8-bit RGBA, not interlaced, with
// nothing that asks for colour correction. For that kind decoding is exact and simple
// (inflate, then undo the row filters), and doing it here takes a fraction of the time
// GDI+ takes through its codec (in Wine most of the background's preparation). Any other
// PNG is left to GDI+.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/values/byte_set.h"

namespace lumora {

struct RgbaPicture {
  int width = 0;
  int height = 0;
  // Row after row, each pixel 0xAARRGGBB (GDI+'s 32bppARGB, not premultiplied).
  std::vector<uint32_t> pixels;
};

// False, with `picture` left empty, for bytes that are not such a PNG or are damaged (a
// chunk whose CRC does not match, image data that does not inflate to exactly the rows).
bool DecodeRgbaPng(ByteSpan bytes, RgbaPicture* picture);

struct PngSize {
  int width = 0;
  int height = 0;
};
// Width and height from the header of any PNG, without decoding it; false for bytes that
// do not begin with a PNG signature and its IHDR chunk.
bool ReadPngSize(ByteSpan bytes, PngSize* size);

}  // namespace lumora
