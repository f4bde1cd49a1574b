/*
 * Makes the path box and Browse visible without activating them, and chooses the focus target by
 * WizardStage: 1 means the path box, otherwise Next.
 */
#include "app/ui/wizard_focus.h"

#include <windows.h>

#include "app/globals.h"
#include "app/ui/main_window.h"
#include "runtime/frame/program_frame.h"

namespace lumora {

void ShowPathChoice() {
  ShowWindow(GetWindowHandle(kMainWindow, kPathBox), SW_SHOWNA);
  ShowWindow(GetWindowHandle(kMainWindow, kBrowseButton), SW_SHOWNA);
}

void FocusForNextPress() {
  MoveFocusTo(GetWindowHandle(kMainWindow, WizardStage == 1 ? kPathBox : kNextButton));
}

}  // namespace lumora
