/*
 * Matches extensions and lowers names one byte at a time through tolower.
 */
#include "names.h"

#include <cctype>

namespace kit::vestil {

bool hasextension(std::string_view name, std::string_view ext) {
    if (name.size() <= ext.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ext.size());
    // The cast matters: tolower is undefined for negative values, which bytes above 127 become
    // where char is signed.
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != ext[i])
            return false;
    return true;
}

std::string lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace kit::vestil
