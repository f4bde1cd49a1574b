// Work that may take longer than a window may keep a person waiting (a shell call, a
// slow disk), done on a thread of its own while the calling thread keeps dispatching its
// window's messages.
#pragma once
#include <functional>

namespace lumora {

// Runs `work` on a new thread (with COM started there, single-threaded, as the shell's
// objects expect) and returns once it has ended, having dispatched every message that
// arrived meanwhile. `work` must touch no window. Without a thread, or in a windowless
// run, it runs here.
void RunBesideWindow(const std::function<void()>& work);

}  // namespace lumora
