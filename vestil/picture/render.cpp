#include "render.h"

#include "alongside.h"
#include "settings.h"

#include <algorithm>
#include <cmath>

namespace kit::vestil {

namespace {

// The rows from top to before bottom of a picture's strokes, in the order of a whole
// drawing: the lines, the marks, the axes.
void drawrows(const picture& pic, const std::vector<device::colour>& inks, device::rgbcanvas& page,
              int top, int bottom) {
    const auto ink = [&](uint32_t i) { return inks[std::min<std::size_t>(i, inks.size() - 1)]; };
    const auto draw = [&](const segment& s, device::colour c) {
        device::smoothline(page, s.x1, s.y1, s.x2, s.y2, pic.linewidth, c, top, bottom);
    };
    for (const auto& s : pic.lines)
        draw(s, ink(s.ink));
    for (const auto& m : pic.marks) {
        segment strokes[2];
        markstrokes(m, pic.linewidth, strokes);
        draw(strokes[0], ink(m.ink));
        draw(strokes[1], ink(m.ink));
    }
    for (const auto& s : pic.axes)
        draw(s, inks[0]);
}

} // namespace

void canvassize(int w, int h, int& cw, int& ch) {
    if (w <= maxsize && h <= maxsize) {
        cw = w;
        ch = h;
        return;
    }
    const double f = std::min(static_cast<double>(maxsize) / w, static_cast<double>(maxsize) / h);
    const auto side = [f](int v) { return std::clamp(static_cast<int>(v * f), 1, maxsize); };
    cw = side(w);
    ch = side(h);
}

device::colour tocolour(const rgb& c) {
    return {c.r, c.g, c.b};
}

void drawpicture(const picture& pic, device::rgbcanvas& page) {
    page.fill(tocolour(pic.background));
    std::vector<device::colour> inks;
    for (const rgb& c : pic.inks)
        inks.push_back(tocolour(c));
    if (inks.empty())
        inks.push_back({255, 255, 255});
    // A pixel takes its strokes in the same order whichever part of the page it is in,
    // so the top and bottom halves drawn at once give the picture drawn whole.
    const std::size_t strokes = pic.lines.size() + 2 * pic.marks.size();
    const int half = page.height / 2;
    if (!alongside(
            strokes, [&] { drawrows(pic, inks, page, half, page.height); },
            [&] { drawrows(pic, inks, page, 0, half); }))
        drawrows(pic, inks, page, 0, page.height);
    for (const auto& l : pic.labels)
        device::plottext(page, labelpixel(l.x), labelpixel(l.y), std::string(1, l.text), inks[0]);
}

void render(const std::vector<loaded>& models, const viewstate& state, device::rgbcanvas& page) {
    drawpicture(compose(models, state, page.width, page.height), page);
}

} // namespace kit::vestil
