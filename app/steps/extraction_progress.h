// How far a long extraction has come, where a person can see it: as a share of the bytes
// on the log line that announced the extraction (rewritten in place), on the window's
// taskbar button, and, in a silent run, in the log file at every tenth. Meanwhile the
// window keeps handling its messages.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "runtime/values/text.h"

namespace lumora {

class TaskbarProgress;

class ExtractionProgress {
 public:
  // Writes `announcement` to the log, the line the share is shown on.
  explicit ExtractionProgress(const Text& announcement);
  // The line stands as announced, the taskbar button shows no progress.
  ~ExtractionProgress();
  ExtractionProgress(const ExtractionProgress&) = delete;
  ExtractionProgress& operator=(const ExtractionProgress&) = delete;

  // The extraction's question between pieces of work: shows the share (the line and the
  // button at most ten times a second), handles the window's messages, and says whether
  // to go on: false once the window is gone.
  bool KeepGoing(uint64_t doneBytes, uint64_t totalBytes);

 private:
  void ShowOnLine(int percent);

  Text announcement_;
  int lineEnd_ = 0;          // where the share goes: the end of the announced line
  int shownPercent_ = -1;    // on the line; -1 none
  int loggedTenth_ = 0;      // in the log file, silent runs only
  uint64_t lastShownTick_ = 0;
  HWND window_ = nullptr;    // the main window, null in a silent run
  std::unique_ptr<TaskbarProgress> taskbar_;
};

// The share of `done` in `total`, in whole percent, 100 only when all is done.
int PercentDone(uint64_t done, uint64_t total);

}  // namespace lumora
