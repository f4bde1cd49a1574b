// The points where the installer hands its window to the skin layer.
#pragma once

namespace lumora {

class PngEditBox;
class PngButton;
class PngWindow;

// The skin objects: one serves every control it is bound to (its settings live on the
// controls). Created at start, released at the end.
extern PngEditBox* EditSkin;  // the log box, and the path box from stage 0
extern PngButton* ButtonSkin;  // Next and Exit, and Browse from stage 0
extern PngWindow* WindowSkin;  // the main window

void SkinCreateObjects();     // program start, with the globals
void SkinStartModules();      // program start, before the runtime (GDI+, the background)
void SkinMainWindow();        // window created, before it is shown
void SkinRefresh();           // whenever what the window shows has changed
void SkinLogRefresh();        // when only the log box's text has changed
void SkinPathControls();      // stage 0, once the path box holds InstallDir
void SkinNextAfterInstall();  // stage 1, after the files are installed
void SkinDpiChanged();        // the window was laid out again for another screen's scaling
void SkinReleaseObjects();    // clean-up, after InstallDir is freed
void SkinReleaseModules();    // clean-up, last

}  // namespace lumora
