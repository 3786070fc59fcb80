// The readers of other tools' files as vestil-reader runs them, in its own process and
// behind its own walls: the library's for every format it knows, and the kit's own for
// PLY, so that the kit always reads back what its exports write (the library refuses a
// binary PLY whose first byte of data is a line feed, as one in many of the kit's own
// exports is). Called directly only by that program and by the fuzz targets; every
// other caller goes through foreign.h, which runs that program.
#pragma once

#include "foreign.h"
#include "scene.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// The model's folder for its side files.
struct modelfolder {
    int fd = -1;       // the folder, open (O_PATH is enough); -1 for a model with none
    std::string error; // when fd is -1 for a model that has a folder: why it did not open
};

// Reads bytes through the library that reads other tools' formats, appending one model
// for each object's faces and one for its lines, or one of points alone (repeats kept)
// when it has neither. format is an extension ("" lets the content decide). On fault,
// models is unchanged and fault holds "NAME: why". A side file is read only when it is
// a regular file of one name (no second hard link) inside folder, named without ".."
// and without an absolute path and reached through no symbolic link (sidefile.h);
// anything else refuses the model, naming the side file and why; a model without a
// folder (standard input) names none it may read. Materials and images are never
// opened, an OBJ's material library wherever it points. Bytes the gate of gate.h
// refuses never reach the library, and a file in which it finds no geometry at all is
// refused.
//
// Every model comes into the kit's frame: z up, in metres where the file says its unit.
// glTF and X3D are y-up by their formats' own rules (glTF in metres); COLLADA and FBX
// declare their up axis (and FBX its unit); an OBJ is y-up by the convention of the
// tools that write it, unless its first comment line names its frame ("z up"); PLY,
// STL and the rest are taken as z-up. turn overrides the file; each model's frame
// holds what was done ("y-up → z-up, unit ×0.01"). tell hears how far it has come.
//
// An OBJ of the plain form (objread.h) is read by the kit's own reader, which gives
// the same models far sooner; libraryonly leaves every file to the library, so that
// tests can set the two side by side.
foreignread readforeignwithin(const std::string& name, std::string_view bytes,
                              const std::string& format, const modelfolder& folder,
                              std::vector<loaded>& models, std::string& fault,
                              const std::function<void(double)>& tell = {},
                              const frameoverride& turn = {}, bool libraryonly = false);

// Reads a PLY file (ascii, binary_little_endian or binary_big_endian) from bytes,
// appending its models as the reader of other formats does: one model of its faces
// (polygons of three corners and more, cut as modelbuilder cuts them), one of its
// lines (faces of two corners), or, with neither, one of its vertices as points in file
// order, repeats kept. Vertices come from the properties x, y and z of the element
// "vertex", of any number type; faces from the list "vertex_indices" (or
// "vertex_index") of the element "face". Other elements and properties are passed
// over. PLY is z-up; turn overrides its frame, and each model's frame says what was
// done ("z-up"). A plain reader over the bytes, bounded by them: every count is checked
// against what the bytes could hold before anything is sized by it.
//
// Returns "" or the fault, "NAME: why": what gate.h refuses; else "looks like PLY but
// cannot be read as PLY: " and a header it cannot follow, data that ends early or
// holds a value that is not a number, a face naming a vertex the file lacks, a
// coordinate that is not finite, more vertices than a kit model holds; or "holds no
// face, line or point that shows".
std::string readplywithin(const std::string& name, std::string_view bytes,
                          std::vector<loaded>& models, const frameoverride& turn = {});

} // namespace kit::vestil
