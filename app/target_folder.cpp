/*
 * Normalises the typed path into a local text and assigns InstallDir only on success, so a refusal
 * keeps the earlier target.
 */
#include "app/target_folder.h"

#include <windows.h>

#include "app/globals.h"
#include "app/payload_entry_list.h"
#include "runtime/target_path.h"

namespace lumora {

const char kUnrepresentablePath[] =
    "安装路径中含有不完整的 Unicode 字符（单独的代理项），本安装程序无法使用，请选择其他路径。";

Result TakeTargetFolder(const Text& typed, bool exact) {
  // Refused before normalising: the text has already lost the character.
  if (!exact) return Result::Fail(kUnrepresentablePath, ERROR_BAD_PATHNAME);
  Text normalized;
  Result usable = NormalizeTargetPath(typed, normalized, LongestPayloadEntry());
  if (usable) InstallDir = normalized;
  return usable;
}

}  // namespace lumora
