#include "page.h"

#include <cstdio>
#include <fstream>

namespace kit::device {

void page::moveto(int16_t x, int16_t y) {
    cpx = x;
    cpy = y;
}

void page::lineto(int16_t x, int16_t y) {
    plotline(sheet, cpx, cpy, x, y);
    cpx = x;
    cpy = y;
    drawn = true;
}

void page::line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    plotline(sheet, x1, y1, x2, y2);
    drawn = true;
}

void page::text(int16_t x, int16_t y, const std::string& s) {
    plottext(sheet, x, y, s);
    drawn = true;
}

void snapshots::save(const canvas& sheet) {
    if (dir.empty())
        return;
    const std::string file = dir + "/page-" + std::to_string(++count) + ".png";
    std::ofstream out(file, std::ios::binary);
    if (!writepng(sheet, out) || !out.flush())
        std::fprintf(stderr, "%s: cannot write %s\n", name.c_str(), file.c_str());
}

} // namespace kit::device
