/*
 * Paints a composed picture onto a canvas in layers: background, lines, marks, axes, then labels,
 * so a later layer lies over the earlier ones. render composes at the page's own size, so the page
 * must be sized first.
 */
#include "render.h"

#include "options.h"

#include <algorithm>
#include <cmath>

namespace kit::vestil {

namespace {

void draw(const segment& s, const picture& pic, device::colour c, device::rgbcanvas& page) {
    device::smoothline(page, s.x1, s.y1, s.x2, s.y2, pic.linewidth, c);
}

} // namespace

void canvassize(int w, int h, int& cw, int& ch) {
    if (w <= maxsize && h <= maxsize) {
        cw = w;
        ch = h;
        return;
    }
    // The smaller factor serves both sides, which keeps the proportions: twice maxsize by maxsize
    // gives 0.5, so maxsize by half of it. The clamp keeps a very thin side at one pixel or more.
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
    // At least one ink must exist, as the axes and labels take inks[0] and the lookup below
    // subtracts one from the size.
    if (inks.empty())
        inks.push_back({255, 255, 255});
    const auto ink = [&](uint32_t i) { return inks[std::min<std::size_t>(i, inks.size() - 1)]; };
    for (const auto& s : pic.lines)
        draw(s, pic, ink(s.ink), page);
    for (const auto& m : pic.marks) {
        segment strokes[2];
        markstrokes(m, pic.linewidth, strokes);
        draw(strokes[0], pic, ink(m.ink), page);
        draw(strokes[1], pic, ink(m.ink), page);
    }
    for (const auto& s : pic.axes)
        draw(s, pic, inks[0], page);
    // Clamped before rounding, so far-off positions still fit an int.
    for (const auto& l : pic.labels)
        device::plottext(page, static_cast<int>(std::lround(std::clamp(l.x, -32768.0, 32767.0))),
                         static_cast<int>(std::lround(std::clamp(l.y, -32768.0, 32767.0))),
                         std::string(1, l.text), inks[0]);
}

void render(const std::vector<loaded>& models, const viewstate& state, device::rgbcanvas& page) {
    drawpicture(compose(models, state, page.width, page.height), page);
}

} // namespace kit::vestil
