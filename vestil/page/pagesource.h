// The page's script, style and module, made into C++ data from vestil/page/ while
// building.
#pragma once

#include <cstddef>

namespace kit::vestil {

extern const char* const pagescript; // page.js: draws and turns the models
extern const char* const pagestyle;  // page.css
// The WebAssembly module of vestil's rules that the script calls; no bytes when the
// build had no WebAssembly toolchain.
extern const unsigned char pagemodule[];
extern const std::size_t pagemodulesize;

} // namespace kit::vestil
