// Files of other tools' formats, read through the library that reads them. A link-time
// choice: foreign.cpp reads them, and a program built without that library links
// handoff.cpp, which hands such files over to the program that has it.
#pragma once

#include "progress.h"
#include "scene.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

struct settings;

enum class foreignread { done, fault, handover };

// Reads a file that is no kit object file through the library that reads other tools'
// formats (its extension first, then its content), appending one model for its faces
// and one for its lines, or one of points alone (repeats kept) when it has neither. On
// fault, models is unchanged and fault holds "NAME: why". A program built without that
// library returns handover, for the caller to hand the whole run to the program that
// has it.
//
// The library reads in a child process bounded in memory and time (fence.h); a child
// that dies, passes a limit or sends back anything but models is a fault, "NAME: cannot
// be read: its reader failed" (or "took too long", or "needed too much memory"); when
// no child can be started at all, "NAME: cannot be read: its reader could not be
// started: WHY". It opens the named file and no other but the side files the rule of
// readforeignwithin lets it read. tick hears how far the reading has come.
foreignread readforeign(const std::string& name, std::vector<loaded>& models, std::string& fault,
                        const ticker& tick = {}, const frameoverride& turn = {});

// The same from bytes in memory (standard input, a pipe), the format named as an
// extension ("obj", "ply", "stl"; "" lets the content decide, as it does for a file).
// Such bytes have no folder, so a model in them that names a side file is refused.
foreignread readforeignbytes(const std::string& name, std::string_view bytes, const char* format,
                             std::vector<loaded>& models, std::string& fault,
                             const ticker& tick = {}, const frameoverride& turn = {});

// The reading itself, in this process, unfenced: for the child, and for fuzzing the
// kit's own handling of the formats it trusts the library with. format is an extension
// ("" lets the content decide); folder is the model's folder, "" for none. A side file
// is read only when it is a regular file of one name (no second hard link) inside
// folder, named without ".." and without an absolute path and reached through no
// symbolic link (sidefile.h); anything else refuses the model, naming the side file
// and why. Materials and images are never opened, an OBJ's material library wherever
// it points. Bytes the gate of gate.h refuses never
// reach the library, and a file in which it finds no geometry at all is refused.
//
// Every model comes into the kit's frame: z up, in metres where the file says its unit.
// glTF and X3D are y-up by their formats' own rules (glTF in metres); COLLADA and FBX
// declare their up axis (and FBX its unit); an OBJ is y-up by the convention of the
// tools that write it, unless its first comment line names its frame ("z up"); PLY,
// STL and the rest are taken as z-up. turn overrides the file; each model's frame
// holds what was done ("y-up → z-up, unit ×0.01").
foreignread readforeignwithin(const std::string& name, std::string_view bytes,
                              const std::string& format, const std::string& folder,
                              std::vector<loaded>& models, std::string& fault,
                              const std::function<void(double)>& tell = {},
                              const frameoverride& turn = {});

// Hands the run over to the program with the foreign reader; returns only on failure,
// with the status 1 and a message on err.
int handover(const settings& s, std::ostream& err);

} // namespace kit::vestil
