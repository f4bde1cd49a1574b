#include "app/steps/extraction_progress.h"

#include <windows.h>

#include "app/cli/run_mode.h"
#include "app/log/log.h"
#include "app/ui/main_window.h"
#include "app/ui/skin_wiring.h"
#include "runtime/frame/program_frame.h"
#include "runtime/frame/taskbar_progress.h"
#include "runtime/values/text_ops.h"

namespace lumora {

namespace {
// At most ten updates of the line and the button a second: more would cost more time
// than they are worth, and no one reads faster.
constexpr uint64_t kShowEveryMs = 100;
}  // namespace

int PercentDone(uint64_t done, uint64_t total) {
  if (total == 0 || done >= total) return 100;
  const double percent = static_cast<double>(done) * 100.0 / static_cast<double>(total);
  return percent < 99 ? static_cast<int>(percent) : 99;  // 100 only when all is done
}

ExtractionProgress::ExtractionProgress(const Text& announcement) : announcement_(announcement) {
  AppendLog(announcement);
  if (Silent()) return;
  window_ = GetWindowHandle(kMainWindow, WindowSelf);
  lineEnd_ = EditTextLength(kMainWindow, kLogBox);
  taskbar_ = std::make_unique<TaskbarProgress>(window_);
}

ExtractionProgress::~ExtractionProgress() {
  if (window_ && IsWindow(window_) && shownPercent_ >= 0) {
    ReplaceEditTextFrom(kMainWindow, kLogBox, lineEnd_, Text());
    SkinLogRefresh();
  }
}

void ExtractionProgress::ShowOnLine(int percent) {
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  ReplaceEditTextFrom(kMainWindow, kLogBox, lineEnd_, ToText(static_cast<int32_t>(percent)) + "%");
  SkinLogRefresh();
}

bool ExtractionProgress::KeepGoing(uint64_t doneBytes, uint64_t totalBytes) {
  const int percent = PercentDone(doneBytes, totalBytes);
  if (!window_) {
    for (; loggedTenth_ < percent / 10; ++loggedTenth_) {
      LogDetail(announcement_ + ToText(static_cast<int32_t>((loggedTenth_ + 1) * 10)) + "%");
    }
    return true;
  }
  if (!IsWindow(window_)) return false;
  const bool last = percent == 100 && shownPercent_ != 100;
  if (last || GetTickCount64() - lastShownTick_ >= kShowEveryMs) {
    ShowOnLine(percent);
    taskbar_->Show(doneBytes, totalBytes);
    // Counted from the end of showing: where a present is slow, the work still gets its time.
    lastShownTick_ = GetTickCount64();
  }
  ProcessEvents();
  return IsWindow(window_);
}

}  // namespace lumora
