// Timing of the skinned path box's keystrokes, in the benchmark build only (LUMORA_BENCH
// defined), and there only when the environment variable LUMORA_BENCH_LOG names a file.
#pragma once
#ifdef LUMORA_BENCH
#include <windows.h>

namespace lumora {

// Wraps the box's procedure once, so that each WM_KEYDOWN and WM_CHAR (each one
// composition and present) is logged, followed by one present of the same frame alone.
void TimePathBoxKeys(HWND path_box);

}  // namespace lumora

#endif
