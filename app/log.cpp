/*
 * Turns a message into a time-stamped line, adds it to the window's log box and then has the
 * picture refreshed.
 */
#include "app/log.h"

#include "app/main_window.h"
#include "app/skin_wiring.h"
#include "runtime/program_frame.h"
#include "runtime/text_ops.h"

namespace lumora {

Text FormatLogLine(DateTime time, const Text& message) {
  // The break comes first, so each line starts itself; 9:05:03 reads 9时5分3秒.
  return ConcatText({"\r\n", ToText(static_cast<int32_t>(HourOf(time))), "时",
                     ToText(static_cast<int32_t>(MinuteOf(time))), "分",
                     ToText(static_cast<int32_t>(SecondOf(time))), "秒：", message});
}

void AppendLog(const Text& message) {
  AppendEditText(kMainWindow, kLogBox, FormatLogLine(NowDateTime(), message));
  SkinRefresh();
}

}  // namespace lumora
