#include "tolvar.h"

#include <iostream>

int main() {
    return kit::tolvar::tolvarmain(std::cout);
}
