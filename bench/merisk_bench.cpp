// merisk on the largest surface it accepts, a 13 x 13 net sampled 18 x 18 times per
// patch (181 x 181 = 32761 vertices), run as a whole program with its answers on
// standard input, raced against the floor and the printf reference; then against the
// numpy and scipy script a user might write instead, and a small OpenCASCADE program.
#include "benchutil.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

benchutil::job setup() {
    return benchutil::largestsurface(std::filesystem::current_path().string());
}

void merisk(benchmark::State& state) {
    benchutil::racebench(state, setup());
}
BENCHMARK(merisk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchutil::rounds(61));

// Lines of two object files that differ, and the largest difference of a coordinate
// between lines that name the same vertex.
void compare(const std::string& a, const std::string& b, double& lines, double& largest) {
    std::istringstream sa(a), sb(b);
    lines = 0;
    largest = 0;
    for (std::string la, lb; std::getline(sa, la) && std::getline(sb, lb);) {
        if (la == lb)
            continue;
        ++lines;
        std::istringstream va(la), vb(lb);
        int na = 0, nb = 0;
        double x[3], y[3];
        if ((va >> na >> x[0] >> x[1] >> x[2]) && (vb >> nb >> y[0] >> y[1] >> y[2]) && na == nb)
            for (int i = 0; i < 3; ++i)
                largest = std::max(largest, std::abs(x[i] - y[i]));
        else
            largest = INFINITY;
    }
    if (std::count(a.begin(), a.end(), '\n') != std::count(b.begin(), b.end(), '\n'))
        largest = INFINITY;
}

// A peer, paired round by round with merisk; the ratio is peer time over merisk time.
// Its file is compared with merisk's first: how many lines differ, and by how much.
void racepeer(benchmark::State& state, const std::string& command, std::vector<std::string> args) {
    const benchutil::job j = setup();
    for (const char* a : {"net.dat", "peer.dat", "13", "13", "18", "18"})
        args.emplace_back(a);
    if (benchutil::run(j.program, {}, j.answers, j.dir) != 0) {
        state.SkipWithError("merisk did not finish");
        return;
    }
    if (benchutil::run(command, args, "/dev/null", j.dir) != 0) {
        state.SkipWithError("the peer failed");
        return;
    }
    double lines = 0, largest = 0;
    compare(benchutil::slurp(j.dir + "/surf.dat"), benchutil::slurp(j.dir + "/peer.dat"), lines,
            largest);

    benchutil::pairedtimes t;
    if (!benchutil::peerrounds(
            state,
            [&](double* cpu) { return benchutil::run(j.program, {}, j.answers, j.dir, cpu); },
            [&](double* cpu) { return benchutil::run(command, args, "/dev/null", j.dir, cpu); }, t))
        return;
    state.counters["peer_ms"] = 1000 * t.peer;
    state.counters["merisk_ms"] = 1000 * t.ours;
    state.counters["peer_ratio"] = t.peerratio;
    state.counters["peer_cpu_ratio"] = t.cpuratio;
    state.counters["lines_differ"] = lines;
    state.counters["largest_diff"] = largest;
}

// The numpy and scipy script.
void peer(benchmark::State& state) {
    if (std::system("/usr/bin/python3 -c 'import numpy, scipy.interpolate' 2>/dev/null") != 0) {
        state.SkipWithError("python3 with numpy and scipy is missing (make bench installs it)");
        return;
    }
    racepeer(state, "/usr/bin/python3", {std::string(KIT_BENCH_SOURCE_DIR) + "/peer_merisk.py"});
}
BENCHMARK(peer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchutil::rounds(9));

// The small OpenCASCADE program, built beside the kit when the library is there.
void occt(benchmark::State& state) {
    const std::string command = benchutil::program("peer_merisk_occt");
    if (!std::filesystem::exists(command)) {
        state.SkipWithError("OpenCASCADE is missing (make bench installs it)");
        return;
    }
    racepeer(state, command, {});
}
BENCHMARK(occt)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(benchutil::rounds(9));

} // namespace
