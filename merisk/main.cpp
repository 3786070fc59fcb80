#include "merisk.h"
#include "options.h"
#include "program.h"

#include <iostream>

int main(int argc, char** argv) {
    return kit::console::runprogram(
        argc,
        [] {
            // Answers are scanned through cin's own buffer, which stdio syncing would
            // take away.
            std::ios::sync_with_stdio(false);
            return kit::merisk::meriskmain(std::cin, std::cout);
        },
        [&] { return kit::merisk::meriskcommand(argc, argv, std::cout, std::cerr); });
}
