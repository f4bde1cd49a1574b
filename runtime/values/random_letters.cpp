#include "runtime/values/random_letters.h"

#include <windows.h>
#include <ntsecapi.h>

#include <cstdio>
#include <string>

#include "runtime/values/fatal_error.h"

namespace lumora {
namespace {

// 32 bits from the system's cryptographic generator. RtlGenRandom is the entry the C
// runtime's rand_s draws from; it lives in advapi32, which the program imports anyway,
// where bcrypt.dll would be one more library to load (in Wine the slowest step of
// choosing the start window's paths). Without it there is nothing to draw from: a
// guessable stand-in would bring back predictable temporary names.
uint32_t RandomBits() {
  uint32_t bits = 0;
  if (!RtlGenRandom(&bits, sizeof bits)) {
    char message[120];
    snprintf(message, sizeof message, "无法从系统的随机数生成器取得随机数（错误代码 %lu）",
             static_cast<unsigned long>(GetLastError()));
    FatalRuntimeError(message);
  }
  return bits;
}

}  // namespace

int32_t RandomInRange(int32_t low, int32_t high) {
  if (high < low) return 0;
  const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
  // A span of 2^32 wraps to 0: every value is possible, the bits themselves.
  if (span == 0) return static_cast<int32_t>(RandomBits());
  // 2^32 mod span: the draws below it are dropped, so that the ones kept cover every
  // offset equally often (a plain modulo would favour the small offsets).
  const uint32_t skipped = (0u - span) % span;
  uint32_t bits = RandomBits();
  while (bits < skipped) bits = RandomBits();
  return static_cast<int32_t>(static_cast<uint32_t>(low) + bits % span);
}

Text RandomLetters(int32_t count, int32_t mode) {
  if (count <= 0) return Text();
  std::string letters;
  letters.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    const bool lower = mode == 0 || (mode != 1 && i % 2 == 1);
    letters += static_cast<char>(lower ? RandomInRange('a', 'z') : RandomInRange('A', 'Z'));
  }
  return Text(std::move(letters));
}

}  // namespace lumora
