// The interactive viewer on a desktop window. The picture is drawn again only when
// something changes: a key, a drag, the wheel, a new window size, or (with --watch) a
// file changed on disk; between those the program sleeps in the event wait.
#include "interactive.h"

#include "canvas.h"
#include "colors.h"
#include "keys.h"
#include "load.h"
#include "names.h"
#include "nowindow.h"
#include "render.h"
#include "window.h"
#include "writing.h"

#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kit::vestil {

namespace {

constexpr double turnstep = 5.0;  // degrees per arrow key
constexpr double dragstep = 0.5;  // degrees per pixel dragged
constexpr double zoomstep = 1.25; // per wheel step or +/- key

const char* const keyhelp[] = {
    "arrows, drag  turn the view", "wheel, + -    zoom",        "l             line mode",
    "d             diagonals",     "a             axes",        "r             reset the view",
    "c             colours",       "p             perspective", "s             save a PNG",
    "h             these keys",    "q, Esc        quit",
};

const char* modename(linemode m) {
    return m == linemode::all ? "all" : m == linemode::front ? "front" : "visible";
}

// The files' identity on disk, to notice a change when watching.
struct stamp {
    long long mtime = 0, size = -1;
    ino_t ino = 0;
    bool operator==(const stamp&) const = default;
};

stamp stampof(const std::string& name) {
    struct stat st {};
    if (stat(name.c_str(), &st) != 0)
        return {};
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size), st.st_ino};
}

std::string caption(const std::vector<loaded>& models, const viewstate& v) {
    std::string text;
    size_t vertices = 0, faces = 0, edges = 0;
    for (const loaded& m : models) {
        text += (text.empty() ? "" : " ") + printablename(m.name);
        vertices += m.model.vertices.size();
        faces += m.model.faces.size();
        edges += m.model.edges.size();
    }
    char line[160];
    std::snprintf(line, sizeof line, "  %zu vertices %zu faces %zu edges  angles %g %g %g  %s%s",
                  vertices, faces, edges, v.angles[0], v.angles[1], v.angles[2], modename(v.mode),
                  v.perspective ? "  perspective" : "");
    return text + line;
}

// A name not yet taken in the current folder: vestil-1.png, vestil-2.png, ...
std::string freename() {
    for (int n = 1;; ++n) {
        std::string name = "vestil-" + std::to_string(n) + ".png";
        struct stat st {};
        if (stat(name.c_str(), &st) != 0)
            return name;
    }
}

// Far enough either way to lose the model in a pixel or fill the window with one face;
// beyond, the numbers would run out of range.
double clampzoom(double zoom) {
    return std::clamp(zoom, 1.0 / 64, 4096.0);
}

// The allocator keeps freed pages below its mapping threshold for later use; a window
// that was large and has shrunk hands them back to the system.
void givememoryback() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

double wrap(double angle) {
    angle = std::fmod(angle, 360.0);
    return angle < 0 ? angle + 360.0 : angle;
}

} // namespace

int runwindow(const settings& s, std::vector<loaded>& models, std::ostream& err) {
    if (std::string why = device::startvideo(); !why.empty())
        return nowindow(err, why);
    std::string why;
    std::unique_ptr<device::window> win =
        device::window::open("vestil", s.width, s.height, device::scaling::exact, why);
    if (!win) {
        device::stopvideo();
        return nowindow(err, why);
    }

    viewstate view = s.view;
    int schemes = 0; // the colour schemes stepped through with c
    bool help = false;
    std::string notice; // one line under the caption: a saved picture, a reload fault
    std::vector<stamp> stamps;
    for (const loaded& m : models)
        stamps.push_back(stampof(m.name));

    device::rgbcanvas page(s.width, s.height);
    // The picture waits until the events queued so far are taken in: a held arrow key or
    // a drag queues many, and one picture of where they end is all the user needs.
    bool changed = true;
    const auto paint = [&] {
        int w = 0, h = 0;
        win->size(w, h);
        if (w < 1 || h < 1) {
            w = s.width;
            h = s.height;
        }
        canvassize(w, h, w, h);
        if (w != page.width || h != page.height) {
            const bool smaller =
                static_cast<size_t>(w) * static_cast<size_t>(h) * 3 < page.px.size();
            page = device::rgbcanvas(w, h);
            if (smaller)
                givememoryback();
        }
        render(models, view, page);
        // The text in the first file's colour, which stands out on the background.
        const device::colour ink = tocolour(inkfor(view.colors, 0));
        device::plottext(page, 4, 4, caption(models, view), ink);
        if (!notice.empty())
            device::plottext(page, 4, 4 + device::fontsize + 2, notice, ink);
        if (help)
            for (size_t i = 0; i < std::size(keyhelp); ++i)
                device::plottext(page, 4, 30 + static_cast<int>(i) * (device::fontsize + 2),
                                 keyhelp[i], ink);
        win->show(page);
        changed = false;
    };
    for (bool running = true; running;) {
        // With a picture owed, only look whether more events wait; otherwise sleep until
        // an event, or (watching) wake twice a second to look at the files.
        const device::event e = win->next(changed ? 0 : s.watch ? 500 : -1);
        if (e.type == device::event::none && changed)
            paint();
        switch (e.type) {
        case device::event::none:
            break;
        case device::event::closed:
            running = false;
            break;
        case device::event::changed:
            changed = true;
            break;
        case device::event::drag:
            view.angles[2] = wrap(view.angles[2] + e.dx * dragstep);
            view.angles[0] = wrap(view.angles[0] + e.dy * dragstep);
            changed = true;
            break;
        case device::event::wheel:
            view.zoom = clampzoom(view.zoom * std::pow(zoomstep, e.dy));
            changed = true;
            break;
        case device::event::pressed: {
            bool seen = true; // a key of the viewer's, so the picture changes
            switch (e.key) {
            case 'q':
            case 27:
                running = false;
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
                view = s.view;
                schemes = 0;
                break;
            case 'c':
                view.colors = scheme(s.view.colors, ++schemes);
                break;
            case 'p':
                view.perspective = !view.perspective;
                break;
            case 'h':
                help = !help;
                break;
            case 's': {
                // What is shown, caption and all; a picture still owed is drawn first.
                if (changed)
                    paint();
                const std::string name = freename();
                const std::string fault = writeoutput(
                    name, [&](std::ostream& out) { return device::writepng(page, out); });
                notice = fault.empty() ? "saved " + name : fault;
                break;
            }
            default:
                seen = false;
                break;
            }
            changed = changed || seen;
            break;
        }
        }
        if (s.watch) {
            for (size_t i = 0; i < models.size(); ++i) {
                const stamp now = stampof(models[i].name);
                if (now == stamps[i])
                    continue;
                stamps[i] = now;
                std::vector<loaded> fresh;
                // A file caught half written fails to read; the next change reads it again.
                if (std::string fault = loadfiles({models[i].name}, fresh); !fault.empty()) {
                    notice = printablename(fault);
                } else {
                    models[i] = std::move(fresh[0]);
                    notice = "reloaded " + printablename(models[i].name);
                }
                changed = true;
            }
        }
    }
    win.reset();
    device::stopvideo();
    return 0;
}

} // namespace kit::vestil
