// What shows where the keyboard focus is in a layered window: a ring around the focused
// image button that follows the outline of its picture, and the caret of the focused edit
// box. As Windows hides focus rectangles from mouse users (UISF_HIDEFOCUS), both wait
// for the keyboard: the ring until the window shows its focus cues, the caret also until
// the person clicks or types into the box.
#pragma once
#include <windows.h>

#include "skin/gdiplus_api.h"

namespace lumora {

// The window the control lies in shows its focus cues (a navigation key was used).
bool FocusCuesShown(HWND control);

// The button has the focus, can be pressed and its window shows focus cues.
bool ShowsFocusRing(HWND button);

// Draws the ring around `picture` as ImagePlacement(mode) places it in (x, y, w, h): a
// band just outside the picture's opaque outline, cut to the box.
void DrawFocusRing(GpGraphics* graphics, GpImage* picture, int mode, int x, int y, int w, int h);

// The edit box's caret blinks: it has the focus and the cues show, or the person clicked
// or typed into it since it got the focus.
bool ShowsCaret(HWND edit);
// For LayeredEditProc: a click or key in the box (`used` true), or the focus gone.
void NoteEditUse(HWND edit, bool used);

// For LayeredButtonProc: focus changes, a change of the focus cues and BM_SETSTATE sent
// by a key (Space, or Enter through the window) recompose the window when the picture
// changes; the message then goes on to the previous procedure.
LRESULT ButtonFocusMessage(HWND button, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace lumora
