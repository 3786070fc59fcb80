#include "kavlen.h"

#include <iostream>

int main() {
    return kavlenmain(std::cin, std::cout);
}
