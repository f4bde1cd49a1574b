#include "app/globals.h"

#include "app/ui/skin_wiring.h"
#include "runtime/paths.h"
#include "runtime/program_frame.h"
#include "runtime/random_letters.h"
#include "runtime/text_ops.h"

namespace lumora {

int32_t WizardStage = 0;
Text InstallDir;
Text ArchivePath;
Text PresetFolder;

void ChooseDefaultPaths() {
  ArchivePath = JoinPath(GetSpecialFolder(11), RandomLetters(16, 2) + ".zip");
  InstallDir = PresetFolder.empty() ? JoinPath(ProgramFilesFolder(), "VantorLumora") : PresetFolder;
}

void CreateGlobals() { SkinCreateObjects(); }

void ReleaseGlobals() {
  InstallDir = Text();
  SkinReleaseObjects();
  ArchivePath = Text();
  SkinReleaseModules();
}

}  // namespace lumora
