#include "window.h"

#include "keys.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kit::device {

struct window::parts {
    SDL_Window* win = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texw = 0, texh = 0;
    scaling how = scaling::whole;
    bool shown = false;
    bool pointer = false;
    SDL_Rect dest{0, 0, 0, 0}; // where the page last shown lies in the window
    int pagew = 0, pageh = 0;
};

namespace {

XErrorHandler xlibhandler = nullptr;
// The X window of the one window open (0 when none), and whether another client
// destroyed it: requests on it then fail, and the program must end, not the server's
// errors end it.
unsigned long xwindow = 0;
volatile bool xwindowgone = false;

int lostwakeup(Display* display, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->request_code == X_SendEvent)
        return 0;
    const bool onwindow = e->error_code == BadWindow || e->error_code == BadDrawable;
    if (onwindow && ((xwindow != 0 && e->resourceid == xwindow) || xwindowgone)) {
        xwindowgone = true;
        return 0;
    }
    // Drawing into a window gone meanwhile fails on its graphics context and shared
    // image too.
    if (xwindowgone && (e->error_code == BadGC || e->error_code == BadMatch ||
                        e->error_code == BadAccess || e->error_code == BadValue))
        return 0;
    return xlibhandler ? xlibhandler(display, e) : 0;
}

// SDL wakes its own event wait with a message to the window, sent on a second
// connection to the X server. The server may take the window's destruction on the
// first connection before that message, and the error it sends back is read when SDL
// closes that connection, where Xlib's default handler would end the program with
// status 1. SDL keeps the handler it finds at its start and puts it back before that
// close, so this one is set first, in the Xlib that SDL then loads too. Every other
// error keeps the default handling.
void ignorelostwakeups() {
    // Kept loaded: a library loaded afresh would forget the handler.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!xlib)
        return;
    using sethandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<sethandler>(dlsym(xlib, "XSetErrorHandler"))) {
        const XErrorHandler before = set(lostwakeup);
        if (before != lostwakeup)
            xlibhandler = before;
    }
}

} // namespace

std::string startvideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (!named) {
            // Only the displays the environment names are tried: probing for a Wayland
            // server that is not there makes its library print errors of its own.
            const char* x = std::getenv("DISPLAY");
            const char* w = std::getenv("WAYLAND_DISPLAY");
            const bool hasx = x && *x, hasw = w && *w;
            if (!hasx && !hasw)
                return nodisplay;
            SDL_SetHint(SDL_HINT_VIDEODRIVER, hasw ? (hasx ? "wayland,x11" : "wayland") : "x11");
            if (hasx)
                ignorelostwakeups();
        } else if (std::strcmp(asked, "x11") == 0) {
            ignorelostwakeups();
        }
        // Ctrl-C in the terminal should stop the program as it stops any other.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A close is told once, as the window's: SDL would follow it with a quit of its
        // own, and a program that asks before closing would take it as a second close.
        SDL_SetHint("SDL_QUIT_ON_LAST_WINDOW_CLOSE", "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::string why = SDL_GetError();
            SDL_Quit();
            if (named)
                return std::string("The video driver ") + asked + " cannot start: " + why;
            return nodisplay;
        }
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real =
        driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    if (!named && !real) {
        SDL_Quit();
        return nodisplay;
    }
    return "";
}

void stopvideo() {
    SDL_Quit();
}

