#include "record/registration_removal.h"

#include "record/installation_record.h"
#include "runtime/folder_identity.h"
#include "runtime/registry.h"

namespace lumora {

void RemoveRegistration(const Text& install_dir, RemovalReport& report) {
  const Text registered = RegisteredAppPath();
  if (!registered.empty() && !IsSameFolder(registered, install_dir)) return;
  const Result deleted = DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey);
  if (!deleted) report.CouldNotRemove(Text("HKEY_LOCAL_MACHINE\\") + kUninstallKey, deleted);
}

}  // namespace lumora
