// Timing of the installer's own work. Only the benchmark build (LUMORA_BENCH defined)
// measures anything: there a span appends to the file named by the environment variable
// LUMORA_BENCH_LOG. The shipped program gets an empty span that compiles to nothing.
#pragma once

namespace lumora {

#ifdef LUMORA_BENCH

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

#else

class BenchSpan {
 public:
  explicit BenchSpan(const char*) {}
  BenchSpan(const BenchSpan&) = delete;
  BenchSpan& operator=(const BenchSpan&) = delete;
};

#endif

}  // namespace lumora
