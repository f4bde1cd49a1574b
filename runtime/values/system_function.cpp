/*
 * Resolves Windows functions by name at run time and keeps a table of the libraries loaded for
 * them. A lookup searches that table under one critical section, loads the library when it has no
 * entry there, and then asks GetProcAddress for the function. LookUpSystemFunction turns a null
 * result into a fatal error, while FindSystemFunction hands it back. FreeSystemLibraries empties
 * the table, so it must run after the last call through a pointer obtained here.
 */
#include "runtime/values/system_function.h"

#include <cstdio>

#include "runtime/values/fatal_error.h"

namespace lumora {
namespace {

// Libraries loaded for functions called by name; few enough for a fixed table.
struct LoadedLibrary {
  char name[32];
  HMODULE module;
};
LoadedLibrary g_libraries[16];
int g_library_count = 0;
// The initializer of the static `ready` runs once even when two threads arrive together, so
// neither can enter the section before it is initialized.
CRITICAL_SECTION* LibraryLock() {
  static CRITICAL_SECTION lock;
  static const bool ready = (InitializeCriticalSection(&lock), true);
  (void)ready;
  return &lock;
}

HMODULE LoadSystemLibrary(const char* library) {
  EnterCriticalSection(LibraryLock());
  HMODULE module = nullptr;
  for (int i = 0; i < g_library_count; ++i) {
    if (lstrcmpiA(g_libraries[i].name, library) == 0) module = g_libraries[i].module;
  }
  if (!module) {
    // System32 only: never the application folder, the current folder or PATH.
    module = LoadLibraryExA(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module && g_library_count < 16) {
      lstrcpynA(g_libraries[g_library_count].name, library, sizeof g_libraries[0].name);
      g_libraries[g_library_count++].module = module;
    }
  }
  LeaveCriticalSection(LibraryLock());
  return module;
}

}  // namespace

FARPROC FindSystemFunction(const char* library, const char* function) {
  HMODULE module = LoadSystemLibrary(library);
  return module ? GetProcAddress(module, function) : nullptr;
}

FARPROC LookUpSystemFunction(const char* library, const char* function) {
  FARPROC p = FindSystemFunction(library, function);
  if (!p) {
    char message[300];
    snprintf(message, sizeof message, "无法找到指定DLL库文件“%s”中的输出命令“%s”", library, function);
    FatalRuntimeError(message);
  }
  return p;
}

void FreeSystemLibraries() {
  EnterCriticalSection(LibraryLock());
  for (int i = 0; i < g_library_count; ++i) FreeLibrary(g_libraries[i].module);
  g_library_count = 0;
  LeaveCriticalSection(LibraryLock());
}

}  // namespace lumora
