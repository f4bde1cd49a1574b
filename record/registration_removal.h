// The entry in Windows' list of installed programs.
#pragma once
#include "runtime/files/entry_removal.h"
#include "runtime/values/text.h"

namespace lumora {

// Deletes HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora unless its
// AppPath names another folder than install_dir (by the folder's identity, not its
// spelling): then it describes a later installation elsewhere, which keeps it. A key it
// could not delete is reported as left.
void RemoveRegistration(const Text& install_dir, RemovalReport& report);

}  // namespace lumora
