#include "merisk.h"

#include <iostream>

int main() {
    return kit::merisk::meriskmain(std::cin, std::cout);
}
