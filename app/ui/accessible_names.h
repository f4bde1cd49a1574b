// What screen readers call the main window's controls that have no caption of their own.
#pragma once

namespace lumora {

// The log box "安装信息", the path box "安装路径"; the buttons go by their captions.
void NameControlsForScreenReaders();

}  // namespace lumora
