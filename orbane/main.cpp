#include "orbane.h"

#include <iostream>

int main() {
    return kit::orbane::orbanemain(std::cout);
}
