#include "kavlen.h"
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
            return kit::kavlen::kavlenmain(std::cin, std::cout);
        },
        [&] { return kit::kavlen::kavlencommand(argc, argv, std::cout, std::cerr); });
}
