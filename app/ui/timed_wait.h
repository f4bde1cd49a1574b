// A wait that keeps the window alive: messages are dispatched while it lasts, so other
// handlers (Exit above all) can run inside it. It ends early once leaving the
// installation was asked for.
#pragma once
#include <cstdint>
#include <optional>

namespace lumora {

// `unit`: none or 0 milliseconds, 1 seconds, 2 minutes, 3 hours, any other value is the
// multiplier itself. Always true.
bool TimedWait(int32_t interval, std::optional<int32_t> unit = std::nullopt);

}  // namespace lumora
