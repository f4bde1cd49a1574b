// Whether the installer runs silently (/S): no window, no sound, no question and no
// waits between the steps; the log goes to the log file only.
#pragma once

namespace lumora {

bool Silent();
void EnterSilentMode();

}  // namespace lumora
