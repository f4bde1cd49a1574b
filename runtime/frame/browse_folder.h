// The shell's folder dialog.
#pragma once
#include "runtime/values/text.h"

namespace lumora {

// Lets the user pick a folder (or also a file) below the desktop; the dialog has an edit
// box. The program's other top-level windows are disabled while it is open and restored
// afterwards. The chosen item's file-system path as the shell writes it (no backslash
// added), or the empty text on cancel or for an item with no such path.
// `lossless`, when given, says whether the path came back whole (false: it held a lone
// surrogate, which no text holds and which came back as "?").
Text BrowseForFolder(const Text& prompt, bool includeFiles = false, bool* lossless = nullptr);

}  // namespace lumora
