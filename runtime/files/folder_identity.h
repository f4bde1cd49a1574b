// Whether two paths name one folder, whatever their spelling: a folder reached through an
// 8.3 name, a substituted drive, a junction or another share name is still the same.
#pragma once
#include "runtime/values/text.h"

namespace lumora {

// The same folder by its volume serial number and file index when both can be opened;
// otherwise (one of them is gone) by IsSamePath.
bool IsSameFolder(const Text& a, const Text& b);

}  // namespace lumora
