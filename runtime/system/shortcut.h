// Shell shortcut (.lnk) files.
#pragma once
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Writes a shortcut to `target` at `linkPath`, replacing an existing file. ".lnk" is
// appended unless the link's own file name (the part after the last "\") already ends
// in ".lnk", in any case; dots in the folders above it do not matter. The description is
// set when given; arguments and working directory only in the five-argument form. A
// failure carries the shell's HRESULT as its code; a path of MAX_PATH bytes or more fails
// with ERROR_FILENAME_EXCED_RANGE.
Result CreateShortcut(const Text& linkPath, const Text& target);
Result CreateShortcut(const Text& linkPath, const Text& target, const Text& description);
Result CreateShortcut(const Text& linkPath, const Text& target, const Text& description,
                      const Text& arguments, const Text& workingDirectory);

}  // namespace lumora
