// Draws the models into a page of any size: the entry point for every picture, the
// window's included. The page is cleared first; lines are white on black.
#pragma once

#include "canvas.h"
#include "lines.h"
#include "scene.h"

#include <vector>

namespace kit::vestil {

// Draws pic onto page (same size expected; anything off the page is skipped).
void drawpicture(const picture& pic, device::canvas& page);

// Composes the lines for page's size from the models and the view state and draws
// them: the models fitted to the page, the line mode, the diagonals and the axes.
void render(const std::vector<loaded>& models, const viewstate& state, device::canvas& page);

} // namespace kit::vestil
