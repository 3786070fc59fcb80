// What the generators leave on disk when a run is refused or fails: every file that
// was there stays byte for byte, and an output replaces its target only when complete.
// Each row gives the status, all the run prints, and the bytes of every file in the
// folder afterwards, the input and any earlier output included.
#include "answers.h"
#include "dialogues.h"
#include "harness.h"
#include "kavlen.h"
#include "merisk.h"
#include "outputfile.h"
#include "programcase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
using kit::files::writefailmessage;
using namespace kit::testsupport;
namespace fs = std::filesystem;
using namespace std::string_literals;

using kit::testsupport::kavlenrun::collinear;
using kit::testsupport::kavlenrun::collinearcurve;
// Stands in the output's place before a run: a failed run must leave exactly these bytes, a
// successful one must replace them.
const std::string earlier = "an earlier output\n";
namespace krun = kit::testsupport::kavlenrun;
namespace mrun = kit::testsupport::meriskrun;
// What kavlen has printed by the time it reads the second name, for the row that is refused there,
// before N is asked for.
const std::string knames = krun::prompt1 + krun::prompt2;
// The whole kavlen dialogue. The rows with bad points expect it complete before the error, so
// kavlen asks for N before it reports on the points.
const std::string& kprompts = krun::prompts;
// The merisk dialogue is cut where a run can stop: msizes is out when a size is refused, mprompts
// when the net or the output file is, and msampling follows mprompts only once both were accepted.
const std::string& msizes = mrun::sizes;
const std::string& mprompts = mrun::prompts;
const std::string& msampling = mrun::sampling;

// A 4 x 4 net, point k at (x, row, column); x from the function of row and column.
template <class F> std::string net4x4(F x) {
    std::string text;
    for (int k = 1; k <= 16; ++k) {
        // Points are numbered from 1 along the rows: k = 6 gives row 1, column 1, and k = 16 gives
        // row 3, column 3.
        const int r = (k - 1) / 4, c = (k - 1) % 4;
        text += std::to_string(k) + " " + x(r, c) + " " + std::to_string(r) + " " +
                std::to_string(c) + "\n";
    }
    return text;
}
// x equals the column, so point 6 is the line "6 1 1 1" and the net lies in the plane x = z. Its
// small whole numbers keep it far from overflow, which makes it the valid net of the merisk tests.
const std::string flatnet = net4x4([](int, int c) { return std::to_string(c); });
// x alternating between +1e38 and -1e38: every value is a float, the coefficients not.
const std::string overflownet =
    net4x4([](int r, int c) { return (r + c) % 2 ? "1e38"s : "-1e38"s; });

// A class for each program gives each its own table of rows and its own name in the test list.
class Kavlen : public testing::TestWithParam<programcase> {};
class Merisk : public testing::TestWithParam<programcase> {};

TEST_P(Kavlen, LeavesEveryFileAsItShould) {
    runcase("kavlen", GetParam());
}
TEST_P(Merisk, LeavesEveryFileAsItShould) {
    runcase("merisk", GetParam());
}

