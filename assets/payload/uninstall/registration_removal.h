// The entry in Windows' list of installed programs.
#pragma once
#include "runtime/entry_removal.h"
#include "runtime/text.h"

namespace lumora {

// Deletes HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\VantorLumora unless its
// AppPath names another folder than install_dir: then it describes a later installation
// elsewhere, which keeps it.
void RemoveRegistration(const Text& install_dir, RemovalReport& report);

}  // namespace lumora
