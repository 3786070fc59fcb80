/*
 * Acts on other programs' windows through one Xlib connection held in session. Windows are found
 * by walking down from the root and matching the process they declare, and input is made of
 * synthetic events sent straight to a window, stamped from a clock that session keeps and that
 * only moves forward. Requests that get no reply are flushed or synchronised before a method
 * returns, since Xlib would otherwise hold them in its buffer. Apart from connected(), the methods
 * use the session unchecked.
 */
#include "xdriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <tuple>
#include <vector>

namespace kit::testsupport {

struct xdriver::session {
    Display* dpy;
    // Milliseconds for the stamps of sent events, advanced by presskey() and drag(), not read from
    // the server.
    Time time;
    // A running total, since creations() takes the events off the queue as it counts them.
    int created = 0;
};

namespace {

// A request that fails (a window gone in the meantime) must not end the test process.
int ignoreerror(Display*, XErrorEvent*) {
    return 0;
}

// The process that owns a window, as the window says itself; 0 when it does not say.
long owner(Display* dpy, Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    // The length of 1 asks for one 32-bit unit, but Xlib hands format 32 data back as an array of
    // long, hence the cast to long below.
    if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &n, &left, &data) == Success &&
        data && format == 32 && n == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// Depth first: a window is tested before its children, and the first match ends the walk. A window
// that vanishes on the way only makes its calls fail, which counts as no match.
Window search(Display* dpy, Window w, const std::string& title, long pid) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(dpy, w, &name) && name) {
        // The title is compared first because it costs no further request. IsViewable also needs
        // every ancestor mapped, so a window created but not yet shown does not match.
        const bool match = title == name && owner(dpy, w) == pid &&
                           XGetWindowAttributes(dpy, w, &attributes) &&
                           attributes.map_state == IsViewable;
        XFree(name);
        if (match)
            return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i)
            found = search(dpy, children[i], title, pid);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

xdriver::xdriver(const std::string& display) {
    // The handler is process-wide: it covers every Xlib connection here and stays after this
    // object goes.
    XSetErrorHandler(ignoreerror);
    if (Display* dpy = display.empty() ? nullptr : XOpenDisplay(display.c_str()))
        s = new session{dpy, 1000, 0};
}

xdriver::~xdriver() {
    if (s)
        XCloseDisplay(s->dpy);
    delete s;
}

unsigned long xdriver::findwindow(const std::string& title, long pid) {
    return search(s->dpy, DefaultRootWindow(s->dpy), title, pid);
}

void xdriver::focus(unsigned long window) {
    // The server refuses this for a window that is not viewable, and the handler swallows that
    // error.
    XSetInputFocus(s->dpy, window, RevertToParent, CurrentTime);
    XFlush(s->dpy);
}

bool xdriver::presskey(unsigned long window, const std::string& key) {
    // The modifiers named before the key, held around it: each a key of its own.
    std::string name = key;
    std::vector<KeyCode> held;
    unsigned state = 0;
    // Each prefix is tried once, in this order: "Shift+Control+q" holds both, while
    // "Control+Shift+q" leaves "Shift+q", which is no keysym name, and gives false.
    for (const auto& [prefix, sym, mask] : {std::tuple{"Shift+", XK_Shift_L, ShiftMask},
                                            std::tuple{"Control+", XK_Control_L, ControlMask}}) {
        const std::string p = prefix;
        if (name.compare(0, p.size(), p) == 0) {
            name = name.substr(p.size());
            held.push_back(XKeysymToKeycode(s->dpy, sym));
            state |= mask;
        }
    }
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(s->dpy, sym);
    // Checked before anything is sent, so an unknown name leaves no modifier held down.
    if (code == 0)
        return false;
    const auto send = [&](int type, KeyCode c, unsigned mods, Time at) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = s->dpy;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(s->dpy);
        e.xkey.time = at;
        e.xkey.same_screen = True;
        e.xkey.keycode = c;
        e.xkey.state = mods;
        XSendEvent(s->dpy, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    };
    // Each key gets times of its own: SDL takes a release and a press at the same time
    // for the keyboard's own repeat.
    s->time += 100;
    // With "Shift+q" and the clock at 1000, Shift goes down at 1100, q goes down at 1110 and up at
    // 1160, Shift goes up at 1170, and the clock ends at 1180.
    unsigned mods = 0;
    for (const KeyCode c : held) {
        send(KeyPress, c, mods, s->time);
        mods = state;
        s->time += 10;
    }
    send(KeyPress, code, state, s->time);
    send(KeyRelease, code, state, s->time + 50);
    s->time += 60;
    for (const KeyCode c : held) {
        send(KeyRelease, c, state, s->time);
        s->time += 10;
    }
    XFlush(s->dpy);
    return true;
}

void xdriver::drag(unsigned long window, int x0, int y0, int x1, int y1) {
    const auto send = [&](int type, int x, int y, unsigned state) {
        XEvent e{};
        e.xany.type = type;
        e.xany.display = s->dpy;
        e.xany.window = window;
        s->time += 20;
        if (type == MotionNotify) {
            e.xmotion.root = DefaultRootWindow(s->dpy);
            e.xmotion.time = s->time;
            e.xmotion.x = x;
            e.xmotion.y = y;
            e.xmotion.state = state;
            e.xmotion.same_screen = True;
        } else {
            e.xbutton.root = DefaultRootWindow(s->dpy);
            e.xbutton.time = s->time;
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.state = state;
            e.xbutton.button = Button1;
            e.xbutton.same_screen = True;
        }
        // A client that selected either of the two motion masks gets the motion.
        const long mask = type == MotionNotify  ? PointerMotionMask | Button1MotionMask
                          : type == ButtonPress ? ButtonPressMask
                                                : ButtonReleaseMask;
        XSendEvent(s->dpy, window, False, mask, &e);
    };
    send(MotionNotify, x0, y0, 0);
    // X reports the buttons as they were before the event, so the press carries none and the
    // release still carries Button1Mask.
    send(ButtonPress, x0, y0, 0);
    // Multiplying before dividing spreads the rounding: from 10 to 20 the steps are 11, 12, 13,
    // 15, 16, 17, 18 and 20, the last exactly on the end.
    for (int k = 1; k <= 8; ++k)
        send(MotionNotify, x0 + (x1 - x0) * k / 8, y0 + (y1 - y0) * k / 8, Button1Mask);
    send(ButtonRelease, x1, y1, Button1Mask);
    XFlush(s->dpy);
}

int xdriver::toplevels(long pid) {
    // Without a window manager a program's top-level windows are the root's children.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    int count = 0;
    if (XQueryTree(s->dpy, DefaultRootWindow(s->dpy), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes attributes{};
            if (owner(s->dpy, children[i]) == pid &&
                XGetWindowAttributes(s->dpy, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                ++count;
        }
        if (children)
            XFree(children);
    }
    return count;
}

void xdriver::resize(unsigned long window, unsigned width, unsigned height) {
    XResizeWindow(s->dpy, window, width, height);
    XFlush(s->dpy);
}

void xdriver::closewindow(unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(s->dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(s->dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With NoEventMask the event goes to the client that created the window, which then decides
    // whether to close it.
    XSendEvent(s->dpy, window, False, NoEventMask, &e);
    XFlush(s->dpy);
}

void xdriver::destroywindow(unsigned long window) {
    XDestroyWindow(s->dpy, window);
    XSync(s->dpy, False);
}

void xdriver::watchcreations() {
    XSelectInput(s->dpy, DefaultRootWindow(s->dpy), SubstructureNotifyMask);
    // The selection is in force on return, so a program started afterwards cannot create a window
    // unseen.
    XSync(s->dpy, False);
}

int xdriver::creations() {
    // Brings in the events the server has produced so far, without discarding those already
    // queued.
    XSync(s->dpy, False);
    XEvent e;
    while (XCheckTypedWindowEvent(s->dpy, DefaultRootWindow(s->dpy), CreateNotify, &e))
        if (e.xcreatewindow.parent == DefaultRootWindow(s->dpy))
            ++s->created;
    return s->created;
}

} // namespace kit::testsupport
