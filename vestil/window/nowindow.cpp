/*
 * Puts the cause and the headless way out on err, then gives a failing status.
 */
#include "nowindow.h"

namespace kit::vestil {

int nowindow(std::ostream& err, const std::string& why) {
    err << "vestil: cannot open a window: " << why
        << "\nvestil: use --output PICTURE (.png, .svg or .pdf) to draw the models without one\n";
    return 1;
}

} // namespace kit::vestil
