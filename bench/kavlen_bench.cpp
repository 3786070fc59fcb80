// kavlen as a whole program on the largest curves it accepts (32767 points, the most
// vertex numbers allow), against the floor: plain stdio writing the same bytes.
// Both are timed in the same iterations; the counters give the floor's time and the
// ratio of kavlen to it.
#include "benchutil.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <string>

namespace {

// Writes the input points and the answers for one shape; returns the answers' path.
std::string prepare(int points, int N) {
    std::string stem = "kavlen-" + std::to_string(points) + "-" + std::to_string(N);
    std::ofstream in(stem + ".dat");
    for (int n = 1; n <= points; ++n)
        in << n << ' ' << n * 0.5 << ' ' << (n % 7) * 1.25 << ' ' << (n % 3) * -2.0 << '\n';
    in << "Faces:\n";
    std::ofstream answers(stem + ".ans");
    answers << stem << ".dat " << stem << ".out " << N << '\n';
    return stem;
}

void curve(benchmark::State& state, int points, int N) {
    const std::string stem = prepare(points, N);
    const std::string kavlen = benchutil::program("kavlen");
    if (benchutil::run(kavlen, stem + ".ans", ".") != 0) {
        state.SkipWithError("kavlen failed");
        return;
    }
    // Parsed once, outside the timing, so the floor does nothing but write.
    const benchutil::object obj = benchutil::parse(stem + ".out");
    benchutil::floorwrite(obj, stem + ".floor");
    if (benchutil::slurp(stem + ".floor") != benchutil::slurp(stem + ".out")) {
        state.SkipWithError("the floor does not write kavlen's bytes");
        return;
    }

    using clock = std::chrono::steady_clock;
    double kavlentotal = 0;
    double floortotal = 0;
    for (auto _ : state) {
        auto t0 = clock::now();
        int status = benchutil::run(kavlen, stem + ".ans", ".");
        auto t1 = clock::now();
        benchutil::floorwrite(obj, stem + ".floor");
        auto t2 = clock::now();
        if (status != 0) {
            state.SkipWithError("kavlen failed");
            return;
        }
        double k = std::chrono::duration<double>(t1 - t0).count();
        kavlentotal += k;
        floortotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(k);
    }
    state.counters["points"] = static_cast<double>(obj.vertices.size());
    state.counters["floor_ms"] = 1000 * floortotal / static_cast<double>(state.iterations());
    state.counters["ratio"] = kavlentotal / floortotal;
}

// One segment sampled 32766 times, and 16386 points read to give 16383 segments of 2.
BENCHMARK_CAPTURE(curve, fourpoints_N32766, 4, 32766)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(curve, points16386_N2, 16386, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
