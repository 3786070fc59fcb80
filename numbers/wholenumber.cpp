#include "wholenumber.h"

namespace kit::numbers {

bool wholenumber(std::string_view text, long long cap, long long& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // Below cap, and cap below a tenth of what fits: never overflows.
        if (v < cap)
            v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

} // namespace kit::numbers
