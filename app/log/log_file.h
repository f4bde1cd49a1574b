// The installation's log file: every line of the log box, and the cause and error code
// of each failure, in UTF-8 in the temporary directory, so that what failed and why can
// still be read after the window has gone. A failed installation keeps it; a run that
// failed nothing removes it, so a good run leaves nothing behind.
#pragma once
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Writes one line (GBK inside, UTF-8 in the file) with the date and time in front. The
// file is created on the first line; nothing happens when it cannot be.
void WriteLogFileLine(const Text& line);

// Writes the log to `path` instead (appending to what is there) and keeps it also after
// a good run: the administrator asked for it. Call before the first line. Fails with the
// cause when the file cannot be opened, or is a link or has a second hard link; the log
// then goes to the temporary directory as usual.
Result UseLogFile(const Text& path);

// The file's path, "" before the first line or when it could not be created.
Text LogFilePath();

// Closes the file; deletes it (through its handle) unless `keep` or it was asked for by
// name.
void CloseLogFile(bool keep);

}  // namespace lumora
