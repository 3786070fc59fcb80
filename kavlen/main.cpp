#include "kavlen.h"
#include "stdfds.h"

#include <iostream>

int main() {
    kit::console::openstdfds();
    // Answers are scanned through cin's own buffer, which stdio syncing would take away.
    std::ios::sync_with_stdio(false);
    return kit::kavlen::kavlenmain(std::cin, std::cout);
}
