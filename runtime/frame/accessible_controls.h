// The controls of a loaded window as screen readers see them (Active Accessibility): each
// answers WM_GETOBJECT with an object that names it and gives its role (push button,
// text), its state and, for an edit box, its text as its value. Text the program puts into
// an edit box is announced as a value change.
#pragma once
#include <windows.h>

#include "runtime/values/text.h"

namespace lumora {

// Subclasses the control (once, right after it is made) so that it answers as above.
void ExposeToScreenReaders(HWND control);

// The name screen readers say for the control instead of its caption (an edit box has
// none of its own).
void SetAccessibleName(HWND control, const Text& name);

}  // namespace lumora
