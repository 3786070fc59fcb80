// The graphics device as tolvar sees it: a 640x480 screen of white lines and text on
// black, with the origin at the top left and y growing downwards. The program links the
// SDL window device (sdldevice.cpp); the tests link a recording device instead, so every
// call below is a link-time seam. Coordinates are 16-bit pixels; anything off the screen
// is clipped, never an error.
#pragma once

#include <cstdint>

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

// The largest x and y of the screen: 639 and 479.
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

// What getkey() gives besides a character.
inline constexpr int keyend = -1;    // standard input has ended (or failed)
inline constexpr int keyclosed = -2; // the user closed the window: the program should end

// Waits for one character, after making sure the whole page is on screen. Characters
// come from standard input through a buffer, one per call, so characters typed ahead
// are taken one per wait; a key pressed in the window ends the wait as well. Once
// standard input has ended, every call returns keyend at once.
int getkey();
