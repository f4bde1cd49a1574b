// The older installation, moved aside before the new one is installed, and deleted only
// once the new one stands (see run_journal.h).
#pragma once
#include "runtime/values/text.h"

namespace lumora {

// Moves the registered older installation's own entries (nothing else of its folder)
// aside and keeps its registration; its links stay until the new ones replace them. A
// file of it held open by another program is found first: the person may retry or leave
// (a silent run stops). False when the preparation must stop.
bool RemoveOldVersion();
// Whether the preparation stopped because files of the old version were held open.
bool OldFilesHeld();
// Whether `folder` is our installation: the one registered, or the one RemoveOldVersion
// found registered and removed. Compared by identity, not spelling.
bool IsOurInstallation(const Text& folder);
// Whether that installation's record says the installer created `folder`: an upgrade
// into it keeps that, so the folder still goes with the last uninstall.
bool OurInstallationCreated(const Text& folder);

}  // namespace lumora
