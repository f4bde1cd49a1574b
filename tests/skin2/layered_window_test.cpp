// The layered window controller: binding, background, Refresh switching the skinned
// children to their layered procedures, bounds, and the blinking painted caret as the
// screen shows it.
#include <gtest/gtest.h>

#include <string>

#include "skin/back_image_preparation.h"
#include "skin/composition.h"
#include "skin/edit_box.h"
#include "skin/image_button.h"
#include "skin/layered_window.h"
#include "skin/skin_properties.h"
#include "tests/skin2/input.h"
#include "tests/skin2/scene.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

using test::Mode;

// Reads through the W call throughout, because Windows may return a handle instead of the
// procedure's address when caller and window differ in character set.
LONG_PTR ProcOf(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }

// The window starts with two other extended styles. Attaching must replace them, not add to them,
// so the comparison is for equality with WS_EX_LAYERED alone.
TEST(AttachWindow, OnlyLayeredStyleAndOneTimer) {
  test::TestWindow window(100, 100, 200, 100, WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES);
  PngWindow skin;
  EXPECT_EQ(skin.AttachWindow(window.get()), 1);
  EXPECT_EQ(GetWindowLongPtrA(window.get(), GWL_EXSTYLE), WS_EX_LAYERED);
  // Attaching the same window again must succeed too and leave a single timer: the first KillTimer
  // below removes it and the second finds nothing.
  EXPECT_EQ(skin.AttachWindow(window.get()), 1);
  EXPECT_EQ(GetSkinProperty(window.get(), PngControl_Time), 64);
  EXPECT_TRUE(KillTimer(window.get(), 64));
  EXPECT_FALSE(KillTimer(window.get(), 64));  // there was exactly this one

  // A handle that is no window is refused with 0, and the earlier binding has to survive the
  // refusal. The length 9 shows that messages still reach the first window.
  EXPECT_EQ(skin.AttachWindow(reinterpret_cast<HWND>(0x12345678)), 0);
  EXPECT_EQ(skin.GetHwnd(), window.get());
  EXPECT_EQ(skin.IsValid(), 1);
  EXPECT_EQ(skin.SendMsgResult(WM_GETTEXTLENGTH, 0, 0), 9);  // "skin test"
}

TEST(BackImage, StoredOnlyWhenThereIsAPictureAndAWindow) {
  PngWindow unbound;
  const ByteSet png = test::SolidPng(4, 4, RGB(0, 0, 255));
  EXPECT_EQ(unbound.LoadBackImage(png), 0);

  test::Scene scene(Mode::kLayered);
  PngWindow& skin = scene.skin();
  // Without a picture the call reports 0 and leaves no property behind, so a later HasSkinProperty
  // cannot mistake a null image for a background.
  EXPECT_EQ(skin.SetBackImage(nullptr), 0);
  EXPECT_FALSE(HasSkinProperty(scene.window(), PngControl_BackImage));
  EXPECT_EQ(skin.LoadBackImage(png), 1);
  GpImage* first = GetSkinImage(scene.window(), PngControl_BackImage);
  EXPECT_NE(first, nullptr);
  // These bytes do not decode. The load has to fail before it touches the stored picture, so the
  // same image pointer must still be there afterwards.
  const ByteSet garbage = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  EXPECT_EQ(skin.LoadBackImage(garbage), 0);
  EXPECT_EQ(GetSkinImage(scene.window(), PngControl_BackImage), first);

  // The window goes away behind the controller's back. The controller must notice this by itself,
  // since nothing here detaches it.
  DestroyWindow(scene.window());
  EXPECT_EQ(skin.IsValid(), 0);
  EXPECT_EQ(skin.LoadBackImage(png), 0);
  skin.Refresh();  // a destroyed window: nothing happens
}

