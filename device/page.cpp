#include "page.h"

#include "outputfile.h"

#include <cstdio>
#include <sstream>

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
    // Through a temporary file, so a page that cannot be written whole leaves no
    // fragment under the page's name.
    files::outputfile out;
    std::ostringstream quiet; // the page's own message below names the file
    if (!out.create(file) || !writepng(sheet, out.stream()) || out.finish(quiet) != console::exitok)
        std::fprintf(stderr, "%s: cannot write %s\n", name.c_str(), file.c_str());
}

} // namespace kit::device
