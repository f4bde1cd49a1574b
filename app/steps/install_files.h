// The installation proper: folder, files, registration, links.
#pragma once

namespace lumora {

// Creates InstallDir, extracts the archive into it, registers the suite and places the
// shortcuts, logging each step. On failure what this run created is removed again.
bool InstallFiles();
// Whether the suite was installed but a link could not be made (the exit code then is 3).
bool LinksMissing();

}  // namespace lumora