std::unique_ptr<window> window::open(const std::string& title, int w, int h, scaling how,
                                     std::string& error) {
    std::unique_ptr<window> made(new window);
    made->p = std::make_unique<parts>();
    parts& p = *made->p;
    p.how = how;
    int scale = 1;
    if (how == scaling::whole) {
        SDL_Rect usable{0, 0, w, h};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            usable = SDL_Rect{0, 0, w, h};
        scale = std::max(1, std::min(usable.w / std::max(w, 1), usable.h / std::max(h, 1)));
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The window's own framebuffer (shared memory on X11): SDL would otherwise back the
    // software renderer with a GL one, and re-create the window for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    p.win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             w * scale, h * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    // The software renderer draws into the window as created. An OpenGL one would make
    // SDL destroy the window and create it again with GL flags (and open a probe window
    // first), so a close sent to the first one was lost; a 1-bit page needs no GPU.
    if (p.win)
        p.renderer = SDL_CreateRenderer(p.win, -1, SDL_RENDERER_SOFTWARE);
    if (!p.renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    // The window's destruction by another client is told by the server as an event
    // SDL passes on only as a system event.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(p.win, &info) && info.subsystem == SDL_SYSWM_X11) {
        xwindow = info.info.x11.window;
        xwindowgone = false;
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    return made;
}

window::~window() {
    xwindow = 0;
    if (p->texture)
        SDL_DestroyTexture(p->texture);
    if (p->renderer)
        SDL_DestroyRenderer(p->renderer);
    if (p->win)
        SDL_DestroyWindow(p->win);
}

void window::show(const canvas& page) {
    present(page.width, page.height, page.px.data(), 1);
}

void window::show(const rgbcanvas& page) {
    present(page.width, page.height, page.px.data(), 3);
}

void window::present(int width, int height, const uint8_t* px, int bytes) {
    if (width != p->texw || height != p->texh || !p->texture) {
        if (p->texture)
            SDL_DestroyTexture(p->texture);
        p->texture =
            SDL_CreateTexture(p->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              std::max(width, 1), std::max(height, 1));
        p->texw = width;
        p->texh = height;
    }
    // Straight into the texture's own memory: a copy of the page at four bytes a pixel
    // would cost as much again as the texture, and stay allocated after a shrink.
    void* texels = nullptr;
    int pitch = 0;
    if (p->texture && width > 0 && height > 0 &&
        SDL_LockTexture(p->texture, nullptr, &texels, &pitch) == 0) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(texels) +
                                                    static_cast<size_t>(y) * pitch);
            const uint8_t* in = px + static_cast<size_t>(y) * static_cast<size_t>(width) *
                                         static_cast<size_t>(bytes);
            if (bytes == 1)
                for (int x = 0; x < width; ++x)
                    row[x] = in[x] ? 0xFFFFFFFFu : 0xFF000000u;
            else
                for (int x = 0; x < width; ++x, in += 3)
                    row[x] = 0xFF000000u | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        }
        SDL_UnlockTexture(p->texture);
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(p->renderer, &ow, &oh);
    SDL_SetRenderDrawColor(p->renderer, 0, 0, 0, 255);
    SDL_RenderClear(p->renderer);
    if (p->texture && width > 0 && height > 0) {
        double scale = std::min(static_cast<double>(ow) / width, static_cast<double>(oh) / height);
        if (scale >= 1.0 && p->how == scaling::whole)
            scale = static_cast<int>(scale); // whole factors keep the pixels sharp
        const int dw = static_cast<int>(width * scale);
        const int dh = static_cast<int>(height * scale);
        const SDL_Rect dest{(ow - dw) / 2, (oh - dh) / 2, dw, dh};
        p->dest = dest;
        p->pagew = width;
        p->pageh = height;
        // Scaling down must keep thin lines visible: blend rather than drop pixels.
        SDL_SetTextureScaleMode(p->texture,
                                scale < 1.0 ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_RenderCopy(p->renderer, p->texture, nullptr, &dest);
    }
    SDL_RenderPresent(p->renderer);
    if (!p->shown) {
        SDL_ShowWindow(p->win);
        p->shown = true;
    }
}

namespace {

// Shift, Ctrl and the like type nothing on their own.
bool modifier(SDL_Scancode key) {
    return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) ||
           key == SDL_SCANCODE_CAPSLOCK || key == SDL_SCANCODE_NUMLOCKCLEAR ||
           key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

int keycode(SDL_Keycode k) {
    switch (k) {
    case SDLK_UP:
        return keyup;
    case SDLK_DOWN:
        return keydown;
    case SDLK_LEFT:
        return keyleft;
    case SDLK_RIGHT:
        return keyright;
    case SDLK_PAGEUP:
        return keypageup;
    case SDLK_PAGEDOWN:
        return keypagedown;
    case SDLK_KP_PLUS:
        return '+';
    case SDLK_KP_MINUS:
        return '-';
    case SDLK_KP_ENTER:
        return '\r';
    default:
        break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return keyf1 + static_cast<int>(k - SDLK_F1);
    return k > 0 && k < 128 ? static_cast<int>(k) : keyother;
}

// The mods of a key event.
int modsof(Uint16 mod) {
    return (mod & KMOD_SHIFT ? keyshift : 0) | (mod & KMOD_CTRL ? keyctrl : 0);
}

} // namespace

void window::pointer(bool on) {
    p->pointer = on;
}

event window::next(int timeoutms) {
    // A point of the window in the pixels of the page last shown: the window's points
    // in the renderer's pixels, then the page's scaling and its place in the window.
    const auto onpage = [&](event e, int wx, int wy) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(p->win, &ww, &wh);
        SDL_GetRendererOutputSize(p->renderer, &ow, &oh);
        const double rx = ww > 0 ? static_cast<double>(ow) / ww : 1.0;
        const double ry = wh > 0 ? static_cast<double>(oh) / wh : 1.0;
        const double sx = p->dest.w > 0 ? static_cast<double>(p->pagew) / p->dest.w : 1.0;
        const double sy = p->dest.h > 0 ? static_cast<double>(p->pageh) / p->dest.h : 1.0;
        // Pixel i of the page covers [i - 0.5, i + 0.5): the centre of a window pixel.
        e.x = ((wx + 0.5) * rx - p->dest.x) * sx - 0.5;
        e.y = ((wy + 0.5) * ry - p->dest.y) * sy - 0.5;
        return e;
    };
    const Uint32 mine = SDL_GetWindowID(p->win);
    SDL_Event e;
    for (;;) {
        if (xwindowgone)
            return {event::lost};
        const int got = timeoutms == 0 ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, timeoutms);
        if (!got)
            return xwindowgone ? event{event::lost} : event{};
        switch (e.type) {
        case SDL_SYSWMEVENT:
            if (e.syswm.msg && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
                e.syswm.msg->msg.x11.event.type == DestroyNotify &&
                e.syswm.msg->msg.x11.event.xdestroywindow.window == xwindow && xwindow != 0) {
                xwindowgone = true;
                return {event::lost};
            }
            break;
        case SDL_QUIT:
            return {event::closed};
        case SDL_WINDOWEVENT:
            if (e.window.windowID != mine)
                break;
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE:
                return {event::closed};
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                return {event::changed}; // paint again
            default:
                break; // focus, the pointer entering or leaving: the picture stays
            }
            break;
        case SDL_KEYDOWN:
            if (modifier(e.key.keysym.scancode))
                break;
            return {event::pressed, keycode(e.key.keysym.sym), 0, 0, modsof(e.key.keysym.mod)};
        case SDL_MOUSEMOTION:
            if (e.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK))
                return onpage({event::drag, 0, e.motion.xrel, e.motion.yrel}, e.motion.x,
                              e.motion.y);
            if (p->pointer)
                return onpage({event::motion}, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (p->pointer &&
                (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT))
                return onpage({e.type == SDL_MOUSEBUTTONDOWN ? event::button : event::release},
                              e.button.x, e.button.y);
            break;
        case SDL_MOUSEWHEEL:
            return {event::wheel, 0, 0,
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y};
        default:
            break;
        }
        // An event of no interest: look again without waiting longer than asked.
        timeoutms = 0;
    }
}

void window::size(int& w, int& h) const {
    SDL_GetRendererOutputSize(p->renderer, &w, &h);
}

} // namespace kit::device
