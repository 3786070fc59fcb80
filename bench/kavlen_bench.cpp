// kavlen as a whole program on the largest curves it accepts (32767 curve points, the
// most vertex numbers allow), raced against the floor and the printf reference.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>

namespace {

// Writes the input points and the answers for one shape.
benchutil::job prepare(int points, int N) {
    const std::string stem = "kavlen-" + std::to_string(points) + "-" + std::to_string(N);
    std::ofstream in(stem + ".dat");
    for (int n = 1; n <= points; ++n)
        in << n << ' ' << n * 0.5 << ' ' << (n % 7) * 1.25 << ' ' << (n % 3) * -2.0 << '\n';
    in << "Faces:\n";
    std::ofstream answers(stem + ".ans");
    answers << stem << ".dat " << stem << ".out " << N << '\n';
    return {benchutil::program("kavlen"), stem + ".ans", ".", stem + ".dat", stem + ".out"};
}

void curve(benchmark::State& state, int points, int N) {
    benchutil::racebench(state, prepare(points, N));
}

// One segment sampled 32766 times, and 16386 points read to give 16383 segments of 2.
BENCHMARK_CAPTURE(curve, fourpoints_N32766, 4, 32766)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61);
BENCHMARK_CAPTURE(curve, points16386_N2, 16386, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61);

} // namespace
