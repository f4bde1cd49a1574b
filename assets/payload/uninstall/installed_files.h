// The files and folders that the installation put into its folder.
#pragma once
#include <string>

#include "uninstall/uninstall_report.h"

namespace lumora {

// Removes the archive's entries below install_dir (files first, then the entry folders
// and install_dir itself, each only when empty). Anything else in there stays.
void RemoveInstalledFiles(const std::string& install_dir, UninstallReport& report);

}  // namespace lumora
