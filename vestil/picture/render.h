// Draws the models into a page of any size: the entry point for every picture, the
// window's included. The page is filled with the background first; lines are smooth,
// in the picture's colours and width.
#pragma once

#include "canvas.h"
#include "lines.h"
#include "scene.h"

#include <vector>

namespace kit::vestil {

// The canvas for a window of w x h pixels (each at least 1), into cw x ch: the window's
// own size, unless a side exceeds the largest picture (maxsize); then both sides shrink
// by one factor until it fits, each at least 1, and the window scales the canvas up.
void canvassize(int w, int h, int& cw, int& ch);

device::colour tocolour(const rgb& c);

// Fills page with pic's background and draws pic onto it (same size expected; anything
// off the page is skipped).
void drawpicture(const picture& pic, device::rgbcanvas& page);

// Composes the lines for page's size from the models and the view state and draws
// them: the models fitted to the page, the line mode, the diagonals and the axes.
void render(const std::vector<loaded>& models, const viewstate& state, device::rgbcanvas& page);

} // namespace kit::vestil
