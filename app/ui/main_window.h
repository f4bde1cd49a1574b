// The main window: its numbers, its layout and its handlers.
#pragma once
#include <cstdint>

#include "runtime/frame/window_layout.h"

namespace lumora {

// The main window's timers, one number each: SetTimer with a number the window already
// uses replaces that timer. The skin's caret timer is 64.
constexpr uintptr_t kStatePicturesTimer = 65;
constexpr uintptr_t kStartSoundTimer = 66;
constexpr uintptr_t kAfterInstallPicturesTimer = 67;

constexpr uint32_t kMainWindow = 0x52010001;
// Controls, by the numbers the window operations take.
constexpr uint32_t kZipControl = 0x16010114;    // ZIP压缩1
constexpr uint32_t kBrowseButton = 0x160100E2;  // 打开目录
constexpr uint32_t kPathBox = 0x160100E1;       // 路径选择
constexpr uint32_t kExitButton = 0x160100AE;    // 退出安装
constexpr uint32_t kNextButton = 0x160100AD;    // 下一步
constexpr uint32_t kLogBox = 0x160100A9;        // 编辑框1

const WindowLayout& MainWindowLayout();

void MainWindow_Created();
void MainWindow_Destroying();
void ExitButton_Click();

}  // namespace lumora
