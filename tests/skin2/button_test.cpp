// Image buttons: the visual state machine driven by the real pointer, the picture each
// state shows (with fall-back to the normal one), focus and BM_SETSTATE, placement, and
// the first paint in direct mode. Both modes read what the button shows: its own pixels
// (direct) or a composed frame of the window (layered).
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "skin/image_button.h"
#include "skin/skin_properties.h"
#include "tests/skin2/input.h"
#include "tests/skin2/scene.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

using test::Mode;

// One colour for each state's picture, so a single pixel tells which picture is shown.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kGrey = RGB(128, 128, 128);
constexpr int kButtonX = 40, kButtonY = 60, kButtonW = 70, kButtonH = 50;

// The numbers the tests expect: 0 normal, 1 hover, 2 pressed, 3 disabled.
int StateOf(HWND button) { return GetSkinNumber(button, Halcot_DrawState); }

// Attaches a button with normal red, hover green, pressed blue and no disabled picture.
struct ButtonScene {
  // The button gets its pictures before the layered refresh or the wait for the first paint, so a
  // test starts with the normal picture ready to be shown.
  explicit ButtonScene(Mode mode, WNDPROC parent_procedure = nullptr)
      : scene(mode, parent_procedure) {
    button = skin.CreateButton(scene.window(), kButtonX, kButtonY, kButtonW, kButtonH);
    skin.SetImages(test::SolidPng(kButtonW, kButtonH, kRed),
                   test::SolidPng(kButtonW, kButtonH, kGreen),
                   test::SolidPng(kButtonW, kButtonH, kBlue));
    if (mode == Mode::kLayered) scene.skin().Refresh();
    // Direct mode paints from its first WM_PAINT on.
    test::WaitUntil([&] {
      // Layered mode passes at once. Direct mode waits for the cache bitmap, which the button does
      // not have before its first paint.
      return mode == Mode::kLayered || GetPropA(button, PngControl_CacheBitmap) != nullptr;
    });
  }
  COLORREF Shown() { return scene.Shown(button, kButtonW / 2, kButtonH / 2); }
  POINT At(int dx, int dy) { return test::ScreenPoint(scene.window(), kButtonX + dx, kButtonY + dy); }

  // Declared before `skin`, so the scene is built first and destroyed last: the skin object goes
  // while the scene still exists.
  test::Scene scene;
  PngButton skin;
  HWND button = nullptr;
};

// Skips both comparisons after a step, its colour included; such a step does its own checking
// inside `act`.
constexpr int kUnchecked = -1;
// `act` runs first, then the button is compared with `state` and `shown`. Steps share one button,
// so each starts from what the one before left.
struct Step {
  const char* what;
  std::function<void(ButtonScene&)> act;
  int state;
  COLORREF shown;
};

void MoveTo(POINT p) { test::MovePointer(p.x, p.y); }

class ButtonModes : public ::testing::TestWithParam<Mode> {};

// In front of the button's chain: the state the chain leaves behind after a release,
// before the pointer moves again (ending the capture makes a move of its own).
int g_state_after_release = -1;
WNDPROC g_chain = nullptr;
// The chain runs first, so the state read here is the one it left after handling the release. The
// draw states start at 0, so -1 can stand for "no release seen yet".
LRESULT CALLBACK ReleaseRecorder(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  const LRESULT result = CallWindowProcW(g_chain, button, message, wparam, lparam);
  if (message == WM_LBUTTONUP) g_state_after_release = StateOf(button);
  return result;
}

