/*
 * Helpers for tests that touch the disk: they make numbered folders under the temporary directory,
 * read files back as raw bytes and locate the running executable.
 */
#include "tests/sysops/test_folder.h"

#include <windows.h>
#include <fstream>
#include <sstream>

namespace lumora::test {

Text MakeTestFolder(const char* name) {
  static int counter = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA ends its result with a backslash, so none is added before the name.
  Text folder = Text(temp) + "sysops-" + name + "-" + std::to_string(++counter);
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

std::string ReadWholeFile(const Text& path) {
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

Text ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return Text(folder.substr(0, folder.find_last_of('\\')));
}

}  // namespace lumora::test
