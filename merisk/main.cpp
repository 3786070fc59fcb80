#include "merisk.h"

#include <iostream>

int main() {
    return meriskmain(std::cin, std::cout);
}
