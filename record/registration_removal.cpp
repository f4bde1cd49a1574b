/*
 * Checks whose folder the uninstall key registers before deleting the key.
 */
#include "record/registration_removal.h"

#include "record/installation_record.h"
#include "runtime/files/folder_identity.h"
#include "runtime/system/registry.h"

namespace lumora {

void RemoveRegistration(const Text& install_dir, RemovalReport& report) {
  const Text registered = RegisteredAppPath();
  // With no registered path there is nothing to compare, so the key is deleted all the same.
  if (!registered.empty() && !IsSameFolder(registered, install_dir)) return;
  const Result deleted = DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey);
  if (!deleted) report.CouldNotRemove(Text("HKEY_LOCAL_MACHINE\\") + kUninstallKey, deleted);
}

}  // namespace lumora