// Decoded and stretched on a thread of its own while the window is made, the background
// the window then loads must give the frame a composition from scratch gives.
TEST(BackImage, PreparedBeforeTheWindowGivesTheSameFrame) {
  // The top five rows are translucent (alpha 0x40) and the rest opaque, so blending is compared as
  // well as scaling. The channels cannot spill into each other: x * 2 reaches 192, y * 4 reaches
  // 216 and x ^ y stays below 128.
  const ByteSet png = test::MakePng(97, 55, [](int x, int y) -> ARGB {
    return static_cast<ARGB>(y < 5 ? 0x40 : 0xFF) << 24 | static_cast<ARGB>(x * 2) << 16 |
           static_cast<ARGB>(y * 4) << 8 | static_cast<ARGB>(x ^ y);
  });
  const ByteSet other = png;  // the same picture, other bytes: not what was prepared
  GdipImage scaled;
  PrepareBackImage(png, {320, 200});  // the scene's size
  EXPECT_EQ(TakePreparedBackImage(other, {320, 200}, &scaled), nullptr);
  {
    test::Scene scene(Mode::kLayered);
    ASSERT_EQ(scene.skin().LoadBackImage(png), 1);
    EXPECT_EQ(TakePreparedBackImage(png, {320, 200}, &scaled), nullptr) << "taken by the window";
    // Both frames show the same window. The first composition uses the default last argument, the
    // second passes false to compose from scratch, so any difference comes from what was prepared
    // or kept.
    GdipImage kept = CreateFrame(scene.window()), scratch = CreateFrame(scene.window());
    ComposeFrame(scene.window(), kept.get());
    ComposeFrame(scene.window(), scratch.get(), false);
    std::string difference;
    EXPECT_TRUE(test::SameFrames(kept.get(), scratch.get(), &difference)) << difference;
  }
  PrepareBackImage(png, {320, 200});  // another size than asked for: the picture alone
  // The width differs, 300 against the prepared 320, so the stretched copy is of no use and
  // `scaled` stays empty, but the decoded picture is still handed over.
  GpImage* picture = TakePreparedBackImage(png, {300, 200}, &scaled);
  EXPECT_NE(picture, nullptr);
  EXPECT_FALSE(scaled.valid());
}

// The same preparation makes the GDI+ font of the boxes' GDI font; it goes to the first
// box drawn with a font of just that description, once.
TEST(BackImage, PreparedFontGoesToItsFontOnce) {
  const ByteSet png = test::MakePng(8, 8, [](int, int) -> ARGB { return 0xFF102030u; });
  const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW described = {};
  ASSERT_NE(GetObjectW(font, sizeof described, &described), 0);
  LOGFONTW taller = described;
  // Moves the height one unit away from zero whichever sign it has, -11 to -12 or 11 to 12, so
  // that the two descriptions differ in this one field.
  taller.lfHeight += described.lfHeight < 0 ? -1 : 1;

  GdipImage scaled;
  PrepareBackImage(png, {16, 16}, font);
  EXPECT_NE(TakePreparedBackImage(png, {16, 16}, &scaled), nullptr);
  // Asking with the wrong description must not use the font up: the request after it, with the
  // right one, still has to receive it.
  EXPECT_EQ(TakePreparedFont(taller), nullptr);
  const std::unique_ptr<PngFont> prepared = TakePreparedFont(described);
  ASSERT_NE(prepared, nullptr);
  // The same GDI font converted directly serves as the reference; the prepared one must have
  // exactly its size.
  PngFont made;
  ASSERT_NE(made.CreateFromHFont(font), nullptr);
  float prepared_size = 0, made_size = 0;
  prepared->GetSize(&prepared_size);
  made.GetSize(&made_size);
  EXPECT_EQ(prepared_size, made_size);
  EXPECT_EQ(TakePreparedFont(described), nullptr) << "taken";
  // Taking the surface after the picture and the font leaves nothing of this preparation for a
  // later test to pick up.
  EXPECT_NE(TakePreparedSurface({16, 16}), nullptr) << "the last of it: the preparation is let go";
}

// Last, the preparation makes the layered surface the first present of a window of its
// size copies the frame into; asked for once, whatever the size.
TEST(BackImage, PreparedSurfaceGoesToTheFirstPresentOfItsSize) {
  const ByteSet png = test::MakePng(8, 8, [](int, int) -> ARGB { return 0xFF102030u; });
  // The second size is one pixel wider than the prepared one, which is enough to be refused. Each
  // round prepares anew, because the round before has taken its parts.
  for (const SIZE asked : {SIZE{16, 16}, SIZE{17, 16}}) {
    GdipImage scaled;
    PrepareBackImage(png, {16, 16});
    ASSERT_NE(TakePreparedBackImage(png, {16, 16}, &scaled), nullptr);
    const std::unique_ptr<LayeredSurface> surface = TakePreparedSurface(asked);
    if (asked.cx == 16) {
      ASSERT_NE(surface, nullptr);
      EXPECT_TRUE(surface->valid());
      // Index 255 is the last of the 16 x 16 pixels, so the buffer has to be cleared to its very
      // end.
      EXPECT_EQ(surface->bits()[16 * 16 - 1], 0u) << "transparent";
    } else {
      EXPECT_EQ(surface, nullptr) << "another size";
    }
    EXPECT_EQ(TakePreparedSurface(asked), nullptr) << "taken";
  }
}

