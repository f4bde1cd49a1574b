// Timing of the installer's own work, for the benchmark: only when the environment
// variable LUMORA_BENCH_LOG names a file is anything measured or written.
#pragma once

namespace lumora {

// Appends "<name> <milliseconds>" to the bench log when the span ends.
class BenchSpan {
 public:
  explicit BenchSpan(const char* name);
  ~BenchSpan();
  BenchSpan(const BenchSpan&) = delete;
  BenchSpan& operator=(const BenchSpan&) = delete;

 private:
  const char* name_;
  long long start_ = 0;
};

}  // namespace lumora
