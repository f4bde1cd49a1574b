// Skinned edit boxes in both modes: colours, "none" for fill and border, alpha clamping,
// the kind-1 parent, typing that recomposes after the control has handled the key, and
// the focus globals of the painted caret.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skin/composition.h"
#include "skin/edit_box.h"
#include "skin/presentation.h"
#include "skin/skin_helpers.h"
#include "skin/image_button.h"
#include "skin/skin_properties.h"
#include "tests/skin2/input.h"
#include "tests/skin2/scene.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

using test::Mode;

constexpr int kEditX = 40, kEditY = 40, kEditW = 160, kEditH = 26;

HWND MakeEdit(HWND parent, const char* text = "") {
  // The installer's edit boxes carry a client edge: a non-client frame the skin paints.
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", ToWide(text).c_str(),
                              WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, kEditX, kEditY, kEditW,
                              kEditH, parent, nullptr, nullptr, nullptr);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  return edit;
}

// Pixel (x, y) of the control's window rectangle in a frame of the window composed now.
ARGB Composed(HWND window, HWND control, int x, int y) {
  const POINT corner = test::WindowCorner(window, control);
  GdipImage frame = CreateFrame(window);
  ComposeFrame(window, frame.get());
  return test::PixelAt(frame.get(), corner.x + x, corner.y + y);
}

