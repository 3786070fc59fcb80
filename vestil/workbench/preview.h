// The editor's frames: what compose() and drawpicture() draw, at a pixel's precision.
// Faces fill a depth buffer that hides the lines behind them, as in the visible mode;
// lines are a pixel wide and not smoothed, marks small crosses, in the picture's colours.
// A frame of the largest surface (32761 vertices, 129600 faces) takes a few
// milliseconds on one processor where the full drawing takes tens, so the surface can
// follow every move of the mouse. Pictures for files (--output) keep the full drawing.
// The window and the web page's module draw the same frames, so this code stays
// portable: no threads, files or exceptions, and pixels the caller owns.
#pragma once

#include "canvas.h"
#include "edges.h"
#include "fit.h"
#include "scene.h"

#include <array>
#include <vector>

namespace kit::vestil::edit {

// The pixels a frame is drawn into, owned by the caller: width x height, row by row, step
// bytes a pixel, of which the first three are red, green and blue (3 for a picture, 4
// for the page's RGBA, whose fourth byte is left as it is).
struct pixelspan {
    uint8_t* px = nullptr;
    int width = 0, height = 0, step = 3;
};

inline pixelspan pixelsof(device::rgbcanvas& page) {
    return {page.px.data(), page.width, page.height, 3};
}

// A line of pixels from (x1, y1) to (x2, y2) in c, whatever lies under it.
void pixelline(pixelspan page, double x1, double y1, double x2, double y2, rgb c);

class preview {
  public:
    // Draws the models into page, fitted as compose() fits them around frame (null:
    // around the models), and the axes when the view asks, over everything as compose()
    // puts them; their names are left out.
    void draw(const std::vector<loaded>& models, const viewstate& view, const sphere* frame,
              pixelspan page);
    // The faces of a model changed (other steps): what is kept of them is made again.
    void faceschanged() { kept.clear(); }

  private:
    // What a model's faces give apart from where its vertices are: its distinct edges,
    // and each triangle once however many faces name it.
    struct faces {
        std::size_t count = 0;
        bool diagonals = false;
        std::vector<distinctedge> edges;
        std::vector<std::array<int16_t, 3>> triangles;
    };
    std::vector<faces> kept;
    std::vector<float> depth;
    std::vector<std::vector<screenpoint>> placed;
};

} // namespace kit::vestil::edit
