// The build without a window device: says so, and points to the headless output.
#include "interactive.h"

namespace kit::vestil {

int runwindow(const settings&, std::vector<loaded>&, std::ostream& err) {
    err << "vestil: no window is available in this build; use --output PICTURE (.png or "
           ".svg) to draw the models, or --info or --export\n";
    return 1;
}

} // namespace kit::vestil
