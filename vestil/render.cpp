#include "render.h"

#include "options.h"

#include <algorithm>
#include <cmath>

namespace kit::vestil {

namespace {

// Segments are already cut to within a pixel of the page, so the rounding is safe.
int pixel(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

void draw(const segment& s, device::canvas& page) {
    device::plotline(page, pixel(s.x1), pixel(s.y1), pixel(s.x2), pixel(s.y2));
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

void drawpicture(const picture& pic, device::canvas& page) {
    for (const auto& s : pic.lines)
        draw(s, page);
    for (const auto& s : pic.axes)
        draw(s, page);
    for (const auto& l : pic.labels)
        device::plottext(page, pixel(l.x), pixel(l.y), std::string(1, l.text));
}

void render(const std::vector<loaded>& models, const viewstate& state, device::canvas& page) {
    device::clearcanvas(page);
    drawpicture(compose(models, state, page.width, page.height), page);
}

} // namespace kit::vestil
