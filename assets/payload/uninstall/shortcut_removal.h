// The three links the installer made: on the desktop, and two in the start menu's
// "VantorLumora" folder.
#pragma once
#include "runtime/entry_removal.h"
#include "runtime/text.h"

namespace lumora {

// Deletes the links unless one is a shell link that leads into another folder than
// install_dir (that belongs to another installation), then the start-menu folder when
// nothing else is left in it. Needs COM initialised on the calling thread.
void RemoveShortcuts(const Text& install_dir, RemovalReport& report);

}  // namespace lumora