TEST(Refresh, SwitchesSkinnedChildrenOnceAndLeavesOthers) {
  test::Scene scene(Mode::kLayered);
  HWND edit = test::CreateChild(scene.window(), "Edit", "", 10, 10, 100, 24);
  HWND button = test::CreateChild(scene.window(), "Button", "", 10, 50, 70, 40);
  HWND picture = test::CreateChild(scene.window(), "Static", "", 100, 50, 40, 40);
  HWND plain = test::CreateChild(scene.window(), "Static", "", 150, 50, 40, 40);
  // Noted before anything is attached: these are the procedures that the skinned ones must finally
  // pass on to, and the ones the other two children must keep.
  const LONG_PTR edit_own = ProcOf(edit), button_own = ProcOf(button);
  const LONG_PTR picture_own = ProcOf(picture), plain_own = ProcOf(plain);
  PngEditBox edit_skin;
  edit_skin.AttachEdit(edit);
  PngButton button_skin;
  button_skin.AttachButton(button);
  // Marked as a picture by its property alone. Refresh must leave its procedure as it is, just
  // like that of the unmarked static control.
  SetSkinProperty(picture, PngControl_Type, kPicture);

  scene.skin().Refresh();
  EXPECT_EQ(ProcOf(edit), reinterpret_cast<LONG_PTR>(LayeredEditProc));
  EXPECT_EQ(ProcOf(button), reinterpret_cast<LONG_PTR>(LayeredButtonProc));
  // The saved procedure must be the control's own, not the direct one that attaching put in front.
  // PngControl_WndProc, checked below, is gone once the layered procedure has taken over.
  EXPECT_EQ(GetSkinProperty(edit, PngControl_ChildWndProc), edit_own);
  EXPECT_EQ(GetSkinProperty(button, PngControl_ChildWndProc), button_own);
  EXPECT_FALSE(HasSkinProperty(edit, PngControl_WndProc));
  EXPECT_FALSE(HasSkinProperty(button, PngControl_WndProc));
  EXPECT_EQ(ProcOf(picture), picture_own);
  EXPECT_EQ(ProcOf(plain), plain_own);

  // If a second Refresh saved the current procedure again, the layered procedure would be stored
  // as its own successor and calling on would never end.
  scene.skin().Refresh();  // nothing attached in between: no procedure changes
  EXPECT_EQ(ProcOf(edit), reinterpret_cast<LONG_PTR>(LayeredEditProc));
  EXPECT_EQ(ProcOf(button), reinterpret_cast<LONG_PTR>(LayeredButtonProc));
  EXPECT_EQ(GetSkinProperty(edit, PngControl_ChildWndProc), edit_own);
  EXPECT_EQ(GetSkinProperty(button, PngControl_ChildWndProc), button_own);

  button_skin.AttachButton(button);  // direct procedure in front until the next Refresh
  EXPECT_EQ(ProcOf(button), reinterpret_cast<LONG_PTR>(ButtonProc));
  // The button now has the direct procedure in front again. Refresh has to put the layered one
  // back and still keep the button's own as the saved one, so the chain does not grow.
  scene.skin().Refresh();
  EXPECT_EQ(ProcOf(button), reinterpret_cast<LONG_PTR>(LayeredButtonProc));
  EXPECT_EQ(GetSkinProperty(button, PngControl_ChildWndProc), button_own);
}

// The scene starts at (200, 150) with 320 x 200, which is where the expected values come from.
TEST(PngWindowBounds, ValuesNotGivenKeepTheCurrentOnes) {
  test::Scene scene(Mode::kLayered);
  PngWindow& skin = scene.skin();
  const auto rect = [&] {
    RECT r;
    GetWindowRect(scene.window(), &r);
    return r;
  };
  skin.SetBounds(250, std::nullopt, std::nullopt, std::nullopt);
  RECT r = rect();
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 320);
  // Left must stay at 250, the value set just before, and not return to the 200 the window was
  // made with: a value left out means the current one.
  skin.SetBounds(std::nullopt, std::nullopt, 300, std::nullopt, true);
  r = rect();
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

