// What an installation records about itself under the machine-wide uninstall key, where
// only an administrator can change it, and how the installer and the uninstaller read it
// back to know what is theirs to remove. Both programs build this same file.
#pragma once
#include <vector>

#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// The machine-wide uninstall key of the suite (below HKEY_LOCAL_MACHINE).
extern const char kUninstallKey[];
// The installed folder; read again by the next run.
extern const char kValueAppPath[];
// The entries this installation put into its folder (REG_MULTI_SZ, archive order).
extern const char kValueInstalledEntries[];
// 1 (REG_DWORD) when the installer created the folder itself; then it goes when empty.
extern const char kValueCreatedFolder[];
// The ids of the shell links the installation made (REG_MULTI_SZ, see suite_links.h).
extern const char kValueInstalledLinks[];

// The registry path of one value under the uninstall key (key and value name in one
// text, as the registry functions take them).
Text UninstallValuePath(const char* name);

// The registered AppPath: "" when there is none, the cause when it cannot be read.
Result ReadRegisteredAppPath(Text& path);
// The same, "" also when it cannot be read.
Text RegisteredAppPath();

// Whether `folder` holds a program of ours (uninstall.exe or Lumora.exe): only then is
// it an installation whose entries may be removed.
bool HoldsOurInstallation(const Text& folder);

// Whether the registration of `folder` says the installer created it: an upgrade into
// the same folder keeps that, so the folder still goes with the last uninstall.
bool RecordedAsCreated(const Text& folder);

// Registered folders are compared with others by identity (IsSameFolder), so a folder
// reached through another spelling (an 8.3 name, a substituted drive) is still known.

// Where the list of entries to remove came from.
enum class EntrySource {
  kRecord,         // recorded by the installation itself
  kBuiltIn,        // none recorded (an installation made before lists were kept)
  kDamagedRecord,  // recorded, but naming a place outside the folder: not acted on
  kUnreadableRecord,  // recorded, but it cannot be read (another type, a registry failure)
};

// What to remove from the registered installation in `folder`: its recorded list when
// the registration belongs to `folder` and every entry lies inside it; otherwise
// `builtIn`, the entries of the archive this program was built with.
struct InstalledEntries {
  std::vector<Text> entries;
  EntrySource source = EntrySource::kBuiltIn;
  bool removeFolder = true;  // whether the folder itself goes when it is empty
};
InstalledEntries ReadInstalledEntries(const Text& folder, const std::vector<Text>& builtIn);

}  // namespace lumora
