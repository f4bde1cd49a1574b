/*
 * Starts a child program through RunProgram and judges the call by the report the child leaves
 * when it is done. The child sleeps first, so whether the report is there on return tells if the
 * call waited. The report's content shows which show mode and working directory the child was
 * given.
 */
#include "runtime/system/run_program.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/files/files.h"
#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

// The child writes "<uses show flag> <show flag>\n<its working directory>" when done.
Text ChildCommand(int sleepMs, const Text& report) {
  // Program and report are quoted because either path may hold spaces.
  return "\"" + test::ProgramFolder() + "\\sysops_child.exe\" " + std::to_string(sleepMs) +
         " \"" + report + "\"";
}

std::string CurrentDirectory() {
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  return directory;
}

TEST(RunProgram, WaitsForTheEndWithTheShowModeAndOurDirectory) {
  const Text folder = test::MakeTestFolder("run-wait");
  struct Case { const char* report; int mode; int showFlag; };
  // Mode 7 stands for any number without a meaning of its own here and must act like the normal
  // mode.
  const Case cases[] = {{"hidden.txt", kShowHidden, SW_HIDE},
                        {"normal.txt", kShowNormal, SW_SHOWNORMAL},
                        {"other.txt", 7, SW_SHOWNORMAL}};
  for (const Case& c : cases) {
    const Text report = folder + "\\" + c.report;
    ASSERT_TRUE(RunProgram(ChildCommand(300, report), true, c.mode));
    // Waited: the report is complete the moment the call returns.
    EXPECT_EQ(test::ReadWholeFile(report),
              "1 " + std::to_string(c.showFlag) + "\n" + CurrentDirectory())
        << c.report;
  }
}

TEST(RunProgram, WithoutWaitingReturnsWhileTheProgramRunsOn) {
  const Text folder = test::MakeTestFolder("run-nowait");
  const Text report = folder + "\\report.txt";
  ASSERT_TRUE(RunProgram(ChildCommand(3000, report), false));
  EXPECT_FALSE(FileExists(report));
  for (int i = 0; i < 300 && !FileExists(report); ++i) Sleep(100);
  // The file can be seen as soon as it is created, before its text is in it, so the child gets a
  // moment to finish.
  Sleep(200);
  // No mode was passed, so this also checks that the default is the normal one: the first four
  // characters are "1 1" and the line break.
  EXPECT_EQ(test::ReadWholeFile(report).substr(0, 4), "1 " + std::to_string(SW_SHOWNORMAL) + "\n");
}

TEST(RunProgram, FailsForAProgramThatCannotStart) {
  const Text folder = test::MakeTestFolder("run-fail");
  const Result missing = RunProgram(folder + "\\no-such-program.exe", true);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << missing.message().str();
  EXPECT_NE(missing.message().str().find("no-such-program.exe"), std::string::npos) << missing.message().str();
  EXPECT_FALSE(RunProgram("", false));
}

}  // namespace
}  // namespace lumora
