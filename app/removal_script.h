// Removing an older installation: a batch script made from the built-in template.
#pragma once
#include "runtime/text.h"

namespace lumora {

// Reads the registered directory of an older installation; when there is one, logs it
// and removes it with RunRemovalScript, then pauses 500 ms.
void RemoveOldVersion();

// Writes the removal script for `dir` into the temporary directory and runs it hidden,
// waiting for it. `dir` gets a trailing backslash. Nothing happens when `dir` is no
// directory; a drive root is logged and left alone.
void RunRemovalScript(Text& dir);

// The script text: "根目录" replaced by `dir` with every "%" doubled (cmd would expand
// it), "执行文件名" by `scriptName`. One pass, so a directory whose name holds the other
// placeholder stays as it is.
Text BuildRemovalScript(const Text& scriptTemplate, const Text& dir, const Text& scriptName);

// Whether `dir` names the root of a drive or share ("D:\", "\", "\\server\share\").
bool IsDriveRoot(const Text& dir);

}  // namespace lumora
