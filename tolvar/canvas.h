// The page the device draws on: 640x480 pixels, each off (black) or on (white). It
// lives in memory for the whole run, so a page can be shown again at any time and saved
// as a picture.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

inline constexpr int canvaswidth = 640;
inline constexpr int canvasheight = 480;

struct canvas {
    std::array<uint8_t, canvaswidth * canvasheight> px{}; // row by row; 0 off, 1 on
    bool on(int x, int y) const {
        return x >= 0 && y >= 0 && x < canvaswidth && y < canvasheight &&
               px[static_cast<size_t>(y) * canvaswidth + x] != 0;
    }
};

void clearcanvas(canvas& page);

// Sets the pixels of the segment, both ends included, one pixel per step along the
// longer axis. Pixels off the page are skipped; any 16-bit coordinates are fine.
void plotline(canvas& page, int x1, int y1, int x2, int y2);

// Draws the text in the 8x8 font, each character's cell 8 pixels right of the one
// before, the cell's top left at (x, y) for the first. Off-page parts are skipped.
void plottext(canvas& page, int x, int y, const std::string& text);

// Writes the page as a PNG image (1-bit greyscale, white lines on black). Returns false
// when the stream fails.
bool writepng(const canvas& page, std::ostream& out);

// Reads a page written by writepng. Returns false, page unspecified, for anything else:
// a damaged file, a check sum that does not match, or another size or pixel format.
bool readpng(canvas& page, std::istream& in);
