// The constants as the program sees them: every picture and sound in the format the skin
// layer and the sound player take, and the texts byte for byte in GBK.
#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/assets.h"
#include "runtime/frame/packed_sound.h"

namespace lumora {
namespace {

// Lengths and exact contents hold for the pictures, sounds and texts of this repository;
// a build with another asset folder checks only the formats.
#ifdef LUMORA_OWN_ASSETS
constexpr bool kOwnAssets = true;
#else
constexpr bool kOwnAssets = false;
#endif

uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint32_t Little32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Little16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
std::string Bytes(ByteSpan s) { return std::string(reinterpret_cast<const char*>(s.data), s.size); }

// The bytes are a C string too: a zero byte follows every constant.
void ExpectZeroAfter(const char* name, ByteSpan s) {
  ASSERT_NE(s.data, nullptr) << name;
  EXPECT_EQ(s.data[s.size], 0) << name;
}

struct Picture { const char* name; const ByteSpan& bytes; uint32_t width, height; };

TEST(BuiltInPictures, ArePngOfTheirSizeWith8BitRgba) {
  const Picture pictures[] = {
      {"BackgroundImage", BackgroundImage, 797, 545},
      {"NextNormal1", NextNormal1, 140, 50}, {"NextHover1", NextHover1, 140, 50},
      {"NextPressed1", NextPressed1, 140, 50}, {"NextNormal2", NextNormal2, 140, 50},
      {"NextHover2", NextHover2, 140, 50}, {"NextPressed2", NextPressed2, 140, 50},
      {"ExitNormal", ExitNormal, 140, 50}, {"ExitHover", ExitHover, 140, 50},
      {"ExitPressed", ExitPressed, 140, 50}, {"BrowseImage", BrowseImage, 60, 30},
  };
  for (const Picture& p : pictures) {
    SCOPED_TRACE(p.name);
    const ByteSpan& b = p.bytes;
    ASSERT_GT(b.size, 8u + 25 + 12);
    EXPECT_EQ(0, std::memcmp(b.data, "\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(13u, BigEndian32(b.data + 8));
    EXPECT_EQ(0, std::memcmp(b.data + 12, "IHDR", 4));
    EXPECT_EQ(p.width, BigEndian32(b.data + 16));
    EXPECT_EQ(p.height, BigEndian32(b.data + 20));
    EXPECT_EQ(8, b.data[24]) << "bit depth";
    EXPECT_EQ(6, b.data[25]) << "colour type (RGBA)";
    // Complete: the last chunk is an empty IEND.
    EXPECT_EQ(0, std::memcmp(b.data + b.size - 12, "\0\0\0\0IEND", 8));
    ExpectZeroAfter(p.name, b);
  }
}

struct Sound { const char* name; const ByteSpan& bytes; size_t file_bytes; double seconds; uLong file_crc; };

// The sounds are stored packed; what plays is the wave they unpack to, byte for byte the
// file they were made from.
TEST(BuiltInSounds, AreMonoPcmWavesOfTheirLength) {
  const Sound sounds[] = {
      {"StartSound", StartSound, 87598, 0.993, 0x38d32081}, {"ExitSound", ExitSound, 382510, 4.336, 0x8ade08a3},
      {"ClickSound", ClickSound, 22056, 0.250, 0xf81d30c4}, {"ErrorSound", ErrorSound, 165934, 1.881, 0xf5593395},
      {"DoneSound", DoneSound, 299566, 3.396, 0x4b5b0dad},
  };
  size_t exit_sound_bytes = 0;
  for (const Sound& s : sounds) {
    SCOPED_TRACE(s.name);
    ExpectZeroAfter(s.name, s.bytes);
    ByteSet unpacked(s.bytes.begin(), s.bytes.end());
    if (IsPackedSound(s.bytes)) {
      ASSERT_TRUE(UnpackSound(s.bytes, &unpacked));
    }
    if (kOwnAssets) {
      EXPECT_TRUE(IsPackedSound(s.bytes)) << "ours pack smaller, so they are stored packed";
    }
    const ByteSpan wave(unpacked);
    if (&s.bytes == &ExitSound) exit_sound_bytes = wave.size;
    const uint8_t* b = wave.data;
    ASSERT_GT(wave.size, 44u);
    EXPECT_EQ(0, std::memcmp(b, "RIFF", 4));
    EXPECT_EQ(wave.size - 8, Little32(b + 4));
    EXPECT_EQ(0, std::memcmp(b + 8, "WAVE", 4));
    // Walk the chunks: "fmt " first, then "data" reaching exactly to the end.
    size_t pos = 12;
    const uint8_t* fmt = nullptr;
    const uint8_t* data = nullptr;
    uint32_t data_size = 0;
    while (pos + 8 <= wave.size && !data) {
      uint32_t size = Little32(b + pos + 4);
      if (std::memcmp(b + pos, "fmt ", 4) == 0) fmt = b + pos + 8;
      if (std::memcmp(b + pos, "data", 4) == 0) { data = b + pos + 8; data_size = size; }
      pos += 8 + size + (size & 1);
    }
    ASSERT_NE(fmt, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(1, Little16(fmt)) << "PCM";
    EXPECT_EQ(1, Little16(fmt + 2)) << "channels";
    EXPECT_EQ(44100u, Little32(fmt + 4));
    EXPECT_EQ(88200u, Little32(fmt + 8)) << "byte rate";
    EXPECT_EQ(2, Little16(fmt + 12)) << "block align";
    EXPECT_EQ(16, Little16(fmt + 14)) << "bits";
    ASSERT_LE(data + data_size, b + wave.size);
    if (!kOwnAssets) continue;
    EXPECT_NEAR(s.seconds, data_size / 2 / 44100.0, 0.005);
    EXPECT_EQ(s.file_bytes, wave.size);
    EXPECT_EQ(s.file_crc, crc32(0, wave.data, static_cast<uInt>(wave.size))) << "the file's bytes exactly";
    // Faded at both ends, so starting or stopping it never clicks; and not silent.
    const int16_t* samples = reinterpret_cast<const int16_t*>(data);
    const size_t count = data_size / 2;
    EXPECT_LT(std::abs(samples[0]), 64);
    EXPECT_LT(std::abs(samples[count - 1]), 64);
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    EXPECT_GT(peak, 8000);
  }
  EXPECT_LT(exit_sound_bytes, 44 + 4.5 * 88200) << "the exit sound must end before the exit wait";
}

// A damaged packed sound is refused rather than played as noise or read past its end.
TEST(PackedSounds, DamagedOnesAreRefused) {
  ASSERT_TRUE(IsPackedSound(ClickSound));
  const std::string good = Bytes(ClickSound);
  const uint32_t header = Little32(ClickSound.data + 8);
  auto with_u32 = [&](size_t at, uint32_t value) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  std::string flipped = good;
  flipped[12 + header + 40] ^= 0x55;
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 100)},
      {"a byte of the samples changed", flipped},
      {"a header longer than what follows", with_u32(8, static_cast<uint32_t>(good.size()))},
      {"a wave longer than its samples", with_u32(4, Little32(ClickSound.data + 4) + 2)},
      {"an odd number of sample bytes", with_u32(4, Little32(ClickSound.data + 4) + 1)},
      {"a wave of gigabytes", with_u32(4, 0xFFFFFFF0u)},
  };
  ByteSet wave;
  ASSERT_TRUE(UnpackSound(ClickSound, &wave));
  for (const auto& c : cases) {
    const ByteSpan bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_FALSE(UnpackSound(bytes, &wave)) << c.what;
  }
}

TEST(BuiltInTexts, TitleLineIsExactGbk) {
  // 18 spaces, 《VantorLumora》安装程序
  const std::string title = std::string(18, ' ') +
      "\xA1\xB6" "VantorLumora" "\xA1\xB7" "\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2";
  EXPECT_EQ(title, Bytes(TitleLine));
  ExpectZeroAfter("TitleLine", TitleLine);
}

TEST(BuiltInTexts, IntroTextIsWrappedGbkNamingTheForum) {
  const std::string intro = Bytes(IntroText);
  ASSERT_GT(intro.size(), 2u);
  if (kOwnAssets) {
    EXPECT_EQ(1043u, intro.size());
    EXPECT_EQ(0, intro.compare(0, 20, "    \xA1\xB6" "VantorLumora" "\xA1\xB7"));
  }
  // Valid GBK as Windows reads it (code page 936).
  EXPECT_GT(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, intro.data(), int(intro.size()), nullptr, 0), 0);
  // CRLF lines of at most about 70 bytes, no final line break, no bare CR or LF.
  size_t start = 0, lines = 0;
  for (;;) {
    size_t end = intro.find("\r\n", start);
    std::string line = intro.substr(start, end == std::string::npos ? std::string::npos : end - start);
    EXPECT_LE(line.size(), 72u) << line;
    EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << line;
    ++lines;
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_NE(intro.substr(intro.size() - 2), "\r\n");
  if (kOwnAssets) {
    EXPECT_GE(lines, 12u);
    EXPECT_NE(std::string::npos, intro.find(ForumUrl));
  }
  EXPECT_EQ(std::string::npos, intro.find('{')) << "placeholder left in the text";
  EXPECT_EQ(0, std::strncmp(ForumUrl, "https://", 8));
  EXPECT_EQ(nullptr, std::strchr(ForumUrl + 8, '/')) << "scheme and host only";
  ExpectZeroAfter("IntroText", IntroText);
}

}  // namespace
}  // namespace lumora
