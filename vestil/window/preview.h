// The editor's frames: what compose() and drawpicture() draw, at a pixel's precision.
// Faces fill a depth buffer that hides the lines behind them, as in the visible mode;
// lines are a pixel wide and not smoothed, marks small crosses, in the picture's colours.
// A frame of the largest surface (32761 vertices, 129600 faces) takes a few
// milliseconds on one processor where the full drawing takes tens, so the surface can
// follow every move of the mouse. Pictures for files (--output) keep the full drawing.
#pragma once

#include "canvas.h"
#include "edges.h"
#include "fit.h"
#include "scene.h"

#include <array>
#include <vector>

namespace kit::vestil::edit {

// A line of pixels from (x1, y1) to (x2, y2) in c, whatever lies under it.
void pixelline(device::rgbcanvas& page, double x1, double y1, double x2, double y2,
               device::colour c);

class preview {
  public:
    // Draws the models into page, fitted around frame as compose() fits them. The axes
    // are left out.
    void draw(const std::vector<loaded>& models, const viewstate& view, const sphere& frame,
              device::rgbcanvas& page);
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
