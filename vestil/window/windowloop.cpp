/*
 * Opens the window, runs the event loop in it and takes window and video down. The flag changed
 * carries a redraw from the event that asked for it to the first empty poll, where paint runs.
 * Input in between reaches take unpainted, so take must keep what it adds up to.
 */
#include "windowloop.h"

#include "nowindow.h"
#include "render.h"

#include <memory>
#include <string>

namespace kit::vestil {

control controlof(const device::event& e) {
    if (e.type == device::event::drag)
        return {control::drag, 0, e.dx, e.dy};
    if (e.type == device::event::wheel)
        return {control::wheel, 0, e.dx, e.dy};
    // Whatever is neither drag nor wheel comes out as a key press, so callers sort out other types
    // first.
    return {control::pressed, e.key, 0, 0};
}

namespace {

void loop(device::window& win, int wait, const std::function<void(device::window&)>& paint,
          const std::function<looped(device::window&, const device::event&)>& take, bool asks) {
    // True from the start, so the first picture needs no event.
    bool changed = true;
    for (;;) {
        const device::event e = win.next(changed ? 0 : wait);
        // No return here: the same empty event goes on to take, which can do its periodic work
        // after a paint.
        if (e.type == device::event::none && changed) {
            paint(win);
            changed = false;
        }
        if (e.type == device::event::lost) {
            // The answer is dropped, since even a redraw could not keep the loop going.
            take(win, e);
            return;
        }
        if (e.type == device::event::closed && !asks)
            return;
        if (e.type == device::event::changed) {
            changed = true;
            continue;
        }
        switch (take(win, e)) {
        case looped::nothing:
            break;
        case looped::redraw:
            changed = true;
            break;
        case looped::stop:
            return;
        }
    }
}

} // namespace

void picturesize(const device::window& win, int width, int height, int& w, int& h) {
    win.size(w, h);
    if (w < 1 || h < 1) {
        w = width;
        h = height;
    }
    canvassize(w, h, w, h);
}

int windowloop(int width, int height, bool pointer, int wait, std::ostream& err,
               const std::function<void(device::window&)>& paint,
               const std::function<looped(device::window&, const device::event&)>& take,
               bool asks) {
    if (std::string why = device::startvideo(); !why.empty())
        return nowindow(err, why);
    std::string why;
    std::unique_ptr<device::window> win =
        device::window::open("vestil", width, height, device::scaling::exact, why);
    if (!win) {
        device::stopvideo();
        return nowindow(err, why);
    }
    win->pointer(pointer);
    loop(*win, wait, paint, take, asks);
    // Left to its destructor, the window would outlive the video stopped on the next line.
    win.reset();
    device::stopvideo();
    return 0;
}

} // namespace kit::vestil
