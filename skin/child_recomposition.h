// A change that only one child shows (a character typed into an edit box, a line added to
// a log, a button's new state) composes again just where that child reaches, in the kept frame of the window
// (composition.h: LastFrame), and presents that.
// What lies beneath the child there (the background and the children below it) is kept
// from one such change to the next, so a keystroke draws the edit box alone.
#pragma once
#include <windows.h>

namespace lumora {

// Brings the child's part of LastFrame up to date and presents it when LastFrame is the
// window's frame at its present size; otherwise composes the whole window (ComposeWindow).
void RecomposeChild(HWND window, HWND child);

// Forgets what lies beneath (with the kept frame, at exit).
void ForgetKeptBeneath();

}  // namespace lumora
