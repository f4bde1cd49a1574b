#include "runtime/frame/packed_sound.h"

#include <zlib.h>

#include <cstring>

namespace lumora {
namespace {

constexpr char kMagic[4] = {'L', 'P', 'W', 'V'};
constexpr size_t kFixed = 12;  // magic, the wave's length, the header's length

uint32_t Little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

bool IsPackedSound(ByteSpan sound) { return sound.size >= kFixed && std::memcmp(sound.data, kMagic, 4) == 0; }

bool UnpackSound(ByteSpan sound, ByteSet* wave) {
  if (!IsPackedSound(sound)) return false;
  const uint32_t length = Little32(sound.data + 4);
  const uint32_t header = Little32(sound.data + 8);
  // A built-in sound is at most a few seconds; the bound keeps a damaged length from
  // asking for gigabytes.
  if (header > length || header > sound.size - kFixed || (length - header) % 2 || length > (64u << 20))
    return false;
  wave->assign(sound.data + kFixed, sound.data + kFixed + header);
  wave->resize(length);
  uLongf unpacked = length - header;
  if (uncompress(wave->data() + header, &unpacked, sound.data + kFixed + header,
                 static_cast<uLong>(sound.size - kFixed - header)) != Z_OK ||
      unpacked != length - header)
    return false;
  // Each sample is its difference plus the line through the two before it (16-bit wrap).
  uint16_t before = 0, last = 0;
  for (uint8_t* p = wave->data() + header; p < wave->data() + length; p += 2) {
    const uint16_t sample = static_cast<uint16_t>((p[0] | p[1] << 8) + 2 * last - before);
    p[0] = static_cast<uint8_t>(sample);
    p[1] = static_cast<uint8_t>(sample >> 8);
    before = last;
    last = sample;
  }
  return true;
}

}  // namespace lumora
