// The suite's three shell links: on the desktop, and two in the start menu's own
// "VantorLumora" folder. The installer makes them and records which it made; the
// uninstaller and an upgrade remove those. Both programs build this same file.
#pragma once
#include <cstddef>
#include <vector>

#include "runtime/files/entry_removal.h"
#include "runtime/values/text.h"

namespace lumora {

struct SuiteLink {
  const char* id;       // as the record lists it
  const char* label;    // how the installer's last line names it when it is missing
  int specialFolder;    // GetSpecialFolder's number: 3 desktop, 5 start menu
  const char* path;     // below that folder
  const char* program;  // the installed entry it starts
};
extern const SuiteLink kSuiteLinks[];
extern const size_t kSuiteLinkCount;

// Where the link is; empty when its shell folder is unknown.
Text SuiteLinkPath(const SuiteLink& link);
// The start menu's folder of ours; empty when the start menu is unknown.
Text SuiteLinksFolder();

// Deletes the links the installation in install_dir recorded as made (all three when it
// recorded none), unless one is a shell link that leads into another folder than
// install_dir (that belongs to another installation), then the start-menu folder when
// nothing else is left in it. Needs COM initialised on the calling thread.
void RemoveShortcuts(const Text& install_dir, RemovalReport& report);

}  // namespace lumora
