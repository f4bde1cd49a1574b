// The text of a skinned edit box in a composed frame, in the box's text colour and font,
// one line of the frame for each line of text, cut at the box's right edge. Text that fits
// the box is centred vertically. A multi-line box's text that is taller than the box is
// drawn from the edit control's own first visible line down, so that whatever scrolls the
// control (the wheel, the keys) brings every line into view.
#pragma once
#include <windows.h>

#include "runtime/values/text.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// Draws the box's text into its window rectangle (x, y, w, h) in the frame.
void DrawEditText(HWND edit, GpGraphics* graphics, int x, int y, int w, int h);

// Releases the GDI+ fonts kept for drawing (at exit, before GDI+ stops).
void ForgetEditFonts();

// What the drawing of a box's text depends on besides its settings: a frame needs to be
// composed again when this changes, and only then.
struct EditTextView {
  Text text;
  int first_visible_line = 0;  // multi-line boxes only
  bool operator==(const EditTextView& other) const {
    return text == other.text && first_visible_line == other.first_visible_line;
  }
  bool operator!=(const EditTextView& other) const { return !(*this == other); }
};
// Asks the control's own procedure: callable from inside a procedure wrapped around it.
EditTextView ViewOfEditText(HWND edit);

}  // namespace lumora
