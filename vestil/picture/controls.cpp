/*
 * Works out what a key, a drag or a wheel step does to the view, without touching a window. One
 * table holds each key's code, help text and action, and the reaction, the key list and the test
 * for window keys all read it, so they agree. A reaction begins as a copy of the view before it,
 * the action alters that copy, and no state is kept here between calls.
 */
#include "controls.h"

#include "colors.h"
#include "keys.h"

#include <algorithm>
#include <cmath>

namespace kit::vestil {

namespace {

constexpr double turnstep = 5.0;  // degrees per arrow key
constexpr double dragstep = 0.5;  // degrees per pixel dragged
constexpr double zoomstep = 1.25; // per wheel step or +/- key

// Far enough either way to lose the model in a pixel or fill the window with one face;
// beyond, the numbers would run out of range.
double clampzoom(double zoom) {
    return std::clamp(zoom, 1.0 / 64, 4096.0);
}

double wrap(double angle) {
    // fmod keeps the sign of the angle, so a negative remainder is moved up by a full turn: 3 - 5
    // gives -2 and then 358, while 358 + 5 gives 363 and then 3.
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

// The actions of the keys.
void turnz(reaction& r, double by) {
    r.after.view.angles[2] = wrap(r.after.view.angles[2] + by);
}
void turnx(reaction& r, double by) {
    r.after.view.angles[0] = wrap(r.after.view.angles[0] + by);
}
void zoomby(reaction& r, double factor) {
    r.after.view.zoom = clampzoom(r.after.view.zoom * factor);
}

// The rows stand in the order of the help list, and a search takes the first row whose code
// matches. The actions capture nothing, which lets them be plain function pointers in a constant
// table.
constexpr keyrow keys[] = {
    {device::keyleft, "ArrowLeft", "arrows, drag", "turn the view",
     [](reaction& r, const viewstate&) { turnz(r, -turnstep); }},
    {device::keyright, "ArrowRight", "", "",
     [](reaction& r, const viewstate&) { turnz(r, turnstep); }},
    {device::keyup, "ArrowUp", "", "", [](reaction& r, const viewstate&) { turnx(r, -turnstep); }},
    {device::keydown, "ArrowDown", "", "",
     [](reaction& r, const viewstate&) { turnx(r, turnstep); }},
    {'+', "", "wheel, + -", "zoom", [](reaction& r, const viewstate&) { zoomby(r, zoomstep); }},
    {'=', "", "", "", [](reaction& r, const viewstate&) { zoomby(r, zoomstep); }},
    {'-', "", "", "",
     [](reaction& r, const viewstate&) {
         r.after.view.zoom = clampzoom(r.after.view.zoom / zoomstep);
     }},
    {'l', "", "l", "line mode",
     [](reaction& r, const viewstate&) {
         linemode& mode = r.after.view.mode;
         mode = mode == linemode::visible ? linemode::all
                : mode == linemode::all   ? linemode::front
                                          : linemode::visible;
     }},
    {'d', "", "d", "diagonals",
     [](reaction& r, const viewstate&) { r.after.view.diagonals = !r.after.view.diagonals; }},
    {'a', "", "a", "axes",
     [](reaction& r, const viewstate&) { r.after.view.axes = !r.after.view.axes; }},
    {'r', "", "r", "reset the view",
     [](reaction& r, const viewstate& start) {
         // Clearing the count makes the next c give scheme 1 again instead of going on from where
         // it stood.
         r.after.view = start;
         r.after.schemes = 0;
     }},
    {'c', "", "c", "colours",
     [](reaction& r, const viewstate& start) {
         // The scheme is worked out from the starting look, not the one shown, so the fourth press
         // (step 4) comes back to the start.
         r.after.view.colors = scheme(start.colors, ++r.after.schemes);
     }},
    {'p', "", "p", "perspective",
     [](reaction& r, const viewstate&) { r.after.view.perspective = !r.after.view.perspective; }},
    {'s', "", "s", "save a PNG", [](reaction& r, const viewstate&) { r.does = effect::save; }},
    {'h', "", "h", "these keys",
     [](reaction& r, const viewstate&) { r.after.help = !r.after.help; }},
    {'q', "", "q, Esc", "quit", [](reaction& r, const viewstate&) { r.does = effect::quit; }},
    {27, "Escape", "", "", [](reaction& r, const viewstate&) { r.does = effect::quit; }},
};

} // namespace

reaction react(const windowview& before, const control& c, const viewstate& start) {
    reaction r{before, effect::redraw};
    viewstate& view = r.after.view;
    switch (c.type) {
    case control::drag:
        // A dx of 10 adds 5 degrees, as much as one press of the right arrow.
        view.angles[2] = wrap(view.angles[2] + c.dx * dragstep);
        view.angles[0] = wrap(view.angles[0] + c.dy * dragstep);
        return r;
    case control::wheel:
        // Steps multiply: a dy of 2 zooms by 1.5625, and -2 undoes it unless a limit was met.
        view.zoom = clampzoom(view.zoom * std::pow(zoomstep, c.dy));
        return r;
    case control::pressed:
        break;
    }
    for (const keyrow& k : keys)
        if (k.key == c.key) {
            k.act(r, start);
            return r;
        }
    // Reached only by a key without a row; r still holds the view unchanged.
    r.does = effect::none;
    return r;
}

std::span<const keyrow> keytable() {
    return keys;
}

namespace {

// Learns what a row does by running its action on a throwaway reaction, so an action must change
// nothing but the reaction it is given.
bool savesorquits(const keyrow& k) {
    reaction r{};
    k.act(r, viewstate{});
    return r.does == effect::save || r.does == effect::quit;
}

} // namespace

bool windowonly(int key) {
    for (const keyrow& k : keys)
        if (k.key == key)
            return savesorquits(k);
    return false;
}

std::vector<std::string> keyhelp(bool page) {
    std::vector<std::string> lines;
    for (const keyrow& k : keys)
        if (!k.help.empty() && !(page && savesorquits(k))) {
            std::string line(k.label);
            // At least two blanks follow a label, even one too long for the column: "arrows, drag"
            // has 12 characters and fills exactly 14.
            line.resize(std::max<std::size_t>(line.size() + 2, 14), ' ');
            lines.push_back(line + std::string(k.help));
        }
    return lines;
}

} // namespace kit::vestil
