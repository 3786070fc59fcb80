// What --info tells of a model: its counts, its bounds and the checks of its shape.
#pragma once

#include "scene.h"

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace kit::vestil {

struct summary {
    objectfile::kind type = objectfile::kind::empty;
    std::size_t vertices = 0, faces = 0, edges = 0; // records as in the file
    std::size_t lines = 0;                          // distinct undirected edges, each drawn once
    std::size_t diagonals = 0;  // distinct edges that carry the mark in every face they border
    std::size_t degenerate = 0; // faces or edges naming a vertex twice: warned of, no fault
    std::size_t unused = 0;     // vertices no face or edge names
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}; // bounds; all 0 without vertices
    bool closed = false;                        // faces only: every edge borders exactly two faces
    bool paired = false; // faces only: each face comes with one of the reverse orientation
};

// Time is O(n log n) in the number of faces.
summary summarise(const objectfile::model& m);

// Writes the summary as "key: value" lines, after a line naming the file and, for an
// object of a file that holds several, a line naming the object. A file is summarised
// only once read without fault, so it is always well-formed.
// For another tool's file, a line says how it was brought into the kit's frame.
void writeinfo(std::ostream& out, const std::string& name, const summary& s,
               const std::string& object = "", const std::string& frame = "");

} // namespace kit::vestil
