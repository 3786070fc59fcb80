// A page in memory: width x height pixels, each off (black) or on (white). It lives as
// long as its owner wants, so a page can be shown again at any time and saved as a
// picture.
#pragma once

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kit::device {

struct canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> px; // row by row; 0 off, 1 on

    canvas() : canvas(640, 480) {}
    // A blank page; sizes below 1 give an empty page on which nothing is drawn.
    canvas(int w, int h)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
          px(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

    bool on(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] !=
                   0;
    }
    // Sets one pixel; off the page it is skipped.
    void plot(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            px[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
    }
};

void clearcanvas(canvas& page);

// Sets the pixels of the segment, both ends included, one pixel per step along the
// longer axis. Pixels off the page are skipped; any 16-bit coordinates are fine.
void plotline(canvas& page, int x1, int y1, int x2, int y2);

// The 8x8 font: each character's cell 8 pixels right of the one before, the cell's top
// left at (x, y) for the first. Off-page parts are skipped.
inline constexpr int fontsize = 8;
void plottext(canvas& page, int x, int y, const std::string& text);

// Writes the page as a compressed PNG image (1-bit greyscale, white on black). Returns
// false when the page is empty or the stream fails.
bool writepng(const canvas& page, std::ostream& out);

// A page in colour, for pictures drawn with smooth lines: width x height pixels of 8-bit
// red, green and blue, row by row. The 1-bit page above stays for the demonstration.
struct colour {
    uint8_t r = 0, g = 0, b = 0;
};

struct rgbcanvas {
    int width = 0, height = 0;
    std::vector<uint8_t> px; // 3 bytes a pixel

    // Filled with the background; sizes below 1 give an empty page.
    rgbcanvas(int w = 0, int h = 0, colour background = {})
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
        fill(background);
    }
    void fill(colour c);
    colour at(int x, int y) const; // black off the page
    // Mixes c into pixel (x, y) by coverage a, 0 to 1; off the page it is skipped.
    void blend(int x, int y, colour c, double a);
};

// The part of the segment (x1, y1)-(x2, y2) inside the rectangle, as the parameters t0
// and t1 (0 at the first end, 1 at the second) of its ends. False when nothing is inside
// or a number is not finite.
bool cutsegment(double x1, double y1, double x2, double y2, double xmin, double ymin, double xmax,
                double ymax, double& t0, double& t1);

// Draws the segment anti-aliased: each pixel covered in proportion to how much of it a
// band width pixels wide around the segment covers, with round ends, so pixels on the
// segment itself take c fully. Widths below a pixel draw fainter, not thinner. Ends that
// are not finite draw nothing; the work is bounded by the part on the page. Only the
// rows from top to before bottom are touched, so that parts of a page can be drawn
// apart, each exactly as drawing the whole would.
void smoothline(rgbcanvas& page, double x1, double y1, double x2, double y2, double width, colour c,
                int top = 0, int bottom = INT_MAX);

// The 8x8 font in colour c, as plottext places it.
void plottext(rgbcanvas& page, int x, int y, const std::string& text, colour c);

// Writes the page as a PNG image (8-bit RGB). Returns false when the page is empty or the
// stream fails.
bool writepng(const rgbcanvas& page, std::ostream& out);

} // namespace kit::device
