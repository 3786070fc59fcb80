// PLY read by the kit itself, so that it always reads back what its exports write: the
// library of other tools' formats refuses a binary PLY whose first byte of data is a
// line feed, as one in many of the kit's own exports is. A plain reader over the bytes,
// bounded by them: every count is checked against what the bytes could hold before
// anything is sized by it. A PLY file is another tool's file all the same, so it is
// read in the fence, as every such file is.
#pragma once

#include "progress.h"
#include "scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// Whether bytes begin as every PLY file does: a first line "ply" (LF or CR LF).
bool isply(std::string_view bytes);

// Reads a PLY file (ascii, binary_little_endian or binary_big_endian) from bytes,
// appending its models as the reader of other formats does: one model of its faces
// (polygons of three corners and more, cut as modelbuilder cuts them), one of its
// lines (faces of two corners), or, with neither, one of its vertices as points in file
// order, repeats kept. Vertices come from the properties x, y and z of the element
// "vertex", of any number type; faces from the list "vertex_indices" (or
// "vertex_index") of the element "face". Other elements and properties are passed
// over. PLY is z-up; turn overrides its frame, and each model's frame says what was
// done ("z-up").
//
// Returns "" or the fault, "NAME: why": what gate.h refuses; else "looks like PLY but
// cannot be read as PLY: " and a header it cannot follow, data that ends early or
// holds a value that is not a number, a face naming a vertex the file lacks, a
// coordinate that is not finite, more vertices than a kit model holds; or "holds no
// face, line or point that shows".
//
// The reading runs in a fenced child (fencedread.h), whose failures are told as for
// every fenced reader ("NAME: cannot be read: its reader failed", ...).
std::string readply(const std::string& name, std::string_view bytes, std::vector<loaded>& models,
                    const frameoverride& turn = {}, const ticker& tick = {});

// The same reading in this process, unfenced: for the child, and for fuzzing.
std::string readplywithin(const std::string& name, std::string_view bytes,
                          std::vector<loaded>& models, const frameoverride& turn = {});

} // namespace kit::vestil
