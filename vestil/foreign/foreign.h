// Files of other tools' formats, read through the library that reads them, in a program
// of its own (vestil-reader), which every program of the viewer starts for them.
#pragma once

#include "progress.h"
#include "scene.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

struct settings;

enum class foreignread { done, fault };

// Reads a file that is no kit object file through the library that reads other tools'
// formats (its extension first, then its content), appending one model for its faces
// and one for its lines, or one of points alone (repeats kept) when it has neither. On
// fault, models is unchanged and fault holds "NAME: why".
//
// The library reads in vestil-reader, a program of its own started for each file and
// bounded in memory and time (fence.h, fencedread.h); a child that dies, passes a limit or sends
// back anything but models is a fault, "NAME: cannot be read: its reader failed" (or "took too
// long", or "needed too much memory"); when no child can be started at all, "NAME: cannot be read:
// its reader could not be started: WHY". This process opens the named file and its folder; the
// child reads no other file but the side files the rule of readforeignwithin (within.h) lets it
// read. tick hears how far the reading has come.
foreignread readforeign(const std::string& name, std::vector<loaded>& models, std::string& fault,
                        const ticker& tick = {}, const frameoverride& turn = {});

// The same from bytes in memory (standard input, a pipe), the format named as an
// extension ("obj", "ply", "stl"; "" lets the content decide, as it does for a file).
// Such bytes have no folder, so a model in them that names a side file is refused.
foreignread readforeignbytes(const std::string& name, std::string_view bytes, const char* format,
                             std::vector<loaded>& models, std::string& fault,
                             const ticker& tick = {}, const frameoverride& turn = {});

// PLY by the kit's own reader (within.h), in the same fenced child: "" or the fault,
// "NAME: why", the reader's own refusal or one of the fence's above.
std::string readply(const std::string& name, std::string_view bytes, std::vector<loaded>& models,
                    const frameoverride& turn = {}, const ticker& tick = {});

} // namespace kit::vestil
