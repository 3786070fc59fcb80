#include "vestil.h"

#include <iostream>

int main(int argc, char** argv) {
    return kit::vestil::vestilmain(argc, argv, std::cout, std::cerr);
}
