// The kit's helper programs (vestil-window, vestil-reader, vestil-cad): each lives
// beside vestil in the build tree, and in the kit's library folder once installed.
#pragma once

#include <string>

namespace kit::vestil {

// The path of the helper program name, found from this program's own path, never from
// PATH: beside it when an executable of that name is there, else in the library folder
// (which may not hold it either: starting it then says so). "" when this program's own
// path is unknown.
std::string helperprogram(const std::string& name);

} // namespace kit::vestil
