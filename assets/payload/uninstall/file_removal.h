// Removing one installed file or folder, now or, when Windows holds it open (the
// running uninstaller itself above all), at the next restart.
#pragma once
#include <string>

#include "uninstall/uninstall_report.h"

namespace lumora {

// Deletes a file; a read-only one too. A file in use is renamed to a unique name beside
// it and handed to Windows for deletion at the next restart (MoveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT). A missing file is fine; a folder standing where the file
// was is not ours and stays.
void RemoveFile(const std::string& path, UninstallReport& report);

// Removes a folder only when it is empty, or holds nothing but what is already due for
// deletion at restart; then the folder is scheduled after it, and Windows removes it at
// restart only if it is empty by then. A folder holding anything else stays. Drive roots
// are never touched.
void RemoveFolderIfEmpty(const std::string& folder, UninstallReport& report);

}  // namespace lumora
