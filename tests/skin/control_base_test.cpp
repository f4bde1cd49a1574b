// Binding controls, the parent's procedure chain, bounds and the shared tooltip.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "skin/control_base.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"
#include "tests/skin/skin_fixture.h"

namespace lumora {
namespace {

// The parent's own procedure: counts control-colour messages and answers with a marker.
int g_parent_colour_messages = 0;
// Lets a test tell who answered: this value coming back from SendMessageA means the message
// reached ParentOwnProc, not only the hook or DefWindowProcW.
const LRESULT kParentAnswer = 0x5A5A;
LRESULT CALLBACK ParentOwnProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLOREDIT) {
    ++g_parent_colour_messages;
    return kParentAnswer;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}
// A second address to hook with. It forwards everything, so a window that did take it would still
// work and only ProcOf would show the difference.
LRESULT CALLBACK OtherProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// Reads with the W call, since Windows may return a handle in place of the address when the
// procedure's character set differs from the call's, and the tests compare addresses.
WNDPROC ProcOf(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
}

// Attach changes the parent as well as the control, so binding a second child of the same parent
// must find the hook in place and leave it as it is.
TEST(Attach, HooksTheParentOnceForTwoControls) {
  test::TestWindow parent(50, 50, 300, 200, 0, ParentOwnProc);
  // A fixture window starts without WS_CLIPCHILDREN, so it is set here; otherwise the check that
  // Attach clears it would pass without Attach doing anything.
  SetWindowLongPtrA(parent.get(), GWL_STYLE, GetWindowLongPtrA(parent.get(), GWL_STYLE) | WS_CLIPCHILDREN);
  HWND first = test::CreateChild(parent.get(), "Edit", "", 10, 10, 100, 20, WS_VISIBLE | WS_CLIPSIBLINGS);
  HWND second = test::CreateChild(parent.get(), "Edit", "", 10, 40, 100, 20, WS_VISIBLE);

  PngControlBase control;
  ASSERT_TRUE(control.Attach(first));
  EXPECT_EQ(ProcOf(parent.get()), &ParentWndProc);
  // The replaced procedure is kept in a property of the parent window itself, not in the control
  // object, so it outlasts a rebinding of that object.
  EXPECT_EQ(GetSkinProperty(parent.get(), PngControl_WndProc), reinterpret_cast<INT_PTR>(&ParentOwnProc));
  EXPECT_EQ(GetWindowLongPtrA(first, GWL_STYLE) & WS_CLIPSIBLINGS, 0);
  EXPECT_NE(GetWindowLongPtrA(first, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  EXPECT_EQ(GetWindowLongPtrA(parent.get(), GWL_STYLE) & WS_CLIPCHILDREN, 0);

  ASSERT_TRUE(control.Attach(second));
  EXPECT_EQ(ProcOf(parent.get()), &ParentWndProc);
  // Hooking again would store ParentWndProc as its own predecessor, and forwarding a message would
  // then never end.
  EXPECT_EQ(GetSkinProperty(parent.get(), PngControl_WndProc), reinterpret_cast<INT_PTR>(&ParentOwnProc));
  EXPECT_EQ(control.GetHandle(), second);

  // Not a window: false, the binding stays.
  EXPECT_FALSE(control.Attach(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFFFFF0))));
  EXPECT_EQ(control.GetHwnd(), second);
  EXPECT_TRUE(control.IsValid());
  auto copy = control.Copy();
  EXPECT_EQ(copy->GetHandle(), second);
  DestroyWindow(second);
  // Nothing was called on the control since the last check, so IsValid has to ask about the window
  // and not merely whether a handle is stored.
  EXPECT_FALSE(control.IsValid());
}

// The kind must be set before Attach, which looks at it while binding. Attach still succeeds and
// binds the child; only the hooking of the parent is left out.
TEST(Attach, ParentWithAKindIsNotHooked) {
  test::TestWindow parent(50, 50, 300, 200, 0, ParentOwnProc);
  SetSkinProperty(parent.get(), PngControl_Type, kLayeredEditParent);
  HWND child = test::CreateChild(parent.get(), "Edit", "", 10, 10, 100, 20);
  PngControlBase control;
  ASSERT_TRUE(control.Attach(child));
  EXPECT_EQ(ProcOf(parent.get()), &ParentOwnProc);
}

// The first hook wins. The second call changes neither the installed procedure nor the saved one,
// so the way back to ParentOwnProc is not lost.
TEST(HookWindowProc, LeavesAnExistingChainAlone) {
  test::TestWindow window(50, 50, 100, 100, 0, ParentOwnProc);
  HookWindowProc(window.get(), ParentWndProc);
  HookWindowProc(window.get(), OtherProc);
  EXPECT_EQ(ProcOf(window.get()), &ParentWndProc);
  EXPECT_EQ(GetSkinProperty(window.get(), PngControl_WndProc), reinterpret_cast<INT_PTR>(&ParentOwnProc));
}

TEST(ParentWndProc, ControlColoursOfSkinnedAndUnskinnedControls) {
  test::TestWindow parent(50, 50, 300, 200, 0, ParentOwnProc);
  HWND skinned = test::CreateChild(parent.get(), "Edit", "", 10, 10, 100, 20);
  HWND plain = test::CreateChild(parent.get(), "Edit", "", 10, 40, 100, 20);
  PngControlBase control;
  ASSERT_TRUE(control.Attach(skinned));
  control.SetProperty(PngControl_Type, kEditBox);
  control.SetProperty(PngControl_TextColor, 0x00FFFF);

  WindowDc dc(parent.get());
  // The counter is shared by the tests of this file and is never reset elsewhere, so the counts
  // below are only right from a fresh zero.
  g_parent_colour_messages = 0;
  EXPECT_EQ(SendMessageA(parent.get(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                         reinterpret_cast<LPARAM>(plain)),
            kParentAnswer);
  EXPECT_EQ(g_parent_colour_messages, 1);

  // Black and OPAQUE are the opposite of what the hook should leave, so the checks below prove
  // that it wrote to the device context passed in wparam.
  SetTextColor(dc.get(), 0);
  SetBkMode(dc.get(), OPAQUE);
  EXPECT_EQ(SendMessageA(parent.get(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                         reinterpret_cast<LPARAM>(skinned)),
            reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
  // Still 1: for a skinned control the hook answers by itself, with a hollow brush that paints no
  // background, and the parent's own procedure is not asked.
  EXPECT_EQ(g_parent_colour_messages, 1);
  EXPECT_EQ(GetTextColor(dc.get()), 0x00FFFFu);
  EXPECT_EQ(GetBkMode(dc.get()), TRANSPARENT);
}

TEST(SetBounds, ValuesNotGivenKeepTheCurrentOnes) {
  test::TestWindow parent(100, 100, 400, 300);
  struct Case {
    // An empty optional means "keep", which a plain int could not express, as 0 is a valid
    // position.
    std::optional<int> left, top, width, height;
    RECT expected;  // in the parent's client area
  };
  // Each child starts at (10, 20), 100 x 50. In the third row the top becomes 5 and the height 15,
  // so the bottom is 20, while the left edge 10 and the width 100 give the right edge 110.
  const Case cases[] = {
      {{}, {}, 200, {}, {10, 20, 210, 70}},   // width only: no move, height kept
      {30, {}, {}, {}, {30, 20, 130, 70}},    // left only: top and size kept
      {{}, 5, {}, 15, {10, 5, 110, 20}},
      {1, 2, 3, 4, {1, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    HWND child = test::CreateChild(parent.get(), "Static", "", 10, 20, 100, 50);
    PngControlBase control;
    ASSERT_TRUE(control.Attach(child));
    control.SetBounds(c.left, c.top, c.width, c.height);
    RECT rect;
    GetWindowRect(child, &rect);
    // GetWindowRect gives screen coordinates; the RECT is converted to the parent's client area as
    // two points, its corners.
    MapWindowPoints(nullptr, parent.get(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, c.expected.left);
    EXPECT_EQ(rect.top, c.expected.top);
    EXPECT_EQ(rect.right, c.expected.right);
    EXPECT_EQ(rect.bottom, c.expected.bottom);
    DestroyWindow(child);
  }
}

TEST(SetToolTip, AddsOnceThenUpdates) {
  test::TestWindow parent(100, 100, 400, 300);
  HWND first = test::CreateChild(parent.get(), "Button", "a", 10, 10, 80, 30);
  HWND second = test::CreateChild(parent.get(), "Button", "b", 10, 50, 80, 30);
  PngControlBase control;
  ASSERT_TRUE(control.Attach(first));
  control.SetToolTip("first tip");
  ASSERT_NE(ToolTipWindow, nullptr);
  const HWND tooltip = ToolTipWindow;
  // Counted after the first tip and compared only relatively, because the tooltip window is shared
  // and may hold tools of other controls.
  const LRESULT tools_before = SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0);
  control.SetToolTip("second tip", false);
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), tools_before);
  EXPECT_EQ(control.GetProperty(Halcot_ToolTips), 1);

  char text[80] = {};
  TOOLINFOA info = {};
  // The size without the structure's last field, which older common controls accept too; they
  // refuse a larger cbSize.
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  // A tool is found by the pair hwnd and uId. The id stays 0 here, so SetToolTip must register the
  // control's own handle with id 0 for the text to be found.
  info.hwnd = first;
  info.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(text, "second tip");

  ASSERT_TRUE(control.Attach(second));
  control.SetToolTip("another control");
  EXPECT_EQ(ToolTipWindow, tooltip);  // one window serves every control
  EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), tools_before + 1);
}

// The second argument holds the bits to remove and the third those to add. Removing an absent bit
// or adding a present one counts as no change and gives false.
TEST(ChangeStyle, ReportsWhetherAnythingChanged) {
  test::TestWindow window(50, 50, 100, 100);
  EXPECT_FALSE(ChangeStyle(window.get(), WS_CLIPCHILDREN, 0));
  EXPECT_TRUE(ChangeStyle(window.get(), 0, WS_CLIPCHILDREN, SWP_FRAMECHANGED));
  EXPECT_NE(GetWindowLongPtrA(window.get(), GWL_STYLE) & WS_CLIPCHILDREN, 0);
  EXPECT_TRUE(ChangeExStyle(window.get(), 0, WS_EX_TOOLWINDOW));
  EXPECT_FALSE(ChangeExStyle(window.get(), 0, WS_EX_TOOLWINDOW));
}

TEST(ReadWindowText, WholeTextOrEmpty) {
  test::TestWindow parent(50, 50, 100, 100);
  HWND edit = test::CreateChild(parent.get(), "Edit", "", 0, 0, 50, 20);
  EXPECT_EQ(ReadWindowText(edit), Text());
  // In GBK this text takes 11 bytes for 8 characters, so a length counted in characters would cut
  // off its end.
  SetWindowTextA(edit, "安装到 C:\\a");
  EXPECT_EQ(ReadWindowText(edit), Text("安装到 C:\\a"));
}

}  // namespace
}  // namespace lumora
