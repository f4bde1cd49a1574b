// The progress log: time-stamped lines in the log box.
#pragma once
#include "runtime/date_time.h"
#include "runtime/text.h"

namespace lumora {

// "\r\n" + hour + "时" + minute + "分" + second + "秒：" + message, no leading zeros.
Text FormatLogLine(DateTime time, const Text& message);
// Appends the line for now to the log box and refreshes the window's picture.
void AppendLog(const Text& message);

}  // namespace lumora
