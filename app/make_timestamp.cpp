/*
 * Joins whole seconds and padded milliseconds into one string of digits, reading the local clock
 * for both.
 */
#include "app/make_timestamp.h"

#include <windows.h>

#include "runtime/date_time.h"
#include "runtime/text_ops.h"

namespace lumora {

Text TimestampText(int64_t seconds, int milliseconds) {
  Text ms = ToText(static_cast<int32_t>(milliseconds));
  // For 5 seconds and 42 milliseconds, one zero goes before 42, giving 5042.
  return ToText(seconds) + RepeatText(3 - TextLength(ms), "0") + ms;
}

Text MakeTimestamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  double seconds = DateTimeDiff(NowDateTime(), TextToDateTime("1970-01-01 08:00:00"), kUnitSeconds);
  return TimestampText(RealToInt64(seconds), now.wMilliseconds);
}

}  // namespace lumora
