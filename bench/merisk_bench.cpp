// merisk on the largest surface it accepts, a 13 x 13 net sampled 18 x 18 times per
// patch (181 x 181 = 32761 vertices), run as a whole program with its answers on
// standard input, against the floor: plain stdio writing the same bytes.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

struct fixture {
    std::string dir;
    benchutil::object surface;
    std::string error; // why the benchmark cannot run
};

// Writes the net and the answers once, runs merisk once, and checks that the floor
// writes exactly the bytes merisk wrote.
const fixture& setup() {
    static const fixture f = [] {
        fixture r;
        r.dir = std::filesystem::current_path().string();
        std::ofstream net(r.dir + "/net.dat");
        for (int row = 1; row <= 13; ++row)
            for (int col = 1; col <= 13; ++col)
                net << (row - 1) * 13 + col << " " << col << " " << row << " "
                    << std::sin(col * 0.7) * std::cos(row * 0.5) << "\n";
        net.close();
        std::ofstream answers(r.dir + "/answers.txt");
        answers << "13 13\nnet.dat\nsurf.dat\n18 18\n";
        answers.close();
        r.error = benchutil::readyfloor(benchutil::program("merisk"), r.dir + "/answers.txt", r.dir,
                                        r.dir + "/surf.dat", r.surface);
        return r;
    }();
    return f;
}

void merisk(benchmark::State& state) {
    const fixture& f = setup();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    const std::string program = benchutil::program("merisk");
    const std::string answers = f.dir + "/answers.txt";
    double programtime = 0, floortime = 0;
    for (auto _ : state) {
        const benchutil::round t =
            benchutil::race(program, answers, f.dir, f.surface, f.dir + "/floor.dat");
        if (t.status != 0) {
            state.SkipWithError("merisk failed");
            return;
        }
        programtime += t.programseconds;
        floortime += t.floorseconds;
        state.SetIterationTime(t.programseconds);
    }
    state.counters["vertices"] = static_cast<double>(f.surface.vertices.size());
    state.counters["floor_ms"] = 1000 * floortime / static_cast<double>(state.iterations());
    state.counters["ratio"] = programtime / floortime;
}
BENCHMARK(merisk)->Unit(benchmark::kMillisecond)->UseManualTime();

void floor(benchmark::State& state) {
    const fixture& f = setup();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        benchutil::floorwrite(f.surface, f.dir + "/floor.dat");
}
BENCHMARK(floor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
