// Without a skin the window shows as a plain borderless window with standard controls
// and the installer works the same.
#include "app/skin_wiring.h"

namespace lumora {

void SkinCreateObjects() {}
void SkinStartModules() {}
void SkinMainWindow() {}
void SkinRefresh() {}
void SkinPathControls() {}
void SkinNextAfterInstall() {}
void SkinReleaseObjects() {}
void SkinReleaseModules() {}

}  // namespace lumora
