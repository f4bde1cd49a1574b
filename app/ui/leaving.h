// Leaving while the installation writes. Esc, Alt+F4 or Exit during the install stage do
// not close the window at once: they ask the installation to stop, which takes back what
// it wrote and then closes the window the way leaving always does (exit code 0).
#pragma once

namespace lumora {

// Marks the install stage for its lifetime: closing turns into a request to leave.
class InstallingScope {
 public:
  InstallingScope();
  ~InstallingScope();
  InstallingScope(const InstallingScope&) = delete;
  InstallingScope& operator=(const InstallingScope&) = delete;
};

bool Installing();
// Asked to leave while installing; `exitSound`: the Exit button's sound has started.
void RequestLeave(bool exitSound);
bool LeaveRequested();

// The main window's answer to a close from outside: while installing, a request to leave.
bool MainWindow_MayClose();

// Lets the Exit button's sound end (as a plain Exit does), then closes the window.
void CloseAfterLeaving();

}  // namespace lumora
