// What the generators leave on disk when a run is refused or fails: every file that
// was there stays byte for byte, and an output replaces its target only when complete.
// Each row gives the status, the message the run ends with, and the bytes of every
// file in the folder afterwards, the input and any earlier output included.
#include "answers.h"
#include "harness.h"
#include "kavlen.h"
#include "merisk.h"
#include "output.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
namespace fs = std::filesystem;
using namespace std::string_literals;

using folder = std::map<std::string, std::string>;

const std::string collinear = "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n";
const std::string collinearcurve = "1 1.000000 0.000000 0.000000\n"
                                   "2 1.500000 0.000000 0.000000\n"
                                   "3 2.000000 0.000000 0.000000\n"
                                   "Faces:\n1 2.\n2 3.\n";
const std::string earlier = "an earlier output\n";
const std::string kprompts = "Input file:  Output file: Enter N, the number of intervals between\n"
                             "two successive given points: ";

// A 4 x 4 net, point k at (x, row, column); x from the function of row and column.
template <class F> std::string net4x4(F x) {
    std::string text;
    for (int k = 1; k <= 16; ++k) {
        const int r = (k - 1) / 4, c = (k - 1) % 4;
        text += std::to_string(k) + " " + x(r, c) + " " + std::to_string(r) + " " +
                std::to_string(c) + "\n";
    }
    return text;
}
const std::string flatnet = net4x4([](int, int c) { return std::to_string(c); });
// x alternating between +1e38 and -1e38: every value is a float, the coefficients not.
const std::string overflownet =
    net4x4([](int r, int c) { return (r + c) % 2 ? "1e38"s : "-1e38"s; });

struct row {
    const char* name;
    const char* program;
    folder before;
    std::string answers;
    int status;
    std::string message; // what the output ends with
    folder after;        // every file in the folder afterwards, with its bytes
    void (*setup)(const fs::path&) = nullptr;
    void (*check)(const fs::path&) = nullptr;
};

void PrintTo(const row& r, std::ostream* os) {
    *os << r.name;
}

bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

