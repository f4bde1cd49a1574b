// Windows functions called by name. DLLs that Windows does not always take from the
// system directory (gdiplus, winmm, comctl32, dbghelp, msimg32, ...) are never imported
// directly: an implicit import is resolved before any of our code runs, so a DLL planted
// beside the installer would be loaded. They are loaded from System32 only, on first use.
//
//   SYSTEM_FUNCTION("gdiplus.dll", GdipCreateBitmapFromScan0)(w, h, ...);
//
// A missing library or function is the fatal runtime error that names both.
#pragma once
#include <windows.h>

namespace lumora {

// Loads `library` from the system directory (once) and returns `function`; never null.
FARPROC LookUpSystemFunction(const char* library, const char* function);
// Like LookUpSystemFunction but returns null instead of ending the program.
FARPROC FindSystemFunction(const char* library, const char* function);
// Frees every library loaded for functions called by name (exit sequence).
void FreeSystemLibraries();

}  // namespace lumora

#define SYSTEM_FUNCTION(library, function)                                         \
  ([]() -> decltype(&::function) {                                                \
    static const auto cached = reinterpret_cast<decltype(&::function)>(           \
        reinterpret_cast<void*>(::lumora::LookUpSystemFunction(library, #function))); \
    return cached;                                                                \
  }())