// Repaints the window and its children from scratch, frames included.
void RepaintAll(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

struct ColourCase {
  const char* what;
  int32_t back;
  std::optional<int> back_alpha;
  int32_t border;
  ARGB layered_inside, layered_edge;  // composed frame
  COLORREF direct_inside, direct_edge;  // the control's own pixels
};

TEST(EditBoxColours, BothModes) {
  const std::vector<ColourCase> cases = {
      {"defaults", kDefaultEditBackColor, std::nullopt, kDefaultEditBorderColor, 0xFFFFFFFF,
       0xFF84807B, RGB(255, 255, 255), RGB(0x84, 0x80, 0x7B)},
      {"black at alpha 100, red border", 0x000000, 100, 0x0000FF, 0x64000000, 0xFFFF0000,
       RGB(0, 0, 0), RGB(255, 0, 0)},
      {"no fill", kNoColor, 255, 0x0000FF, 0x00000000, 0xFFFF0000, test::kWhite, RGB(255, 0, 0)},
      {"no fill, no border", kNoColor, 255, kNoColor, 0x00000000, 0x00000000, test::kWhite,
       test::kWhite},
      // Direct mode fills the frame area too; only a border covers it.
      {"green, alpha omitted keeps 255", 0x00FF00, std::nullopt, kNoColor, 0xFF00FF00,
       0xFF00FF00, RGB(0, 255, 0), RGB(0, 255, 0)},
  };
  for (Mode mode : {Mode::kDirect, Mode::kLayered}) {
    test::Scene scene(mode);
    HWND edit = MakeEdit(scene.window());
    PngEditBox skin;
    skin.AttachEdit(edit);
    if (mode == Mode::kLayered) scene.skin().Refresh();
    for (const ColourCase& c : cases) {
      skin.SetBackColor(c.back, c.back_alpha);
      skin.SetBorderColor(c.border, 255);
      SCOPED_TRACE(std::string(test::ModeName(mode)) + ": " + c.what);
      if (mode == Mode::kLayered) {
        EXPECT_EQ(Composed(scene.window(), edit, kEditW / 2, kEditH / 2), c.layered_inside);
        EXPECT_EQ(Composed(scene.window(), edit, 0, kEditH / 2), c.layered_edge);
      } else {
        RepaintAll(scene.window());
        EXPECT_EQ(test::WindowPixel(edit, kEditW / 2, kEditH / 2), c.direct_inside);
        EXPECT_EQ(test::WindowPixel(edit, 0, kEditH / 2), c.direct_edge);
      }
    }
  }
}

TEST(EditBoxPicture, NaturalSizeFromTheCornerInBothModes) {
  for (Mode mode : {Mode::kDirect, Mode::kLayered}) {
    SCOPED_TRACE(test::ModeName(mode));
    test::Scene scene(mode);
    HWND edit = MakeEdit(scene.window());
    PngEditBox skin;
    skin.AttachEdit(edit);
    skin.SetBackColor(0x00FF00);  // green around a 20 x 10 blue picture
    skin.SetBorderColor(kNoColor);
    skin.LoadBackImage(test::SolidPng(20, 10, RGB(0, 0, 255)));
    if (mode == Mode::kLayered) {
      scene.skin().Refresh();
      EXPECT_EQ(Composed(scene.window(), edit, 5, 5), 0xFF0000FFu);
      EXPECT_EQ(Composed(scene.window(), edit, 25, 5), 0xFF00FF00u);
    } else {
      RepaintAll(scene.window());
      EXPECT_EQ(test::WindowPixel(edit, 5, 5), RGB(0, 0, 255));
      EXPECT_EQ(test::WindowPixel(edit, 25, 5), RGB(0, 255, 0));
    }
    skin.SetBackType(1);  // stretched over the whole box
    if (mode == Mode::kLayered) {
      scene.skin().Refresh();
      EXPECT_EQ(Composed(scene.window(), edit, kEditW - 10, kEditH - 6), 0xFF0000FFu);
    } else {
      RepaintAll(scene.window());
      EXPECT_EQ(test::WindowPixel(edit, kEditW - 10, kEditH - 6), RGB(0, 0, 255));
    }
  }
}

TEST(EditBoxColours, AlphaIsClampedOrKept) {
  test::Scene scene(Mode::kLayered);
  HWND edit = MakeEdit(scene.window());
  PngEditBox skin;
  skin.AttachEdit(edit);
  struct Case {
    std::optional<int> alpha;
    INT_PTR stored;
  };
  for (const Case& c : {Case{300, 255}, Case{-5, 0}, Case{std::nullopt, 0}, Case{42, 42},
                        Case{std::nullopt, 42}}) {
    skin.SetBackColor(0x0000FF, c.alpha);
    skin.SetBorderColor(0x00FF00, c.alpha);
    EXPECT_EQ(GetSkinProperty(edit, PngControl_BackAlpha), c.stored);
    EXPECT_EQ(GetSkinProperty(edit, PngControl_OrderAlpha), c.stored);
  }
  scene.skin().Refresh();
  EXPECT_EQ(Composed(scene.window(), edit, kEditW / 2, kEditH / 2), 0x2AFF0000u);
}

TEST(EditBoxModes, KindOneParentGoesStraightToLayered) {
  test::Scene scene(Mode::kLayered);
  SetSkinProperty(scene.window(), PngControl_Type, kLayeredEditParent);
  const LONG_PTR parent_procedure = GetWindowLongPtrW(scene.window(), GWLP_WNDPROC);
  HWND edit = MakeEdit(scene.window(), "kind one");
  const LONG_PTR own_procedure = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  PngEditBox skin;
  skin.AttachEdit(edit);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LayeredEditProc));
  EXPECT_EQ(GetSkinProperty(edit, PngControl_ChildWndProc), own_procedure);
  EXPECT_FALSE(HasSkinProperty(edit, PngControl_WndProc));
  EXPECT_EQ(GetSkinNumber(edit, PngControl_BackColor), kNoColor);
  EXPECT_EQ(GetWindowLongPtrW(scene.window(), GWLP_WNDPROC), parent_procedure);  // not hooked
  skin.AttachEdit(edit);  // a second time keeps the one layered procedure
  EXPECT_EQ(GetSkinProperty(edit, PngControl_ChildWndProc), own_procedure);
}

TEST(EditBoxModes, DirectModeThenLayeredAfterRefresh) {
  test::Scene scene(Mode::kLayered);
  HWND edit = MakeEdit(scene.window());
  const LONG_PTR own_procedure = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  PngEditBox skin;
  skin.AttachEdit(edit);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(EditFrameProc));
  EXPECT_EQ(GetSkinProperty(edit, PngControl_WndProc), own_procedure);
  scene.skin().Refresh();
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LayeredEditProc));
  EXPECT_FALSE(HasSkinProperty(edit, PngControl_WndProc));
  skin.AttachEdit(edit);  // direct procedure over the layered one until the next Refresh
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(EditFrameProc));
  EXPECT_EQ(GetSkinProperty(edit, PngControl_WndProc), reinterpret_cast<LONG_PTR>(LayeredEditProc));
  scene.skin().Refresh();
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(LayeredEditProc));
  EXPECT_EQ(GetSkinProperty(edit, PngControl_ChildWndProc), own_procedure);
}

