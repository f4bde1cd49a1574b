#include "app/globals.h"

#include "app/skin_wiring.h"

namespace lumora {

int32_t WizardStage = 0;
Text InstallDir;
Text ArchivePath;
Text PresetFolder;

void CreateGlobals() { SkinCreateObjects(); }

void ReleaseGlobals() {
  InstallDir = Text();
  SkinReleaseObjects();
  ArchivePath = Text();
  SkinReleaseModules();
}

}  // namespace lumora
