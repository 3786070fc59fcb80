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
