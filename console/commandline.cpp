/*
 * Checks the number values of options strictly, writing a result only once the whole text has
 * passed, and prints a run's errors after the program's name.
 */
#include "commandline.h"

#include "printable.h"
#include "refusal.h"
#include "wholenumber.h"

#include <cstdint>

namespace kit::console {

bool number16(std::string_view text, int16_t& value) {
    long long v = 0;
    // The limit passed is 32769; the range check after it keeps the cast from changing the value.
    if (!numbers::wholenumber(text, INT16_MAX + 2, v) || v < INT16_MIN || v > INT16_MAX)
        return false;
    value = static_cast<int16_t>(v);
    return true;
}

bool pair16(std::string_view text, int16_t& a, int16_t& b) {
    // The split is at the first x, so "3x4x5" hands "4x5" to number16().
    const std::size_t x = text.find('x');
    int16_t first = 0, second = 0;
    if (x == text.npos || !number16(text.substr(0, x), first) ||
        !number16(text.substr(x + 1), second))
        return false;
    a = first;
    b = second;
    return true;
}

int usageerror(std::ostream& err, std::string_view name, std::string_view bad) {
    err << name << ": " << printablename(bad) << " (try '" << name << " --help')\n";
    return exitusage;
}

int message(std::ostream& err, std::string_view name, std::string_view text) {
    err << name << ": " << text << '\n' << std::flush;
    return exiterror;
}

} // namespace kit::console
