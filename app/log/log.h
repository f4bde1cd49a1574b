// The progress log: time-stamped lines in the log box, each also in the log file.
#pragma once
#include "runtime/values/date_time.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// "\r\n" + hour + "时" + minute + "分" + second + "秒：" + message, no leading zeros.
Text FormatLogLine(DateTime time, const Text& message);
// Appends the line for now to the log box (and the log file) and refreshes the window's
// picture.
void AppendLog(const Text& message);
// A line for the log file only: details a person at the window does not need.
void LogDetail(const Text& message);
// The cause of a failure, with its error code, for the log file.
void LogCause(const Result& cause);
// How a cause reads to a person: its message, and the error code when there is one.
Text DescribeCause(const Result& cause);

}  // namespace lumora
