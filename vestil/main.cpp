/*
 * Runs vestilmain inside runprogram, whose result becomes the exit status.
 */
#include "program.h"
#include "vestil.h"

#include <iostream>

int main(int argc, char** argv) {
    return kit::console::runprogram(
        [&] { return kit::vestil::vestilmain(argc, argv, std::cout, std::cerr); });
}
