#include "merisk.h"
#include "stdfds.h"

#include <iostream>

int main() {
    kit::console::openstdfds();
    // Answers are scanned through cin's own buffer, which stdio syncing would take away.
    std::ios::sync_with_stdio(false);
    return kit::merisk::meriskmain(std::cin, std::cout);
}
