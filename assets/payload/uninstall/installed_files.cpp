/*
 * Goes through the built-in entry list twice, forward for the files and backward for the folders,
 * and finishes with the installation folder, which can only go once the others are out of it.
 */
#include "uninstall/installed_files.h"

#include <iterator>
#include <string>

#include "installed_entries.h"
#include "uninstall/file_removal.h"
#include "uninstall/install_paths.h"

namespace lumora {
namespace {

bool IsFolderEntry(const std::string& entry) { return !entry.empty() && entry.back() == '/'; }

}  // namespace

void RemoveInstalledFiles(const std::string& install_dir, UninstallReport& report) {
  for (const char* entry : kInstalledEntries) {
    if (!IsFolderEntry(entry)) RemoveFile(JoinPath(install_dir, entry), report);
  }
  // Deepest first: a folder entry comes before what it holds.
  for (auto it = std::rbegin(kInstalledEntries); it != std::rend(kInstalledEntries); ++it) {
    std::string entry = *it;
    if (IsFolderEntry(entry)) {
      // The final slash only marks a folder entry: "a/b/" is passed on as "a/b", and JoinPath
      // turns the inner slash round.
      entry.pop_back();
      RemoveFolderIfEmpty(JoinPath(install_dir, entry), report);
    }
  }
  RemoveFolderIfEmpty(install_dir, report);
}

}  // namespace lumora
