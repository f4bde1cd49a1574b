// Files another program holds open so that they cannot be moved or deleted now, found
// before anything is changed, with the program that holds each where the system can say.
#pragma once
#include <vector>

#include "runtime/values/text.h"

namespace lumora {

struct FileInUse {
  Text path;
  Text program;  // "" when the system cannot name it
};

// Those of `paths` (existing files) that cannot be renamed now: opening one for delete,
// sharing everything, fails with a sharing violation. The programs are named through
// the system's restart manager where it exists.
std::vector<FileInUse> FilesInUse(const std::vector<Text>& paths);

}  // namespace lumora
