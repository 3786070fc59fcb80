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

// Runs the program once in dir with its answers, parses the object file it wrote to
// outpath into obj, and checks that floorwrite gives exactly those bytes. Returns ""
// when the benchmark can go on, otherwise why not.
std::string readyfloor(const std::string& program, const std::string& answers,
                       const std::string& dir, const std::string& outpath, object& obj);

// One timed round: the program as a process, then the floor writing obj to floorpath.
struct round {
    int status;            // the program's exit status
    double programseconds; // includes starting the process, as a user pays it
    double floorseconds;
};
round race(const std::string& program, const std::string& answers, const std::string& dir,
           const object& obj, const std::string& floorpath);

} // namespace benchutil
