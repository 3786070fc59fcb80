/*
 * Hands runprogram the program's two forms, one without arguments and one with them.
 */
#include "options.h"
#include "orbane.h"
#include "program.h"

#include <iostream>

int main(int argc, char** argv) {
    return kit::console::runprogram(
        argc, [] { return kit::orbane::orbanemain(std::cout); },
        [&] { return kit::orbane::orbanecommand(argc, argv, std::cout, std::cerr); });
}
