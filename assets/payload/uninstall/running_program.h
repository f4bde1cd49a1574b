// Stopping the suite's main program so that its files can go.
#pragma once
#include <string>

namespace lumora {

// Terminates every running copy of the program file at exe_path (matched by file name,
// case-insensitively, and by full image path where Windows tells it; a copy of another
// installation elsewhere keeps running) and waits for each to end. False when a copy
// could not be stopped.
bool StopRunningCopies(const std::string& exe_path);

}  // namespace lumora
