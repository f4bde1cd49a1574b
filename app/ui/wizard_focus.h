// Where the keyboard focus goes as the wizard moves on, so that a person using the
// keyboard alone always finds it on the control that comes next.
#pragma once

namespace lumora {

// Stage 0 ends: the path box and Browse appear (they take no place in the window, the tab
// order or a screen reader's view before).
void ShowPathChoice();

// Next is enabled again: at the path choice the focus goes to the path box with its text
// selected, otherwise to Next.
void FocusForNextPress();

}  // namespace lumora
