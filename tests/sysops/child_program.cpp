// Started by the RunProgram tests: sleeps for argv[1] ms, then writes how it was started
// (the show flag it was given and its working directory) to the file argv[2].
#include <windows.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Sleep(static_cast<DWORD>(atoi(argv[1])));
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  GetStartupInfoA(&startup);
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  FILE* out = fopen(argv[2], "wb");
  if (!out) return 3;
  fprintf(out, "%d %d\n%s", static_cast<int>(startup.dwFlags & STARTF_USESHOWWINDOW),
          static_cast<int>(startup.wShowWindow), directory);
  fclose(out);
  return 0;
}
