// The entry in Windows' list of installed programs.
#pragma once
#include <string>

#include "uninstall/uninstall_report.h"

namespace lumora {

extern const char kUninstallKey[];

// Deletes HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora unless its
// AppPath names another folder than install_dir: then it describes a later installation
// elsewhere, which keeps it.
void RemoveRegistration(const std::string& install_dir, UninstallReport& report);

}  // namespace lumora
