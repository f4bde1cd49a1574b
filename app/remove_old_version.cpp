#include <windows.h>

#include "app/held_file.h"
#include "app/globals.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/timed_wait.h"
#include "app/make_timestamp.h"
#include "app/path_checks.h"
#include "app/register_uninstall.h"
#include "app/removal_script.h"
#include "assets/assets.h"
#include "runtime/registry.h"
#include "runtime/run_program.h"
#include "runtime/text_ops.h"

namespace lumora {

void RemoveOldVersion() {
  Text old = ReadRegistryText(kRegistryRootLocalMachine, Text(kUninstallKey) + "\\" + kValueAppPath, "");
  if (old.empty()) return;
  AppendLog("发现旧版本存在，正在尝试卸载！......");
  RunRemovalScript(old);
  TimedWait(500);
}

void RunRemovalScript(Text& dir) {
  if (!IsDirectory(dir)) return;
  dir = WithTrailingBackslash(dir);
  // "Rd /s /q" on a registered "D:\" would empty the whole drive.
  if (IsDriveRoot(dir)) {
    AppendLog("旧版本目录为磁盘根目录，已跳过卸载！");
    return;
  }
  const Text stamp = MakeTimestamp();
  const Text scriptName = stamp + "_Speed.bat";
  const Text script = BuildRemovalScript(BytesToText(RemovalScriptTemplate), dir, scriptName);
  const Text path = GetTempDir() + scriptName;
  // Held from its writing until cmd has run it; one we could not write is not run.
  FileHandle held = WriteAndHoldFile(path, TextToBytes(script));
  if (!held) return;
  RunProgram("\"" + path + "\"", true, kShowHidden);
  held.reset();
  // The script's last line could not delete its file while we held it: do what it
  // would have done, relative to the working directory it ran in (ours).
  DeleteFileA(scriptName.c_str());
}

}  // namespace lumora
