#include "orbane.h"
#include "stdfds.h"

#include <iostream>

int main() {
    kit::console::openstdfds();
    return kit::orbane::orbanemain(std::cout);
}
