/*
 * Turns one input event into the viewer's next state: react() copies the state it is given,
 * changes the copy and returns it with the effect wanted of the caller. Drag and wheel events
 * return from the first switch, while a key press goes on to the second. Angles pass through
 * wrap() and zooms through clampzoom() on each change.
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
    // fmod keeps the sign of its first argument, so -5 stays -5 here and becomes 355 below.
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

} // namespace

reaction react(const windowview& before, const control& c, const viewstate& start) {
    // Redraw is the default; only cases wanting another effect set it.
    reaction r{before, effect::redraw};
    viewstate& view = r.after.view;
    switch (c.type) {
    case control::drag:
        view.angles[2] = wrap(view.angles[2] + c.dx * dragstep);
        view.angles[0] = wrap(view.angles[0] + c.dy * dragstep);
        return r;
    case control::wheel:
        // Two steps multiply by 1.5625, and -1 divides by 1.25, undoing one step unless the clamp
        // cut in.
        view.zoom = clampzoom(view.zoom * std::pow(zoomstep, c.dy));
        return r;
    case control::pressed:
        break;
    }
    switch (c.key) {
    case 'q':
    case 27:
        r.does = effect::quit;
        break;
    case device::keyleft:
        view.angles[2] = wrap(view.angles[2] - turnstep);
        break;
    case device::keyright:
        view.angles[2] = wrap(view.angles[2] + turnstep);
        break;
    case device::keyup:
        view.angles[0] = wrap(view.angles[0] - turnstep);
        break;
    case device::keydown:
        view.angles[0] = wrap(view.angles[0] + turnstep);
        break;
    case '+':
    case '=':
        view.zoom = clampzoom(view.zoom * zoomstep);
        break;
    case '-':
        view.zoom = clampzoom(view.zoom / zoomstep);
        break;
    case 'l':
        view.mode = view.mode == linemode::visible ? linemode::all
                    : view.mode == linemode::all   ? linemode::front
                                                   : linemode::visible;
        break;
    case 'd':
        view.diagonals = !view.diagonals;
        break;
    case 'a':
        view.axes = !view.axes;
        break;
    case 'r':
        view = start;
        // The view has its starting colors again, so the count restarts and the next c asks for
        // scheme 1. Help stays as it was.
        r.after.schemes = 0;
        break;
    case 'c':
        // Built from the starting colors, not the current ones, so changes don't pile up.
        view.colors = scheme(start.colors, ++r.after.schemes);
        break;
    case 'p':
        view.perspective = !view.perspective;
        break;
    case 'h':
        r.after.help = !r.after.help;
        break;
    case 's':
        r.does = effect::save;
        break;
    default:
        r.does = effect::none;
        break;
    }
    return r;
}

} // namespace kit::vestil
