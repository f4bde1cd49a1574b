// The files and folders that the installation put into its folder.
#pragma once
#include "runtime/files/entry_removal.h"
#include "runtime/values/text.h"

namespace lumora {

// Removes what the installation in `install_dir` recorded as its own (or, when it
// recorded nothing, the entries of the suite this uninstaller came with): files first,
// then its folders, each only when empty. Anything else in there stays. Returns whether
// the folder itself was to go (it was the installation's own). With `originStays` the
// running uninstaller's own file stays: it goes after it ended. With `folderByCaller` the
// folder itself is left to the caller, who holds it.
bool RemoveInstalledFiles(const Text& install_dir, LockedFile locked, bool originStays, bool folderByCaller,
                          RemovalReport& report);

}  // namespace lumora
