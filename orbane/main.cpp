#include "orbane.h"

#include <iostream>

int main() {
    return orbanemain(std::cout);
}
