// Finding and ending our running program. The check of a process's image goes through the
// handle that then ends it: a process id that another program took in between leads to
// no other process.
#include "runtime/system/processes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>

#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

// Handles the table's "processes" are events: real handles, each with the image the seam
// reports for it, as if asked through that very handle.
std::map<HANDLE, Text> imageByHandle;
Text PresentedImage(HANDLE process) {
  auto found = imageByHandle.find(process);
  return found == imageByHandle.end() ? Text() : found->second;
}

TEST(Processes, OnlyHandlesWhoseOwnImageLiesInTheFolderAreKept) {
  struct Case {
    const char* what;
    const char* image;  // what the handle itself says now
    bool kept;
  };
  const Case cases[] = {
      {"our program", "C:\\Program Files\\VantorLumora\\Lumora.exe", true},
      {"letter case and a doubled backslash", "c:\\program files\\\\vantorlumora\\LUMORA.EXE", true},
      {"id reused by a system program after the snapshot", "C:\\windows\\system32\\services.exe", false},
      {"id reused by a program of the same name elsewhere", "C:\\Users\\p\\Lumora.exe", false},
      {"a folder below ours", "C:\\Program Files\\VantorLumora\\plugins\\Lumora.exe", false},
      {"ended: it tells nothing", "", false},
  };
  std::vector<RunningProgram> candidates;
  imageByHandle.clear();
  for (const Case& c : cases) {
    RunningProgram candidate;
    candidate.id = 4242;  // the same id for all: only the handle tells them apart
    candidate.process.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    imageByHandle[candidate.process.get()] = Text(c.image);
    candidates.push_back(std::move(candidate));
  }
  std::vector<HANDLE> expected;
  for (size_t i = 0; i < candidates.size(); ++i)
    if (cases[i].kept) expected.push_back(candidates[i].process.get());
  const std::vector<RunningProgram> kept =
      KeepProgramsIn(std::move(candidates), {"C:\\Program Files\\VantorLumora\\"}, PresentedImage);
  std::vector<HANDLE> got;
  for (const RunningProgram& program : kept) got.push_back(program.process.get());
  EXPECT_EQ(got, expected) << "the very handles that were asked";
}

TEST(Processes, FindsOurRunningProgramByItsFolderAndEndsIt) {
  const Text child = test::ProgramFolder() + "\\sysops_child.exe";
  const Text report = test::MakeTestFolder("processes") + "\\never.txt";
  std::string command = "\"" + child.str() + "\" 60000 \"" + report.str() + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  CloseHandle(started.hThread);

  std::vector<RunningProgram> found;
  ASSERT_TRUE(FindProgramsIn("sysops_child.exe", {"C:\\windows"}, found).ok());
  EXPECT_TRUE(found.empty()) << "another folder";
  ASSERT_TRUE(FindProgramsIn("SYSOPS_CHILD.EXE", {test::ProgramFolder()}, found).ok());
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].id, started.dwProcessId);
  EXPECT_TRUE(StopPrograms(found, 10000).ok());
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), WAIT_OBJECT_0);
  CloseHandle(started.hProcess);
}

// A stand-in for the suite's program, started with `args`, held as FindProgramsIn holds
// one, once its window shows.
RunningProgram StartStandIn(const std::string& args) {
  std::string command = "\"" + (test::ProgramFolder() + "\\suite_stand_in.exe").str() + "\" " + args;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  RunningProgram program;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
    return program;
  CloseHandle(started.hThread);
  program.id = started.dwProcessId;
  program.process.reset(started.hProcess);
  for (int i = 0; i < 200 && !FindWindowA("LumoraStandIn", nullptr); ++i) Sleep(50);
  return program;
}

TEST(Processes, AProgramIsAskedToCloseAndForcedOnlyWhenItWillNot) {
  const Text folder = test::MakeTestFolder("closing");
  struct Case {
    const char* what;
    const char* args;     // how the stand-in answers WM_CLOSE
    ProgramsEnded ended;
    bool saved;           // it wrote its document before it ended
  };
  const Case cases[] = {
      {"closes when asked, saving first", "save", ProgramsEnded::kThemselves, true},
      {"stays open when asked", "ignore", ProgramsEnded::kForced, false},
  };
  for (const Case& c : cases) {
    const Text saved = folder + "\\" + c.args + ".txt";
    std::vector<RunningProgram> programs;
    programs.push_back(StartStandIn(std::string(c.args) + " \"" + saved.str() + "\""));
    ASSERT_TRUE(programs[0].process) << c.what;
    ProgramsEnded ended = ProgramsEnded::kThemselves;
    EXPECT_TRUE(ClosePrograms(programs, 3000, 5000, ended).ok()) << c.what;
    EXPECT_EQ(ended, c.ended) << c.what;
    EXPECT_EQ(WaitForSingleObject(programs[0].process.get(), 0), WAIT_OBJECT_0) << c.what;
    EXPECT_EQ(test::ReadWholeFile(saved), c.saved ? "saved" : "<missing>") << c.what;
  }
}

TEST(Processes, AProgramWithoutAWindowIsForcedWithoutWaiting) {
  const Text report = test::MakeTestFolder("no-window") + "\\never.txt";
  std::string command = "\"" + (test::ProgramFolder() + "\\sysops_child.exe").str() + "\" 60000 \"" + report.str() + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  CloseHandle(started.hThread);
  std::vector<RunningProgram> programs(1);
  programs[0].id = started.dwProcessId;
  programs[0].process.reset(started.hProcess);
  ProgramsEnded ended = ProgramsEnded::kThemselves;
  const DWORD start = GetTickCount();
  // A minute's wait for it to close itself would be spent for nothing.
  EXPECT_TRUE(ClosePrograms(programs, 60000, 5000, ended).ok());
  EXPECT_EQ(ended, ProgramsEnded::kForced);
  EXPECT_LT(GetTickCount() - start, 30000u) << "waited for a program that cannot be asked";
}

}  // namespace
}  // namespace lumora
