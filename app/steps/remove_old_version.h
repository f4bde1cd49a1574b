// The older installation, removed before the new one is installed.
#pragma once
#include "runtime/text.h"

namespace lumora {

// Uninstalls the registered older installation: its own entries (nothing else of its
// folder), its links and its registration.
void RemoveOldVersion();
// Whether `folder` is our installation: the one registered, or the one RemoveOldVersion
// found registered and removed. Compared by identity, not spelling.
bool IsOurInstallation(const Text& folder);
// Whether that installation's record says the installer created `folder`: an upgrade
// into it keeps that, so the folder still goes with the last uninstall.
bool OurInstallationCreated(const Text& folder);

}  // namespace lumora
