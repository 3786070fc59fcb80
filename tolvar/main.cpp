#include "tolvar.h"

#include <iostream>

int main() {
    return tolvarmain(std::cout);
}
