#include "uninstall/installed_files.h"

#include <iterator>
#include <vector>

#include "installed_entries.h"
#include "record/installation_record.h"

namespace lumora {

void RemoveInstalledFiles(const Text& install_dir, RemovalReport& report) {
  const std::vector<Text> builtIn(std::begin(kInstalledEntries), std::end(kInstalledEntries));
  const InstalledEntries installed = ReadInstalledEntries(install_dir, builtIn);
  RemoveEntries(install_dir, installed.entries, LockedFile::kRemoveAtRestart, installed.removeFolder, report);
}

}  // namespace lumora
