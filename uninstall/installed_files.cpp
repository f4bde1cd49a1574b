/*
 * Settles which entries go and whether the folder goes with them, then leaves the deleting to
 * RemoveEntries.
 */
#include "uninstall/installed_files.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "installed_entries.h"
#include "record/installation_record.h"
#include "record/suite_contract.h"
#include "runtime/files/paths.h"

namespace lumora {

bool RemoveInstalledFiles(const Text& install_dir, LockedFile locked, bool originStays, bool folderByCaller,
                          RemovalReport& report) {
  const std::vector<Text> builtIn(std::begin(kInstalledEntries), std::end(kInstalledEntries));
  InstalledEntries installed = ReadInstalledEntries(install_dir, builtIn);
  if (originStays) {
    std::vector<Text>& entries = installed.entries;
    // The running uninstaller's file is still in use; left in the list, it would be reported as
    // not removed.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const Text& entry) { return IsSamePath(entry, kUninstallProgram); }),
                  entries.end());
  }
  // A copy's run passes folderByCaller as true, so the folder never goes here.
  RemoveEntries(install_dir, installed.entries, locked, installed.removeFolder && !originStays && !folderByCaller,
                report);
  // The unreduced answer: the caller decides from it whether to remove the folder itself.
  return installed.removeFolder;
}

}  // namespace lumora
