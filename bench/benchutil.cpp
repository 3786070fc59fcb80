/*
 * Runs programs as child processes, times them and reduces the rounds to medians and ratios. A
 * race starts with prepare, which runs the program once, keeps its bytes both in an in-memory file
 * and as parsed numbers, and checks that the two references reproduce them. race then repeats
 * program, floor and printf reference on that state, and summarize folds the rounds into the
 * counters racebench reports. peerrounds is a separate path that needs no preparation and
 * alternates two callables.
 */
#include "benchutil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace benchutil {

namespace {
bool smoke() {
    // Read once, at the first call, so a later change of the environment has no effect in this
    // process. Only presence counts: an empty value turns smoke mode on too.
    static const bool on = std::getenv("KIT_BENCH_SMOKE") != nullptr;
    return on;
}
} // namespace

int rounds(int n) {
    return smoke() ? 1 : n;
}

double mintime(double seconds) {
    return smoke() ? 0.001 : seconds;
}

int run(const std::string& path, const std::vector<std::string>& args, const std::string& stdinpath,
        const std::string& dir, double* cpu, double* peak) {
    kit::testsupport::launch l;
    l.path = path;
    l.args = args;
    l.dir = dir;
    l.stdinfile = stdinpath;
    try {
        kit::testsupport::process p(l);
        const std::optional<int> status = p.wait(std::chrono::milliseconds(-1));
        // cpu and peak are stored only past this check, so after a failure the caller's values are
        // untouched; race and peerrounds set theirs to 0 first.
        if (!status || *status < 0)
            return -1;
        if (cpu)
            *cpu = p.cpuseconds();
        if (peak)
            *peak = p.peakbytes();
        return *status;
    } catch (const std::exception&) {
        return -1;
    }
}

object parse(const std::string& path) {
    object obj;
    std::ifstream in(path);
    bool faces = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "Faces:") {
            faces = true;
            continue;
        }
        if (!faces) {
            object::vertex v{};
            std::sscanf(line.c_str(), "%d %f %f %f", &v.n, &v.x, &v.y, &v.z);
            obj.vertices.push_back(v);
            continue;
        }
        std::array<int, 3> f{};
        // The number of conversions tells a face from an edge, and the closing period ends the
        // scan: "1 -183 2." gives 3, a face, while "5 6." gives 2, the edge {5, 6}.
        int count = std::sscanf(line.c_str(), "%d %d %d", &f[0], &f[1], &f[2]);
        if (count == 3)
            obj.faces.push_back(f);
        else
            obj.edges.push_back({f[0], f[1]});
    }
    return obj;
}

void printfwrite(const object& obj, const std::string& path) {
    std::FILE* fp = std::fopen(path.c_str(), "w");
    if (!fp)
        return;
    for (const auto& v : obj.vertices)
        std::fprintf(fp, "%d %f %f %f\n", v.n, static_cast<double>(v.x), static_cast<double>(v.y),
                     static_cast<double>(v.z));
    std::fputs("Faces:\n", fp);
    // Faces go out before edges whatever order the file had, so a file that mixes them does not
    // come back byte for byte and prepare rejects it.
    for (const auto& f : obj.faces)
        std::fprintf(fp, "%d %d %d.\n", f[0], f[1], f[2]);
    for (const auto& e : obj.edges)
        std::fprintf(fp, "%d %d.\n", e[0], e[1]);
    std::fclose(fp);
}

job largestsurface(const std::string& dir) {
    std::ofstream net(dir + "/net.dat");
    // Points are numbered from 1, row by row: row 2, column 1 is 14, and the last is 169.
    for (int row = 1; row <= 13; ++row)
        for (int col = 1; col <= 13; ++col)
            net << (row - 1) * 13 + col << " " << col << " " << row << " "
                << std::sin(col * 0.7) * std::cos(row * 0.5) << "\n";
    // This temporary stream closes at the end of the statement and net at the return, so both
    // files are complete before a caller starts the program. The names inside are relative because
    // the program runs in dir.
    std::ofstream(dir + "/answers.txt") << "13 13\nnet.dat\nsurf.dat\n18 18\n";
    return {program("merisk"), dir + "/answers.txt", dir, "net.dat", "surf.dat"};
}

namespace {

std::string floorpath(const job& j) {
    return j.dir + "/" + j.output + ".floor";
}
std::string printfpath(const job& j) {
    return j.dir + "/" + j.output + ".printf";
}

int runfloor(const job& j, const prepared& p, double* cpu = nullptr) {
    // The descriptor travels as decimal text, so its number must mean the same file in the child.
    // The output name is relative to j.dir, where the child runs; floorpath names the same file
    // for this process.
    return run(program("floor"), {j.input, std::to_string(p.bytesfd), j.output + ".floor"},
               "/dev/null", j.dir, cpu);
}

} // namespace

prepared::~prepared() {
    // prepare's early returns leave the closing to this destructor; -1 means there is nothing to
    // close.
    if (bytesfd >= 0)
        close(bytesfd);
}

