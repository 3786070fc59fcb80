#include "program.h"
#include "vestil.h"

#include <iostream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // A large model's tables come and go while its picture is made; with a fixed
    // threshold the memory each gives back goes back to the system at once, rather than
    // the allocator raising the threshold and keeping freed pages for later.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
    // A closed standard output fails every write to it, so a report or a picture sent
    // there is not lost in silence; a closed standard input says so when read.
    return kit::console::runprogram(
        [&] { return kit::vestil::vestilmain(argc, argv, std::cout, std::cerr); },
        kit::console::closedstd::refuse);
}
