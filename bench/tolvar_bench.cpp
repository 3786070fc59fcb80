// tolvar: where the time of a run goes. The whole demonstration with standard input at
// end of file (all eight scenes drawn and shown) under SDL's offscreen driver asked for
// by name; opening and closing the window on its own; and one page's drawing into the
// canvas on its own, the densest page (the globe with its spikes).
#include "benchutil.h"
#include "graph.h"
#include "wire3d.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace kit::device;
using namespace kit::wire3d;

view v;

void offscreen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    unsetenv("TOLVAR_SNAPSHOT_DIR");
}

void BM_WholeRun(benchmark::State& state) {
    offscreen();
    const kit::testsupport::tempfolder dir("tolvar-bench");
    for (auto _ : state) {
        // Standard input at its end: every wait passes at once.
        if (benchutil::run(benchutil::program("tolvar"), "/dev/null", dir.path().string()) != 0) {
            state.SkipWithError("tolvar failed");
            break;
        }
    }
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond);

void BM_WindowOpenAndClose(benchmark::State& state) {
    offscreen();
    for (auto _ : state) {
        int16_t graphdriver = 0, graphmode = 0;
        detectgraph(&graphdriver, &graphmode);
        initgraph(&graphdriver, &graphmode, "");
        if (graphresult() < 0) {
            state.SkipWithError("no window");
            break;
        }
        restorecrtmode();
    }
}
BENCHMARK(BM_WindowOpenAndClose)->Unit(benchmark::kMillisecond);

bool openwindow(benchmark::State& state) {
    offscreen();
    int16_t graphdriver = 0, graphmode = 0;
    detectgraph(&graphdriver, &graphmode);
    initgraph(&graphdriver, &graphmode, "");
    if (graphresult() < 0) {
        state.SkipWithError("no window");
        return false;
    }
    v.xc = static_cast<int16_t>(getmaxx() / 2);
    v.yc = static_cast<int16_t>(getmaxy() / 2);
    v.sc = 1.0;
    kit::view3d::set3d(v, 10.0, 70.0, 60.0);
    return true;
}

void drawpage() {
    cleardevice();
    outtextxy(10, 10, "Viewing angle 10 by 70 by 60");
    globe3d(v, 0, 0, 0, 75, 75, 75, -90, 90, 0, 360, 15);
    outtextxy(v.xc, 10, "Viewing angle 10 by 70 by 60");
    spike3d(v, 0, 0, 0, 75, 75, 75, 90, 90, 90, -90, 90, 0, 360, 15);
}

void BM_PageDrawing(benchmark::State& state) {
    if (!openwindow(state))
        return;
    for (auto _ : state)
        drawpage();
    restorecrtmode();
}
BENCHMARK(BM_PageDrawing)->Unit(benchmark::kMicrosecond);

// The same page, then shown in the window by a wait that passes at once (standard input
// at end of file), as each of the program's eight waits does.
void BM_PageDrawnAndShown(benchmark::State& state) {
    const int null = open("/dev/null", O_RDONLY);
    if (null < 0 || dup2(null, 0) < 0) {
        state.SkipWithError("no /dev/null");
        return;
    }
    close(null);
    if (!openwindow(state))
        return;
    for (auto _ : state) {
        drawpage();
        getkey();
    }
    restorecrtmode();
}
BENCHMARK(BM_PageDrawnAndShown)->Unit(benchmark::kMicrosecond);

} // namespace
