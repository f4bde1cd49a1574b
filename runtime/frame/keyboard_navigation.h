// A loaded window used with the keyboard alone, as a dialog box is: the focus always on
// one of its visible, enabled controls (never on the window itself), Tab and Shift+Tab
// in reading order, Enter and Space pressing buttons, and the focus cues (which the
// controls draw) hidden until the keyboard is first used.
#pragma once
#include <windows.h>

#include "runtime/frame/frame_internal.h"

namespace lumora {

// Tab, Shift+Tab, Enter and its release, for a key message of the window; true when
// consumed. Any navigation key (these, Space, the arrows) shows the focus cues.
bool HandleNavigationKey(LoadedWindow& window, const MSG& msg);

// The window itself got the focus (activation, or the focused control went away): it is
// handed to the control that had it when the window was left, else the default button,
// else the first control of the tab order that can take it.
void PassFocusToControl(LoadedWindow& window);

// WM_ACTIVATE: leaving the window notes where the focus was and lets go of a button held
// down by Enter (without a click).
void NoteActivation(LoadedWindow& window, WPARAM wparam);

// After `control` (which had the focus, perhaps) was disabled or destroyed: a focus left
// nowhere goes to the default button, else to the control before it in tab order.
void KeepFocusAfter(LoadedWindow& window, HWND control, int tab_position);

// Where `control` stands in the window's tab order, -1 when it is not in it.
int TabPosition(const LoadedWindow& window, HWND control);

// A window's focus cues start hidden (before it is shown); the first navigation key
// shows them for good, as Windows does for dialog boxes.
void HideFocusCuesUntilKeyboardUse(HWND window);

// The window keeps the focus-cue part of its UI state itself: WM_QUERYUISTATE answers
// from it, WM_CHANGEUISTATE changes it and tells the controls (WM_UPDATEUISTATE). Wine's
// own handling ignores a request to hide the cues; Windows' gives the same answers.
LRESULT QueryFocusCues(const LoadedWindow& window);
void ChangeFocusCues(LoadedWindow& window, WPARAM wparam);

}  // namespace lumora
