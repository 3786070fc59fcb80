// kavlen as a whole program on the largest curves it accepts (32767 curve points, the
// most vertex numbers allow), raced against the floor and the printf reference.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Writes the input points and the answers for one shape: short coordinates, or (six)
// as other tools write them, with six decimals and magnitudes up to 1000, the same
// points bench/instructions.sh counts.
benchutil::job prepare(int points, int N, bool six = false) {
    const std::string stem =
        "kavlen-" + std::to_string(points) + "-" + std::to_string(N) + (six ? "-six" : "");
    std::ofstream in(stem + ".dat");
    for (int n = 1; n <= points; ++n) {
        if (six) {
            char line[96];
            std::snprintf(line, sizeof line, "%d %.6f %.6f %.6f\n", n, 1000 * std::sin(n * 0.37),
                          1000 * std::cos(n * 0.23), 500 * std::sin(n * 0.011) * std::cos(n * 0.7));
            in << line;
        } else {
            in << n << ' ' << n * 0.5 << ' ' << (n % 7) * 1.25 << ' ' << (n % 3) * -2.0 << '\n';
        }
    }
    in << "Faces:\n";
    std::ofstream answers(stem + ".ans");
    answers << stem << ".dat " << stem << ".out " << N << '\n';
    return {benchutil::program("kavlen"), stem + ".ans", ".", stem + ".dat", stem + ".out"};
}

void curve(benchmark::State& state, int points, int N, bool six) {
    benchutil::racebench(state, prepare(points, N, six));
}

// One segment sampled 32766 times, and 16386 points read to give 16383 segments of 2,
// written short and with six decimals.
BENCHMARK_CAPTURE(curve, fourpoints_N32766, 4, 32766, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchutil::rounds(61));
BENCHMARK_CAPTURE(curve, points16386_N2, 16386, 2, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchutil::rounds(61));
BENCHMARK_CAPTURE(curve, sixdecimals16386_N2, 16386, 2, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchutil::rounds(61));

} // namespace
