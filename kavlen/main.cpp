#include "kavlen.h"

#include <iostream>

int main() {
    return kit::kavlen::kavlenmain(std::cin, std::cout);
}
