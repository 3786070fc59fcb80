// The loop both of vestil's windows run, the viewer's and the editor's: the picture is
// drawn again only when something changed and no event waits (a held arrow key or a
// drag queues many, and one picture of where they end is all the user needs), and
// between events the program sleeps in the event wait.
#pragma once

#include "controls.h"
#include "window.h"

#include <functional>
#include <ostream>

namespace kit::vestil {

// A key, drag or wheel event as the view's controls take it.
control controlof(const device::event& e);

// The size of the picture to paint in win: the window's, or width x height while it
// tells none, within what a canvas holds (canvassize).
void picturesize(const device::window& win, int width, int height, int& w, int& h);

// What an event asks of the loop.
enum class looped { nothing, redraw, stop };

// Opens vestil's window, width x height (reporting the mouse's moves without a button
// too when pointer is set), and runs the loop in it: waits for events, wait
// milliseconds at most while no picture is owed (-1: for ever), and paints when one is
// owed and no event waits. A new window size owes a picture; closing the window ends
// the loop, unless asks is set: then the close goes to take like any event, and ends
// the loop only when take says stop. A window destroyed under the program (event
// lost) goes to take too, and always ends the loop. Every other event goes to take,
// an event of type none too when a wait ended without one. The video is started
// before and stopped after. Returns 0, or nowindow()'s status with its message on err
// when no window can be opened.
int windowloop(int width, int height, bool pointer, int wait, std::ostream& err,
               const std::function<void(device::window&)>& paint,
               const std::function<looped(device::window&, const device::event&)>& take,
               bool asks = false);

} // namespace kit::vestil
