#include "runtime/values/gb18030.h"

#include <windows.h>

#include <algorithm>

namespace lumora {
namespace {

struct FourByteRange {
  uint32_t index;
  uint32_t codePoint;
};
struct PairOutside936 {
  uint16_t form;
  uint16_t codePoint;
};
#include "runtime/values/gb18030_table.inc"

constexpr UINT k936 = 936;
constexpr UINT k54936 = 54936;
// The supplementary planes' four-byte forms count on linearly from 0x90308130.
constexpr uint32_t kSupplementaryStart = 189000;

// Windows converts 54936 itself; Wine 8 refuses it (ERROR_INVALID_PARAMETER), and there
// the table above, made from the standard, gives the same forms.
bool SystemHas54936() {
  static const bool has = IsValidCodePage(k54936) != FALSE;
  return has;
}

uint32_t IndexOf(const unsigned char* b) {
  return ((static_cast<uint32_t>(b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 +
         (b[3] - 0x30);
}

void AppendFourByte(uint32_t index, std::string& out) {
  char form[4];
  form[3] = static_cast<char>(0x30 + index % 10);
  index /= 10;
  form[2] = static_cast<char>(0x81 + index % 126);
  index /= 126;
  form[1] = static_cast<char>(0x30 + index % 10);
  form[0] = static_cast<char>(0x81 + index / 10);
  out.append(form, 4);
}

// UTF-16 units of `codePoint`; the count.
int Units(uint32_t codePoint, wchar_t* units) {
  if (codePoint < 0x10000) {
    units[0] = static_cast<wchar_t>(codePoint);
    return 1;
  }
  codePoint -= 0x10000;
  units[0] = static_cast<wchar_t>(0xD800 + (codePoint >> 10));
  units[1] = static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
  return 2;
}

// The bytes 936 gives `codePoint`, when it holds it and reads them back as it (936 writes
// U+F8F5 as 0xFF, which it does not read).
bool Bytes936(uint32_t codePoint, std::string& bytes) {
  if (codePoint > 0xFFFF) return false;
  const wchar_t unit = static_cast<wchar_t>(codePoint);
  char buffer[2];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(k936, WC_NO_BEST_FIT_CHARS, &unit, 1, buffer, 2, nullptr, &usedDefault);
  if (n <= 0 || usedDefault || static_cast<unsigned char>(buffer[0]) == 0xFF) return false;
  bytes.assign(buffer, static_cast<size_t>(n));
  return true;
}

bool CodePoint936(const char* bytes, int count, uint32_t& codePoint) {
  wchar_t unit;
  if (MultiByteToWideChar(k936, MB_ERR_INVALID_CHARS, bytes, count, &unit, 1) != 1) return false;
  codePoint = unit;
  return true;
}

// The four-byte form of a code point that GB18030 gives one (every one not in its
// two-byte set, surrogates aside).
uint32_t FourByteIndex(uint32_t codePoint) {
  if (codePoint >= 0x10000) return kSupplementaryStart + (codePoint - 0x10000);
  const auto* range = std::upper_bound(std::begin(kFourByteRanges), std::end(kFourByteRanges), codePoint,
                                       [](uint32_t c, const FourByteRange& r) { return c < r.codePoint; });
  --range;  // code points below 0x80 never come here
  return range->index + (codePoint - range->codePoint);
}

uint32_t FourByteCodePoint(uint32_t index) {
  if (index >= kSupplementaryStart) return 0x10000 + (index - kSupplementaryStart);
  const auto* range = std::upper_bound(std::begin(kFourByteRanges), std::end(kFourByteRanges), index,
                                       [](uint32_t i, const FourByteRange& r) { return i < r.index; });
  --range;
  return range->codePoint + (index - range->index);
}

const PairOutside936* PairOf(uint32_t codePoint) {
  for (const PairOutside936& pair : kPairsOutside936)
    if (pair.codePoint == codePoint) return &pair;
  return nullptr;
}

const PairOutside936* PairAt(uint16_t form) {
  const auto* pair = std::lower_bound(std::begin(kPairsOutside936), std::end(kPairsOutside936), form,
                                      [](const PairOutside936& p, uint16_t f) { return p.form < f; });
  return pair != std::end(kPairsOutside936) && pair->form == form ? pair : nullptr;
}

// The standard's four-byte form of a character with none in 936 and no pair taken by 936.
void AppendStandardFourByte(uint32_t codePoint, std::string& out) {
  if (SystemHas54936()) {
    wchar_t units[2];
    char form[4];
    if (WideCharToMultiByte(k54936, 0, units, Units(codePoint, units), form, 4, nullptr, nullptr) == 4) {
      out.append(form, 4);
      return;
    }
  }
  AppendFourByte(FourByteIndex(codePoint), out);
}

bool StandardFourByteCodePoint(const unsigned char* form, uint32_t& codePoint) {
  const uint32_t index = IndexOf(form);
  if (index >= kFourByteBmpEnd && (index < kSupplementaryStart || index >= kSupplementaryStart + 0x100000))
    return false;
  if (SystemHas54936()) {
    wchar_t units[2];
    const int n = MultiByteToWideChar(k54936, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(form), 4, units, 2);
    if (n == 1 || n == 2) {
      codePoint = n == 1 ? units[0] : 0x10000 + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u);
      return true;
    }
  }
  codePoint = FourByteCodePoint(index);
  return true;
}

}  // namespace

void AppendCharBytes(uint32_t codePoint, std::string& out) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
    return;
  }
  std::string held;
  if (Bytes936(codePoint, held)) {
    out += held;
    return;
  }
  // The standard's pair is 936's private-use character: take that one's four-byte form.
  if (const PairOutside936* pair = PairOf(codePoint)) {
    const char form[2] = {static_cast<char>(pair->form >> 8), static_cast<char>(pair->form & 0xFF)};
    uint32_t privateUse = 0;
    if (CodePoint936(form, 2, privateUse)) codePoint = privateUse;
  }
  AppendStandardFourByte(codePoint, out);
}

bool CharCodePoint(const char* bytes, size_t width, uint32_t& codePoint) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  if (width == 1 && b[0] < 0x80) {
    codePoint = b[0];
    return true;
  }
  if (width == 1 || width == 2) return CodePoint936(bytes, static_cast<int>(width), codePoint);
  if (width != 4 || !StandardFourByteCodePoint(b, codePoint)) return false;
  // A private-use character 936 holds as a pair: its four-byte form is the standard's
  // character of that pair.
  std::string held;
  if (Bytes936(codePoint, held) && held.size() == 2) {
    const PairOutside936* pair = PairAt(static_cast<uint16_t>(static_cast<unsigned char>(held[0]) << 8 |
                                                             static_cast<unsigned char>(held[1])));
    if (!pair) return false;
    codePoint = pair->codePoint;
  }
  return true;
}

}  // namespace lumora
