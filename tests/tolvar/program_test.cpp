// The whole scene sequence through the recording device: start-up, captions and their
// places, one wait per scene, pages, and the ways the program ends.
#include "graph.h"
#include "recorder.h"
#include "tolvar.h"
#include "wire3d.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace kit::wire3d;
using namespace kit::device;
using namespace kit::tolvar;
using namespace kit::view3d;

using recorder::count;
using recorder::counts;
using recorder::rec;

// The result of one run: the value tolvarmain returned and the text it wrote. The device calls
// stay in the shared recorder.
struct run {
    int status;
    std::string out;
};

run tolvar(const std::string& keys = "") {
    rec.keys = keys;
    std::ostringstream out;
    const int status = tolvarmain(out);
    return {status, out.str()};
}

// Everything but the drawing and the queries, one line per call.
std::vector<std::string> frame() {
    std::vector<std::string> lines;
    // The filter names what to leave out, so a device call of another kind shows in the frame and
    // breaks the comparison.
    for (const auto& c : rec.calls)
        if (c.op != "moveto" && c.op != "lineto" && c.op != "line")
            lines.push_back(recorder::show(c));
    return lines;
}

// Four pages of three, two, two and one scenes. Each opens with initgraph and cleardevice, but
// only the first asks for graphresult. Caption lines lie 10 pixels apart, so a caption with a Phi
// line moves the prompt down by 10.
const std::vector<std::string> wholeframe = {
    "detectgraph",
    "initgraph 1 0 path=",
    "graphresult",
    "cleardevice",
    "outtextxy 10 10 Viewing angle 10 by 70 by 60",
    "outtextxy 10 20 3D cube",
    "outtextxy 10 30 Press [ENTER] to continue.",
    "getkey",
    "outtextxy 319 10 Viewing angle 10 by 70 by 60",
    "outtextxy 319 20 3D Axis",
    "outtextxy 319 30 Press [ENTER] to continue.",
    "getkey",
    "outtextxy 10 50 Viewing angle 10 by 70 by 60",
    "outtextxy 10 60 3D Arcs",
    "outtextxy 10 70 Press [ENTER] to continue.",
    "getkey",
    "initgraph 1 0 path=",
    "cleardevice",
    "outtextxy 10 10 Viewing angle 10 by 70 by 60",
    "outtextxy 10 20 3D Meridian:  Theta -90 to 90",
    "outtextxy 10 30               Phi   180 to 360",
    "outtextxy 10 40 Press [ENTER] to continue.",
    "getkey",
    "outtextxy 319 10 Viewing angle 10 by 70 by 60",
    "outtextxy 319 20 3D Parallel:  Theta -90 to 90",
    "outtextxy 319 30               Phi   0 to 180",
    "outtextxy 319 40 Press [ENTER] to continue.",
    "getkey",
    "initgraph 1 0 path=",
    "cleardevice",
    "outtextxy 10 10 Viewing angle 10 by 70 by 60",
    "outtextxy 10 20 3D Globe  :  Theta -90 to 90",
    "outtextxy 10 30               Phi   0 to 360",
    "outtextxy 10 40 Press [ENTER] to continue.",
    "getkey",
    "outtextxy 319 10 Viewing angle 10 by 70 by 60",
    "outtextxy 319 20 3D Spike   :  Theta -90 to 90",
    "outtextxy 319 30               Phi   0 to 360",
    "outtextxy 319 40 Press [ENTER] to continue.",
    "getkey",
    "initgraph 1 0 path=",
    "cleardevice",
    "outtextxy 10 10 Viewing angle 10 by 70 by 60",
    "outtextxy 10 20 3D Sector :  Theta -90 to 90",
    "outtextxy 10 30               Phi   90 to 105",
    "outtextxy 10 40 Press [ENTER] to continue.",
    "getkey",
    "restorecrtmode",
};

// The wait's value is not part of the frame: strip it so inputs can be compared.
std::vector<std::string> framewithoutkeys() {
    auto lines = frame();
    for (auto& l : lines)
        if (l.rfind("getkey", 0) == 0)
            l = "getkey";
    return lines;
}