// Calls the timer procedure directly, so no real tick is waited for. Each case breaks one of the
// conditions for blinking.
TEST(CaretTimer, NothingChangesWithoutAFocusedEditOfThatWindow) {
  test::Scene scene(Mode::kLayered);
  test::Scene other(Mode::kLayered);
  HWND edit = test::CreateChild(scene.window(), "Edit", "", 10, 10, 100, 24);
  ComposeWindow(scene.window());
  struct Case {
    const char* what;
    HWND focus_window, focus_edit, timer_window;
    UINT_PTR id;
  };
  const Case cases[] = {
      {"no focus", nullptr, nullptr, scene.window(), 64},
      {"focus in another window", other.window(), edit, scene.window(), 64},
      {"another timer", scene.window(), edit, scene.window(), 65},
      {"no edit box", scene.window(), nullptr, scene.window(), 64},
  };
  for (const Case& c : cases) {
    FocusWindow = c.focus_window;
    FocusEdit = c.focus_edit;
    // Set again for each case: a tick that was wrongly acted on would turn the 1 into 0, and the
    // next case must not inherit that.
    CaretVisible = 1;
    CaretTimerProc(c.timer_window, WM_TIMER, c.id, 0);
    EXPECT_EQ(CaretVisible, 1) << c.what;
  }
  // The focus variables are shared by all tests in the program, and both scenes with their handles
  // end here.
  FocusWindow = FocusEdit = nullptr;
}

// Dispatches messages until the caret timer of `window` has ticked once.
bool DispatchOneCaretTick(HWND window) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 3000) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      // Tested after the dispatch, so the timer procedure has already run when this returns.
      // Returning at once leaves the rest of the queue alone, so a caller advances by exactly one
      // tick.
      if (msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kCaretTimerId) {
        return true;
      }
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return false;
}

// Polls the screen (without dispatching) until the pixel is or is not black.
bool ScreenShowsBlack(POINT p, bool black) {
  // Gives the display up to about 300 ms to catch up. That is less than the 500 ms between ticks,
  // and since nothing is dispatched here, no tick can change the caret meanwhile.
  for (int i = 0; i < 15; ++i) {
    if ((test::ScreenPixel(p.x, p.y) == RGB(0, 0, 0)) == black) return true;
    Sleep(20);
  }
  return false;
}

TEST(CaretTimer, CaretShowsOnTheFirstTickAfterFocusAndBlinks) {
  test::Scene scene(Mode::kLayered);
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"", WS_CHILD | WS_VISIBLE, 40, 40, 160,
                              26, scene.window(), nullptr, nullptr, nullptr);
  PngEditBox skin;
  skin.AttachEdit(edit);  // white inside: the black caret line shows on it
  scene.skin().Refresh();

  // Starts right behind a tick. Without this the next one could fall between SetFocus and the
  // first look at the screen.
  ASSERT_TRUE(DispatchOneCaretTick(scene.window()));  // the next tick is 500 ms away
  SetFocus(edit);
  // SetFocus sends its messages before it returns, so the focus variables can be read without
  // dispatching.
  ASSERT_EQ(FocusEdit, edit);
  POINT caret = {};
  GetCaretPos(&caret);
  const POINT corner = test::WindowCorner(scene.window(), edit);
  // The height works out to 7 + 6 = 13, halfway down the 26 pixel high box. The caret's own
  // position gives only the horizontal part.
  const POINT line = test::ScreenPoint(scene.window(), corner.x + caret.x + 5,
                                       corner.y + (26 - 12) / 2 + 6);
  EXPECT_EQ(CaretVisible, 0);
  EXPECT_TRUE(ScreenShowsBlack(line, false)) << "no caret right after gaining the focus";

  ASSERT_TRUE(DispatchOneCaretTick(scene.window()));
  EXPECT_EQ(CaretVisible, 1);
  EXPECT_TRUE(ScreenShowsBlack(line, true)) << "the first tick shows the caret";

  ASSERT_TRUE(DispatchOneCaretTick(scene.window()));
  EXPECT_EQ(CaretVisible, 0);
  EXPECT_TRUE(ScreenShowsBlack(line, false)) << "the next tick hides it";

  ASSERT_TRUE(DispatchOneCaretTick(scene.window()));
  EXPECT_EQ(CaretVisible, 1);
  // The caret was just shown, so its absence afterwards comes from the composition. The key is
  // sent without Shift, hence the small x expected below.
  test::TypeKey('X');  // a keystroke's composition presents without the caret
  ASSERT_TRUE(test::WaitUntil([&] { return skin.GetText() == Text("x"); }));
  EXPECT_TRUE(ScreenShowsBlack(line, false)) << "a composition leaves the caret out";
}

}  // namespace
}  // namespace lumora
