#include "stdfds.h"
#include "tolvar.h"

#include <iostream>

int main() {
    // Before the display connection is opened, which would otherwise take a closed
    // standard input's number and be read as the keyboard.
    kit::console::openstdfds();
    return kit::tolvar::tolvarmain(std::cout);
}
