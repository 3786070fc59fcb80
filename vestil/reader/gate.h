// What must not reach the reader of other tools' formats: files known to make it loop,
// or to make it ask for far more memory than the file could fill. Plain checks of the
// bytes, made before that reader is given them.
#pragma once

#include "import.h"

#include <string>
#include <string_view>

namespace kit::vestil {

// "" when bytes may be read, else why not, as a phrase after "NAME: ". hint is the
// format the reader will be told, an extension that a reader claims ("ply"), or "" for
// the content to decide. Refused:
// - a PLY (by hint, or with no hint by a line that begins "ply" in any case near the
//   start, as that reader finds one) with no "end_header" line, or whose header
//   declares more elements than the bytes after it could hold (a value of a text file
//   takes a digit and a blank, the last value of all a digit alone);
// - a zip whose parts declare more than mostunpacked bytes (import.h) in all, its directory found
//   through a zip64 end record as through the plain one, each part's size read from
//   its zip64 field where its plain one defers to it.
std::string gate(std::string_view bytes, std::string_view hint);

} // namespace kit::vestil