std::string prepare(const job& j, prepared& p) {
    if (run(j.program, {}, j.answers, j.dir) != 0)
        return j.program + " did not finish with status 0";
    const std::string bytes = slurp(j.dir + "/" + j.output);
    p.size = bytes.size();
    // Inherited across exec: the floor maps it and finds the bytes in memory.
    p.bytesfd = memfd_create("finished-output", 0);
    // A short write counts as failure. The file offset is left at the end, which does not disturb
    // the floor: it maps from offset 0 and takes the size from fstat.
    if (p.bytesfd < 0 ||
        write(p.bytesfd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return "cannot hold the finished output in memory";
    if (runfloor(j, p) != 0 || slurp(floorpath(j)) != bytes)
        return "the floor does not write the program's bytes";
    p.obj = parse(j.dir + "/" + j.output);
    printfwrite(p.obj, printfpath(j));
    if (slurp(printfpath(j)) != bytes)
        return "the printf reference does not write the program's bytes";
    return "";
}

round race(const job& j, const prepared& p) {
    using clock = std::chrono::steady_clock;
    const auto seconds = [](clock::duration d) { return std::chrono::duration<double>(d).count(); };
    double programcpu = 0, floorcpu = 0;
    // Neighbouring stages share a timestamp, so starting and reaping a process counts toward its
    // time, and opening and closing the file toward the printf reference's.
    const auto t0 = clock::now();
    const int status = run(j.program, {}, j.answers, j.dir, &programcpu);
    const auto t1 = clock::now();
    const int floorstatus = runfloor(j, p, &floorcpu);
    const auto t2 = clock::now();
    printfwrite(p.obj, printfpath(j));
    const auto t3 = clock::now();
    // A failed floor replaces the program's status with -1, so racebench has a single field to
    // test.
    return {floorstatus == 0 ? status : -1,
            seconds(t1 - t0),
            seconds(t2 - t1),
            seconds(t3 - t2),
            programcpu,
            floorcpu};
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle
// pair: {4, 1, 3, 2} gives 2.5; an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

summary summarize(const std::vector<round>& rounds) {
    std::vector<double> prog, flo, pf, ratio, pfratio, cpuratio;
    for (const round& r : rounds) {
        prog.push_back(r.program);
        flo.push_back(r.floor);
        pf.push_back(r.printfwriter);
        // Dividing within the round differs from dividing medians: programs 10, 20, 12 over floors
        // 5, 10, 4 give ratios 2, 2, 3 and median 2, where the medians alone would give 12 / 5 =
        // 2.4.
        ratio.push_back(r.program / r.floor);
        pfratio.push_back(r.program / r.printfwriter);
        cpuratio.push_back(r.programcpu / r.floorcpu);
    }
    return {median(prog),  median(flo),     median(pf),
            median(ratio), median(pfratio), median(cpuratio)};
}

void racebench(benchmark::State& state, const job& j) {
    prepared p;
    if (std::string error = prepare(j, p); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<round> rounds;
    for (auto _ : state) {
        const round r = race(j, p);
        if (r.status != 0) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the program or the floor failed");
            break;
        }
        rounds.push_back(r);
        state.SetIterationTime(r.program);
    }
    const summary s = summarize(rounds);
    state.counters["program_ms"] = 1000 * s.program;
    state.counters["floor_ms"] = 1000 * s.floor;
    state.counters["printf_ms"] = 1000 * s.printfwriter;
    state.counters["ratio"] = s.ratio;
    state.counters["vs_printf"] = s.printfratio;
    state.counters["cpu_ratio"] = s.cpuratio;
    state.counters["MB"] = static_cast<double>(p.size) / 1e6;
}

bool peerrounds(benchmark::State& state, const timedrun& ours, const timedrun& peer,
                pairedtimes& out) {
    using clock = std::chrono::steady_clock;
    std::vector<double> ourtimes, peertimes, ratios, ourcpus, peercpus, cpuratios;
    for (auto _ : state) {
        double oc = 0, pc = 0;
        const auto t0 = clock::now();
        const int os = ours(&oc);
        const auto t1 = clock::now();
        const int ps = peer(&pc);
        const auto t2 = clock::now();
        if (os != 0 || ps != 0) {
            state.SkipWithError(os != 0 ? "the kit's program failed" : "the peer failed");
            return false;
        }
        const double o = std::chrono::duration<double>(t1 - t0).count();
        const double p = std::chrono::duration<double>(t2 - t1).count();
        // What a peer leaves behind (a display server closing its window, say) settles
        // before the next round, so that ours does not pay for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ourtimes.push_back(o);
        peertimes.push_back(p);
        // Peer over ours, so larger favours ours: 0.5 s against 0.02 s gives 25.
        ratios.push_back(p / o);
        ourcpus.push_back(oc);
        peercpus.push_back(pc);
        cpuratios.push_back(oc > 0 ? pc / oc : 0);
        state.SetIterationTime(p);
    }
    out = {median(ourtimes), median(peertimes), median(ratios),
           median(ourcpus),  median(peercpus),  median(cpuratios)};
    return true;
}

} // namespace benchutil
