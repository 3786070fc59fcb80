// "-" among the files: a model on standard input. Standard input can be read only once,
// so it is read whole into memory, and put back as a file in memory for the program
// this one becomes when it hands the run over.
#pragma once

#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {

// How standard input is named in messages and exports.
inline constexpr const char* stdinname = "<stdin>";

// Reads the model on standard input (once; later calls use the bytes read then) and
// appends it to models, as loadfiles does a file: a kit object file, or content of
// another tool through readforeignbytes. Returns "" or the fault: "<stdin>: cannot be
// read: REASON" ("standard input is closed" when it is not open for reading), the
// reader's message.
std::string loadstandardinput(std::vector<loaded>& models, std::string* warnings,
                              const frameoverride& turn = {});

// Makes descriptor 0 a file in memory holding the bytes read, from their start, for a
// program started in place of this one. "" when done or nothing was read, else why not.
std::string restorestandardinput();

} // namespace kit::vestil
