// Starting a program as the person signed in, not as the elevated installer.
#pragma once
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Asks the desktop shell (the Explorer that shows the person's desktop, which runs with
// their normal rights) to start `program`, so that it inherits the shell's rights rather
// than ours. Fails, saying why, when no desktop shell is running or it will not do it.
Result StartAsDesktopUser(const Text& program);

}  // namespace lumora
