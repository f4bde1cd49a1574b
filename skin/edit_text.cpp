#include "skin/edit_text.h"

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/frame/screen_dpi.h"
#include "skin/back_image_preparation.h"
#include "skin/gdiplus_objects.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

bool IsMultiLine(HWND edit) { return (GetWindowLongPtrW(edit, GWL_STYLE) & ES_MULTILINE) != 0; }

int FirstVisibleLine(HWND edit) {
  return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// The height GDI+ gives the whole text laid out one line per line, however tall.
float TextHeight(GpGraphics* graphics, const ByteSet& wide, GpFont* font, GpStringFormat* format,
                 float width) {
  const Gdiplus::RectF unbounded(0, 0, width, 1.0e6f);
  Gdiplus::RectF bounds;
  if (GDIP(GdipMeasureString)(graphics, WideChars(wide), static_cast<INT>(wide.size() / 2) - 1,
                              font, &unbounded, format, &bounds, nullptr, nullptr) != Gdiplus::Ok) {
    return 0;
  }
  return bounds.Height;
}

// The control's own lines from `first` on, at most `most` of them, joined by line breaks.
// Read line by line, so the control's wrapping and its character counting, whatever they
// are, decide what a line is.
Text ControlLines(HWND edit, int first, int most) {
  const int count = static_cast<int>(SendMessageW(edit, EM_GETLINECOUNT, 0, 0));
  Text lines;
  std::vector<wchar_t> line;
  for (int i = first; i < count && i - first < most; ++i) {
    const int length = static_cast<int>(SendMessageW(edit, EM_LINELENGTH,
                                                     SendMessageW(edit, EM_LINEINDEX, i, 0), 0));
    // The first unit of the buffer tells EM_GETLINE how many units fit.
    line.assign(static_cast<size_t>(length) + 2, L'\0');
    line[0] = static_cast<wchar_t>(line.size() - 1);
    const int copied = static_cast<int>(SendMessageW(edit, EM_GETLINE, i,
                                                     reinterpret_cast<LPARAM>(line.data())));
    if (i > first) lines += "\r\n";
    lines += FromWide(line.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
  }
  return lines;
}

// The control's lines from its first visible one, as many as `height` can show (one more,
// cut).
Text VisibleLines(HWND edit, float line_height, float height) {
  const int shown = line_height > 0 ? static_cast<int>(height / line_height) + 2 : INT_MAX;
  return ControlLines(edit, FirstVisibleLine(edit), shown);
}

// GDI+ fonts made from the boxes' GDI fonts, kept by what the GDI font describes: making
// one looks its face up among the installed fonts each time.
struct KeptFont {
  LOGFONTW described;
  std::unique_ptr<PngFont> font;
};

std::vector<KeptFont>& KeptFonts() {
  static std::vector<KeptFont> fonts;
  return fonts;
}

GpFont* FontOf(HWND edit) {
  const auto gdi_font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0));
  LOGFONTW described = {};
  if (!gdi_font || GetObjectW(gdi_font, sizeof described, &described) == 0) return nullptr;
  for (const KeptFont& kept : KeptFonts()) {
    if (memcmp(&kept.described, &described, sizeof described) == 0) return kept.font->GetHandle();
  }
  std::unique_ptr<PngFont> font = TakePreparedFont(described);
  if (!font) {
    font = std::make_unique<PngFont>();
    if (!font->CreateFromHFont(gdi_font)) return nullptr;
  }
  KeptFonts().push_back({described, std::move(font)});
  return KeptFonts().back().font->GetHandle();
}

}  // namespace

void ForgetEditFonts() { KeptFonts().clear(); }

void DrawEditText(HWND edit, GpGraphics* graphics, int x, int y, int w, int h) {
  const bool multi_line = IsMultiLine(edit);
  // A multi-line box shows its lines as the control wraps them at the box's width. The
  // text itself, drawn without wrapping, would lose what lies right of the box, and some
  // GDI+ implementations (Wine's) end the drawing at the first line wider than the box: on
  // a scaled screen, with its larger font, that left one line of the introduction alone.
  const Text text = multi_line ? ControlLines(edit, 0, INT_MAX) : ReadWindowText(edit);
  if (text.empty()) return;
  ByteSet wide = ToWideText(text);
  const int inset = ScaleToDpi(2, WindowDpi(edit));
  const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(x + inset), static_cast<Gdiplus::REAL>(y + inset),
                              static_cast<Gdiplus::REAL>(w - 2 * inset),
                              static_cast<Gdiplus::REAL>(h - 2 * inset));
  GpFont* font = FontOf(edit);
  PngStringFormat format;
  format.Create(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoFitBlackBox, 0);
  format.SetAlignments(Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentCenter);
  if (multi_line &&
      TextHeight(graphics, wide, font, format.GetHandle(), layout.Width) > layout.Height) {
    // Centred, its first and last lines would lie outside the box for good.
    Gdiplus::REAL line_height = 0;
    GDIP(GdipGetFontHeight)(font, graphics, &line_height);
    wide = ToWideText(VisibleLines(edit, line_height, layout.Height));
    format.SetLineAlign(Gdiplus::StringAlignmentNear);
  }
  GpSolidFill* fill = nullptr;
  GDIP(GdipCreateSolidFill)(
      ToArgb(static_cast<uint32_t>(GetSkinNumber(edit, PngControl_TextColor)), 255), &fill);
  GdipBrush brush(fill);
  GDIP(GdipDrawString)(graphics, WideChars(wide), static_cast<INT>(wide.size() / 2) - 1,
                       font, &layout, format.GetHandle(), brush.get());
}

EditTextView ViewOfEditText(HWND edit) {
  EditTextView view;
  view.text = ReadWindowText(edit);
  if (IsMultiLine(edit)) view.first_visible_line = FirstVisibleLine(edit);
  return view;
}

}  // namespace lumora