TEST(Program, CaptionsPagesAndOneWaitPerSceneWhateverTheInput) {
    // End of input at once, typed ahead (a letter then Enter), eight Enters, more than needed.
    for (const std::string keys : {"", "a\n", "\n\n\n\n\n\n\n\n", "0123456789abcdef"}) {
        recorder::reset();
        const run r = tolvar(keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(framewithoutkeys(), wholeframe) << "keys \"" << keys << "\"";
        EXPECT_EQ(rec.waits, 8);
        // One key is taken per wait while any are left: none of 0, both of 2, 8 of 16. Running out
        // of keys does not cut the waits short.
        EXPECT_EQ(rec.keypos, std::min<size_t>(keys.size(), 8));
    }
}

TEST(Program, EachSceneDrawsItsFigureBeforeItsWait) {
    recorder::reset();
    tolvar();
    // The numbers are line, moveto and lineto calls. The cube is six faces of 1, 1 and 3. The
    // globe is 25 meridians of 13 samples and 13 parallels of 25: 38 moves and 325 + 325 = 650
    // lines. The sector is two globes over 2 longitudes, 30 moves and 104 lines, plus 13 * 3 = 39
    // spikes: 69 and 143.
    const counts want[8] = {
        {6, 6, 18},   {0, 3, 3},    {0, 3, 72},    {0, 13, 169},
        {0, 13, 169}, {0, 38, 650}, {0, 338, 338}, {0, 69, 143},
    };
    std::vector<recorder::call> scene;
    int n = 0;
    for (const auto& c : rec.calls) {
        if (c.op == "getkey") {
            // An extra wait must stop the test here, before want is read past its end.
            ASSERT_LT(n, 8);
            EXPECT_EQ(count(scene), want[n]) << "scene " << n + 1;
            scene.clear();
            ++n;
        } else {
            scene.push_back(c);
        }
    }
    EXPECT_EQ(n, 8);
    EXPECT_EQ(count(scene), counts{}) << "nothing is drawn after the last wait";
}

TEST(Program, ClosingTheWindowEndsAtThatWait) {
    // The first wait, the first of the second page, and the last. Eight Enters are supplied each
    // time, so the close, not a lack of keys, ends the run.
    for (int closeat : {1, 4, 8}) {
        recorder::reset();
        rec.closeat = closeat;
        const run r = tolvar("\n\n\n\n\n\n\n\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(rec.waits, closeat);
        // The size is unsigned: with fewer than two calls, size() - 2 would wrap to a huge index.
        ASSERT_GE(rec.calls.size(), 2u);
        EXPECT_EQ(rec.calls[rec.calls.size() - 2].op, "getkey");
        EXPECT_EQ(rec.calls.back().op, "restorecrtmode");
    }
}

TEST(Program, FailedStartPrintsItsMessagesAndDrawsNothing) {
    struct row {
        const char* name;
        int16_t driver, initresult;
        const char* out;
    };
    const row rows[] = {
        {"no hardware", -2, 0, "No graphics hardware detected\nError: recorded failure\n"},
        {"window fails to open", 1, -3, "Error: recorded failure\n"},
    };
    for (const auto& r : rows) {
        recorder::reset();
        rec.driver = r.driver;
        rec.initresult = r.initresult;
        const run got = tolvar("\n");
        EXPECT_EQ(got.status, 1) << r.name;
        EXPECT_EQ(got.out, r.out) << r.name;
        // Even a negative driver is handed on to initgraph, and the code in rec.result is the one
        // whose message is asked for. No restorecrtmode follows a failed start.
        EXPECT_EQ(frame(), (std::vector<std::string>{
                               "detectgraph",
                               "initgraph " + std::to_string(r.driver) + " 0 path=",
                               "graphresult",
                               "grapherrormsg " + std::to_string(rec.result),
                           }))
            << r.name;
    }
}

TEST(Program, CentreIsHalfTheLargestCoordinateRoundedDown) {
    recorder::reset();
    rec.maxx = 639;
    rec.maxy = 349;
    tolvar();
    // The x axis runs from (-100, 0, 0) to (100, 0, 0): its ends lie symmetric about the
    // screen point of the origin, since truncation toward zero is symmetric too.
    size_t at = 0;
    while (at < rec.calls.size() && rec.calls[at].text != "3D Axis")
        ++at;
    // This also fails when the caption is not found, as at then equals the number of calls.
    ASSERT_LT(at + 2, rec.calls.size());
    const auto& from = rec.calls[at + 1];
    const auto& to = rec.calls[at + 2];
    ASSERT_EQ(from.op, "moveto");
    ASSERT_EQ(to.op, "lineto");
    // The ends are 319 - 49 = 270 and 319 + 49 = 368, which average 319; vertically 137 and 211
    // average 174. Rounding the centre up would give 320 and 175.
    EXPECT_EQ((from.args[0] + to.args[0]) / 2, 319);
    EXPECT_EQ((from.args[1] + to.args[1]) / 2, 174);
    EXPECT_EQ(rec.calls[at].args[0], 319); // the caption stands at the centre column
    // One scene unit to one pixel: (100, 0, 0) lies at (49, 37) from the centre.
    EXPECT_EQ(to.args[0] - from.args[0], 2 * 49);
    EXPECT_EQ(to.args[1] - from.args[1], 2 * 37);
}

} // namespace
