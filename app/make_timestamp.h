// The timestamp that names the removal script.
#pragma once
#include <cstdint>

#include "runtime/text.h"

namespace lumora {

// Seconds since 1970-01-01 08:00:00 local time, then the current milliseconds as three
// digits: 13 characters with today's clocks.
Text MakeTimestamp();

// The text of a timestamp: seconds in decimal, milliseconds padded to three digits.
Text TimestampText(int64_t seconds, int milliseconds);

}  // namespace lumora
