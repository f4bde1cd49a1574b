// The installer's command line, for administrators and scripts that install without a
// window:
//   LumoraSetup.exe [/S] [/LOG=file] [/D=folder]
// /D= comes last and takes the rest of the line, so the folder may hold spaces; one pair of
// quotes around it is taken off, and a folder holding one of our switches after a blank is
// refused (the switch was meant to come first). /LOG= takes one word, or a quoted one.
// /? or anything else asks for the usage.
#pragma once
#include "runtime/values/text.h"

namespace lumora {

struct SetupOptions {
  bool silent = false;     // /S: no window, no sound, no question, no launch
  bool usage = false;      // /?, or a word that is no switch of ours
  bool hasTarget = false;  // /D= was given
  Text target;             // as written, checked later like the path box
  bool targetExact = true; // false: the folder held a lone surrogate, which no text holds
  Text logFile;            // /LOG=, as written
  Text unknown;            // the first word that is no switch of ours
  bool targetNotLast = false;  // /D='s folder held a switch: `unknown` is that /D= word
};

// Reads the arguments, the program's own name already taken off.
SetupOptions ParseArguments(const Text& arguments);

// The process's command line without the program's name; `exact` false when it held a
// lone surrogate (written as "?").
Text CommandLineArguments(bool* exact = nullptr);

}  // namespace lumora
