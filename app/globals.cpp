#include "app/globals.h"

#include "app/ui/skin_wiring.h"
#include "record/installation_record.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/random_letters.h"
#include "runtime/values/text_ops.h"

namespace lumora {

int32_t WizardStage = 0;
Text InstallDir;
Text ArchivePath;
Text PresetFolder;

namespace {
// An upgrade is proposed the folder the suite is installed in (registered, and holding a
// program of ours); a first installation the default below Program Files.
Text ProposedFolder() {
  const Text installed = RegisteredAppPath();
  if (!installed.empty() && !IsDriveRoot(installed) && IsDirectory(installed) && HoldsOurInstallation(installed))
    return EndsWithBackslash(installed) ? Text(installed.str().substr(0, installed.size() - 1)) : installed;
  return JoinPath(ProgramFilesFolder(), "VantorLumora");
}
}  // namespace

void ChooseDefaultPaths() {
  ArchivePath = JoinPath(GetSpecialFolder(11), RandomLetters(16, 2) + ".zip");
  InstallDir = PresetFolder.empty() ? ProposedFolder() : PresetFolder;
}

void CreateGlobals() { SkinCreateObjects(); }

void ReleaseGlobals() {
  InstallDir = Text();
  SkinReleaseObjects();
  ArchivePath = Text();
  SkinReleaseModules();
}

}  // namespace lumora
