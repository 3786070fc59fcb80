// The message for a window that cannot be opened, said alike by the window and by the
// program that hands the window over.
#pragma once

#include <ostream>
#include <string>

namespace kit::vestil {

// Writes why no window opened and points to the headless output; returns the status 1
// for the caller to end with.
int nowindow(std::ostream& err, const std::string& why);

} // namespace kit::vestil
