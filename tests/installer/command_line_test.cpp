// The switches an administrator's script passes.
#include <gtest/gtest.h>

#include "app/cli/command_line.h"

namespace lumora {
namespace {

// Feeds raw argument strings to ParseArguments, one call per table row, and compares the returned
// options field by field. No state passes between rows, and the checks are non-fatal, so a failing
// row prints its argument string and the remaining rows still run. Together the rows fix that /D=
// takes the rest of the line, and that a refused line sets usage and yields neither target nor log
// file, while silent may stay set.
TEST(CommandLine, SwitchesAndTheFolderThatTakesTheRestOfTheLine) {
  struct Case {
    const char* arguments;
    // hasTarget is separate from target because " /D=" gives true with an empty text, while ""
    // gives false with the same empty text.
    bool silent, usage, hasTarget;
    const char* target;
    const char* log;
    const char* unknown;  // for a refused /D=, the /D= word
  };
  const Case cases[] = {
      {"", false, false, false, "", "", ""},
      {"  /S", true, false, false, "", "", ""},
      {" /S /D=C:\\中文 目录\\Lumora  ", true, false, true, "C:\\中文 目录\\Lumora", "", ""},
      {" /D=C:\\a /Sb /LOGx /D", false, false, true, "C:\\a /Sb /LOGx /D", "", ""},  // no switches
      {" /D=\"C:\\Program Files\\X\"", false, false, true, "C:\\Program Files\\X", "", ""},
      {"\t/S\t/D=\t\"C:\\a\" \t", true, false, true, "C:\\a", "", ""},
      {" /D=\"C:\\a\\\"b\"", false, false, true, "C:\\a\\\"b", "", ""},  // only the outer pair
      {" /D=\"", false, false, true, "\"", "", ""},
      // A switch after /D= was meant to come first: refused, not read as part of the folder.
      {" /D=D:\\a /S", false, true, false, "", "", "/D=D:\\a /S"},
      {" /S /D=C:\\Games /LOG=x.log", true, true, false, "", "", "/D=C:\\Games /LOG=x.log"},
      {" /D=C:\\a\t/d=C:\\b", false, true, false, "", "", "/D=C:\\a\t/d=C:\\b"},
      {" /D=\"C:\\a /s\"", false, true, false, "", "", "/D=C:\\a /s"},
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
    // Derived instead of listed: a row expects it when usage is set and the refused word starts
    // with /D=, so "/D=D:\a /S" gives true and "/X" false.
    EXPECT_EQ(o.targetNotLast, c.usage && Text(c.unknown).str().rfind("/D=", 0) == 0) << c.arguments;
  }
}

}  // namespace
}  // namespace lumora
