// The switches an administrator's script passes.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace lumora {
namespace {

TEST(CommandLine, SwitchesAndTheFolderThatTakesTheRestOfTheLine) {
  struct Case {
    const char* arguments;
    bool silent, usage, hasTarget;
    const char* target;
    const char* log;
    const char* unknown;
  };
  const Case cases[] = {
      {"", false, false, false, "", "", ""},
      {"  /S", true, false, false, "", "", ""},
      {" /S /D=C:\\中文 目录\\Lumora  ", true, false, true, "C:\\中文 目录\\Lumora", "", ""},
      {" /D=D:\\a /S b", false, false, true, "D:\\a /S b", "", ""},  // the rest of the line
      {" /s /log=\"C:\\a b\\setup.log\" /D=E:\\x", true, false, true, "E:\\x", "C:\\a b\\setup.log", ""},
      {" \"/D=C:\\a b\" /S", true, false, true, "C:\\a b", "", ""},
      {" /D=", false, false, true, "", "", ""},
      {" /?", false, true, false, "", "", ""},
      {" /S /X", true, true, false, "", "", "/X"},
      {" install", false, true, false, "", "", "install"},
      {" /LOG=", false, true, false, "", "", "/LOG="},
  };
  for (const Case& c : cases) {
    const SetupOptions o = ParseArguments(c.arguments);
    EXPECT_EQ(o.silent, c.silent) << c.arguments;
    EXPECT_EQ(o.usage, c.usage) << c.arguments;
    EXPECT_EQ(o.hasTarget, c.hasTarget) << c.arguments;
    EXPECT_EQ(o.target.str(), c.target) << c.arguments;
    EXPECT_EQ(o.logFile.str(), c.log) << c.arguments;
    EXPECT_EQ(o.unknown.str(), c.unknown) << c.arguments;
  }
}

}  // namespace
}  // namespace lumora
