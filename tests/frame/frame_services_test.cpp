// The frame's services and the installer's helpers that need no window.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "app/log/log.h"
#include "runtime/values/random_letters.h"
#include "app/ui/timed_wait.h"
#include "runtime/values/date_time.h"
#include "runtime/values/fatal_error.h"
#include "runtime/frame/program_frame.h"

using namespace lumora;

// Checks these helpers through their return values and visible effects: exact text for the error
// box and log line, the file system and environment for the Windows services, and repeated draws
// for the random functions. The tests keep no objects in common. Most feed a small table of inputs
// to one function, while the timed wait needs a hidden window, a timer and a global counter to
// show that messages are dispatched during the wait.
TEST(FatalErrorBox, TextPartsFollowNumberAndMessage) {
  struct Case { const char* message; int number; const char* box; } cases[] = {
      {"", 0, "运行时出错!\r\n\r\n"},
      {"不能求余数于零", 0, "运行时出错!\r\n\r\n错误信息：不能求余数于零\r\n"},
      {"数组成员引用下标超出定义范围", 1,
       "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"},
      {"", -7, "运行时出错!\r\n\r\n错误代码：-7\r\n\r\n"},
  };
  // A zero number drops the code part and an empty message drops the message part; -7 is printed,
  // so only zero counts as no number.
  for (const Case& c : cases) EXPECT_EQ(FatalErrorBoxText(c.message, c.number).str(), c.box);
}

TEST(SpecialFolders, EndInExactlyOneBackslash) {
  for (int number : {3, 5, 11}) {
    const std::string folder = GetSpecialFolder(number).str();
    // Guards the index size() - 2 below, and rejects a bare drive root such as "C:\", which has 3
    // characters.
    ASSERT_GE(folder.size(), 4u) << number;
    EXPECT_EQ(folder.back(), '\\') << number;
    EXPECT_NE(folder[folder.size() - 2], '\\') << number;
  }
  char programs[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, programs, CSIDL_PROGRAMS, FALSE));
  // rfind with position 0 is a prefix test: the Programs folder must lie under folder 5, and the
  // next check rules out the two being the same.
  EXPECT_EQ(std::string(programs).rfind(GetSpecialFolder(5).str(), 0), 0u) << "start menu itself";
  EXPECT_NE(std::string(programs) + "\\", GetSpecialFolder(5).str());
  for (int number : {0, 4, 12, -1}) EXPECT_TRUE(GetSpecialFolder(number).empty()) << number;
}

TEST(Environment, ReadAsItStoodAtStart) {
  // Read before the variable is changed below, since this value is what later reads must still
  // return.
  const Text at_start = ReadEnvVar("ProgramFiles");
  ASSERT_FALSE(at_start.empty());
  EXPECT_EQ(ReadEnvVar("PROGRAMFILES"), at_start);
  SetEnvironmentVariableA("ProgramFiles", "C:\\elsewhere");
  SetEnvironmentVariableA("LUMORA_SET_LATER", "1");
  EXPECT_EQ(ReadEnvVar("ProgramFiles"), at_start);
  EXPECT_TRUE(ReadEnvVar("LUMORA_SET_LATER").empty());
  EXPECT_TRUE(ReadEnvVar("").empty());
}

TEST(RemoveFile, OnlyAnExistingWritableFile) {
  const std::string folder = GetSpecialFolder(11).str();
  const std::string path = folder + "frame-remove-test.tmp";
  EXPECT_FALSE(RemoveFile(path)) << "missing";
  CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(RemoveFile(path)) << "read-only";
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  // DeleteFile refuses read-only files, so the attribute is cleared before the removal that must
  // succeed.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(RandomLetters, CaseFollowsMode) {
  EXPECT_TRUE(RandomLetters(0, 2).empty());
  EXPECT_TRUE(RandomLetters(-3, 2).empty());
  for (int round = 0; round < 50; ++round) {
    const std::string mixed = RandomLetters(16, 2).str(), lower = RandomLetters(5, 0).str(),
                      upper = RandomLetters(5, 1).str();
    ASSERT_EQ(mixed.size(), 16u);
    // Mode 2 alternates by position: even indexes are lower case, odd ones upper. Modes 0 and 1
    // keep one case throughout.
    for (size_t i = 0; i < mixed.size(); ++i)
      EXPECT_TRUE(i % 2 == 0 ? islower(mixed[i]) : isupper(mixed[i])) << mixed;
    for (char c : lower) EXPECT_TRUE(islower(c)) << lower;
    for (char c : upper) EXPECT_TRUE(isupper(c)) << upper;
  }
  // A reversed range yields 0, even though 0 lies outside 5 to 4; a range of one value yields that
  // value.
  EXPECT_EQ(RandomInRange(5, 4), 0);
  EXPECT_EQ(RandomInRange(-3, -3), -3);
  for (int round = 0; round < 100; ++round) {
    const int32_t r = RandomInRange(-2, 2);
    EXPECT_TRUE(r >= -2 && r <= 2) << r;
  }
  EXPECT_NE(RandomLetters(16, 2), RandomLetters(16, 2));
}

