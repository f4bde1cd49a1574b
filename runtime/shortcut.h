// Shell shortcut (.lnk) files.
#pragma once
#include "runtime/text.h"

namespace lumora {

// Writes a shortcut to `target` at `linkPath`, replacing an existing file. ".lnk" is
// appended unless the link's own file name (the part after the last "\") already ends
// in ".lnk", in any case; dots in the folders above it do not matter. The description is
// set when given; arguments and working directory only in the five-argument form. Paths
// of MAX_PATH bytes or more give false.
bool CreateShortcut(const Text& linkPath, const Text& target);
bool CreateShortcut(const Text& linkPath, const Text& target, const Text& description);
bool CreateShortcut(const Text& linkPath, const Text& target, const Text& description,
                    const Text& arguments, const Text& workingDirectory);

}  // namespace lumora
