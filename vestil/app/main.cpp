#include "program.h"
#include "vestil.h"

#include <iostream>

int main(int argc, char** argv) {
    // A closed standard output fails every write to it, so a report or a picture sent
    // there is not lost in silence; a closed standard input says so when read.
    return kit::console::runprogram(
        [&] { return kit::vestil::vestilmain(argc, argv, std::cout, std::cerr); },
        kit::console::closedstd::refuse);
}
