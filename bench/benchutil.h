// Helpers for benchmarks that time whole programs against the floor: a small process
// that reads the same input and writes the same finished bytes, and nothing else.
#pragma once

#include "process.h"
#include <array>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

namespace benchutil {

using kit::testsupport::program;
using kit::testsupport::slurp;

// How many rounds a benchmark runs: n, or one when KIT_BENCH_SMOKE is set in the
// environment, for a run that only checks that every benchmark builds and finishes.
int rounds(int n);
// The least time a benchmark runs for: seconds, or a millisecond in a smoke run.
double mintime(double seconds);

// Runs the program with its arguments in folder dir, standard input from the file
// stdinpath and standard output discarded, and waits for its end. Returns its exit
// status, or -1 if it could not start or did not exit. When cpu is given, stores the
// processor time the process used, user and system, in seconds; when peak is given, the
// most memory it held at once, in bytes.
int run(const std::string& path, const std::vector<std::string>& args, const std::string& stdinpath,
        const std::string& dir, double* cpu = nullptr, double* peak = nullptr);
// The same without arguments, as the kit's programs are started.
inline int run(const std::string& path, const std::string& stdinpath, const std::string& dir) {
    return run(path, {}, stdinpath, dir);
}

// An object file parsed into numbers, so that the printf reference does no reading
// while timed.
struct object {
    struct vertex {
        int n;
        float x, y, z;
    };
    std::vector<vertex> vertices;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<int, 2>> edges;
};
object parse(const std::string& path);

// The printf reference, in-process: the kit's first writer, one fprintf per line.
void printfwrite(const object& obj, const std::string& path);

// One generator run to race: the program with its answers, the input it reads and the
// output it writes, all relative to dir.
struct job {
    std::string program; // full path
    std::string answers; // file given as standard input
    std::string dir;
    std::string input;
    std::string output;
};

// The largest surface merisk accepts: a 13 x 13 net sampled 18 x 18 times per patch
// (181 x 181 = 32761 vertices), its net and answers written into dir.
job largestsurface(const std::string& dir);

// What a race needs, made once: the finished bytes in an in-memory file the floor
// inherits, and the output parsed for the printf reference. The file is closed with
// it, however the benchmark ends.
struct prepared {
    prepared() = default;
    prepared(const prepared&) = delete;
    prepared& operator=(const prepared&) = delete;
    ~prepared();

    int bytesfd = -1;
    std::size_t size = 0;
    object obj;
};

// Runs the program once, keeps its output, and checks that the floor and the printf
// reference both write exactly those bytes. Returns "" when the benchmark can go on,
// otherwise why not.
std::string prepare(const job& j, prepared& p);

// One timed round, in this order: the program as a process, the floor as a process,
// then the printf reference in-process. Times in seconds.
struct round {
    int status; // the program's exit status; the floor's is checked
    double program;
    double floor;
    double printfwriter;
    double programcpu, floorcpu; // processor time of each process
};
round race(const job& j, const prepared& p);

// Many rounds: the medians of each time and of the paired ratios program / floor and
// program / printf, so that a slow moment of the machine hits both sides of a pair.
struct summary {
    double program, floor, printfwriter; // medians, seconds
    double ratio, printfratio, cpuratio; // medians of the per-round ratios
};
summary summarize(const std::vector<round>& rounds);

double median(std::vector<double> v);

// The body of a race benchmark: prepares once, runs one round per iteration and
// reports the medians as counters (milliseconds) and the paired ratios.
void racebench(benchmark::State& state, const job& j);

// Rounds of a kit program against a peer, in turn: each round runs ours, then the peer,
// and the iteration's time is the peer's. Each run is given where to store the processor
// time it used (run() does). Gives the medians of both wall times and both processor
// times (seconds) and of the per-round ratios peer / ours; false, the benchmark skipped
// with the reason, when either run fails.
struct pairedtimes {
    double ours = 0, peer = 0, peerratio = 0;
    double ourscpu = 0, peercpu = 0, cpuratio = 0;
};
using timedrun = std::function<int(double* cpu)>;
bool peerrounds(benchmark::State& state, const timedrun& ours, const timedrun& peer,
                pairedtimes& out);

} // namespace benchutil
