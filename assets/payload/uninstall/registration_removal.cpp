/*
 * Reads the registered folder first and deletes the key only if that folder is install_dir or
 * cannot be determined.
 */
#include "uninstall/registration_removal.h"

#include <windows.h>

#include "runtime/win_handles.h"
#include "uninstall/install_paths.h"

namespace lumora {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VantorLumora";

namespace {

// The registered installation folder; "" when the value is missing or unreadable.
std::string RegisteredAppPath(HKEY key) {
  char buffer[MAX_PATH * 2] = "";
  // One byte is held back because a registry string may be stored without its closing zero, which
  // is then added below.
  DWORD type = 0, size = sizeof buffer - 1;
  if (RegQueryValueExA(key, "AppPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::string();
  buffer[size < sizeof buffer ? size : sizeof buffer - 1] = '\0';
  return buffer;
}

}  // namespace

void RemoveRegistration(const std::string& install_dir, UninstallReport& report) {
  {
    HKEY opened = nullptr;
    LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE, &opened);
    if (status == ERROR_FILE_NOT_FOUND) return;  // never registered, or removed already
    RegKey key(opened);
    // If the key exists but cannot be opened for reading, the deletion is still tried, and its
    // failure is what gets reported.
    if (key) {
      std::string registered = RegisteredAppPath(key.get());
      // A missing or unreadable AppPath names no other installation, so it does not stop the
      // removal.
      if (!registered.empty() && !IsSamePath(registered, install_dir)) return;
    }
  }
  if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey) != ERROR_SUCCESS)
    report.CouldNotRemove(std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKey);
}

}  // namespace lumora