TEST(EditBoxText, GetTextGivesTheWholeTextOrEmpty) {
  test::Scene scene(Mode::kDirect);
  PngEditBox skin;
  skin.AttachEdit(MakeEdit(scene.window()));
  EXPECT_TRUE(skin.GetText().empty());
  SetWindowTextA(skin.GetHandle(), "路径 C:\\Lumora");
  EXPECT_EQ(skin.GetText(), Text("路径 C:\\Lumora"));
}

// Pixels of the edit box's inside in LastFrame that are mostly the text colour (green).
int GreenPixelsInLastFrame(HWND window, HWND edit) {
  if (!LastFrame) return -1;
  const POINT corner = test::WindowCorner(window, edit);
  int count = 0;
  for (int y = 2; y < kEditH - 2; ++y) {
    for (int x = 2; x < kEditW - 2; ++x) {
      const ARGB c = test::PixelAt(LastFrame.get(), corner.x + x, corner.y + y);
      if (test::Green(c) > 128 && test::Red(c) < 100) ++count;
    }
  }
  return count;
}

void ClickAt(POINT p) {
  test::MovePointer(p.x, p.y);
  test::Dispatch(50);
  test::PressLeft();
  test::ReleaseLeft();
}

TEST(LayeredEditBox, TypingRecomposesWithTheNewText) {
  test::Scene scene(Mode::kLayered);
  HWND edit = MakeEdit(scene.window());
  PngEditBox skin;
  skin.AttachEdit(edit);
  skin.SetTextColor(0x00FF00);
  skin.SetBackColor(0x000000, 255);
  scene.skin().Refresh();
  ClickAt(test::ScreenPoint(scene.window(), kEditX + 20, kEditY + kEditH / 2));
  ASSERT_TRUE(test::WaitUntil([&] { return GetFocus() == edit; }));
  EXPECT_EQ(FocusWindow, scene.window());
  EXPECT_EQ(FocusEdit, edit);
  EXPECT_EQ(GreenPixelsInLastFrame(scene.window(), edit), 0);
  // The frame made after each keystroke already holds the character it typed: the edit
  // box handled the key before the composition.
  test::TypeKey('W');
  ASSERT_TRUE(test::WaitUntil([&] { return skin.GetText() == Text("w"); }));
  test::Dispatch(100);
  const int after_one = GreenPixelsInLastFrame(scene.window(), edit);
  EXPECT_GT(after_one, 0);
  test::TypeKey('W');
  ASSERT_TRUE(test::WaitUntil([&] { return skin.GetText() == Text("ww"); }));
  test::Dispatch(100);
  EXPECT_GT(GreenPixelsInLastFrame(scene.window(), edit), after_one);
  test::TypeKey(VK_BACK);
  ASSERT_TRUE(test::WaitUntil([&] { return skin.GetText() == Text("w"); }));
  test::Dispatch(100);
  EXPECT_EQ(GreenPixelsInLastFrame(scene.window(), edit), after_one);
}

