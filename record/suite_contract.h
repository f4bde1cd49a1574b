// What the installer and the uninstaller agree on besides the record: the suite's
// programs, how long a stopped one may take to end, and the version the installation
// registers.
#pragma once
#include <windows.h>

#include "lumora_version.h"

namespace lumora {

// The suite's program, started after the installation and stopped before a removal.
constexpr char kSuiteProgram[] = "Lumora.exe";
// The uninstaller, registered as the installation's UninstallString.
constexpr char kUninstallProgram[] = "uninstall.exe";
// How long the running copies of the suite's program, asked to close, may take to close
// themselves (saving what is open) before they are ended by force.
constexpr DWORD kProgramCloseWaitMs = 10000;
// How long the copies ended by force may take to end, all together.
constexpr DWORD kProgramExitWaitMs = 5000;
// The title of the uninstaller's boxes.
constexpr char kUninstallTitle[] = "VantorLumora 卸载";
// What the installation registers as its DisplayVersion.
constexpr char kSuiteVersion[] = LUMORA_VERSION_TEXT;

}  // namespace lumora
