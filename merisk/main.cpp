#include "merisk.h"
#include "program.h"

#include <iostream>

namespace {

constexpr const char* help =
    "Usage: merisk\n"
    "       merisk -h|--help | --version\n"
    "\n"
    "Turns a control net of m x n points, read from an object file, into a triangulated\n"
    "bicubic B-spline surface written as a new object file. Asks on the console for\n"
    "m and n (both at least 4), the input file, the output file, then M and N (the\n"
    "samples per patch, at least 1). Files are named relative to the current folder.\n"
    "\n"
    "Exit status: 0 the surface file is complete, 1 a message was printed and the run\n"
    "stopped, 2 an unknown argument, 255 a write failed. See merisk(1).\n";

} // namespace

int main(int argc, char** argv) {
    return kit::console::runprogram(argc, argv, "merisk", help, [] {
        // Answers are scanned through cin's own buffer, which stdio syncing would take
        // away.
        std::ios::sync_with_stdio(false);
        return kit::merisk::meriskmain(std::cin, std::cout);
    });
}
