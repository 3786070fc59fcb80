// The page's script and style, made into strings from vestil/page/ while building.
#pragma once

namespace kit::vestil {

extern const char* const pagescript; // page.js: draws and turns the models
extern const char* const pagestyle;  // page.css

} // namespace kit::vestil