// The relative target is looked up beside the link, so it names real.dat in the same folder. The
// row expects the curve in real.dat and link.dat still a link; a run that replaced the link itself
// would fail on both.
void linktoreal(const fs::path& d) {
    fs::create_symlink("real.dat", d / "link.dat");
}
// Sets mode 0640 before the run. It differs from the 0644 that a new file gets under a umask of
// 022, so permissions lost when the output is replaced would show.
void privateoutput(const fs::path& d) {
    fs::permissions(d / "out.dat",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
// The counterpart of privateoutput after the run. The mask keeps the nine read, write and execute
// bits and drops the set-id and sticky bits from the comparison.
void privatekept(const fs::path& d) {
    EXPECT_EQ(fs::status(d / "out.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
// A FIFO fed by a writer of its own.
void pointsfifo(const fs::path& d) {
    // The ASSERT leaves only this function, not the test that called it, but it still marks that
    // test as failed.
    ASSERT_TRUE(kit::testsupport::feedfifo(d / "pts.fifo", collinear));
}

// A and B name each other: a loop of links that names no file.
void linkloop(const fs::path& d) {
    // A link may be made before its target exists, so A can point to B first. Opening either name
    // then fails, since following the links never reaches a file.
    fs::create_symlink("B", d / "A");
    fs::create_symlink("A", d / "B");
}
// The loop as it must be found after a refused run: both links still links, neither replaced by a
// file.
const folder loopleft = {{"A", linkto("B")}, {"B", linkto("A")}};
// f is taken by value, so the shared loopleft is not changed and each row adds its own input file
// to a fresh copy.
folder with(folder f, const folder& more) {
    f.insert(more.begin(), more.end());
    return f;
}

// PATH_MAX counts the closing zero byte, so the longest path has PATH_MAX - 1 characters and this
// name is one too long.
const std::string toolong(PATH_MAX, 'L');

INSTANTIATE_TEST_SUITE_P(
    Reliability, Kavlen,
    testing::Values(
        // Points end only at the end of the input or at the separator line.
        programcase{.name = "LastRecordANumberAlone",
                    .before = {{"pts.dat", collinear + "6\n"}, {"out.dat", earlier}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + "Bad point record on line 5",
                    .after = {{"pts.dat", collinear + "6\n"}, {"out.dat", earlier}}},
        programcase{.name = "WordForACoordinate",
                    .before = {{"pts.dat", "1 0 0 0\n2 1 0 0\n6 x 0 0\n4 3 0 0\n"}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + "Bad point record on line 3",
                    .after = {{"pts.dat", "1 0 0 0\n2 1 0 0\n6 x 0 0\n4 3 0 0\n"}}},
        programcase{.name = "ByteOrderMark",
                    .before = {{"pts.dat", "\xEF\xBB\xBF" + collinear}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + "Bad point record on line 1",
                    .after = {{"pts.dat", "\xEF\xBB\xBF" + collinear}}},
        programcase{.name = "Comment",
                    .before = {{"pts.dat", "\n# points\n" + collinear}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + "Bad point record on line 2",
                    .after = {{"pts.dat", "\n# points\n" + collinear}}},
        programcase{.name = "BinaryBytes",
                    .before = {{"pts.dat", "\x7f"
                                           "ELF\x02\x01"s}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + "Bad point record on line 1",
                    .after = {{"pts.dat", "\x7f"
                                          "ELF\x02\x01"s}}},
        programcase{.name = "SeparatorNotAloneOnItsLine",
                    .before = {{"pts.dat", collinear + "Faces: 1 2.\n"}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + "Bad point record on line 5",
                    .after = {{"pts.dat", collinear + "Faces: 1 2.\n"}}},
        programcase{.name = "EmptyInput",
                    .before = {{"pts.dat", ""}, {"out.dat", earlier}},
                    .answers = "pts.dat out.dat 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.dat", ""}, {"out.dat", "Faces:\n"}}},
        programcase{.name = "SeparatorOnly",
                    .before = {{"pts.dat", "Faces:\r\n"}},
                    .answers = "pts.dat out.dat 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.dat", "Faces:\r\n"}, {"out.dat", "Faces:\n"}}},
        programcase{
            .name = "CompleteObjectFileWithCrlf",
            .before = {{"pts.dat", collinear + "Faces:\r\n1 2.\r\n"}},
            .answers = "pts.dat out.dat 2",
            .status = 0,
            .out = kprompts,
            .after = {{"pts.dat", collinear + "Faces:\r\n1 2.\r\n"}, {"out.dat", collinearcurve}}},
        // Coordinates that overflow the float coefficients.
        programcase{.name = "PointsOverflow",
                    .before = {{"pts.dat", "1 2e38 0 0\n2 -2e38 0 0\n3 2e38 0 0\n4 -2e38 0 0\n"},
                               {"out.dat", earlier}},
                    .answers = "pts.dat out.dat 2",
                    .status = 1,
                    .out = kprompts + kit::kavlen::overflowmessage,
                    .after = {{"pts.dat", "1 2e38 0 0\n2 -2e38 0 0\n3 2e38 0 0\n4 -2e38 0 0\n"},
                              {"out.dat", earlier}}},
        // Whole-number answers.
        programcase{.name = "NWithAFraction",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat out.dat 4.5",
                    .status = 1,
                    .out = kprompts + badanswermessage,
                    .after = {{"pts.dat", collinear}}},
        programcase{.name = "NWithAnExponent",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat out.dat 1e3",
                    .status = 1,
                    .out = kprompts + badanswermessage,
                    .after = {{"pts.dat", collinear}}},
        programcase{.name = "NameLongerThanAPath",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat " + toolong + " 2",
                    .status = 1,
                    .out = knames + longnamemessage,
                    .after = {{"pts.dat", collinear}}},
        // Where the output goes.
        programcase{.name = "OutputIsTheInput",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat pts.dat 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.dat", collinearcurve}}},
        programcase{.name = "OutputThroughALink",
                    .before = {{"pts.dat", collinear}, {"real.dat", earlier}},
                    .answers = "pts.dat link.dat 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.dat", collinear},
                              {"real.dat", collinearcurve},
                              {"link.dat", linkto("real.dat")}},
                    .setup = linktoreal},
        programcase{.name = "OutputKeepsItsPermissions",
                    .before = {{"pts.dat", collinear}, {"out.dat", earlier}},
                    .answers = "pts.dat out.dat 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.dat", collinear}, {"out.dat", collinearcurve}},
                    .setup = privateoutput,
                    .check = privatekept},
        programcase{.name = "OutputIsADevice",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat /dev/null 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.dat", collinear}}},
        programcase{.name = "InputIsAFifo",
                    .before = {},
                    .answers = "pts.fifo out.dat 2",
                    .status = 0,
                    .out = kprompts,
                    .after = {{"pts.fifo", fifo}, {"out.dat", collinearcurve}},
                    .setup = pointsfifo},
        // Standard input that cannot be read ends the answers as their end does.
        programcase{.name = "AnswersFromAFolder",
                    .before = {{"pts.dat", collinear}},
                    .answers = "",
                    .status = 1,
                    .out = krun::prompt1 + endanswermessage,
                    .after = {{"pts.dat", collinear}},
                    .stdinfrom = "."},
        programcase{.name = "OutputIsALoopOfLinks",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat A 2",
                    .status = 1,
                    .out = kprompts + kit::kavlen::createmessage,
                    .after = with(loopleft, {{"pts.dat", collinear}}),
                    .setup = linkloop},
        // A file-size limit fails the write as a full disk does.
        programcase{.name = "OutputBeyondTheFileSizeLimit",
                    .before = {{"pts.dat", collinear}, {"out.dat", earlier}},
                    .answers = "pts.dat out.dat 2000",
                    .status = 255,
                    .out = kprompts + writefailmessage,
                    .after = {{"pts.dat", collinear}, {"out.dat", earlier}},
                    .filesizelimit = 4096},
        // A pipe behind a device name is written directly, as a FIFO is.
        programcase{.name = "OutputToDevStdoutAPipe",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat /dev/stdout 2",
                    .status = 0,
                    .out = kprompts + collinearcurve,
                    .after = {{"pts.dat", collinear}},
                    .pipedoutput = true},
        programcase{.name = "OutputToProcSelfFdAPipe",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat /proc/self/fd/1 2",
                    .status = 0,
                    .out = kprompts + collinearcurve,
                    .after = {{"pts.dat", collinear}},
                    .pipedoutput = true},
        programcase{.name = "OutputToDevFd3APipe",
                    .before = {{"pts.dat", collinear}},
                    .answers = "pts.dat /dev/fd/3 2",
                    .status = 0,
                    .out = kprompts + collinearcurve,
                    .after = {{"pts.dat", collinear}},
                    .pipedoutput = true}),
    casename);

// merisk takes the sizes, the names, the net, then M and N, and .out shows how far a run got.
// Cutting flatnet at its last "16 " leaves 15 points for a 4 x 4 net, refused before M and N are
// asked for. In NameWithABlank the answers split at the blank: the output is sp, ace.dat is taken
// for M and refused, and sp keeps its bytes although it was named. The overflow is reported only
// after the sampling answers. The last row fails after its i and j lines are already printed.
INSTANTIATE_TEST_SUITE_P(
    Reliability, Merisk,
    testing::Values(
        programcase{
            .name = "RefusedNetKeepsTheEarlierOutput",
            .before = {{"net.dat", flatnet.substr(0, flatnet.rfind("16 "))}, {"out.dat", earlier}},
            .answers = "4 4 net.dat out.dat 1 1",
            .status = 1,
            .out = mprompts + kit::merisk::wrongnumbermessage,
            .after = {{"net.dat", flatnet.substr(0, flatnet.rfind("16 "))}, {"out.dat", earlier}}},
        programcase{.name = "NameWithABlank",
                    .before = {{"net.dat", flatnet}, {"sp", earlier}},
                    .answers = "4 4 net.dat sp ace.dat 1 1",
                    .status = 1,
                    .out = mprompts + msampling + badanswermessage,
                    .after = {{"net.dat", flatnet}, {"sp", earlier}}},
        programcase{.name = "SizeWithAFraction",
                    .before = {{"net.dat", flatnet}},
                    .answers = "4 4.5 net.dat out.dat 1 1",
                    .status = 1,
                    .out = msizes + badanswermessage,
                    .after = {{"net.dat", flatnet}}},
        programcase{.name = "SizeFollowedByAFraction",
                    .before = {{"net.dat", flatnet}},
                    .answers = "5 4.7 net.dat out.dat 1 1",
                    .status = 1,
                    .out = msizes + badanswermessage,
                    .after = {{"net.dat", flatnet}}},
        programcase{.name = "NetOverflows",
                    .before = {{"net.dat", overflownet}, {"out.dat", earlier}},
                    .answers = "4 4 net.dat out.dat 2 2",
                    .status = 1,
                    .out = mprompts + msampling + kit::merisk::overflowmessage,
                    .after = {{"net.dat", overflownet}, {"out.dat", earlier}}},
        programcase{.name = "SamplingRefused",
                    .before = {{"net.dat", flatnet}, {"out.dat", earlier}},
                    .answers = "4 4 net.dat out.dat 0 1",
                    .status = 1,
                    .out = mprompts + msampling + kit::merisk::samplingmessage,
                    .after = {{"net.dat", flatnet}, {"out.dat", earlier}}},
        programcase{.name = "AnswersFromAFolder",
                    .before = {{"net.dat", flatnet}},
                    .answers = "",
                    .status = 1,
                    .out = msizes + endanswermessage,
                    .after = {{"net.dat", flatnet}},
                    .stdinfrom = "."},
        programcase{.name = "OutputIsALoopOfLinks",
                    .before = {{"net.dat", flatnet}},
                    .answers = "4 4 net.dat A 1 1",
                    .status = 1,
                    .out = mprompts + kit::merisk::fileproblemmessage,
                    .after = with(loopleft, {{"net.dat", flatnet}}),
                    .setup = linkloop},
        programcase{.name = "OutputBeyondTheFileSizeLimit",
                    .before = {{"net.dat", flatnet}, {"out.dat", earlier}},
                    .answers = "4 4 net.dat out.dat 40 40",
                    .status = 255,
                    .out = mprompts + msampling + "  i   j\n  2   2\n" + writefailmessage,
                    .after = {{"net.dat", flatnet}, {"out.dat", earlier}},
                    .filesizelimit = 4096}),
    casename);

// Runs a generator with answers naming absolute paths; returns its status.
int runin(const char* program, const std::string& answers) {
    harness::options opts;
    opts.input = answers;
    // Bounds a run that hangs, so that it fails the test and does not block the whole suite.
    opts.timeoutseconds = 60;
    const harness::result r = harness::run(harness::program(program), opts);
    // -1 lies outside the exit statuses 0 to 255, so a run that timed out cannot match an expected
    // status.
    return r.timedout ? -1 : r.status;
}

// A full disk: a small tmpfs, mounted when the test runs as root. Runs that fill it
// end with status 255 and leave the user's files as they were, and no temporary file.
TEST(FullDisk, LeavesTheInputAndAnEarlierOutput) {
    const tempfolder scratch("rel");
    const fs::path& dir = scratch.path();
    // The user is checked first, so mount is tried only as root. A root without the right to
    // mount, as in many containers, is caught by the second condition, and the test is skipped in
    // both cases.
    if (geteuid() != 0 || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs (needs root)";
    // Declared after scratch and therefore destroyed before it: the tmpfs is unmounted first and
    // the folder can then be removed. It is built only once the mount succeeded, and it also acts
    // when an assertion ends the test early.
    struct unmount {
        fs::path dir;
        ~unmount() { umount(dir.c_str()); }
    } guard{dir};
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before any program reads it.
    std::ofstream(dir / "pts.dat") << collinear;
    std::ofstream(dir / "out.dat") << earlier;
    const std::string pts = (dir / "pts.dat").string();
    const std::string out = (dir / "out.dat").string();
    // 32767 curve points, about 1.3 MB: far more than the disk holds.
    EXPECT_EQ(runin("kavlen", pts + " " + pts + " 32766"), exitwritefail);
    // The run before this one named its own input as the output, and this one names a separate
    // earlier output; neither may lose a byte.
    EXPECT_EQ(runin("kavlen", pts + " " + out + " 32766"), exitwritefail);
    // Compares the whole folder, so a temporary file left behind fails the test just as a changed
    // file does.
    EXPECT_EQ(contents(dir), (folder{{"pts.dat", collinear}, {"out.dat", earlier}}));
    // The net is written only now, on the same 64k disk. If a failed run had left its partial
    // output there, this file could come out short and the last comparison would fail.
    std::ofstream(dir / "net.dat") << flatnet;
    const std::string net = (dir / "net.dat").string();
    // The same check for merisk: sampling 180 by 180 gives far more text than 64k, and the input,
    // the earlier output and the kavlen file must all remain.
    EXPECT_EQ(runin("merisk", "4 4 " + net + " " + out + " 180 180"), exitwritefail);
    EXPECT_EQ(contents(dir),
              (folder{{"pts.dat", collinear}, {"out.dat", earlier}, {"net.dat", flatnet}}));
}

// A run ended by a signal while its temporary file exists: merisk has made it once the
// output is named and waits there for M and N. The file goes, the earlier output
// stays, and the run ends by that very signal.
class EndedBySignal : public testing::TestWithParam<int> {};

TEST_P(EndedBySignal, RemovesTheTemporaryFile) {
    const int sig = GetParam();
    // The word struct is needed here, because the function sigaction hides the type of the same
    // name.
    struct sigaction now {};
    // A null new action changes nothing and only reads the current one. An ignored signal stays
    // ignored across exec, as SIGHUP does under nohup, and then the program would not end by it.
    sigaction(sig, nullptr, &now);
    if (now.sa_handler == SIG_IGN)
        GTEST_SKIP() << "the signal is ignored here, and so it is in the program";
    const tempfolder scratch("rel");
    // The program works in a folder of its own, while its captured output goes beside that folder.
    // The comparisons of dir thus see only the files that the program handles.
    const fs::path dir = scratch.path() / "work";
    fs::create_directory(dir);
    std::ofstream(dir / "net.dat") << flatnet;
    std::ofstream(dir / "out.dat") << earlier;
    launch l;
    l.path = program("merisk");
    l.dir = dir.string();
    l.stdoutfile = (scratch.path() / "stdout").string();
    process p(l);
    // Gives the sizes and both names but not M and N, so the program stops at its next question
    // with the output not yet finished.
    ASSERT_TRUE(p.feed("4 4 net.dat out.dat\n"));
    // The sampling prompt on the program's output shows that the net was accepted and the names
    // were read. A signal sent earlier could arrive before there is a temporary file, and the test
    // would prove nothing.
    ASSERT_TRUE(eventually([&] { return endswith(slurp(l.stdoutfile), msampling); },
                           std::chrono::milliseconds(20)));
    const folder during = contents(dir);
    // Without this check the final comparison would also pass for a program that never made a
    // temporary file. The prefix .kit- is how such a file is recognised here.
    ASSERT_TRUE(std::any_of(during.begin(), during.end(), [](const auto& e) {
        return e.first.starts_with(".kit-");
    })) << "no temporary file to remove";
    ASSERT_EQ(kill(p.pid(), sig), 0);
    // A death by signal is reported as the negative signal number, for example -15 for SIGTERM. A
    // program that caught the signal, cleaned up and then called exit would give a status of 0 or
    // more and fail here.
    EXPECT_EQ(p.wait(std::chrono::seconds(60)), std::optional<int>(-sig));
    // The temporary file seen in during must be gone, and out.dat must hold its old bytes, not a
    // part of the new output.
    EXPECT_EQ(contents(dir), (folder{{"net.dat", flatnet}, {"out.dat", earlier}}));
}

INSTANTIATE_TEST_SUITE_P(Reliability, EndedBySignal, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& p) {
                             // Gives INT, TERM and HUP as the row names. Test names may hold only
                             // letters, digits and underscores, which these meet.
                             return std::string(sigabbrev_np(p.param));
                         });

// Two runs writing one file at once: each writes a file of its own and renames it, so
// the file is always one of the two complete curves, never a mixture.
TEST(ConcurrentWriters, OneCompleteFileEveryTime) {
    const tempfolder scratch("rel");
    const fs::path& dir = scratch.path();
    // Four points along x with y = 1, a second input meant to give a curve that can be told from
    // the first.
    const std::string shifted = "1 0 1 0\n2 1 1 0\n3 2 1 0\n4 3 1 0\n";
    std::ofstream(dir / "a.dat") << collinear;
    std::ofstream(dir / "b.dat") << shifted;
    const std::string out = (dir / "out.dat").string();
    // Both command lines name the same output, so the two runs compete for out.dat. N = 8000 makes
    // the files long, which gives the runs time to overlap.
    const std::string a = (dir / "a.dat").string() + " " + out + " 8000";
    const std::string b = (dir / "b.dat").string() + " " + out + " 8000";
    std::string curvea, curveb;
    // Each curve is first made by a run on its own and kept as the reference. The rounds below
    // compare whole files with these two, so the same input must give the same bytes every time.
    ASSERT_EQ(runin("kavlen", a), 0);
    curvea = slurp(out);
    ASSERT_EQ(runin("kavlen", b), 0);
    curveb = slurp(out);
    // If the curves were equal, a file mixed from both could not be told from a complete one.
    ASSERT_NE(curvea, curveb);
    // How the two runs overlap is up to the scheduler, so ten rounds give a mixture more chances
    // to appear.
    for (int round = 0; round < 10; ++round) {
        // Each thread writes only its own variable, and both are read after the joins, so no lock
        // is needed. The starting -1 fails the check if a status was never set.
        int statusa = -1, statusb = -1;
        std::thread ta([&] { statusa = runin("kavlen", a); });
        std::thread tb([&] { statusb = runin("kavlen", b); });
        ta.join();
        tb.join();
        EXPECT_EQ(statusa, 0);
        EXPECT_EQ(statusb, 0);
        // Read once both runs have ended. Either curve may win, since the order of the two renames
        // is not fixed.
        const std::string got = slurp(out);
        EXPECT_TRUE(got == curvea || got == curveb) << "round " << round << ": a mixture";
    }
    // The three are a.dat, b.dat and out.dat. One count after all the rounds is enough, because a
    // temporary file left by any of them would still be there.
    EXPECT_EQ(contents(dir).size(), 3u) << "a temporary file was left behind";
}

} // namespace
