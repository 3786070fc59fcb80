// tolvar: eight captioned wireframe scenes on four pages, one wait per scene.
#pragma once

#include "graph.h"

#include <ostream>

namespace kit::tolvar {

// The device settings tolvar asks for: its title, a 640x480 page, and pictures of its
// pages in the folder TOLVAR_SNAPSHOT_DIR names, when it names one.
device::settings tolvarsettings();

// The whole program over the device of graph.h, configured with tolvarsettings(). Start-up messages
// go to out: "No graphics hardware detected\n" when no display is found, then "Error: <text>\n"
// when the graphics screen cannot be opened; the result is then 1 and nothing is drawn.
// Otherwise it shows the scenes, waiting for one character after each (end of input
// passes every wait), hands the console back with restorecrtmode and returns 0.
// Closing the window during a wait ends the program there, also with 0.
int tolvarmain(std::ostream& out);

} // namespace kit::tolvar
