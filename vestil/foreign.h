// Files of other tools' formats, read through the library that reads them. A link-time
// choice: foreign.cpp reads them, and a program built without that library links
// handoff.cpp, which hands such files over to the program that has it.
#pragma once

#include "options.h"
#include "scene.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

enum class foreignread { done, fault, handover };

// Reads a file that is no kit object file through the library that reads other tools'
// formats (content decides, not the extension), appending one model for its faces and
// one for its lines, or one of points alone when it has neither. On fault, models is
// unchanged and fault holds "NAME: why". A program built without that library returns
// handover, for the caller to hand the whole run to the program that has it.
foreignread readforeign(const std::string& name, std::vector<loaded>& models, std::string& fault);

// The same from bytes in memory, the format named as an extension ("obj", "ply", "stl";
// "" lets the content decide). A program built without that library returns handover.
foreignread readforeignbytes(const std::string& name, std::string_view bytes, const char* format,
                             std::vector<loaded>& models, std::string& fault);

// Hands the run over to the program with the foreign reader; returns only on failure,
// with the status 1 and a message on err.
int handover(const settings& s, std::ostream& err);

} // namespace kit::vestil
