/*
 * Runs the real folder and message dialogs while a second thread plays the user. The dialog call
 * blocks the test's thread, so the driver has to be started first; it finds the dialog, notes what
 * it sees and presses a button, which lets the call return. The test then joins the driver before
 * it reads the results. One enabled and one disabled window show how the dialogs treat the
 * program's other windows.
 */
#include "runtime/frame/browse_folder.h"
#include "runtime/frame/message_box.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <atomic>
#include <thread>

#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

// Matches only a visible window of this process with the standard dialog class, so a dialog of
// another program is never driven. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindOurDialog(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = {};
  GetClassNameA(window, className, sizeof(className));
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      lstrcmpA(className, "#32770") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Plays the user from a second thread: waits for the dialog, notes the state of our own
// windows while it is open, optionally selects a folder, then presses a button.
class DialogDriver {
 public:
  DialogDriver(HWND watched, const Text& select, int button)
      : watched_(watched), select_(select), button_(button),
        thread_([this] { Drive(); }) {}
  ~DialogDriver() { Finish(); }
  void Finish() {
    // The destructor calls this again after a test has done so; a joined thread is no longer
    // joinable, so the second call does nothing.
    if (thread_.joinable()) thread_.join();
  }
  bool sawDialog() const { return sawDialog_; }
  bool watchedWasEnabled() const { return watchedWasEnabled_; }
  const Text& title() const { return title_; }

 private:
  void Drive() {
    HWND dialog = nullptr;
    // Looks for up to about 30 seconds. If no dialog turns up, `sawDialog_` stays false and the
    // test reports it.
    for (int i = 0; i < 300 && !dialog; ++i) {
      Sleep(100);
      EnumWindows(FindOurDialog, reinterpret_cast<LPARAM>(&dialog));
    }
    if (!dialog) return;
    sawDialog_ = true;
    Sleep(500);  // let the folder tree fill
    watchedWasEnabled_ = IsWindowEnabled(watched_) != FALSE;
    char title[64] = {};
    GetWindowTextA(dialog, title, sizeof(title));
    title_ = title;
    if (!select_.empty()) {
      // TRUE says that the last argument is a path and not an item list. The call is sent, so the
      // text stays valid until the dialog has used it.
      SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(select_.c_str()));
      Sleep(1000);
    }
    // Posted, not sent, so this thread does not wait on a dialog that is about to close.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED), 0);
  }

  HWND watched_;
  Text select_;
  int button_;
  std::atomic<bool> sawDialog_{false};
  // Starts as true, so a driver that never looked cannot pass for one that saw the window
  // disabled.
  std::atomic<bool> watchedWasEnabled_{true};
  Text title_;  // read only after Finish()
  // Declared last because members are initialised in this order: the thread starts running at once
  // and uses the ones above.
  std::thread thread_;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    enabled_ = CreateWindowExA(0, "STATIC", "enabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               200, 100, nullptr, nullptr, nullptr, nullptr);
    disabled_ = CreateWindowExA(0, "STATIC", "disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 220,
                                0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(enabled_ && disabled_);
    EnableWindow(disabled_, FALSE);
    SetActiveWindow(enabled_);
  }
  void TearDown() override {
    DestroyWindow(enabled_);
    DestroyWindow(disabled_);
    OleUninitialize();
  }
  HWND enabled_ = nullptr;
  HWND disabled_ = nullptr;
};

TEST_F(DialogTest, BrowseForFolderCancelGivesEmptyTextAndRestoresOurWindows) {
  DialogDriver driver(enabled_, Text(), IDCANCEL);
  const Text chosen = BrowseForFolder("请选择VantorLumora的安装目录");
  driver.Finish();
  ASSERT_TRUE(driver.sawDialog());
  EXPECT_FALSE(driver.watchedWasEnabled());
  EXPECT_EQ(chosen, Text());
  EXPECT_TRUE(IsWindowEnabled(enabled_));
  // A window that was disabled before the dialog must stay so; enabling every window afterwards
  // would fail here.
  EXPECT_FALSE(IsWindowEnabled(disabled_));
}

TEST_F(DialogTest, BrowseForFolderConfirmGivesTheChosenPathUnchanged) {
  // The Windows directory exists on every system, so the folder tree can select it. The comparison
  // below ignores case.
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const Text folder = windows;
  DialogDriver driver(enabled_, folder, IDOK);
  const Text chosen = BrowseForFolder("prompt");
  driver.Finish();
  ASSERT_TRUE(driver.sawDialog());
  EXPECT_EQ(lstrcmpiA(chosen.c_str(), folder.c_str()), 0) << chosen.str();
  EXPECT_TRUE(IsWindowEnabled(enabled_));
}

TEST_F(DialogTest, MessageBoxIsTaskModalAndCountsButtonsFromZero) {
  struct Case { int style; bool titled; const char* title; int button; int result; };
  // The result is the button's id less one: IDOK 1 gives 0, IDCANCEL 2 gives 1 and IDNO 7 gives 6.
  // The first case passes no title and expects the default one.
  const Case cases[] = {
      {MB_OK, false, "信息：", IDOK, 0},
      {MB_ICONERROR, true, "错误", IDOK, 0},
      {MB_OKCANCEL, true, "", IDCANCEL, 1},
      {MB_YESNO, true, "t", IDNO, 6},
  };
  for (const Case& c : cases) {
    DialogDriver driver(enabled_, Text(), c.button);
    const int result = c.titled ? ShowMessageBox("消息", c.style, c.title)
                                : ShowMessageBox("消息", c.style);
    driver.Finish();
    ASSERT_TRUE(driver.sawDialog());
    EXPECT_FALSE(driver.watchedWasEnabled()) << c.title;  // no owner, yet task-modal
    EXPECT_EQ(driver.title(), Text(c.title));
    EXPECT_EQ(result, c.result) << c.title;
    EXPECT_TRUE(IsWindowEnabled(enabled_));
  }
}

}  // namespace
}  // namespace lumora
