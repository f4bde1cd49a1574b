// Random numbers from the system's cryptographic random generator (RtlGenRandom): no seed
// and no counter, so a value owes nothing to the moment of the call.
#pragma once
#include <cstdint>

#include "runtime/values/text.h"

namespace lumora {

// A value in [low, high], each equally likely; 0 when high < low. The whole 32-bit range
// (low INT32_MIN, high INT32_MAX) is allowed. A failing generator is the fatal runtime
// error.
int32_t RandomInRange(int32_t low, int32_t high);
// `count` letters: mode 0 lower case, 1 upper case, otherwise lower at odd positions
// (1, 3, ...) and upper at even ones. Empty for a count of 0 or less.
Text RandomLetters(int32_t count, int32_t mode);

}  // namespace lumora