// Where consecutive calls share some regularity (a time-stamp counter that advances in
// steps of 26 gave one letter for every call) letters go missing and runs appear.
TEST(RandomLetters, DrawsEveryValueAndNoRuns) {
  int seen[26] = {};
  int repeats = 0;
  int32_t previous = -1;
  // 1040 draws give each letter about 40 hits, so an even generator practically never misses one.
  for (int draw = 0; draw < 26 * 40; ++draw) {
    const int32_t letter = RandomInRange('a', 'z');
    ASSERT_TRUE(letter >= 'a' && letter <= 'z') << letter;
    ++seen[letter - 'a'];
    if (letter == previous) ++repeats;
    previous = letter;
  }
  for (int i = 0; i < 26; ++i) EXPECT_GT(seen[i], 0) << static_cast<char>('a' + i);
  EXPECT_LT(repeats, 120);  // about 40 expected
  for (int32_t value : {-2, -1, 0, 1, 2}) {
    bool found = false;
    // Missing one of five values 200 times in a row has a chance of 0.8^200, about 4e-20.
    for (int draw = 0; draw < 200 && !found; ++draw) found = RandomInRange(-2, 2) == value;
    EXPECT_TRUE(found) << value;
  }
  // The full 32-bit span: both halves show up.
  int negative = 0;
  // This range holds 2^32 values, a count that wraps to 0 in 32 bits.
  for (int draw = 0; draw < 64; ++draw) negative += RandomInRange(INT32_MIN, INT32_MAX) < 0;
  EXPECT_GT(negative, 0);
  EXPECT_LT(negative, 64);
}

TEST(LogLine, TimeWithoutLeadingZeros) {
  const DateTime day = 45000.0;  // any day; only the time of day shows
  struct Case { int h, m, s; const char* line; } cases[] = {
      {0, 0, 0, "\r\n0时0分0秒：消息"},
      {9, 5, 3, "\r\n9时5分3秒：消息"},
      {23, 59, 59, "\r\n23时59分59秒：消息"},
  };
  for (const Case& c : cases) {
    // The fraction of a day carries the time: 9:05:03 is 32703 s, or about 0.37851. The double may
    // land just under the whole second, yet the line must still show that second.
    const DateTime t = day + (c.h * 3600 + c.m * 60 + c.s) / 86400.0;
    EXPECT_EQ(FormatLogLine(t, "消息").str(), c.line);
  }
  EXPECT_EQ(FormatLogLine(day, "").str(), "\r\n0时0分0秒：");
}

// Global because the window procedure is a plain callback with no link to the test body.
int g_seen = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_APP) ++g_seen;
  return DefWindowProcA(h, m, w, l);
}
// Posts instead of counting directly, so a count needs two dispatches by the wait: the timer
// message, then WM_APP.
VOID CALLBACK PostToSink(HWND h, UINT, UINT_PTR, DWORD) { PostMessageA(h, WM_APP, 0, 0); }

// Posted messages reach their window while the wait lasts, and the wait is not cut short.
TEST(TimedWait, DispatchesWhileWaiting) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "FrameTestSink";
  RegisterClassA(&wc);
  HWND sink = CreateWindowA("FrameTestSink", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(sink);
  SetTimer(sink, 1, 50, PostToSink);
  const ULONGLONG start = GetTickCount64();
  EXPECT_TRUE(TimedWait(400));
  const ULONGLONG waited = GetTickCount64() - start;
  // The 20 ms of slack covers the coarse steps of GetTickCount64, typically 10 to 16 ms.
  EXPECT_GE(waited, 380u);
  // A 50 ms timer could tick about 8 times in 400 ms; asking for 2 tolerates a busy machine.
  EXPECT_GE(g_seen, 2);
  KillTimer(sink, 1);
  DestroyWindow(sink);
}
