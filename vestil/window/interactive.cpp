// The interactive viewer on a desktop window. The picture is drawn again only when
// something changes: a key, a drag, the wheel, a new window size, or (with --watch) a
// file changed on disk; between those the program sleeps in the event wait.
#include "interactive.h"

#include "canvas.h"
#include "caption.h"
#include "colors.h"
#include "controls.h"
#include "editwindow.h"
#include "load.h"
#include "names.h"
#include "render.h"
#include "window.h"
#include "windowloop.h"
#include "writing.h"

#include <sys/stat.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <iterator>
#include <string>

namespace kit::vestil {

namespace {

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

// A name not yet taken in the current folder: vestil-1.png, vestil-2.png, ...
std::string freename() {
    for (int n = 1;; ++n) {
        std::string name = "vestil-" + std::to_string(n) + ".png";
        struct stat st {};
        if (stat(name.c_str(), &st) != 0)
            return name;
    }
}

// The allocator keeps freed pages below its mapping threshold for later use; the
// window hands those of the pictures it let go back to the system.
void givememoryback() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The watch step: reads again each file whose identity on disk changed since stamps,
// noting the outcome in notice. Whether any was read.
bool reloadchanged(std::vector<loaded>& models, std::vector<stamp>& stamps, std::string& notice) {
    bool any = false;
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
        any = true;
    }
    return any;
}

// The picture at the window's size (s's when the window tells none), the canvas size
// being bounded: the models as shown, the caption, the notice and the list of keys.
device::rgbcanvas picture(const device::window& win, const settings& s,
                          const std::vector<loaded>& models, const windowview& shown,
                          const std::string& notice) {
    int w = 0, h = 0;
    picturesize(win, s.width, s.height, w, h);
    device::rgbcanvas page(w, h);
    render(models, shown.view, page);
    // The text in the first file's colour, which stands out on the background.
    const device::colour ink = tocolour(inkfor(shown.view.colors, 0));
    device::plottext(page, 4, 4, caption(models, shown.view), ink);
    if (!notice.empty())
        device::plottext(page, 4, 4 + device::fontsize + 2, notice, ink);
    if (shown.help) {
        static const std::vector<std::string> keys = keyhelp();
        for (size_t i = 0; i < keys.size(); ++i)
            device::plottext(page, 4, 30 + static_cast<int>(i) * (device::fontsize + 2), keys[i],
                             ink);
    }
    return page;
}

// The painting onto the window. The picture is let go once shown: the window keeps
// what it shows, and a picture as large as the window would cost as much again for
// as long as it stays open.
void paint(device::window& win, const settings& s, const std::vector<loaded>& models,
           const windowview& shown, const std::string& notice) {
    win.show(picture(win, s, models, shown, notice));
    givememoryback();
}

// What is shown, caption and all, as a new PNG in the current folder; the notice that
// says where it went or why it did not.
std::string savepicture(const device::window& win, const settings& s,
                        const std::vector<loaded>& models, const windowview& shown,
                        const std::string& notice) {
    const device::rgbcanvas page = picture(win, s, models, shown, notice);
    const std::string name = freename();
    const std::string fault =
        files::writeoutput(name, [&](std::ostream& out) { return device::writepng(page, out); });
    return fault.empty() ? "saved " + name : fault;
}

} // namespace

int runwindow(const settings& s, std::vector<loaded>& models, std::ostream& err) {
    if (s.edit.on)
        return edit::runwindow(s, models, err);
    windowview shown{s.view};
    std::string notice; // one line under the caption: a saved picture, a reload fault
    std::vector<stamp> stamps;
    for (const loaded& m : models)
        stamps.push_back(stampof(m.name));

    // With a picture owed, only look whether more events wait; otherwise sleep until an
    // event, or (watching) wake twice a second to look at the files.
    const auto paintnow = [&](device::window& win) { paint(win, s, models, shown, notice); };
    return windowloop(
        s.width, s.height, false, s.watch ? 500 : -1, err, paintnow,
        [&](device::window& win, const device::event& e) {
            looped next = looped::nothing;
            switch (e.type) {
            case device::event::drag:
            case device::event::wheel:
            case device::event::pressed: {
                const reaction r = react(shown, controlof(e), s.view);
                shown = r.after;
                switch (r.does) {
                case effect::none:
                    break;
                case effect::redraw:
                    next = looped::redraw;
                    break;
                case effect::save:
                    // What is shown, caption and all, drawn afresh first.
                    paintnow(win);
                    notice = savepicture(win, s, models, shown, notice);
                    next = looped::redraw;
                    break;
                case effect::quit:
                    return looped::stop;
                }
                break;
            }
            default: // the mouse's button, release and motion are asked for only by the editor
                break;
            }
            if (s.watch && reloadchanged(models, stamps, notice))
                next = looped::redraw;
            return next;
        });
}

} // namespace kit::vestil
