// The graphics device of graph.h on an SDL2 window. Drawing goes to a canvas in memory
// (canvas.h); the window shows the canvas, scaled by a whole factor so pixels stay
// sharp, and is brought up to date in one batch whenever the program waits, and again
// whenever the window needs repainting during a wait.
//
// For pictures of the pages: when TOLVAR_SNAPSHOT_DIR names a folder, each page that
// ends with something on it (blanked by cleardevice or initgraph, or closed by
// restorecrtmode) is saved there as page-1.png, page-2.png, ...
#include "graph.h"

#include "canvas.h"
#include "keyinput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Driver numbers and statuses of this device.
constexpr int16_t sdlwindow = 1;
constexpr int16_t grok = 0;
constexpr int16_t grnodisplay = -2;
constexpr int16_t grnowindow = -3;

canvas page;
int16_t cpx = 0, cpy = 0; // the current position
bool drawn = false;       // something is on the page since it was last blanked
bool dirty = false;       // the window does not show the canvas yet
int16_t lastresult = grok;
std::string windowerror; // SDL's text for the last failure to open the window

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

keyinput keys;
int snapshots = 0;

void snapshot() {
    const char* dir = std::getenv("TOLVAR_SNAPSHOT_DIR");
    if (!dir || !*dir || !drawn)
        return;
    const std::string name = std::string(dir) + "/page-" + std::to_string(++snapshots) + ".png";
    std::ofstream out(name, std::ios::binary);
    if (!writepng(page, out) || !out.flush())
        std::fprintf(stderr, "tolvar: cannot write %s\n", name.c_str());
}

void blank() {
    snapshot();
    clearcanvas(page);
    cpx = cpy = 0;
    drawn = false;
    dirty = true;
}

void present() {
    if (!renderer)
        return;
    static uint32_t pixels[canvaswidth * canvasheight];
    for (size_t i = 0; i < page.px.size(); ++i)
        pixels[i] = page.px[i] ? 0xFFFFFFFFu : 0xFF000000u;
    SDL_UpdateTexture(texture, nullptr, pixels, canvaswidth * sizeof(uint32_t));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    dirty = false;
}

void closewindow() {
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
}

bool startvideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Ctrl-C in the terminal should stop the program as it stops any other.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool openwindow() {
    SDL_Rect usable{0, 0, canvaswidth, canvasheight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = SDL_Rect{0, 0, canvaswidth, canvasheight};
    const int scale = std::max(1, std::min(usable.w / canvaswidth, usable.h / canvasheight));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window = SDL_CreateWindow("tolvar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              canvaswidth * scale, canvasheight * scale,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (window)
        renderer = SDL_CreateRenderer(window, -1, 0);
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer) {
        // Whole-number scaling only, with black borders when the window is resized.
        SDL_RenderSetLogicalSize(renderer, canvaswidth, canvasheight);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    canvaswidth, canvasheight);
    }
    if (!texture) {
        windowerror = SDL_GetError();
        closewindow();
        return false;
    }
    return true;
}

// Shift, Ctrl and the like type nothing on their own, so they do not end a wait.
bool modifier(SDL_Scancode key) {
    return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) ||
           key == SDL_SCANCODE_CAPSLOCK || key == SDL_SCANCODE_NUMLOCKCLEAR ||
           key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

// Handles the window's pending events. Returns a key pressed in the window, keyclosed
// when the window was closed, or 0 when neither happened.
int windowevents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT)
            return keyclosed;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
            return keyclosed;
        if (e.type == SDL_KEYDOWN && !modifier(e.key.keysym.scancode)) {
            const SDL_Keycode k = e.key.keysym.sym;
            return k > 0 && k < 128 ? static_cast<int>(k) : '\r';
        }
        if (e.type == SDL_WINDOWEVENT)
            dirty = true; // shown, exposed, resized: paint again
    }
    return 0;
}

} // namespace

void detectgraph(int16_t* graphdriver, int16_t* graphmode) {
    *graphmode = 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    if (!startvideo()) {
        SDL_Quit();
        *graphdriver = grnodisplay;
        return;
    }
    // Without a display SDL may quietly fall back to a driver that draws nowhere; only
    // a real display counts, unless the user asked for a driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real =
        driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    if (!named && !real) {
        SDL_Quit();
        *graphdriver = grnodisplay;
        return;
    }
    *graphdriver = sdlwindow;
}

void initgraph(int16_t* graphdriver, int16_t* graphmode, const char* path) {
    (void)graphmode;
    (void)path;
    if (*graphdriver < 0) {
        lastresult = grnodisplay;
        return;
    }
    if (!window && (!startvideo() || !openwindow())) {
        if (windowerror.empty())
            windowerror = SDL_GetError();
        SDL_Quit();
        lastresult = grnowindow;
        return;
    }
    blank();
    lastresult = grok;
}

int16_t graphresult() {
    return lastresult;
}

const char* grapherrormsg(int16_t errorcode) {
    static std::string text;
    switch (errorcode) {
    case grok:
        return "No error";
    case grnodisplay:
        return "No display found (no X11 or Wayland server)";
    case grnowindow:
        text = "Cannot open the graphics window: " + windowerror;
        return text.c_str();
    default:
        return "Unknown graphics error";
    }
}

void cleardevice() {
    blank();
}

int16_t getmaxx() {
    return canvaswidth - 1;
}
int16_t getmaxy() {
    return canvasheight - 1;
}

void moveto(int16_t x, int16_t y) {
    cpx = x;
    cpy = y;
}

void lineto(int16_t x, int16_t y) {
    plotline(page, cpx, cpy, x, y);
    cpx = x;
    cpy = y;
    drawn = dirty = true;
}

void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    plotline(page, x1, y1, x2, y2);
    drawn = dirty = true;
}

void outtextxy(int16_t x, int16_t y, const char* text) {
    plottext(page, x, y, text);
    drawn = dirty = true;
}

void restorecrtmode() {
    snapshot();
    drawn = false;
    closewindow();
    SDL_Quit();
}

int getkey() {
    for (;;) {
        // The whole page is on screen before anything is taken.
        if (dirty)
            present();
        if (keywaiting(keys))
            return takekey(keys);
        if (keys.ended)
            return keyend;
        if (window) {
            const int k = windowevents();
            if (k != 0)
                return k;
            if (dirty)
                continue;
        }
        // Short polls keep the window painted and answering while standard input is quiet.
        pollkeys(keys, window ? 10 : -1);
    }
}
