#include "orbane.h"
#include "program.h"

#include <iostream>

namespace {

constexpr const char* help =
    "Usage: orbane\n"
    "       orbane -h|--help | --version\n"
    "\n"
    "Writes ORBANE.DAT in the current folder: an object file approximating the unit\n"
    "sphere with 42 vertices and 80 triangular faces. Asks nothing, reads nothing.\n"
    "\n"
    "Exit status: 0 the file is complete, 1 it cannot be created, 2 an unknown\n"
    "argument, 255 a write failed. See orbane(1).\n";

} // namespace

int main(int argc, char** argv) {
    return kit::console::runprogram(argc, argv, "orbane", help,
                                    [] { return kit::orbane::orbanemain(std::cout); });
}
