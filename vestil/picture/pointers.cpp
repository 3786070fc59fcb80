/*
 * Tracks the pressed pointers in the order they came down and turns their events into gestures.
 * take matches an event to its pointer by id, and the number held then decides between drag, pinch
 * and nothing. Drags, pinches and wheel scrolling each carry their remainder into a later call, so
 * one object must see the whole sequence of events.
 */
#include "pointers.h"

#include <algorithm>
#include <cmath>

namespace kit::vestil {

pointers::pointers(int w, int h) : width(w < 1 ? 1 : w), height(h < 1 ? 1 : h) {
    down.reserve(4);
}

double pointers::distance() const {
    return std::hypot(down[0].x - down[1].x, down[0].y - down[1].y);
}

gesture pointers::take(const pointerevent& e) {
    gesture g;
    // Pixel i of the picture covers [i, i + 1) of its box, scaled as shown, and is
    // centred on i.
    g.x = e.x * width / (e.shownwidth > 0 ? e.shownwidth : width) - 0.5;
    g.y = e.y * height / (e.shownheight > 0 ? e.shownheight : height) - 0.5;
    const auto found =
        std::find_if(down.begin(), down.end(), [&](const held& h) { return h.id == e.id; });
    switch (e.type) {
    case pointerevent::down:
        if (found != down.end())
            return {}; // the browser told of it already
        down.push_back({e.id, e.x, e.y, 0, 0});
        if (down.size() == 2)
            spread = distance();
        // The second pointer ends the first one's drag here, so a pinch releases twice: now and
        // when the last pointer lifts.
        g.type = down.size() == 1 ? gesture::press : gesture::release;
        return g;
    case pointerevent::up:
        if (found == down.end())
            return {};
        down.erase(found);
        if (!down.empty())
            return {};
        g.type = gesture::release;
        return g;
    case pointerevent::move:
        break;
    }
    if (found == down.end()) {
        // A pointer that was never pressed hovers only while no other is held.
        if (!down.empty())
            return {};
        g.type = gesture::hover;
        return g;
    }
    held& p = *found;
    p.dx += e.x - p.x;
    p.dy += e.y - p.y;
    p.x = e.x;
    p.y = e.y;
    if (down.size() == 1) {
        g.type = gesture::drag;
        // Truncation goes toward zero both ways: 1.75 drags 1 and keeps 0.75, -1.75 drags -1 and
        // keeps -0.75.
        g.dx = static_cast<int>(std::trunc(p.dx));
        g.dy = static_cast<int>(std::trunc(p.dy));
        p.dx -= g.dx;
        p.dy -= g.dy;
        return g;
    }
    p.dx = p.dy = 0; // a pinch drags nothing: the finger left alone starts afresh
    if (down.size() != 2)
        return {};
    const int steps = static_cast<int>(std::trunc((distance() - spread) / pinchstep));
    if (steps == 0)
        return {};
    // Moves by the steps taken, not to the current distance: from 100 to 190 makes 2 steps and
    // leaves spread at 180, so 10 pixels still count.
    spread += steps * pinchstep;
    g.type = gesture::wheel;
    g.dy = steps;
    return g;
}

int pointers::wheel(double deltay, int mode) {
    if (!std::isfinite(deltay))
        return 0;
    scrolled -= deltay / wheelunits[std::clamp(mode, 0, 2)];
    const double whole = std::trunc(scrolled);
    scrolled -= whole;
    // The whole part has already left scrolled, so steps beyond 1000 are dropped, not carried
    // over.
    return static_cast<int>(std::clamp(whole, -1000.0, 1000.0));
}

} // namespace kit::vestil
