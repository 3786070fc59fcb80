/*
 * Runs the event loop in a window that the caller opened and still owns afterwards. Waiting input
 * is taken first; the first empty poll paints what is owed. With wait at 500, an owed picture
 * polls with 0 and the next call sleeps up to 500.
 */
#include "windowloop.h"

namespace kit::vestil {

control controlof(const device::event& e) {
    if (e.type == device::event::drag)
        return {control::drag, 0, e.dx, e.dy};
    if (e.type == device::event::wheel)
        return {control::wheel, 0, e.dx, e.dy};
    return {control::pressed, e.key, 0, 0};
}

void windowloop(device::window& win, int wait, const std::function<void()>& paint,
                const std::function<looped(const device::event&)>& take) {
    bool changed = true;
    for (;;) {
        const device::event e = win.next(changed ? 0 : wait);
        if (e.type == device::event::none && changed) {
            paint();
            changed = false;
        }
        if (e.type == device::event::closed)
            return;
        if (e.type == device::event::changed) {
            // take is not told of this, so paint must cope with a new size itself.
            changed = true;
            continue;
        }
        switch (take(e)) {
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

} // namespace kit::vestil
