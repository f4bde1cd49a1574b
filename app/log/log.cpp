/*
 * Sends progress messages to the log file and, unless the run is silent, to the window's log box
 * as well; details and failure causes go to the file alone.
 */
#include "app/log/log.h"

#include "app/cli/run_mode.h"
#include "app/log/log_file.h"
#include "app/ui/main_window.h"
#include "app/ui/skin_wiring.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/text_ops.h"

namespace lumora {

Text FormatLogLine(DateTime time, const Text& message) {
  return ConcatText({"\r\n", ToText(static_cast<int32_t>(HourOf(time))), "时",
                     ToText(static_cast<int32_t>(MinuteOf(time))), "分",
                     ToText(static_cast<int32_t>(SecondOf(time))), "秒：", message});
}

void AppendLog(const Text& message) {
  WriteLogFileLine(message);
  // The file line is written before this check, so a silent run still leaves a record.
  if (Silent()) return;
  AppendEditText(kMainWindow, kLogBox, FormatLogLine(NowDateTime(), message));
  SkinLogRefresh();
}

void LogDetail(const Text& message) { WriteLogFileLine("    " + message); }

Text DescribeCause(const Result& cause) {
  if (cause.ok()) return Text();
  Text text = cause.message();
  // Code 0 means there is no number to show; code 5 adds （错误代码 5） after the message.
  if (cause.code() != 0) text += "（错误代码 " + ToText(static_cast<int64_t>(cause.code())) + "）";
  return text;
}

void LogCause(const Result& cause) {
  if (!cause.ok()) LogDetail("原因：" + DescribeCause(cause));
}

}  // namespace lumora