TEST_P(ButtonModes, StateTableWithTheRealPointer) {
  ButtonScene s(GetParam());
  const POINT outside = test::ScreenPoint(s.scene.window(), 250, 20);
  // Pointer input arrives through the message queue, so the state is waited for. A wait that runs
  // out is not reported here; the state check after the step fails instead.
  const auto mouse_state_is = [](ButtonScene& b, int state) {
    test::WaitUntil([&] { return StateOf(b.button) == state; });
  };
  // After a release the Button class gives the capture back; then all is handled.
  g_chain = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      s.button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReleaseRecorder)));
  // The mark is cleared before the button goes up, so an earlier release cannot satisfy the wait.
  // The final dispatch handles the move that follows the end of the capture, before the next step
  // begins.
  const auto released = [](ButtonScene&, int expected) {
    g_state_after_release = -1;
    test::ReleaseLeft();
    test::WaitUntil([&] { return g_state_after_release != -1; });
    EXPECT_EQ(g_state_after_release, expected);
    test::Dispatch(100);
  };
  // The order matters. In "released after a reset" the state is put back to 0 while the mouse
  // button is still down, and the release must leave 0, not the hover state 1 that a release from
  // pressed gives. What the later move then makes of it is left unchecked.
  const std::vector<Step> steps = {
      {"start", [&](ButtonScene&) { MoveTo(outside); test::Dispatch(100); }, 0, kRed},
      {"pointer enters", [&](ButtonScene& b) { MoveTo(b.At(30, 20)); mouse_state_is(b, 1); }, 1, kGreen},
      {"pointer moves on", [&](ButtonScene& b) { MoveTo(b.At(33, 22)); test::Dispatch(100); }, 1, kGreen},
      {"left button down", [&](ButtonScene& b) { test::PressLeft(); mouse_state_is(b, 2); }, 2, kBlue},
      {"moves while pressed", [&](ButtonScene& b) { MoveTo(b.At(36, 24)); test::Dispatch(100); }, 2, kBlue},
      {"released inside", [&](ButtonScene& b) { released(b, 1); }, 1, kGreen},
      {"down again", [&](ButtonScene& b) { test::PressLeft(); mouse_state_is(b, 2); }, 2, kBlue},
      {"released after a reset",
       [&](ButtonScene& b) { SetSkinProperty(b.button, Halcot_DrawState, 0); released(b, 0); }, kUnchecked, 0},
      {"moves in again", [&](ButtonScene& b) { MoveTo(b.At(30, 20)); mouse_state_is(b, 1); }, 1, kGreen},
      {"pointer leaves", [&](ButtonScene& b) { MoveTo(outside); mouse_state_is(b, 0); }, 0, kRed},
      {"disabled: normal picture", [&](ButtonScene& b) { EnableWindow(b.button, FALSE); }, 3, kRed},
      {"disabled picture given",
       [&](ButtonScene& b) {
         // Only the fourth picture is given; the three empty arguments leave normal, hover and
         // pressed as they were. State 3 showed red by fall-back until now and must show grey from
         // here on.
         b.skin.SetImages(std::nullopt, std::nullopt, std::nullopt,
                          test::SolidPng(kButtonW, kButtonH, kGrey));
         RedrawWindow(b.button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
       },
       3, kGrey},
      {"disabled argument omitted keeps it",
       [&](ButtonScene& b) {
         // Sets only the normal picture. The button is still disabled, so grey proves that the
         // omitted disabled picture was kept; red would mean that it was dropped.
         b.skin.SetImages(test::SolidPng(kButtonW, kButtonH, kRed));
         RedrawWindow(b.button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
       },
       3, kGrey},
      {"enabled", [&](ButtonScene& b) { EnableWindow(b.button, TRUE); }, 0, kRed},
  };
  for (const Step& step : steps) {
    step.act(s);
    if (step.state == kUnchecked) continue;
    EXPECT_EQ(StateOf(s.button), step.state) << step.what;
    EXPECT_EQ(s.Shown(), step.shown) << step.what;
  }
}

TEST_P(ButtonModes, OnlyANormalPictureShowsInEveryState) {
  ButtonScene s(GetParam());
  PngButton other;
  other.AttachButton(s.button, std::nullopt);  // keeps the pictures
  // Only a normal picture: hover, pressed and disabled fall back to it.
  SetSkinProperty(s.button, PngControl_OverlImage, 0);
  // With hover cleared above and pressed here, only the normal picture is left, since ButtonScene
  // gives no disabled one.
  SetSkinProperty(s.button, PngControl_DownImage, 0);
  if (GetParam() == Mode::kLayered) s.scene.skin().Refresh();
  // The states are forced by hand on a button that stays enabled, so the fall-back for 3 is tested
  // without EnableWindow.
  for (int state = 0; state <= 3; ++state) {
    SetDrawState(s.button, state, true);
    SetSkinProperty(s.button, Halcot_DrawState, state);
    EXPECT_EQ(s.Shown(), kRed) << "state " << state;
  }
}

TEST_P(ButtonModes, FitAndCentreDrawsAWidePictureHalved) {
  ButtonScene s(GetParam());
  s.skin.SetImages(test::SolidPng(140, 50, kBlue));
  s.skin.SetBackType(2);
  if (GetParam() == Mode::kLayered) {
    s.scene.skin().Refresh();
  } else {
    // The red picture filled the whole box, while the new one covers only a band of it. The parent
    // is therefore erased and repainted along with its children, or red would remain above and
    // below the band.
    RedrawWindow(s.scene.window(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // 140 x 50 into 70 x 50: 70 x 25 at (0, 12).
  const COLORREF behind = GetParam() == Mode::kDirect ? test::kWhite : 0xFF000000u;
  // The scale is the smaller of 70/140 and 50/50, so 0.5, and the top is (50 - 25) / 2 = 12 in
  // whole numbers. The picture covers rows 12 to 36: 11 and 37 must show what is behind, while 13
  // and 35 lie one row inside its edges. Columns 1 and 68 show that it spans the width.
  EXPECT_EQ(s.scene.Shown(s.button, 35, 11), behind);
  EXPECT_EQ(s.scene.Shown(s.button, 35, 13), kBlue);
  EXPECT_EQ(s.scene.Shown(s.button, 1, 24), kBlue);
  EXPECT_EQ(s.scene.Shown(s.button, 68, 24), kBlue);
  EXPECT_EQ(s.scene.Shown(s.button, 35, 35), kBlue);
  EXPECT_EQ(s.scene.Shown(s.button, 35, 37), behind);
}

// Runs each ButtonModes test once per mode, with the mode's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Both, ButtonModes, ::testing::Values(Mode::kDirect, Mode::kLayered),
                         [](const auto& info) { return std::string(test::ModeName(info.param)); });

TEST(DirectButton, StateChangeBeforeTheFirstPaintPaintsNothing) {
  test::Scene scene(Mode::kDirect);
  PngButton skin;
  // Made by hand because ButtonScene waits for the first paint, and this test needs the time
  // before it.
  HWND button = CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE, kButtonX, kButtonY,
                                kButtonW, kButtonH, scene.window(), nullptr, nullptr, nullptr);
  skin.AttachButton(button);
  skin.SetImages(test::SolidPng(kButtonW, kButtonH, kRed), std::nullopt,
                 test::SolidPng(kButtonW, kButtonH, kBlue));
  // The new state must be stored without drawing: no cache bitmap appears and the pressed picture
  // is not on the screen yet.
  SendMessageA(button, BM_SETSTATE, 1, 0);  // pressed, before any WM_PAINT
  EXPECT_EQ(StateOf(button), 2);
  EXPECT_EQ(GetPropA(button, PngControl_CacheBitmap), nullptr);
  EXPECT_NE(scene.Shown(button, 35, 25), kBlue);
  // UpdateWindow sends a pending WM_PAINT straight to the window, parent first and then button.
  // This first paint must already show pressed, the state stored before it.
  UpdateWindow(scene.window());
  UpdateWindow(button);
  EXPECT_NE(GetPropA(button, PngControl_CacheBitmap), nullptr);
  EXPECT_EQ(scene.Shown(button, 35, 25), kBlue);
}

TEST(DirectButton, FocusAndKeyboardPress) {
  ButtonScene s(Mode::kDirect);
  // Without the pointer, focus decides where a release leads: to hover (1) with it, to normal (0)
  // without it. Gaining focus turns a pressed button to hover, and losing it gives normal, so
  // gaining and losing it in one step also drops the pressed state.
  const std::vector<Step> steps = {
      {"pressed unfocused", [](ButtonScene& b) { SendMessageA(b.button, BM_SETSTATE, 1, 0); }, 2, kBlue},
      {"focus gained", [](ButtonScene& b) { SetFocus(b.button); }, 1, kGreen},
      {"key press", [](ButtonScene& b) { SendMessageA(b.button, BM_SETSTATE, 1, 0); }, 2, kBlue},
      {"key release focused", [](ButtonScene& b) { SendMessageA(b.button, BM_SETSTATE, 0, 0); }, 1, kGreen},
      {"focus lost", [](ButtonScene& b) { SetFocus(b.scene.window()); }, 0, kRed},
      {"pressed again", [](ButtonScene& b) { SendMessageA(b.button, BM_SETSTATE, 1, 0); }, 2, kBlue},
      {"focus gained then lost", [](ButtonScene& b) { SetFocus(b.button); SetFocus(b.scene.window()); }, 0, kRed},
      {"pressed unfocused 2", [](ButtonScene& b) { SendMessageA(b.button, BM_SETSTATE, 1, 0); }, 2, kBlue},
      {"released unfocused", [](ButtonScene& b) { SendMessageA(b.button, BM_SETSTATE, 0, 0); }, 0, kRed},
  };
  for (const Step& step : steps) {
    step.act(s);
    EXPECT_EQ(StateOf(s.button), step.state) << step.what;
    EXPECT_EQ(s.Shown(), step.shown) << step.what;
    // The stored focus mark must agree with the system's own focus after every step, key presses
    // included.
    EXPECT_EQ(GetSkinProperty(s.button, PngControl_IsFoucs), GetFocus() == s.button ? 1 : 0)
        << step.what;
  }
}

// The click reaches the parent after the layered procedure has set the released state.
int g_state_at_click = -1;
// BN_CLICKED carries the button's handle in lparam, so its state can be read at the very moment
// the parent is told of the click.
LRESULT CALLBACK ClickRecorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) {
    g_state_at_click = StateOf(reinterpret_cast<HWND>(lparam));
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(LayeredButton, ClickHandlerSeesTheHoverState) {
  ButtonScene s(Mode::kLayered, ClickRecorder);
  // Hover must be reached before the press, so that the 1 expected at the click is a return from
  // pressed to hover.
  MoveTo(s.At(30, 20));
  ASSERT_TRUE(test::WaitUntil([&] { return StateOf(s.button) == 1; }));
  g_state_at_click = -1;
  test::PressLeft();
  test::ReleaseLeft();
  ASSERT_TRUE(test::WaitUntil([&] { return g_state_at_click != -1; }));
  EXPECT_EQ(g_state_at_click, 1);
}

// The keyboard's cues: a ring at the focused button's edge only once the window shows
// focus cues (never for a mouse user), and a key's BM_SETSTATE showing pressed, then the
// picture from before. A picture that fills its box gets the ring just inside it.
// The window answers for its UI state itself (as the program's windows do).
bool g_cues_hidden = false;
// Keeps the cue state in g_cues_hidden and answers queries from it. UIS_SET hides the cues, and
// another action shows them. The flag changes before the children are told, so a child that asks
// during WM_UPDATEUISTATE gets the new answer.
LRESULT CALLBACK UiStateWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_QUERYUISTATE) return g_cues_hidden ? UISF_HIDEFOCUS : 0;
  if (message == WM_CHANGEUISTATE) {
    g_cues_hidden = LOWORD(wparam) == UIS_SET;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      SendMessageW(child, WM_UPDATEUISTATE, wparam, 0);
    // Ends here without DefWindowProcW, so the default handling of this message does not run as
    // well.
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(LayeredButton, FocusRingAndKeyPressShowOnlyForTheKeyboard) {
  ButtonScene s(Mode::kLayered, UiStateWindow);
  constexpr COLORREF kRing = RGB(255, 204, 51);
  HWND window = s.scene.window();
  // Column 1 at half height lies on the ring, while Shown() reads the centre. Together they tell a
  // ring from a change of the whole picture.
  auto edge = [&] { return s.scene.Shown(s.button, 1, kButtonH / 2); };
  SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
  SetFocus(s.button);
  ASSERT_EQ(GetFocus(), s.button);
  EXPECT_EQ(edge(), kRed) << "no ring while the cues are hidden";
  // The button already has the focus, so the ring must appear from the change of cues alone, with
  // no new focus message.
  SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  EXPECT_EQ(edge(), kRing);
  EXPECT_EQ(s.Shown(), kRed) << "the ring keeps to the edge";

  SendMessageW(s.button, BM_SETSTATE, 1, 0);
  EXPECT_EQ(StateOf(s.button), kStatePressed);
  EXPECT_EQ(s.Shown(), kBlue);
  // A layered button returns to the normal picture it had before the key, although it is focused;
  // in direct mode the same release gives hover.
  SendMessageW(s.button, BM_SETSTATE, 0, 0);
  EXPECT_EQ(StateOf(s.button), kStateNormal);
  EXPECT_EQ(s.Shown(), kRed);

  SetFocus(window);
  EXPECT_EQ(edge(), kRed) << "no ring without the focus";
  // Only the absence of the ring is checked, so the result does not depend on which picture a
  // disabled button shows.
  EnableWindow(s.button, FALSE);
  SetFocus(s.button);
  EXPECT_NE(edge(), kRing) << "no ring on a disabled button";
}

TEST(PngButton, CreateButtonMakesATransparentOwnerDrawnImageButton) {
  test::Scene scene(Mode::kDirect);
  PngButton skin;
  HWND button = skin.CreateButton(scene.window(), 5, 6, 70, 50, Text("下一步"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(skin.GetHandle(), button);
  EXPECT_EQ(GetSkinNumber(button, PngControl_Type), kImageButton);
  // The low four bits of a button's style hold its kind, so they are compared as one number and
  // not tested as separate flags.
  EXPECT_EQ(GetWindowLongPtrA(button, GWL_STYLE) & 0xF, BS_OWNERDRAW);
  EXPECT_TRUE(GetWindowLongPtrA(button, GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongPtrA(button, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  // Read with the W function: for a procedure set through the other character set, Windows may
  // return a handle in place of the address, and the comparison would fail.
  EXPECT_EQ(GetWindowLongPtrW(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ButtonProc));
  char caption[32] = {};
  // The A function converts the caption to the process's ANSI code page, so the comparison also
  // needs the literal below to be in that encoding.
  GetWindowTextA(button, caption, sizeof caption);
  EXPECT_STREQ(caption, "下一步");
}

TEST(DirectButton, CustomDrawNotificationRepaintsTheButton) {
  ButtonScene s(Mode::kDirect);
  ASSERT_EQ(s.Shown(), kRed);
  {
    // Painting through the window's DC marks nothing for repainting, so the white stays until
    // something makes the button draw itself again.
    HDC dc = GetWindowDC(s.button);
    RECT all = {0, 0, kButtonW, kButtonH};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(s.button, dc);
  }
  ASSERT_EQ(s.Shown(), test::kWhite);
  NMHDR header = {s.button, 0, static_cast<UINT>(NM_CUSTOMDRAW)};
  // Goes to the parent, as a control's notifications do; `hwndFrom` in the header names the button
  // to repaint.
  SendMessageA(s.scene.window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(s.Shown(), kRed);
}

TEST(PngButton, AttachingANonWindowStoresNothing) {
  PngButton skin;
  skin.AttachButton(reinterpret_cast<HWND>(0x12345678));
  EXPECT_EQ(skin.GetHandle(), nullptr);
  test::Scene scene(Mode::kDirect);
  // A parent that is no window must give null, not a button without a parent.
  EXPECT_EQ(skin.CreateButton(reinterpret_cast<HWND>(0x12345678), 0, 0, 10, 10), nullptr);
}

}  // namespace
}  // namespace lumora
