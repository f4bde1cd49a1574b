/*
 * Keeps one process-wide flag that, once set, is never cleared.
 */
#include "app/cli/run_mode.h"

namespace lumora {

namespace {
bool silent = false;
}  // namespace

bool Silent() { return silent; }
void EnterSilentMode() { silent = true; }

}  // namespace lumora