folder contents(const fs::path& dir) {
    folder files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // Opening a FIFO to read it would wait for a writer.
        if (fs::is_fifo(fs::symlink_status(e.path()))) {
            files[name] = "<fifo>";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class Reliability : public testing::TestWithParam<row> {};

TEST_P(Reliability, LeavesEveryFileAsItShould) {
    const row& c = GetParam();
    harness::options opts;
    opts.input = c.answers;
    opts.files = c.before;
    opts.timeoutseconds = 30;
    const harness::result r = harness::run(harness::program(c.program), opts, c.setup);
    ASSERT_FALSE(r.timedout) << "hung";
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(endswith(r.out, c.message))
        << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(contents(r.dir), c.after);
    if (c.check)
        c.check(r.dir);
}

auto named = [](const testing::TestParamInfo<row>& p) { return std::string(p.param.name); };

void linktoreal(const fs::path& d) {
    fs::create_symlink("real.dat", d / "link.dat");
}
void linkstays(const fs::path& d) {
    EXPECT_TRUE(fs::is_symlink(d / "link.dat"));
}
void privateoutput(const fs::path& d) {
    fs::permissions(d / "out.dat",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
void privatekept(const fs::path& d) {
    EXPECT_EQ(fs::status(d / "out.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
// A FIFO fed by a writer of its own, detached so nobody has to wait for it.
void pointsfifo(const fs::path& d) {
    ASSERT_EQ(mkfifo((d / "pts.fifo").c_str(), 0600), 0);
    if (fork() == 0) {
        if (fork() == 0) {
            const int fd = open((d / "pts.fifo").c_str(), O_WRONLY);
            if (fd >= 0 && write(fd, collinear.data(), collinear.size()) > 0)
                close(fd);
            _exit(0);
        }
        _exit(0);
    }
}

const std::string toolong(PATH_MAX, 'L');

INSTANTIATE_TEST_SUITE_P(
    Kavlen, Reliability,
    testing::Values(
        // Points end only at the end of the input or at the separator line.
        row{"LastRecordANumberAlone",
            "kavlen",
            {{"pts.dat", collinear + "6\n"}, {"out.dat", earlier}},
            "pts.dat out.dat 2",
            1,
            "Bad point record on line 5",
            {{"pts.dat", collinear + "6\n"}, {"out.dat", earlier}}},
        row{"WordForACoordinate",
            "kavlen",
            {{"pts.dat", "1 0 0 0\n2 1 0 0\n6 x 0 0\n4 3 0 0\n"}},
            "pts.dat out.dat 2",
            1,
            "Bad point record on line 3",
            {{"pts.dat", "1 0 0 0\n2 1 0 0\n6 x 0 0\n4 3 0 0\n"}}},
        row{"ByteOrderMark",
            "kavlen",
            {{"pts.dat", "\xEF\xBB\xBF" + collinear}},
            "pts.dat out.dat 2",
            1,
            "Bad point record on line 1",
            {{"pts.dat", "\xEF\xBB\xBF" + collinear}}},
        row{"Comment",
            "kavlen",
            {{"pts.dat", "\n# points\n" + collinear}},
            "pts.dat out.dat 2",
            1,
            "Bad point record on line 2",
            {{"pts.dat", "\n# points\n" + collinear}}},
        row{"BinaryBytes",
            "kavlen",
            {{"pts.dat", "\x7f"
                         "ELF\x02\x01"s}},
            "pts.dat out.dat 2",
            1,
            "Bad point record on line 1",
            {{"pts.dat", "\x7f"
                         "ELF\x02\x01"s}}},
        row{"SeparatorNotAloneOnItsLine",
            "kavlen",
            {{"pts.dat", collinear + "Faces: 1 2.\n"}},
            "pts.dat out.dat 2",
            1,
            "Bad point record on line 5",
            {{"pts.dat", collinear + "Faces: 1 2.\n"}}},
        row{"EmptyInput",
            "kavlen",
            {{"pts.dat", ""}, {"out.dat", earlier}},
            "pts.dat out.dat 2",
            0,
            kprompts,
            {{"pts.dat", ""}, {"out.dat", "Faces:\n"}}},
        row{"SeparatorOnly",
            "kavlen",
            {{"pts.dat", "Faces:\r\n"}},
            "pts.dat out.dat 2",
            0,
            kprompts,
            {{"pts.dat", "Faces:\r\n"}, {"out.dat", "Faces:\n"}}},
        row{"CompleteObjectFileWithCrlf",
            "kavlen",
            {{"pts.dat", collinear + "Faces:\r\n1 2.\r\n"}},
            "pts.dat out.dat 2",
            0,
            kprompts,
            {{"pts.dat", collinear + "Faces:\r\n1 2.\r\n"}, {"out.dat", collinearcurve}}},
        // Coordinates that overflow the float coefficients.
        row{"PointsOverflow",
            "kavlen",
            {{"pts.dat", "1 2e38 0 0\n2 -2e38 0 0\n3 2e38 0 0\n4 -2e38 0 0\n"},
             {"out.dat", earlier}},
            "pts.dat out.dat 2",
            1,
            kit::kavlen::overflowmessage,
            {{"pts.dat", "1 2e38 0 0\n2 -2e38 0 0\n3 2e38 0 0\n4 -2e38 0 0\n"},
             {"out.dat", earlier}}},
        // Whole-number answers.
        row{"NWithAFraction",
            "kavlen",
            {{"pts.dat", collinear}},
            "pts.dat out.dat 4.5",
            1,
            badanswermessage,
            {{"pts.dat", collinear}}},
        row{"NWithAnExponent",
            "kavlen",
            {{"pts.dat", collinear}},
            "pts.dat out.dat 1e3",
            1,
            badanswermessage,
            {{"pts.dat", collinear}}},
        row{"NameLongerThanAPath",
            "kavlen",
            {{"pts.dat", collinear}},
            "pts.dat " + toolong + " 2",
            1,
            longnamemessage,
            {{"pts.dat", collinear}}},
        // Where the output goes.
        row{"OutputIsTheInput",
            "kavlen",
            {{"pts.dat", collinear}},
            "pts.dat pts.dat 2",
            0,
            kprompts,
            {{"pts.dat", collinearcurve}}},
        row{"OutputThroughALink",
            "kavlen",
            {{"pts.dat", collinear}, {"real.dat", earlier}},
            "pts.dat link.dat 2",
            0,
            kprompts,
            {{"pts.dat", collinear}, {"real.dat", collinearcurve}, {"link.dat", collinearcurve}},
            linktoreal,
            linkstays},
        row{"OutputKeepsItsPermissions",
            "kavlen",
            {{"pts.dat", collinear}, {"out.dat", earlier}},
            "pts.dat out.dat 2",
            0,
            kprompts,
            {{"pts.dat", collinear}, {"out.dat", collinearcurve}},
            privateoutput,
            privatekept},
        row{"OutputIsADevice",
            "kavlen",
            {{"pts.dat", collinear}},
            "pts.dat /dev/null 2",
            0,
            kprompts,
            {{"pts.dat", collinear}}},
        row{"InputIsAFifo",
            "kavlen",
            {},
            "pts.fifo out.dat 2",
            0,
            kprompts,
            {{"pts.fifo", "<fifo>"}, {"out.dat", collinearcurve}},
            pointsfifo}),
    named);

INSTANTIATE_TEST_SUITE_P(Merisk, Reliability,
                         testing::Values(row{"RefusedNetKeepsTheEarlierOutput",
                                             "merisk",
                                             {{"net.dat", flatnet.substr(0, flatnet.rfind("16 "))},
                                              {"out.dat", earlier}},
                                             "4 4 net.dat out.dat 1 1",
                                             1,
                                             kit::merisk::wrongnumbermessage,
                                             {{"net.dat", flatnet.substr(0, flatnet.rfind("16 "))},
                                              {"out.dat", earlier}}},
                                         row{"NameWithABlank",
                                             "merisk",
                                             {{"net.dat", flatnet}, {"sp", earlier}},
                                             "4 4 net.dat sp ace.dat 1 1",
                                             1,
                                             badanswermessage,
                                             {{"net.dat", flatnet}, {"sp", earlier}}},
                                         row{"SizeWithAFraction",
                                             "merisk",
                                             {{"net.dat", flatnet}},
                                             "4 4.5 net.dat out.dat 1 1",
                                             1,
                                             badanswermessage,
                                             {{"net.dat", flatnet}}},
                                         row{"SizeFollowedByAFraction",
                                             "merisk",
                                             {{"net.dat", flatnet}},
                                             "5 4.7 net.dat out.dat 1 1",
                                             1,
                                             badanswermessage,
                                             {{"net.dat", flatnet}}},
                                         row{"NetOverflows",
                                             "merisk",
                                             {{"net.dat", overflownet}, {"out.dat", earlier}},
                                             "4 4 net.dat out.dat 2 2",
                                             1,
                                             kit::merisk::overflowmessage,
                                             {{"net.dat", overflownet}, {"out.dat", earlier}}},
                                         row{"SamplingRefused",
                                             "merisk",
                                             {{"net.dat", flatnet}, {"out.dat", earlier}},
                                             "4 4 net.dat out.dat 0 1",
                                             1,
                                             kit::merisk::samplingmessage,
                                             {{"net.dat", flatnet}, {"out.dat", earlier}}}),
                         named);

// Runs a generator with answers naming absolute paths; returns its status.
int runin(const char* program, const std::string& answers) {
    harness::options opts;
    opts.input = answers;
    opts.timeoutseconds = 60;
    const harness::result r = harness::run(harness::program(program), opts);
    return r.timedout ? -1 : r.status;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder made for one test and removed after it.
struct scratch {
    fs::path dir;
    scratch() {
        std::string pattern = (fs::temp_directory_path() / "kit-rel-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir = pattern;
    }
    ~scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A full disk: a small tmpfs, mounted when the test runs as root. Runs that fill it
// end with status 255 and leave the user's files as they were, and no temporary file.
TEST(FullDisk, LeavesTheInputAndAnEarlierOutput) {
    scratch s;
    ASSERT_FALSE(s.dir.empty());
    if (geteuid() != 0 || mount("tmpfs", s.dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs (needs root)";
    struct unmount {
        fs::path dir;
        ~unmount() { umount(dir.c_str()); }
    } guard{s.dir};
    std::ofstream(s.dir / "pts.dat") << collinear;
    std::ofstream(s.dir / "out.dat") << earlier;
    const std::string pts = (s.dir / "pts.dat").string();
    const std::string out = (s.dir / "out.dat").string();
    // 32767 curve points, about 1.3 MB: far more than the disk holds.
    EXPECT_EQ(runin("kavlen", pts + " " + pts + " 32766"), exitwritefail);
    EXPECT_EQ(runin("kavlen", pts + " " + out + " 32766"), exitwritefail);
    EXPECT_EQ(contents(s.dir), (folder{{"pts.dat", collinear}, {"out.dat", earlier}}));
    std::ofstream(s.dir / "net.dat") << flatnet;
    const std::string net = (s.dir / "net.dat").string();
    EXPECT_EQ(runin("merisk", "4 4 " + net + " " + out + " 180 180"), exitwritefail);
    EXPECT_EQ(contents(s.dir),
              (folder{{"pts.dat", collinear}, {"out.dat", earlier}, {"net.dat", flatnet}}));
}

// Two runs writing one file at once: each writes a file of its own and renames it, so
// the file is always one of the two complete curves, never a mixture.
TEST(ConcurrentWriters, OneCompleteFileEveryTime) {
    scratch s;
    ASSERT_FALSE(s.dir.empty());
    const std::string shifted = "1 0 1 0\n2 1 1 0\n3 2 1 0\n4 3 1 0\n";
    std::ofstream(s.dir / "a.dat") << collinear;
    std::ofstream(s.dir / "b.dat") << shifted;
    const std::string out = (s.dir / "out.dat").string();
    const std::string a = (s.dir / "a.dat").string() + " " + out + " 8000";
    const std::string b = (s.dir / "b.dat").string() + " " + out + " 8000";
    std::string curvea, curveb;
    ASSERT_EQ(runin("kavlen", a), 0);
    curvea = slurp(out);
    ASSERT_EQ(runin("kavlen", b), 0);
    curveb = slurp(out);
    ASSERT_NE(curvea, curveb);
    for (int round = 0; round < 10; ++round) {
        int statusa = -1, statusb = -1;
        std::thread ta([&] { statusa = runin("kavlen", a); });
        std::thread tb([&] { statusb = runin("kavlen", b); });
        ta.join();
        tb.join();
        EXPECT_EQ(statusa, 0);
        EXPECT_EQ(statusb, 0);
        const std::string got = slurp(out);
        EXPECT_TRUE(got == curvea || got == curveb) << "round " << round << ": a mixture";
    }
    EXPECT_EQ(contents(s.dir).size(), 3u) << "a temporary file was left behind";
}

} // namespace
