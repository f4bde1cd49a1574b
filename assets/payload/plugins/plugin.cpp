// A plug-in library of the suite. Lumora.exe asks every plug-in for its name and the
// interface version it was built for, and loads only those that match its own.
#include <windows.h>

#define LUMORA_PLUGIN_EXPORT extern "C" __declspec(dllexport)

namespace {
constexpr unsigned kPluginInterfaceVersion = 1;
constexpr char kPluginName[] = LUMORA_PLUGIN_NAME;
}  // namespace

LUMORA_PLUGIN_EXPORT unsigned __stdcall LumoraPluginInterfaceVersion() {
  return kPluginInterfaceVersion;
}

LUMORA_PLUGIN_EXPORT const char* __stdcall LumoraPluginName() { return kPluginName; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
