// One run at a time: the second finds the first's lock; a name someone else made first
// (another owner, no access for us, another kind of object) holds no run back.
#include "runtime/system/single_run_lock.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <string>
#include <thread>

namespace lumora {
namespace {

using State = SingleRunLock::State;

// The lock as a second run finds it: ownership is a thread's, so it is asked from another.
State TakenElsewhere(const std::wstring& name) {
  State state = State::kNone;
  std::thread other([&] {
    SingleRunLock lock;
    if (lock.Take(name)) state = lock.state();
  });
  other.join();
  return state;
}

TEST(SingleRunLock, TheSecondRunFindsItHeldUntilTheFirstEnds) {
  const std::wstring name = L"LumoraTest.Lock." + std::to_wstring(GetCurrentProcessId());
  {
    SingleRunLock first;
    ASSERT_TRUE(first.Take(name).ok());
    EXPECT_EQ(first.state(), State::kTaken);
    EXPECT_EQ(TakenElsewhere(name), State::kHeldElsewhere);
  }
  EXPECT_EQ(TakenElsewhere(name), State::kTaken) << "let go when the first ended";

  // A holder that ended without letting go leaves it to the next.
  std::thread abandoning([&] {
    SingleRunLock lock;
    ASSERT_TRUE(lock.Take(name).ok());
    ExitThread(0);  // no destructor: the mutex is abandoned
  });
  abandoning.join();
  EXPECT_EQ(TakenElsewhere(name), State::kTaken);
}

TEST(SingleRunLock, ANameMadeFirstBySomeoneElseHoldsNoRunBack) {
  // Wine has no private namespaces, so the names below are the ones the lock takes there.
  // The user's own SID as owner, as an unelevated program's mutex has.
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  BYTE buffer[256];
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
  CloseHandle(token);
  wchar_t* user = nullptr;
  ASSERT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &user));
  const std::wstring userOwned = L"O:" + std::wstring(user) + L"D:(A;;GA;;;WD)";
  LocalFree(user);

  struct Case {
    const char* what;
    const wchar_t* sddl;  // null: an event instead of a mutex
    bool ownedByHolder;   // the squatter holds its mutex, as it would to block us
  };
  const Case cases[] = {
      {"a mutex of another owner, open to all", userOwned.c_str(), true},
      {"a mutex that grants us nothing", L"O:BAD:P", false},
      {"an event under the name", nullptr, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::wstring name = L"LumoraTest.Squat." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++n);
    const std::wstring global = L"Global\\" + name;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
    if (c.sddl) {
      ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.sddl, SDDL_REVISION_1, &descriptor, nullptr))
          << c.what;
      security.lpSecurityDescriptor = descriptor;
    }
    HANDLE squat = c.sddl ? CreateMutexW(&security, c.ownedByHolder, global.c_str())
                          : CreateEventW(nullptr, TRUE, FALSE, global.c_str());
    LocalFree(descriptor);
    ASSERT_NE(squat, nullptr) << c.what;
    EXPECT_EQ(TakenElsewhere(name), State::kSquatted) << c.what;
    CloseHandle(squat);
  }
}

TEST(SingleRunLock, ItsMutexIsOwnedByAdministrators) {
  const std::wstring name = L"LumoraTest.Owner." + std::to_wstring(GetCurrentProcessId());
  SingleRunLock lock;
  ASSERT_TRUE(lock.Take(name).ok());
  HANDLE same = OpenMutexW(SYNCHRONIZE | READ_CONTROL, FALSE, (L"Global\\" + name).c_str());
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(OwnedByAdministrators(same)) << "no unelevated program makes such a one";
  CloseHandle(same);
}

}  // namespace
}  // namespace lumora
