// The recording device: every call of graph.h is logged with its arguments, and the
// waits take characters from a string, then end of input. Tests link it in place of
// the window device to check exactly what a program draws.
#pragma once

#include "graph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kit::device::recorder {

struct call {
    std::string op;
    std::vector<int> args;
    std::string text;
    bool operator==(const call&) const = default;
};

// One line per call: the name, the numbers, then the text, separated by blanks.
std::string show(const call& c);

struct device {
    // Set up by the test before the run.
    int16_t driver = 1;     // what detectgraph reports
    int16_t initresult = 0; // what every initgraph gives for a driver of 0 or more
    int16_t maxx = 639, maxy = 479;
    std::string keys; // taken one per wait; then every wait gives keyend
    int closeat = 0;  // the wait (1 = first) at which the window is closed; 0 never

    // Filled by the run.
    std::vector<call> calls;
    size_t keypos = 0;
    int waits = 0;
    int16_t result = 0;
};

extern device rec;

// A fresh device with the defaults above.
void reset();

// The drawing calls only (moveto, lineto, line), and the counts of each.
std::vector<call> drawing(const std::vector<call>& calls);
struct counts {
    int lines = 0, movetos = 0, linetos = 0;
    bool operator==(const counts&) const = default;
};
counts count(const std::vector<call>& calls);

} // namespace kit::device::recorder
