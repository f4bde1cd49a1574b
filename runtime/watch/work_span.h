// Named stretches of the program's work (an extraction, a refresh of the window), for
// whatever watches the program. Nothing does in the product: a span then costs one test
// of a pointer. A build made for measuring registers a watcher before the program starts.
#pragma once

namespace lumora {

// Told each span's name and length when the span ends.
using SpanWatcher = void (*)(const char* name, double milliseconds);

// The watcher from now on; null: none.
void WatchSpans(SpanWatcher watcher);

// Tells the watcher, under `name`, how long after the process was created it got here:
// the steps of start-up, from before the program's own code runs.
void MarkSinceStart(const char* name);

class WorkSpan {
 public:
  explicit WorkSpan(const char* name);
  ~WorkSpan();
  WorkSpan(const WorkSpan&) = delete;
  WorkSpan& operator=(const WorkSpan&) = delete;

 private:
  const char* name_;
  long long start_ = 0;
};

}  // namespace lumora
