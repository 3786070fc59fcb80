#include "output.h"

#include <ostream>
#include <sys/stat.h>

namespace kit::console {

bool openinput(std::ifstream& fp, const std::string& name) {
    struct stat st {};
    if (stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return false;
    fp.open(name, std::ios::in | std::ios::binary);
    return fp.is_open();
}

bool createoutput(std::ofstream& fp, const std::string& name) {
    fp.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
    return fp.is_open();
}

int refuse(std::ostream& console, const std::string& message) {
    console << message << std::flush;
    return exiterror;
}

int finishoutput(std::ofstream& fp, std::ostream& console) {
    // A failed write leaves badbit set; close() adds failbit when the final flush or
    // the close itself fails.
    fp.close();
    if (!fp.fail())
        return exitok;
    refuse(console, writefailmessage);
    return exitwritefail;
}

} // namespace kit::console
