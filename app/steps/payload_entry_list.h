// The entries of the archive this installer carries, known since the build.
#pragma once
#include <vector>

#include "runtime/values/text.h"

namespace lumora {

// Archive order; a folder entry ends in "/".
std::vector<Text> PayloadEntryList();

// The longest path an entry adds below the installation folder, in bytes.
size_t LongestPayloadEntry();

}  // namespace lumora
