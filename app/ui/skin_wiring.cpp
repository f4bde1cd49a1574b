// The installer's window handed to the skin layer: one layered picture made of the
// background, the image buttons and the painted edit boxes. Only bound controls show.
#include "app/ui/skin_wiring.h"

#include <windows.h>

#include "app/ui/main_window.h"
#include "assets/assets.h"
#include "runtime/frame/program_frame.h"
#include "runtime/frame/screen_dpi.h"
#include "runtime/watch/work_span.h"
#include "skin/back_image_preparation.h"
#include "skin/edit_box.h"
#include "skin/image_button.h"
#include "skin/layered_window.h"
#include "skin/picture_scale.h"
#include "skin/skin_helpers.h"
#include "skin/skin_module.h"
#include "skin/skin_properties.h"

namespace lumora {

PngEditBox* EditSkin = nullptr;
PngButton* ButtonSkin = nullptr;
PngWindow* WindowSkin = nullptr;

namespace {

// Yellow text on black at alpha 100: the look of both edit boxes.
constexpr int32_t kEditTextColor = 0x00FFFF;
constexpr int32_t kEditBackColor = 0x000000;
constexpr int kEditBackAlpha = 100;

HWND Handle(uint32_t control) { return GetWindowHandle(kMainWindow, control); }

void SkinEdit(uint32_t control) {
  EditSkin->AttachEdit(Handle(control));
  EditSkin->SetTextColor(kEditTextColor);
  EditSkin->SetBackColor(kEditBackColor, kEditBackAlpha);
}

void SkinButton(uint32_t control, ByteSpan normal, std::optional<ByteSpan> hover,
                std::optional<ByteSpan> pressed) {
  ButtonSkin->AttachButton(Handle(control));
  ButtonSkin->SetImages(normal, hover, pressed);
}

// The hover and pressed pictures of Next and Exit show only under the pointer: decoded
// once the window is up (the first pass of its message loop), not before its first frame.

// Next's pictures for after the installation, decoded in a quiet moment of their own:
// decoding them when they are due would keep the window from answering at the end.

void CALLBACK DecodeAfterInstallPictures(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  for (ByteSpan picture : {NextNormal2, NextHover2, NextPressed2}) LoadImageOnce(picture);
}

bool ShowsAnotherState(uint32_t button) {
  return GetSkinNumber(Handle(button), Halcot_DrawState) != kStateNormal;
}

void CALLBACK SkinStatePictures(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  SetButtonImages(Handle(kNextButton), std::nullopt, NextHover1, NextPressed1);
  SetButtonImages(Handle(kExitButton), std::nullopt, ExitHover, ExitPressed);
  // Input runs before timers: a button the pointer reached first gets its picture now.
  if (ShowsAnotherState(kNextButton) || ShowsAnotherState(kExitButton)) WindowSkin->Refresh();
  SetTimer(window, kAfterInstallPicturesTimer, 0, DecodeAfterInstallPictures);
}

}  // namespace

void SkinCreateObjects() {
  EditSkin = new PngEditBox();
  ButtonSkin = new PngButton();
  WindowSkin = new PngWindow();
}

void SkinStartModules() {
  // The skin layer's first module start-up does nothing.
  StartSkinModule();
  for (size_t i = 0; i < PictureVariantCount; ++i) {
    const PictureVariant& variant = PictureVariants[i];
    AddPictureVariant(*variant.picture, variant.dpi, variant.bytes);
  }
  // Decoded and stretched while the window is being made, and the boxes' text font made
  // ready; SkinMainWindow's first composition takes them. The window will be on the
  // system's screen, at its scaling.
  const UnitLayout& window = MainWindowLayout().window;
  const int dpi = SystemDpi();
  PrepareBackImage(PictureBytesForDpi(BackgroundImage, dpi),
                   {ScaleToDpi(window.width, dpi), ScaleToDpi(window.height, dpi)}, ControlFont());
}

void SkinMainWindow() {
  WindowSkin->AttachWindow(Handle(WindowSelf));
  WindowSkin->LoadBackImage(BackgroundImage);
  SkinButton(kNextButton, NextNormal1, std::nullopt, std::nullopt);
  SkinButton(kExitButton, ExitNormal, std::nullopt, std::nullopt);
  SkinEdit(kLogBox);
  MarkSinceStart("start_pictures_decoded");
  WindowSkin->Refresh();
  SetTimer(Handle(WindowSelf), kStatePicturesTimer, 0, SkinStatePictures);
}

void SkinRefresh() {
  WorkSpan span("refresh_whole");
  WindowSkin->Refresh();
}

void SkinLogRefresh() {
  WorkSpan span("refresh");
  WindowSkin->RefreshChild(Handle(kLogBox));
}

// No refresh here: the two join the picture with the next log line.
void SkinPathControls() {
  SkinEdit(kPathBox);
  SkinButton(kBrowseButton, BrowseImage, std::nullopt, std::nullopt);
}

void SkinDpiChanged() { WindowSkin->Refresh(); }

void SkinNextAfterInstall() {
  ButtonSkin->AttachButton(Handle(kNextButton));
  ButtonSkin->SetImageObjects(LoadImageOnce(NextNormal2), LoadImageOnce(NextHover2), LoadImageOnce(NextPressed2));
  WindowSkin->Refresh();
}

void SkinReleaseObjects() {
  delete EditSkin;
  EditSkin = nullptr;
  delete ButtonSkin;
  ButtonSkin = nullptr;
  delete WindowSkin;
  WindowSkin = nullptr;
}

// Last: every picture the skin loaded goes with GDI+.
void SkinReleaseModules() { StopSkinModule(); }

}  // namespace lumora
