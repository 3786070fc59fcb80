/*
 * Stands in for a graphics device by appending to one shared log, rec.calls, and answering from
 * values preset in rec. A test presets rec, runs the program, then compares the log, either whole
 * or reduced by the filter and the counter here. Nothing is drawn, so coordinates are logged as
 * passed, even those off the screen.
 */
#include "recorder.h"

#include "graph.h"

namespace kit::device::recorder {

device rec;

// Drops the log and the presets together, so a test sets its presets after this call.
void reset() {
    rec = device{};
}

std::string show(const call& c) {
    // A moveto to 3, 4 becomes "moveto 3 4"; empty text adds no trailing blank.
    std::string s = c.op;
    // Appended piece by piece: GCC 12 at -O2 warns falsely on " " + std::string.
    for (int v : c.args) {
        s += ' ';
        s += std::to_string(v);
    }
    if (!c.text.empty()) {
        s += ' ';
        s += c.text;
    }
    return s;
}

std::vector<call> drawing(const std::vector<call>& calls) {
    std::vector<call> out;
    for (const auto& c : calls)
        if (c.op == "moveto" || c.op == "lineto" || c.op == "line")
            out.push_back(c);
    return out;
}

counts count(const std::vector<call>& calls) {
    counts n;
    for (const auto& c : calls) {
        n.lines += c.op == "line";
        n.movetos += c.op == "moveto";
        n.linetos += c.op == "lineto";
    }
    return n;
}

} // namespace kit::device::recorder

namespace kit::device {

using recorder::rec;

// The screen size stays the one the test set up in rec; nothing else is asked of it.
void configure(const settings&) {}

void detectgraph(int16_t* graphdriver, int16_t* graphmode) {
    rec.calls.push_back({"detectgraph", {}, ""});
    *graphdriver = rec.driver;
    *graphmode = 0;
}

void initgraph(int16_t* graphdriver, int16_t* graphmode, const char* path) {
    rec.calls.push_back({"initgraph", {*graphdriver, *graphmode}, std::string("path=") + path});
    // A negative driver gives -2 even when initresult is 0. The value stays until the next
    // initgraph, as reading it does not clear it.
    rec.result = *graphdriver < 0 ? int16_t{-2} : rec.initresult;
}

int16_t graphresult() {
    rec.calls.push_back({"graphresult", {}, ""});
    return rec.result;
}

const char* grapherrormsg(int16_t errorcode) {
    rec.calls.push_back({"grapherrormsg", {errorcode}, ""});
    return "recorded failure";
}

void cleardevice() {
    rec.calls.push_back({"cleardevice", {}, ""});
}
// The size queries leave no entry in the log.
int16_t getmaxx() {
    return rec.maxx;
}
int16_t getmaxy() {
    return rec.maxy;
}
void moveto(int16_t x, int16_t y) {
    rec.calls.push_back({"moveto", {x, y}, ""});
}
void lineto(int16_t x, int16_t y) {
    rec.calls.push_back({"lineto", {x, y}, ""});
}
void line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    rec.calls.push_back({"line", {x1, y1, x2, y2}, ""});
}
void outtextxy(int16_t x, int16_t y, const char* text) {
    rec.calls.push_back({"outtextxy", {x, y}, text});
}
void restorecrtmode() {
    rec.calls.push_back({"restorecrtmode", {}, ""});
}

namespace {

// Both reads count as waits and take the same keys; the log tells them apart.
int takewait(const char* op) {
    // Counted before the test, so the first wait is 1 and a closeat of 0 never matches. The
    // closing wait uses up no key: with keys "ab" and closeat 2, the waits give 'a', keyclosed,
    // 'b', then keyend.
    ++rec.waits;
    int k = keyend;
    if (rec.waits == rec.closeat)
        k = keyclosed;
    else if (rec.keypos < rec.keys.size())
        k = static_cast<unsigned char>(rec.keys[rec.keypos++]);
    rec.calls.push_back({op, {k}, ""});
    return k;
}

} // namespace

int getkey() {
    return takewait("getkey");
}

int pollkey() {
    return takewait("pollkey");
}

} // namespace kit::device
