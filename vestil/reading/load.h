// Reading the models: kit object files, files of other tools, and standard input.
#pragma once

#include "progress.h"
#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {

// Reads each named file. Returns "" or the first fault: the reader's message
// "NAME:LINE: what", or "NAME: cannot be opened: REASON" with the system's reason. A
// file whose content is no kit object file goes to the reader of other tools' formats
// (readforeign). warnings, when given, gets the reader's
// warning of each file that has one (a face naming a vertex twice), a line each.
// A name "-" is standard input (loadstandardinput). signs, when given, shows how far
// the reading of each file has come. turn overrides the frame other tools' files declare.
std::string loadfiles(const std::vector<std::string>& names, std::vector<loaded>& models,
                      std::string* warnings = nullptr, progress* signs = nullptr,
                      const frameoverride& turn = {});

} // namespace kit::vestil
