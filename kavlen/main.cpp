#include "kavlen.h"
#include "program.h"

#include <iostream>

namespace {

constexpr const char* help =
    "Usage: kavlen\n"
    "       kavlen -h|--help | --version\n"
    "\n"
    "Turns the points of an object file into a uniform cubic B-spline curve, written as\n"
    "a polyline object file. Asks on the console for the input file, the output file\n"
    "and N, the number of steps per curve segment (at least 1). Files are named\n"
    "relative to the current folder.\n"
    "\n"
    "Exit status: 0 the curve file is complete, 1 a message was printed and no file\n"
    "was written, 2 an unknown argument, 255 a write failed. See kavlen(1).\n";

} // namespace

int main(int argc, char** argv) {
    return kit::console::runprogram(argc, argv, "kavlen", help, [] {
        // Answers are scanned through cin's own buffer, which stdio syncing would take
        // away.
        std::ios::sync_with_stdio(false);
        return kit::kavlen::kavlenmain(std::cin, std::cout);
    });
}
