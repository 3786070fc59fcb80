// vestil drawing the largest merisk surface (a 13 x 13 net sampled 18 x 18 times per
// patch: 32761 vertices, 129600 faces) with hidden lines removed, into a PNG, timed as
// a whole process as a user pays for it: start-up, reading, drawing and writing.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <chrono>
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
