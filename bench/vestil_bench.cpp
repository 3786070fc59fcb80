// vestil drawing the largest merisk surface (a 13 x 13 net sampled 18 x 18 times per
// patch: 32761 vertices, 129600 faces) with hidden lines removed, into a PNG, timed as
// a whole process as a user pays for it: start-up, reading, drawing and writing.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

struct fixture {
    std::string dir;
    std::string error; // why the benchmark cannot run
};

// Writes the net and has merisk make the surface, once.
const fixture& setup() {
    static const fixture f = [] {
        fixture r;
        const benchutil::job j =
            benchutil::largestsurface(std::filesystem::current_path().string());
        r.dir = j.dir;
        if (benchutil::run(j.program, j.answers, j.dir) != 0 ||
            benchutil::slurp(r.dir + "/surf.dat").size() < 3000000)
            r.error = "merisk did not write the surface";
        return r;
    }();
    return f;
}

void vestil(benchmark::State& state) {
    const fixture& f = setup();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const std::string path = benchutil::program("vestil");
    const std::vector<std::string> args = {"--output", "surf.png", "surf.dat"};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = benchutil::run(path, args, "/dev/null", f.dir);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("vestil failed");
            return;
        }
        state.SetIterationTime(took.count());
    }
    if (benchutil::slurp(f.dir + "/surf.png").substr(0, 4) != "\x89PNG")
        state.SkipWithError("vestil wrote no PNG");
}
BENCHMARK(vestil)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// f3d, a desktop viewer users compare vestil with, drawing the same surface (exported as
// OBJ) with its edges, anti-aliased, into a PNG of the same size, paired round by round
// with vestil's PNG; the ratio is vestil's time over f3d's. f3d renders through OpenGL,
// so it needs a display: run.sh gives it a virtual one when there is none.
void f3d(benchmark::State& state) {
    const fixture& f = setup();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    if (!std::filesystem::exists("/usr/bin/f3d") || !std::getenv("DISPLAY")) {
        state.SkipWithError("f3d or a display is missing (make bench installs f3d and Xvfb)");
        return;
    }
    const std::string path = benchutil::program("vestil");
    if (benchutil::run(path, {"--export", "surf.obj", "surf.dat"}, "/dev/null", f.dir) != 0) {
        state.SkipWithError("vestil did not export the surface");
        return;
    }
    const std::vector<std::string> ours = {"--output", "surf.png", "surf.dat"};
    const std::vector<std::string> theirs = {"--output=peer.png", "--resolution=640,480", "--edges",
                                             "--fxaa", "surf.obj"};
    benchutil::pairedtimes t;
    if (!benchutil::peerrounds(
            state, [&] { return benchutil::run(path, ours, "/dev/null", f.dir); },
            [&] { return benchutil::run("/usr/bin/f3d", theirs, "/dev/null", f.dir); }, t))
        return;
    if (benchutil::slurp(f.dir + "/peer.png").substr(0, 4) != "\x89PNG")
        state.SkipWithError("f3d wrote no PNG");
    state.counters["f3d_ms"] = 1000 * t.peer;
    state.counters["vestil_ms"] = 1000 * t.ours;
    // The median of an odd number of ratios, turned over, is the median of the turned.
    state.counters["vestil_over_f3d"] = 1 / t.peerratio;
}
BENCHMARK(f3d)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// A model of 1,000,000 faces: a 181 x 181 height field, each vertex the corner of the
// small triangles it spans with the four nearest points to its right and below, in
// both orientations, so faces overlap as in a dense mesh of a scanned surface.
std::string millionfaces(const std::string& dir) {
    const std::string path = dir + "/million.dat";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        return "";
    constexpr int n = 181;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            std::fprintf(f, "%d %f %f %f\n", r * n + c + 1, c / 10.0, r / 10.0,
                         std::sin(c / 15.0) * std::cos(r / 20.0));
    std::fputs("Faces:\n", f);
    long faces = 0;
    for (int r = 0; r < n && faces < 1000000; ++r)
        for (int c = 0; c < n && faces < 1000000; ++c)
            for (int a = 1; a <= 4 && c + a < n && faces < 1000000; ++a)
                for (int b = 1; b <= 4 && r + b < n && faces < 1000000; ++b) {
                    const int p = r * n + c + 1, q = p + a, s = p + b * n;
                    std::fprintf(f, "%d %d %d.\n%d %d %d.\n", p, q, s, p, s, q);
                    faces += 2;
                }
    return std::fclose(f) == 0 && faces == 1000000 ? path : "";
}

// vestil reading and drawing that model, hidden lines removed, into a PNG.
void vestil_million(benchmark::State& state) {
    static const std::string dir = std::filesystem::current_path().string();
    static const std::string model = millionfaces(dir);
    if (model.empty()) {
        state.SkipWithError("the model could not be written");
        return;
    }
    const std::string path = benchutil::program("vestil");
    const std::vector<std::string> args = {"--output", "million.png", "million.dat"};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = benchutil::run(path, args, "/dev/null", dir);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("vestil failed");
            return;
        }
        state.SetIterationTime(took.count());
    }
}
BENCHMARK(vestil_million)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

namespace {

// orbane's sphere drawn into a 640 x 480 picture of each kind, smooth lines and hidden
// lines removed, each timed as a whole process. The PNG pays for its pixels and their
// compression on top of what every kind shares; it should stay within twice the SVG.
const std::string& spheredir() {
    static const std::string dir = [] {
        const std::string d = std::filesystem::current_path().string() + "/vestil-sphere";
        std::filesystem::create_directories(d);
        benchutil::run(benchutil::program("orbane"), "/dev/null", d);
        return d;
    }();
    return dir;
}

void sphere(benchmark::State& state, const std::string& picture) {
    const std::string& dir = spheredir();
    if (!std::filesystem::exists(dir + "/ORBANE.DAT")) {
        state.SkipWithError("orbane wrote no sphere");
        return;
    }
    const std::string path = benchutil::program("vestil");
    const std::vector<std::string> args = {"--output", picture, "ORBANE.DAT"};
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double used = 0;
        const int status = benchutil::run(path, args, "/dev/null", dir, &used);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != 0) {
            state.SkipWithError("vestil failed");
            return;
        }
        cpu += used;
        state.SetIterationTime(took.count());
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(sphere, png, std::string("sphere.png"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(sphere, svg, std::string("sphere.svg"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(sphere, pdf, std::string("sphere.pdf"))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
