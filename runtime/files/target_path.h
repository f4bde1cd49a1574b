// Checking a folder path that a person typed or picked before anything is written there.
#pragma once
#include <cstddef>

#include "runtime/values/text.h"

namespace lumora {

// Accepts an absolute folder path, "X:\..." or "\\server\share\...", and gives its
// normalised form in `normalized`: "/" read as "\", repeated separators and "." parts
// dropped, ".." resolved, trailing spaces and dots of each part removed (Windows drops
// them too, so "Lumora. " and "Lumora" are the same folder), no trailing backslash.
// Refused, with the reason (the caller words it for a person): an empty or relative path
// ("Lumora", ".", "C:Lumora"), a drive or share root, a part naming a device (CON, NUL,
// COM1, ..., also with an extension), characters no folder name may hold, a part made
// only of dots, and a path too long to hold `room` more bytes below it within MAX_PATH.
// `normalized` is left as it was when the path is refused.
enum class TargetPathProblem {
  kNone,
  kEmpty,
  kNotAbsolute,
  kDotsOnlyName,
  kDeviceName,  // TargetPathCheck::part names the part
  kForbiddenCharacter,
  kRoot,
  kTooLong,
};
struct TargetPathCheck {
  TargetPathProblem problem = TargetPathProblem::kNone;
  Text part;  // the refused folder name, for kDeviceName
  bool ok() const { return problem == TargetPathProblem::kNone; }
};
TargetPathCheck NormalizeTargetPath(const Text& typed, Text& normalized, size_t room = 0);

}  // namespace lumora
