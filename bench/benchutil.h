// Helpers for benchmarks that time whole programs against the floor: the least work
// that produces the same bytes.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace benchutil {

// The path of a program built into the kit's bin folder.
std::string program(const std::string& name);

// Runs the program in folder dir with standard input from the file stdinpath and its
// standard output discarded. Returns its exit status, or -1 if it could not start.
int run(const std::string& path, const std::string& stdinpath, const std::string& dir);

// An object file parsed into numbers, so that the floor does no reading while timed.
struct object {
    struct vertex {
        int n;
        float x, y, z;
    };
    std::vector<vertex> vertices;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<int, 2>> edges;
};
object parse(const std::string& path);

// The floor: writes the object's lines with plain stdio formatting, nothing else.
void floorwrite(const object& obj, const std::string& path);

std::string slurp(const std::string& path);

} // namespace benchutil
