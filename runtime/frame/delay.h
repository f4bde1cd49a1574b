// A wait that keeps the program's windows alive.
#pragma once

namespace lumora {

// Waits `milliseconds`, dispatching every message that arrives (handlers, timers
// and a posted window destruction run inside), so it lasts a little longer than asked;
// between messages it sleeps, costing no processor time.
// Returns at once, dispatching nothing, for 0 or less.
void DelayWithEvents(int milliseconds);

}  // namespace lumora
