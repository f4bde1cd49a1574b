// Random numbers from the processor's time-stamp counter: no seed is kept, so calls
// differ only as far as the counter has moved on.
#pragma once
#include <cstdint>

#include "runtime/text.h"

namespace lumora {

// low + ((t * 23 + 7) mod 2^32) mod (high - low + 1); 0 when high < low.
int32_t RandomInRange(int32_t low, int32_t high);
// `count` letters: mode 0 lower case, 1 upper case, otherwise lower at odd positions
// (1, 3, ...) and upper at even ones. Empty for a count of 0 or less.
Text RandomLetters(int32_t count, int32_t mode);

}  // namespace lumora
