#include "skin/edit_text.h"

#include "skin/gdiplus_objects.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"

namespace lumora {
namespace {

bool IsMultiLine(HWND edit) { return (GetWindowLongPtrA(edit, GWL_STYLE) & ES_MULTILINE) != 0; }

int FirstVisibleLine(HWND edit) {
  return static_cast<int>(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
}

}  // namespace

void DrawEditText(HWND edit, GpGraphics* graphics, int x, int y, int w, int h) {
  const Text text = ReadWindowText(edit);
  if (text.empty()) return;
  const ByteSet wide = ToWideText(text);
  const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(x + 2), static_cast<Gdiplus::REAL>(y + 2),
                              static_cast<Gdiplus::REAL>(w - 4), static_cast<Gdiplus::REAL>(h - 4));
  PngFont font;
  font.CreateFromWindow(edit);
  PngStringFormat format;
  format.Create(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoFitBlackBox, 0);
  format.SetAlignments(Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter);
  GpSolidFill* fill = nullptr;
  GDIP(GdipCreateSolidFill)(
      ToArgb(static_cast<uint32_t>(GetSkinNumber(edit, PngControl_TextColor)), 255), &fill);
  GdipBrush brush(fill);
  GDIP(GdipDrawString)(graphics, WideChars(wide), static_cast<INT>(wide.size() / 2) - 1,
                       font.GetHandle(), &layout, format.GetHandle(), brush.get());
}

EditTextView ViewOfEditText(HWND edit) {
  EditTextView view;
  view.text = ReadWindowText(edit);
  if (IsMultiLine(edit)) view.first_visible_line = FirstVisibleLine(edit);
  return view;
}

}  // namespace lumora
