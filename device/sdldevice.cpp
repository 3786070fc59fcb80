// The graphics device of graph.h on a desktop window. Drawing goes to a page in memory;
// the window shows it, brought up to date in one batch whenever the program waits, and
// again whenever the window needs repainting during a wait. Standard input is read
// through a buffer of our own, polled together with the window's events.
#include "graph.h"

#include "keyinput.h"
#include "page.h"
#include "window.h"

#include <memory>

namespace kit::device {

namespace {

// Driver numbers and statuses of this device.
constexpr int16_t sdlwindow = 1;
constexpr int16_t grok = 0;
constexpr int16_t grnodisplay = -2;
constexpr int16_t grnowindow = -3;

struct state {
    settings set;
    page sheet{set.width, set.height};
    snapshots saved{"", ""};
    bool dirty = false; // the window does not show the page yet
    int16_t lastresult = grok;
    std::string videoerror;  // why the video could not start
    std::string windowerror; // why the window could not open
    std::unique_ptr<window> win;
    keyinput keys;
};

state& dev() {
    static state s;
    return s;
}

// Ends the page, keeping a picture of it when something was drawn.
void endpage() {
    state& s = dev();
    s.sheet.end([&](const canvas& c) { s.saved.save(c); });
}

void blank() {
    endpage();
    dev().dirty = true;
}

void present() {
    state& s = dev();
    if (s.win)
        s.win->show(s.sheet.pixels());
    s.dirty = false;
}

// The window's pending events: a key pressed in it, keyclosed when it was closed, or
// keynone when neither happened.
int windowevents() {
    state& s = dev();
    for (;;) {
        const event e = s.win->next(0);
        switch (e.type) {
        case event::none:
            return keynone;
        case event::closed:
        case event::lost:
            return keyclosed;
        case event::pressed:
            return e.key;
        case event::changed:
            s.dirty = true;
            break;
        default:
            break;
        }
    }
}

} // namespace

void configure(const settings& set) {
    state& s = dev();
    s.set = set;
    s.sheet = page(set.width, set.height);
    s.saved = snapshots(set.snapshotdir, set.title);
}

void detectgraph(int16_t* graphdriver, int16_t* graphmode) {
    *graphmode = 0;
    state& s = dev();
    s.videoerror = startvideo();
    *graphdriver = s.videoerror.empty() ? sdlwindow : grnodisplay;
}

void initgraph(int16_t* graphdriver, int16_t* graphmode, const char* path) {
    (void)graphmode;
    (void)path;
    state& s = dev();
    if (*graphdriver < 0) {
        s.lastresult = grnodisplay;
        return;
    }
    if (!s.win) {
        if (std::string why = startvideo(); !why.empty()) {
            s.videoerror = why;
            s.lastresult = grnodisplay;
            return;
        }
        s.win = window::open(s.set.title, s.set.width, s.set.height, scaling::whole, s.windowerror);
        if (!s.win) {
            stopvideo();
            s.lastresult = grnowindow;
            return;
        }
    }
    blank();
    s.lastresult = grok;
}

int16_t graphresult() {
    return dev().lastresult;
}

const char* grapherrormsg(int16_t errorcode) {
    static std::string text;
    switch (errorcode) {
    case grok:
        return "No error";
    case grnodisplay:
        text = dev().videoerror.empty() ? std::string(nodisplay) : dev().videoerror;
        return text.c_str();
    case grnowindow:
        text = "Cannot open the graphics window: " + dev().windowerror;
        return text.c_str();
    default:
        return "Unknown graphics error";
    }
}

void cleardevice() {
    blank();
}

int16_t getmaxx() {
    return static_cast<int16_t>(dev().set.width - 1);
}
int16_t getmaxy() {
    return static_cast<int16_t>(dev().set.height - 1);
}

void moveto(int16_t x, int16_t y) {
    dev().sheet.moveto(x, y);
}

void lineto(int16_t x, int16_t y) {
    dev().sheet.lineto(x, y);
    dev().dirty = true;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    dev().sheet.line(x1, y1, x2, y2);
    dev().dirty = true;
}

void outtextxy(int16_t x, int16_t y, const char* text) {
    dev().sheet.text(x, y, text);
    dev().dirty = true;
}

void restorecrtmode() {
    endpage();
    state& s = dev();
    s.win.reset();
    stopvideo();
}

namespace {

// One look at both sources, the page brought on screen first: a character or key code,
// keyend, keyclosed, or keynone when nothing came within waitms (0: do not wait).
int lookforkey(int waitms) {
    state& s = dev();
    if (s.dirty)
        present();
    if (keywaiting(s.keys))
        return takekey(s.keys);
    if (s.keys.ended)
        return keyend;
    if (s.win) {
        if (const int k = windowevents(); k != keynone)
            return k;
        if (s.dirty)
            return keynone; // the window asked to be painted: do that before waiting
    }
    pollkeys(s.keys, waitms);
    if (keywaiting(s.keys))
        return takekey(s.keys);
    return s.keys.ended ? keyend : keynone;
}

} // namespace

int pollkey() {
    return lookforkey(0);
}

int getkey() {
    for (;;) {
        // Short polls keep the window painted and answering while standard input is quiet.
        const int k = lookforkey(dev().win ? 10 : -1);
        if (k != keynone)
            return k >= keyup ? '\r' : k; // keys that type no character pass as Enter
    }
}

} // namespace kit::device
