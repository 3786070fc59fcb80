/*
 * Finds another program's window by its title and sends it made-up Return and close events through
 * Xlib. The session from connect carries the display the other calls share, until disconnect frees
 * both. The id from findwindow goes to presskey or closewindow, which flush their requests but do
 * not wait for the window to react.
 */
#include "xdriver.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace xdriver {

struct session {
    Display* dpy;
};

// A request that fails (a window gone in the meantime) must not end the test process.
int ignoreerror(Display*, XErrorEvent*) { return 0; }

session* connect(const std::string& display) {
    // The handler holds for the whole process and stays in place after disconnect.
    XSetErrorHandler(ignoreerror);
    Display* dpy = XOpenDisplay(display.c_str());
    return dpy ? new session{dpy} : nullptr;
}

void disconnect(session* s) {
    if (s)
        XCloseDisplay(s->dpy);
    delete s;
}

namespace {

Window search(Display* dpy, Window w, const std::string& title) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XFetchName(dpy, w, &name) && name) {
        // The name is compared before XFree releases it. IsViewable also needs the ancestors
        // mapped, so a window created but not yet shown is passed over.
        const bool match = title == name && XGetWindowAttributes(dpy, w, &attributes) &&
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
            found = search(dpy, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

unsigned long findwindow(session* s, const std::string& title) {
    return search(s->dpy, DefaultRootWindow(s->dpy), title);
}

void presskey(session* s, unsigned long window) {
    // Keys go to the window with the focus; there is no window manager to give it.
    XSetInputFocus(s->dpy, window, RevertToParent, CurrentTime);
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = s->dpy;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(s->dpy);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(s->dpy, XK_Return);
        // The mask picks the receivers: clients that asked for key presses, or releases, on this
        // window. False keeps the event from passing to its ancestors.
        XSendEvent(s->dpy, window, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(s->dpy);
}

void closewindow(session* s, unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(s->dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(s->dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty mask the event goes to the client that created the window.
    XSendEvent(s->dpy, window, False, NoEventMask, &e);
    XFlush(s->dpy);
}

} // namespace xdriver