TEST(LayeredEditBox, FocusMovingToAButtonClearsTheCaretGlobals) {
  test::Scene scene(Mode::kLayered);
  HWND edit = MakeEdit(scene.window());
  PngEditBox edit_skin;
  edit_skin.AttachEdit(edit);
  PngButton button_skin;
  HWND button = button_skin.CreateButton(scene.window(), 40, 100, 70, 40);
  button_skin.SetImages(test::SolidPng(70, 40, RGB(0, 0, 255)));
  scene.skin().Refresh();

  ClickAt(test::ScreenPoint(scene.window(), kEditX + 20, kEditY + kEditH / 2));
  ASSERT_TRUE(test::WaitUntil([&] { return GetFocus() == edit; }));
  EXPECT_EQ(FocusWindow, scene.window());
  EXPECT_EQ(FocusEdit, edit);
  EXPECT_EQ(CaretVisible, 0);
  ClickAt(test::ScreenPoint(scene.window(), 60, 120));
  ASSERT_TRUE(test::WaitUntil([&] { return GetFocus() == button; }));
  EXPECT_EQ(FocusWindow, nullptr);
  EXPECT_EQ(FocusEdit, nullptr);
  // With no focused edit box the caret timer draws nothing.
  CaretVisible = 0;
  CaretTimerProc(scene.window(), WM_TIMER, kCaretTimerId, 0);
  EXPECT_EQ(CaretVisible, 0);
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// Whether LastFrame is the frame a whole composition of the window gives now.
testing::AssertionResult KeptFrameIsWholeComposition(HWND window) {
  if (!LastFrame) return testing::AssertionFailure() << "no kept frame";
  GdipImage whole = CreateFrame(window);
  ComposeFrame(window, whole.get());
  std::string difference;
  if (test::SameFrames(LastFrame.get(), whole.get(), &difference)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << difference;
}

// The installer's arrangement: a one-line box lying inside a multi-line one, both black
// at alpha 100 over a picture, on a layered window; the one-line box has the focus.
struct NestedBoxes {
  test::Scene scene{Mode::kLayered};
  HWND inner = nullptr, outer = nullptr;
  PngEditBox skin;

  explicit NestedBoxes(bool focus_inner = true) {
    scene.skin().LoadBackImage(test::MakePng(64, 40, [](int x, int y) -> ARGB {
      return 0xFF000000u | static_cast<ARGB>(x * 4) << 16 | static_cast<ARGB>(y * 6) << 8 | 0x40;
    }));
    inner = MakeEdit(scene.window(), "C:\\Lumora");  // created first: above the outer box
    outer = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "first line\r\nsecond line\r\nthird line",
                            WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, 20, 20, 280, 120,
                            scene.window(), nullptr, nullptr, nullptr);
    SendMessageA(outer, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    for (HWND box : {inner, outer}) {
      skin.AttachEdit(box);
      skin.SetTextColor(0x00FFFF);
      skin.SetBackColor(0x000000, 100);
    }
    scene.skin().Refresh();
    if (focus_inner) ClickAt(test::ScreenPoint(scene.window(), kEditX + 150, kEditY + kEditH / 2));
  }
};

// A line added to the log box with no box focused, as the installer's log gets its lines:
// RefreshChild composes only where that box is, and the frame must be the one a whole
// composition gives, also when the text outgrows the box and when a box bound since the
// last refresh joins the picture with it.
TEST(LayeredEditBox, LogLinesKeepTheFrameAWholeCompositionGives) {
  NestedBoxes boxes(false);
  ASSERT_EQ(FocusWindow, nullptr);
  HWND joining = nullptr;
  for (int line = 1; line <= 12; ++line) {
    if (line == 6) {  // bound now, switched to its layered procedure by the next refresh
      joining = MakeEdit(boxes.scene.window(), "joins");
      SetWindowPos(joining, HWND_TOP, 60, 150, 120, 24, 0);
      boxes.skin.AttachEdit(joining);
    }
    const int end = GetWindowTextLengthA(boxes.outer);
    const std::string text = "\r\nline " + std::to_string(line);
    SendMessageA(boxes.outer, EM_SETSEL, end, end);
    SendMessageA(boxes.outer, EM_SCROLLCARET, 0, 0);
    SendMessageA(boxes.outer, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    const uint64_t before = KeptFrameNumber();
    boxes.scene.skin().RefreshChild(boxes.outer);
    EXPECT_NE(KeptFrameNumber(), before) << line;
    EXPECT_TRUE(KeptFrameIsWholeComposition(boxes.scene.window())) << "after line " << line;
  }
  DestroyWindow(joining);
}

// A keystroke composes again only where the box is, over what it kept from beneath the
// box: the presented frame must still be the one a whole composition gives, also after
// the box beneath has changed in between.
TEST(LayeredEditBox, KeystrokesKeepTheFrameAWholeCompositionGives) {
  NestedBoxes boxes;
  ASSERT_TRUE(test::WaitUntil([&] { return GetFocus() == boxes.inner; }));
  struct Step {
    WORD key;
    const char* text;  // after the key
  };
  const Step steps[] = {{VK_END, "C:\\Lumora"}, {'A', "C:\\Lumoraa"}, {'B', "C:\\Lumoraab"},
                        {VK_BACK, "C:\\Lumoraa"}, {VK_HOME, "C:\\Lumoraa"}, {'C', "cC:\\Lumoraa"}};
  int step = 0;
  for (const Step& s : steps) {
    if (++step == 4) {  // the box beneath gets a line, as the installer's log does
      SendMessageA(boxes.outer, EM_SETSEL, 0, -1);
      SendMessageA(boxes.outer, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("another\r\nlog"));
      boxes.scene.skin().Refresh();
    }
    test::TypeKey(s.key);
    ASSERT_TRUE(test::WaitUntil([&] { return ReadWindowText(boxes.inner) == Text(s.text); })) << step;
    test::Dispatch(50);
    EXPECT_TRUE(KeptFrameIsWholeComposition(boxes.scene.window())) << "after key " << step;
  }
}

// A character key's key-down changes nothing the box shows: only its character composes.
// A key that moves the caret alone presents the kept frame without composing.
TEST(LayeredEditBox, OnlyWhatChangesTheBoxComposes) {
  NestedBoxes boxes;
  ASSERT_TRUE(test::WaitUntil([&] { return GetFocus() == boxes.inner; }));
  const uint64_t before = KeptFrameNumber();
  SendMessageA(boxes.inner, WM_KEYDOWN, 'X', 0);
  EXPECT_EQ(KeptFrameNumber(), before) << "key-down of a character";
  SendMessageA(boxes.inner, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(KeptFrameNumber(), before) << "the caret moved";
  SendMessageA(boxes.inner, WM_CHAR, 'x', 0);
  EXPECT_NE(KeptFrameNumber(), before) << "the character";
  EXPECT_EQ(ReadWindowText(boxes.inner), Text("xC:\\Lumora"));
}

// Text taller than its box (the installer's introduction): the rows holding the wide
// first or last line, of the box's text pixels in LastFrame, in window coordinates.
struct Rows {
  int top = 10000, bottom = -1;
};
Rows WideLineRows(HWND window, HWND box) {
  const POINT corner = test::WindowCorner(window, box);
  Rows rows;
  if (!LastFrame) return rows;
  for (int y = 0; y < 120; ++y) {
    for (int x = 120; x < 270; ++x) {  // only the first and the last line reach so far
      const ARGB c = test::PixelAt(LastFrame.get(), corner.x + x, corner.y + y);
      if (test::Red(c) > 128 && test::Green(c) > 128 && test::Blue(c) < 100) {
        rows.top = std::min(rows.top, static_cast<int>(corner.y) + y);
        rows.bottom = std::max(rows.bottom, static_cast<int>(corner.y) + y);
      }
    }
  }
  return rows;
}

TEST(LayeredEditBox, TallTextShowsEveryLineAsTheBoxScrolls) {
  test::Scene scene(Mode::kLayered);
  // 12 lines of about 16 pixels, each narrower than the box.
  Text text = "WWWWWWWWWWWWWWWWWWWW";
  for (int i = 0; i < 10; ++i) text += "\r\nii";
  text += "\r\nMMMMMMMMMMMMMMMMMMMM";
  HWND box = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", text.c_str(),
                             WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                             20, 20, 280, 120, scene.window(), nullptr, nullptr, nullptr);
  SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  PngEditBox skin;
  skin.AttachEdit(box);
  skin.SetTextColor(0x00FFFF);
  skin.SetBackColor(0x000000, 255);
  scene.skin().Refresh();
  ClickAt(test::ScreenPoint(scene.window(), 60, 80));  // the focus, for the wheel and keys
  ASSERT_TRUE(test::WaitUntil([&] { return GetFocus() == box; }));
  test::Dispatch(50);

  // Whole lines, inside the box's text area (20 + 2 .. 140 - 2): a cut line shows only
  // a few rows of its glyphs, at the edge.
  const auto whole_line_inside = [](Rows r) {
    return r.bottom - r.top >= 7 && r.top > 22 && r.bottom < 138;
  };
  const Rows first = WideLineRows(scene.window(), box);
  EXPECT_TRUE(whole_line_inside(first)) << "first line " << first.top << ".." << first.bottom;
  EXPECT_LT(first.bottom, 60) << "the last line is not in view yet";

  test::TurnWheel(6);  // to the end, by the wheel
  ASSERT_TRUE(test::WaitUntil([&] { return SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0) > 0; }));
  test::Dispatch(50);
  const Rows last = WideLineRows(scene.window(), box);
  EXPECT_TRUE(whole_line_inside(last)) << "last line " << last.top << ".." << last.bottom;
  EXPECT_GT(last.top, 100) << "the first line has left the view";

  test::TypeKey(VK_PRIOR);  // and back by a key
  ASSERT_TRUE(test::WaitUntil([&] { return SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0) == 0; }));
  test::Dispatch(50);
  const Rows again = WideLineRows(scene.window(), box);
  EXPECT_EQ(again.top, first.top);
  EXPECT_EQ(again.bottom, first.bottom);
}

}  // namespace
}  // namespace lumora
