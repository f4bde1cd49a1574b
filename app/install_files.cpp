#include "app/bench_log.h"
#include "app/ensure_directory.h"
#include "app/install_steps.h"
#include "app/globals.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/timed_wait.h"
#include "app/path_checks.h"
#include "app/register_uninstall.h"
#include "assets/assets.h"
#include "runtime/files.h"
#include "runtime/program_frame.h"
#include "runtime/shortcut.h"
#include "runtime/zip_extract.h"

namespace lumora {

namespace {

constexpr int kDesktopFolder = 3;
constexpr int kStartMenuFolder = 5;

void CreateShortcuts() {
  const Text mainProgram = InstallDir + "\\Lumora.exe";
  CreateShortcut(GetSpecialFolder(kDesktopFolder) + "VantorLumora", mainProgram);
  Text menuFolder = GetSpecialFolder(kStartMenuFolder) + "\\VantorLumora\\";
  EnsureDirectory(menuFolder);
  CreateShortcut(menuFolder + "VantorLumora", mainProgram);
  CreateShortcut(menuFolder + "卸载Lumora", InstallDir + "\\uninstall.exe");
}

}  // namespace

bool InstallFiles() {
  if (!IsDirectory(InstallDir) && !EnsureDirectory(InstallDir)) {
    FailInstall("无法创建安装目录！", "创建安装目录！");
    return false;
  }
  if (!FileExists(ArchivePath)) {
    FailInstall("安装文件丢失！", "安装文件丢失！");
    return false;
  }
  AppendLog("【创建安装目录】 完成！");
  TimedWait(1000);

  AppendLog("【主文件】 释放文件中！....  ");
  int extracted;
  {
    BenchSpan span("extract");
    extracted = ExtractZipArchive(ArchivePath, InstallDir);
  }
  ReleaseArchiveHold();
  if (extracted != 1) {
    FailInstall("释放安装文件失败！", "释放安装文件失败！");
    return false;
  }
  TimedWait(1000);
  AppendLog("【主文件】 解压释放完成！");
  TimedWait(1000);

  {
    BenchSpan span("register");
    RegisterUninstall("1.0.2", InstallDir);
  }
  AppendLog("【注册程序】 完成！");
  TimedWait(1000);

  {
    BenchSpan span("links");
    CreateShortcuts();
  }
  AppendLog("【创建快捷方式】 完成！");
  TimedWait(1000);
  AppendLog("安装完成欢迎使用！点击开始即可打开Lumora");
  PlaySoundBytes(DoneSound);
  return true;
}

}  // namespace lumora
