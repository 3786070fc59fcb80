#include "stdfds.h"
#include "vestil.h"

#include <iostream>

int main(int argc, char** argv) {
    kit::console::openstdfds();
    return kit::vestil::vestilmain(argc, argv, std::cout, std::cerr);
}
