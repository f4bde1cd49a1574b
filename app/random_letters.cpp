/*
 * Draws numbers from the processor's time-stamp counter and builds letters from them, with one
 * draw for each letter.
 */
#include "app/random_letters.h"

#include <x86intrin.h>

#include <string>

namespace lumora {

int32_t RandomInRange(int32_t low, int32_t high) {
  if (high < low) return 0;
  const uint32_t t = static_cast<uint32_t>(__rdtsc());
  const uint32_t r = t * 23u + 7u;
  // Unsigned arithmetic keeps wide ranges from overflowing; 'a' to 'z' gives 122 - 97 + 1 = 26.
  const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
  // A span of 2^32 wraps to 0: every value is possible, r itself.
  const uint32_t offset = span == 0 ? r : r % span;
  return static_cast<int32_t>(static_cast<uint32_t>(low) + offset);
}

Text RandomLetters(int32_t count, int32_t mode) {
  if (count <= 0) return Text();
  std::string letters;
  letters.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    // Positions count from 1, so mode 2 with four letters gives lower, upper, lower, upper.
    const bool lower = mode == 0 || (mode != 1 && i % 2 == 1);
    letters += static_cast<char>(lower ? RandomInRange('a', 'z') : RandomInRange('A', 'Z'));
  }
  return Text(std::move(letters));
}

}  // namespace lumora
