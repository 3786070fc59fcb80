/*
 * Turns colour text into rgb values and picks the colours that models are drawn in. One table of
 * names serves both the parser and the list of names, so a row added there reaches both. The ink
 * is the look's own colour or a palette entry chosen by the brightness of the background.
 */
#include "colors.h"

#include <cctype>
#include <string>

namespace kit::vestil {

namespace {

struct named {
    const char* name;
    rgb c;
};

constexpr named names[] = {
    {"white", {255, 255, 255}}, {"black", {0, 0, 0}},       {"red", {255, 0, 0}},
    {"green", {0, 160, 0}},     {"blue", {0, 0, 255}},      {"yellow", {255, 255, 0}},
    {"cyan", {0, 255, 255}},    {"magenta", {255, 0, 255}}, {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},  {"orange", {255, 165, 0}},
};

// Bright on dark and deep on light, the hues far apart so neighbours differ.
constexpr rgb ondark[] = {{255, 255, 255}, {255, 160, 40},  {80, 200, 255},
                          {140, 230, 90},  {255, 100, 200}, {250, 230, 80}};
constexpr rgb onlight[] = {{0, 0, 0},    {200, 70, 0},  {0, 90, 200},
                           {0, 130, 50}, {170, 0, 140}, {120, 90, 0}};

int hexdigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool light(const rgb& c) {
    // Brightness in thousandths, so whole numbers suffice: the weights add up to 1000 and the
    // threshold is 128. The table's green gives 93920 and counts as dark, yellow gives 225930 and
    // counts as light.
    return 299 * c.r + 587 * c.g + 114 * c.b > 128 * 1000;
}

} // namespace

std::string colornames() {
    std::string list;
    for (const named& n : names)
        list += (list.empty() ? "" : " ") + std::string(n.name);
    return list;
}

bool parsecolor(std::string_view text, rgb& c) {
    if (text.size() == 7 && text[0] == '#') {
        uint8_t v[3];
        for (int k = 0; k < 3; ++k) {
            const int hi = hexdigit(text[1 + 2 * k]), lo = hexdigit(text[2 + 2 * k]);
            // Both digits are checked before c is written, so a bad digit anywhere leaves c as it
            // was.
            if (hi < 0 || lo < 0)
                return false;
            v[k] = static_cast<uint8_t>(hi * 16 + lo);
        }
        c = {v[0], v[1], v[2]};
        return true;
    }
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const named& n : names)
        if (lower == n.name) {
            c = n.c;
            return true;
        }
    return false;
}

rgb inkfor(const look& l, std::size_t index) {
    if (l.colored)
        return l.color;
    const rgb* palette = light(l.background) ? onlight : ondark;
    // The two palettes must stay equal in length, since the size of one wraps the index for both:
    // index 6 gives the first colour again.
    return palette[index % std::size(ondark)];
}

look scheme(const look& start, int step) {
    // The start, then black on white, green on a dark green, and white on a deep blue.
    static const look fixed[] = {
        {{255, 255, 255}, false, {}, 1},
        {{0, 24, 0}, true, {60, 255, 120}, 1},
        {{16, 24, 64}, false, {}, 1},
    };
    constexpr int n = static_cast<int>(std::size(fixed)) + 1;
    static_assert(n == schemecount);
    // A remainder keeps the sign of step, so n is added before the second one: step -1 gives -1,
    // then 3, the last scheme.
    const int k = ((step % n) + n) % n;
    if (k == 0)
        return start;
    look l = fixed[k - 1];
    l.linewidth = start.linewidth;
    return l;
}

} // namespace kit::vestil
