// The page a device draws on, and the rules for when a page ends. A page ends when it is
// blanked (initgraph, cleardevice) or closed (restorecrtmode); a page that ended with
// something drawn on it is a finished page, and is what snapshots keep. The SDL device
// and the tests that replay recorded calls both follow these rules through this code.
#pragma once

#include "canvas.h"

#include <cstdint>
#include <string>

namespace kit::device {

class page {
  public:
    explicit page(int width = 640, int height = 480) : sheet(width, height) {}

    void moveto(int16_t x, int16_t y);
    void lineto(int16_t x, int16_t y);
    void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
    void text(int16_t x, int16_t y, const std::string& s);

    // Ends the page: when something is drawn on it, calls finished(sheet) first. Then
    // blanks the sheet and moves the current position to (0, 0).
    template <class F> void end(F finished) {
        if (drawn)
            finished(static_cast<const canvas&>(sheet));
        clearcanvas(sheet);
        cpx = cpy = 0;
        drawn = false;
    }

    const canvas& pixels() const { return sheet; }

  private:
    canvas sheet;
    int16_t cpx = 0, cpy = 0; // the current position
    bool drawn = false;       // something is on the page since it was last blanked
};

// Saves finished pages into a folder as page-1.png, page-2.png, ... in order. With no
// folder it saves nothing. A page that cannot be written is reported on standard error
// as "<who>: cannot write <file>" and the numbering goes on.
class snapshots {
  public:
    snapshots(std::string folder, std::string who) : dir(std::move(folder)), name(std::move(who)) {}
    void save(const canvas& sheet);

  private:
    std::string dir, name;
    int count = 0;
};

} // namespace kit::device
