// A model from bytes already in memory: standard input, or a named file that can be
// read only once (a pipe, a device), which is read whole first.
#pragma once

#include "scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// Appends the model the bytes hold, named name in messages, as loadfiles does a file: a
// kit object file (a file of points keeps the order its records give), the spline of a
// STEP or IGES file (readcadbytes), or content of another tool through
// readforeignbytes. Returns "" or the fault: the reader's message.
// Why bytes read whole (standard input, a pipe, a device) are refused when they run
// past import.h's mostunpacked: no model the kit can hold, of any format, needs more.
extern const std::string toolongmessage;

std::string loadbytes(const std::string& name, std::string_view bytes, std::vector<loaded>& models,
                      std::string* warnings, const frameoverride& turn = {});

} // namespace kit::vestil
