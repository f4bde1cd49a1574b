// Finding and ending our running program. The check of a process's image goes through the
// handle that then ends it: a process id that another program took in between leads to
// no other process.
#include "runtime/processes.h"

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

}  // namespace
}  // namespace lumora
