// The graphics device seam: a screen of white lines and text on black, with the origin
// at the top left and y growing downwards. Code that draws includes this header only;
// each executable links exactly one device (the SDL window device, or the recording
// device of the tests), so every call below is a link-time seam. Two devices in one
// binary fail to link. Coordinates are 16-bit pixels; anything off the screen is
// clipped, never an error.
#pragma once

#include "keys.h"

#include <cstdint>
#include <string>

namespace kit::device {

// What a program tells the device before initgraph: the window's title, the page size,
// and the folder that receives a picture of every finished page ("" for none).
struct settings {
    std::string title = "kit";
    int width = 640, height = 480;
    std::string snapshotdir;
};
void configure(const settings& s);

// Sets *graphdriver to a positive number when a display can be used and to a negative
// number when none is found; *graphmode gets the only mode, 0. Both are for initgraph.
// With SDL_VIDEODRIVER unset only a real display (X11, Wayland) counts; a driver the
// user names there is taken as asked.
void detectgraph(int16_t* graphdriver, int16_t* graphmode);

// Opens the graphics screen (a window) for a driver number of 0 or more; fails for a
// negative one. Called again while the window is open, it keeps the window, blanks the
// page and leaves the device ready to draw. The path is unused. The outcome is read
// with graphresult().
void initgraph(int16_t* graphdriver, int16_t* graphmode, const char* path);

// Status of the last initgraph: 0 on success, negative on failure.
int16_t graphresult();

// A text for a status of graphresult(); never null, also for unknown numbers.
const char* grapherrormsg(int16_t errorcode);

// Blanks the screen and moves the current position to (0, 0).
void cleardevice();

// The largest x and y of the screen: the configured width and height less one.
int16_t getmaxx();
int16_t getmaxy();

// Sets the current position; draws nothing.
void moveto(int16_t x, int16_t y);
// Draws from the current position to (x, y), both ends included; (x, y) becomes the
// current position.
void lineto(int16_t x, int16_t y);
// Draws the segment, both ends included; the current position is left as it was.
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Draws the text in the 8x8 font with the top left of its first letter at (x, y).
void outtextxy(int16_t x, int16_t y, const char* text);

// Closes the graphics screen and hands the console back.
void restorecrtmode();

// Waits for one character, after making sure the whole page is on screen. Characters
// come from standard input through a buffer, one per call, so characters typed ahead
// are taken one per wait; a key pressed in the window ends the wait as well. Once
// standard input has ended, every call returns keyend at once. A key in the window that
// types no character (an arrow, a function key) gives '\r'.
int getkey();

// The same sources as getkey, without waiting: the next character or key code of
// keys.h, keyend, keyclosed, or keynone when nothing is there yet.
int pollkey();

} // namespace kit::device
