/*
 * Hands the command line to the shared console runner, together with the program's name, its help
 * text and a callback that runs the scenes.
 */
#include "program.h"
#include "tolvar.h"

#include <iostream>

namespace {

constexpr const char* help =
    "Usage: tolvar\n"
    "       tolvar -h|--help | --version\n"
    "\n"
    "Shows eight captioned wireframe scenes on four pages in a 640x480 window, waiting\n"
    "for a key (Enter in the terminal, any key in the window) after each scene; at the\n"
    "end of standard input every wait passes. Writes nothing, unless TOLVAR_SNAPSHOT_DIR\n"
    "names a folder: each page is then saved there as page-1.png to page-4.png.\n"
    "Without a display, SDL_VIDEODRIVER=offscreen draws all the same.\n"
    "\n"
    "Exit status: 0 the scenes were shown or the window was closed, 1 no display or\n"
    "no window could be opened, 2 an unknown argument. See tolvar(1).\n";

} // namespace

// The callback passes on the result of tolvarmain, 0 or 1, and sends its start-up messages to
// standard output.
int main(int argc, char** argv) {
    return kit::console::runprogram(argc, argv, "tolvar", help,
                                    [] { return kit::tolvar::tolvarmain(std::cout); });
}
