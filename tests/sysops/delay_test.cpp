/*
 * Checks that waiting and long work leave a window answering. A small window counts the posted
 * messages and timer ticks its procedure receives, and the tests compare these counts after a
 * delay or after work on another thread. The counters and the event are globals because the window
 * procedure has no other link to the test.
 */
#include "runtime/frame/delay.h"
#include "runtime/frame/work_beside_window.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

namespace lumora {
namespace {

int g_posted = 0;
int g_timer = 0;
HANDLE g_handled = nullptr;  // set when WM_APP is handled, for a waiting worker

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APP:
      ++g_posted;
      if (g_handled) SetEvent(g_handled);
      return 0;
    case WM_TIMER: ++g_timer; return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

class DelayWithEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "SysopsDelayTest";
    // Registered again for each test. From the second time on this fails because the class exists,
    // and the window is then made from the existing class.
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, "SysopsDelayTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    g_posted = g_timer = 0;
  }
  void TearDown() override { DestroyWindow(window_); }
  HWND window_ = nullptr;
};

TEST_F(DelayWithEventsTest, NothingOrLessReturnsWithoutDispatching) {
  PostMessageA(window_, WM_APP, 0, 0);
  DelayWithEvents(0);
  DelayWithEvents(-100);
  EXPECT_EQ(g_posted, 0);
  MSG msg;
  // The message must still be waiting in the queue, which shows it was left there and not dropped.
  EXPECT_TRUE(PeekMessageA(&msg, window_, WM_APP, WM_APP, PM_NOREMOVE));
}

TEST_F(DelayWithEventsTest, DispatchesPostedMessagesAndTimersWhileWaiting) {
  PostMessageA(window_, WM_APP, 0, 0);
  SetTimer(window_, 1, 20, nullptr);
  const DWORD start = GetTickCount();
  DelayWithEvents(300);
  const DWORD elapsed = GetTickCount() - start;
  KillTimer(window_, 1);
  EXPECT_EQ(g_posted, 1);
  // Ticks of 20 ms would allow about 15 in 300 ms, but WM_TIMER is merged and comes after other
  // messages, so only two are asked for.
  EXPECT_GE(g_timer, 2);
  EXPECT_GE(elapsed, 300u);  // it never ends early
}

TEST_F(DelayWithEventsTest, LeavesQuitForTheMessageLoop) {
  PostQuitMessage(3);
  DelayWithEvents(50);
  MSG msg;
  // The delay must leave WM_QUIT, with its exit code, to the outer loop. Removing it here also
  // keeps it from the tests that follow.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

// The work runs on a thread of its own, with COM there, and the window's messages are
// handled while it runs: a worker that waits for its message to be handled finishes.
TEST_F(DelayWithEventsTest, WorkBesideTheWindowLeavesItAnswering) {
  // Manual reset and not yet signalled, so the worker sees the event even if the message is
  // handled before it starts to wait.
  g_handled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD workThread = 0;
  HRESULT com = E_FAIL;
  bool answered = false;
  // The work writes to locals by reference, so the call may return only once the work is done. If
  // it blocked without dispatching, the wait inside would run out after 5 seconds and `answered`
  // would stay false.
  RunBesideWindow([&] {
    workThread = GetCurrentThreadId();
    com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(com)) CoUninitialize();
    PostMessageA(window_, WM_APP, 0, 0);
    answered = WaitForSingleObject(g_handled, 5000) == WAIT_OBJECT_0;
  });
  CloseHandle(g_handled);
  g_handled = nullptr;
  EXPECT_NE(workThread, GetCurrentThreadId());
  // S_FALSE means COM was already running on that thread in the same mode; a multithreaded start
  // would have given RPC_E_CHANGED_MODE.
  EXPECT_EQ(com, S_FALSE);  // already started there, single-threaded
  EXPECT_TRUE(answered);
  EXPECT_EQ(g_posted, 1);
}

}  // namespace
}  // namespace lumora
