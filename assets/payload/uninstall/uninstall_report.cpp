/*
 * Looks a path up among those due at restart, using IsSamePath so that differences in spelling do
 * not hide a match.
 */
#include "uninstall/uninstall_report.h"

#include "uninstall/install_paths.h"

namespace lumora {

bool UninstallReport::IsRemovedAtRestart(const std::string& path) const {
  for (const std::string& pending : at_restart_) {
    if (IsSamePath(pending, path)) return true;
  }
  return false;
}

}  // namespace lumora
