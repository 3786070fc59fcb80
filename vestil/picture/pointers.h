// Pointers and the wheel over a page's picture, as a browser reports them, turned into
// what the picture's controls take: the mouse or one finger presses, drags by whole
// pixels and releases, two fingers pinch by whole steps of the wheel, and the wheel's
// scrolling becomes whole steps. What is not yet whole is kept for the next event, so
// slow moves add up instead of being lost.
#pragma once

#include <vector>

namespace kit::vestil {

// The spread or closing of two fingers, in the browser's pixels, that makes one step of
// the wheel.
inline constexpr double pinchstep = 40;

// The browser's scroll of one step of the wheel, by its delta mode: pixels, lines, pages.
inline constexpr double wheelunits[] = {100, 3, 1};

// A pointer pressed on the picture, moved over it (held or not), or lifted (or lost), at
// (x, y) from the picture's top left corner in the browser's pixels; the picture is shown
// shownwidth x shownheight of them, which need not be its own size.
struct pointerevent {
    enum kind { down, move, up } type = move;
    int id = 0;
    double x = 0, y = 0;
    double shownwidth = 1, shownheight = 1;
};

// What one pointer event comes to. press, drag, release and hover are at (x, y) in the
// picture's pixels, pixel i centred on i; a drag also moves by whole pixels dx, dy of
// the browser's (a finger turns the view as far as the mouse would, however small the
// picture is shown); wheel by dy steps, positive away from the user (the fingers spread).
struct gesture {
    enum kind { none, press, drag, release, hover, wheel } type = none;
    double x = 0, y = 0;
    int dx = 0, dy = 0;
};

class pointers {
  public:
    // For a picture of width x height pixels (1 x 1 until told).
    pointers() = default;
    pointers(int width, int height);

    // The first pointer down presses and a second one ends the press (a release), so a
    // pinch never drags a point; the last one up releases. One pointer held drags, two
    // pinch, none hovers; a third is held but does nothing.
    gesture take(const pointerevent& e);

    // The wheel scrolled by deltay in the browser's mode (0 pixels, 1 lines, 2 pages),
    // positive towards the user: the whole steps it makes, positive away from the user.
    int wheel(double deltay, int mode);

  private:
    struct held {
        int id;
        double x, y;   // where it was last, in the browser's pixels
        double dx, dy; // moved but not yet a whole pixel
    };
    int width = 1, height = 1;
    std::vector<held> down;
    double spread = 0;   // the first two fingers' distance, less the steps already taken
    double scrolled = 0; // wheel steps not yet whole
    double distance() const;
};

} // namespace kit::vestil
