// Every program's command line, through the built programs: -h, --help and --version
// answer and do nothing else, a line a program does not understand is refused with
// status 2 before anything is read or written, and no arguments still runs the
// program. The generators' own usage errors follow in one table.
#include "arguments.h"
#include "harness.h"
#include "programcase.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace harness = kit::harness;

// A program with what a plain run of it needs and what it leaves behind. The same
// inputs sit beside every run with arguments, so a program that went on to do its
// job would be seen reading or writing.
struct program {
    const char* name;
    harness::options plain;
    std::vector<std::string> leaves; // files after a plain run, sorted
};

std::string grid4x4() {
    std::string net;
    for (int k = 1; k <= 16; ++k)
        net += std::to_string(k) + " " + std::to_string((k - 1) % 4) + " " +
               std::to_string((k - 1) / 4) + " 0.5\n";
    return net;
}

std::vector<program> programs() {
    harness::options orbane;
    harness::options merisk;
    merisk.input = "4 4\nnet.dat\nsurface.dat\n2 2\n";
    merisk.files["net.dat"] = grid4x4();
    harness::options kavlen;
    kavlen.input = "points.dat\ncurve.dat\n3\n";
    kavlen.files["points.dat"] = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 1\nFaces:\n";
    // No display needed: SDL draws into memory, and the pages show the run happened.
    // Under the sanitizers the system's graphics libraries keep memory until the process
    // ends, which LeakSanitizer would blame on the program.
    harness::options tolvar;
    tolvar.env = {{"SDL_VIDEODRIVER", "offscreen"},
                  {"TOLVAR_SNAPSHOT_DIR", "."},
                  {"DISPLAY", ""},
                  {"WAYLAND_DISPLAY", ""},
                  {"ASAN_OPTIONS", "detect_leaks=0"}};
    return {
        {"orbane", orbane, {"ORBANE.DAT"}},
        {"merisk", merisk, {"net.dat", "surface.dat"}},
        {"kavlen", kavlen, {"curve.dat", "points.dat"}},
        {"tolvar", tolvar, {"page-1.png", "page-2.png", "page-3.png", "page-4.png"}},
    };
}

void PrintTo(const program& p, std::ostream* os) {
    *os << p.name;
}

enum class answer { help, version, refused };

struct commandline {
    const char* label;
    std::vector<std::string> args;
    answer expect;
};

void PrintTo(const commandline& c, std::ostream* os) {
    *os << c.label;
}

const std::vector<commandline> commandlines = {
    {"short_help", {"-h"}, answer::help},
    {"long_help", {"--help"}, answer::help},
    {"version", {"--version"}, answer::version},
    {"help_then_version", {"--help", "--version"}, answer::help},
    {"a_file_name", {"points.dat"}, answer::refused},
    {"unknown_option", {"-v"}, answer::refused},
    {"option_prefix", {"--helpx"}, answer::refused},
    {"abbreviation", {"--vers"}, answer::refused},
    {"lone_dash", {"-"}, answer::refused},
    {"end_of_options", {"--"}, answer::refused},
    {"empty", {""}, answer::refused},
    // Shown escaped, so the message stays on its one line.
    {"line_feed", {"a\nb"}, answer::refused},
    {"help_with_extra", {"--help", "extra"}, answer::refused},
    {"extra_before_version", {"extra", "--version"}, answer::refused},
};

class Arguments : public testing::TestWithParam<std::tuple<program, commandline>> {};

TEST_P(Arguments, AnswerOrRefuseAndTouchNothing) {
    const auto& [prog, line] = GetParam();
    harness::options o = prog.plain;
    o.args = line.args;
    harness::result r = harness::run(harness::program(prog.name), o);
    ASSERT_FALSE(r.timedout);
    const std::string name = prog.name;
    switch (line.expect) {
    case answer::help:
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("Usage: " + name + "\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("Exit status:"), std::string::npos);
        EXPECT_NE(r.out.find(name + "(1)"), std::string::npos);
        EXPECT_EQ(r.err, "");
        break;
    case answer::version:
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, name + " " + std::string(kit::console::version()) + "\n");
        EXPECT_EQ(r.err, "");
        break;
    case answer::refused:
        EXPECT_EQ(r.status, kit::console::exitusage);
        EXPECT_EQ(r.out, "");
        ASSERT_EQ(harness::lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind(name + ": ", 0), 0u) << r.err;
        EXPECT_TRUE(r.err.ends_with("(try '" + name + " --help')\n")) << r.err;
        break;
    }
    // Every entry left, with its bytes: the files the run was given, untouched.
    EXPECT_EQ(kit::testsupport::contents(r.dir), o.files);
}

INSTANTIATE_TEST_SUITE_P(Programs, Arguments,
                         testing::Combine(testing::ValuesIn(programs()),
                                          testing::ValuesIn(commandlines)),
                         [](const testing::TestParamInfo<std::tuple<program, commandline>>& p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).label;
                         });

class NoArguments : public testing::TestWithParam<program> {};

TEST_P(NoArguments, RunsAsBefore) {
    const program& prog = GetParam();
    harness::result r = harness::run(harness::program(prog.name), prog.plain);
    ASSERT_FALSE(r.timedout);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Usage:"), std::string::npos);
    EXPECT_EQ(r.files(), prog.leaves);
}

INSTANTIATE_TEST_SUITE_P(Programs, NoArguments, testing::ValuesIn(programs()),
                         [](const testing::TestParamInfo<program>& p) { return p.param.name; });

// The generators' usage errors: the whole line each gives, status 2, and nothing read
// or written. The inputs lie beside each run, so a run that went on would be seen.
struct usage {
    const char* label;
    const char* program;
    std::vector<std::string> args;
    std::string err; // before " (try 'PROGRAM --help')"
};

void PrintTo(const usage& u, std::ostream* os) {
    *os << u.label;
}

const std::vector<usage> usages = {
    {"merisk_no_size", "merisk", {"net.dat", "out.dat"}, "--size MxN is needed: the net's m and n"},
    {"merisk_one_operand", "merisk", {"--size", "4x4", "net.dat"}, "NET and OUT are needed"},
    {"merisk_three_operands",
     "merisk",
     {"net.dat", "out.dat", "more"},
     "unexpected argument 'more'"},
    {"merisk_size_below_4",
     "merisk",
     {"--size", "3x4", "net.dat", "out.dat"},
     "--size takes MxN, both whole numbers of at least 4: 3x4"},
    {"merisk_size_one_number",
     "merisk",
     {"--size=4", "net.dat", "out.dat"},
     "--size takes MxN, both whole numbers of at least 4: 4"},
    {"merisk_size_beyond_16_bits",
     "merisk",
     {"--size", "4x40000", "net.dat", "out.dat"},
     "--size takes MxN, both whole numbers of at least 4: 4x40000"},
    {"merisk_steps_fraction",
     "merisk",
     {"--steps", "2.5x2", "--size", "4x4", "net.dat", "o"},
     "--steps takes MxN, two whole numbers of at least 1: 2.5x2"},
    {"merisk_steps_zero",
     "merisk",
     {"--steps", "0x4", "--size", "4x4", "net.dat", "out.dat"},
     "--steps takes MxN, two whole numbers of at least 1: 0x4"},
    {"merisk_size_twice",
     "merisk",
     {"--size", "4x4", "--size", "5x4", "net.dat", "out.dat"},
     "--size given twice: one net at a time"},
    {"merisk_steps_twice",
     "merisk",
     {"--size", "4x4", "--steps=2x2", "--steps", "2x2", "net.dat", "out.dat"},
     "--steps given twice: one sampling at a time"},
    // Control bytes of the line come back escaped: a message stays one line, and an
    // escape sequence never reaches the terminal.
    {"merisk_control_bytes_in_a_value",
     "merisk",
     {"--size", "4x\x1b[2J", "net.dat", "out.dat"},
     "--size takes MxN, both whole numbers of at least 4: 4x\\x1b[2J"},
    {"merisk_steps_no_value",
     "merisk",
     {"net.dat", "out.dat", "--steps"},
     "option --steps needs a value"},
    {"merisk_quiet_with_value", "merisk", {"-q=1", "net.dat", "out.dat"}, "unknown option -q=1"},
    {"merisk_help_with_operand", "merisk", {"--help", "net.dat"}, "--help stands alone: net.dat"},
    {"kavlen_one_operand", "kavlen", {"points.dat"}, "POINTS and OUT are needed"},
    {"kavlen_steps_word",
     "kavlen",
     {"--steps", "many", "points.dat", "out.dat"},
     "--steps takes a whole number of at least 1: many"},
    {"kavlen_steps_zero",
     "kavlen",
     {"--steps", "0", "points.dat", "out.dat"},
     "--steps takes a whole number of at least 1: 0"},
    {"kavlen_steps_twice",
     "kavlen",
     {"--steps", "3", "--steps=3", "points.dat", "out.dat"},
     "--steps given twice: one sampling at a time"},
    {"kavlen_control_bytes_in_an_option", "kavlen", {"--st\reps"}, "unknown option --st\\x0deps"},
    {"kavlen_size", "kavlen", {"--size", "4x4", "points.dat", "out.dat"}, "unknown option --size"},
    {"kavlen_flag_with_value", "kavlen", {"--version=2"}, "option --version takes no value"},
    {"orbane_operand", "orbane", {"sphere.dat"}, "unexpected argument 'sphere.dat'"},
    {"orbane_output_twice",
     "orbane",
     {"--output", "a.dat", "--output", "b.dat"},
     "--output given twice: one file at a time"},
    {"orbane_output_empty", "orbane", {"--output="}, "--output takes a file name"},
    {"orbane_line_feed", "orbane", {"\n"}, "unexpected argument '\\x0a'"},
};

class UsageErrors : public testing::TestWithParam<usage> {};

TEST_P(UsageErrors, OneLineStatus2AndNothingTouched) {
    const usage& u = GetParam();
    harness::options o;
    for (const program& p : programs())
        if (u.program == std::string(p.name))
            o = p.plain;
    o.args = u.args;
    harness::result r = harness::run(harness::program(u.program), o);
    ASSERT_FALSE(r.timedout);
    EXPECT_EQ(r.status, kit::console::exitusage);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(u.program) + ": " + u.err + " (try '" + u.program + " --help')\n");
    EXPECT_EQ(kit::testsupport::contents(r.dir), o.files);
}

INSTANTIATE_TEST_SUITE_P(Generators, UsageErrors, testing::ValuesIn(usages),
                         [](const testing::TestParamInfo<usage>& p) { return p.param.label; });

// Runs with options that stop with a message and status 1 before anything is written:
// a model would be lost on a closed standard output, and an endless input is read only
// as far as any file's points could reach.
struct stop {
    const char* label;
    const char* program;
    std::vector<std::string> args;
    bool closedoutput;
    std::string err; // after "PROGRAM: "
};

void PrintTo(const stop& s, std::ostream* os) {
    *os << s.label;
}

const std::string closedmessage = "standard output is closed: the model would be lost";
const std::vector<stop> stops = {
    {"merisk_closed_output",
     "merisk",
     {"-q", "--size", "4x4", "net.dat", "-"},
     true,
     closedmessage},
    {"kavlen_closed_output", "kavlen", {"-q", "points.dat", "-"}, true, closedmessage},
    {"orbane_closed_output", "orbane", {"-q", "--output", "-"}, true, closedmessage},
    {"merisk_endless_input",
     "merisk",
     {"--size", "4x4", "/dev/zero", "out.dat"},
     false,
     "Input file too long for the points of a net"},
    {"kavlen_endless_input",
     "kavlen",
     {"/dev/zero", "out.dat"},
     false,
     "Input file too long for the points of a curve"},
};

class Stops : public testing::TestWithParam<stop> {};

TEST_P(Stops, Status1AMessageAndNothingWritten) {
    const stop& s = GetParam();
    harness::options o;
    for (const program& p : programs())
        if (s.program == std::string(p.name))
            o = p.plain;
    o.input.clear();
    o.args = s.args;
    o.closedoutput = s.closedoutput;
    harness::result r = harness::run(harness::program(s.program), o);
    ASSERT_FALSE(r.timedout);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(s.program) + ": " + s.err + "\n");
    EXPECT_EQ(kit::testsupport::contents(r.dir), o.files);
}

INSTANTIATE_TEST_SUITE_P(Generators, Stops, testing::ValuesIn(stops),
                         [](const testing::TestParamInfo<stop>& p) { return p.param.label; });

// The points end where the vertex lines do: an input whose later lines run far past
// where any points reach is still read, and one whose points do not end there is not.
TEST(Stops, OnlyTheVertexLinesNeedFitTheBound) {
    const std::string points = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 1\n";
    std::string edges;
    while (edges.size() < (std::size_t{10} << 20))
        edges += "1 2.\n2 3.\n3 4.\n";
    // Fewer records than a file may hold, but of lines longer than any writer's: the
    // points run past the bound.
    std::string longrecords;
    const std::string coordinate = "0." + std::string(300, '0') + "1";
    for (int k = 1; longrecords.size() < (std::size_t{10} << 20); ++k)
        longrecords += std::to_string(k % 30000 + 1) + " " + coordinate + " 0 0\n";
    const std::pair<std::string, int> inputs[] = {{points + "Faces:\n" + edges, 0},
                                                  {longrecords + "Faces:\n", 1}};
    for (const auto& [text, status] : inputs) {
        harness::options o;
        o.args = {"-q", "points.dat", "out.dat"};
        o.files = {{"points.dat", text}};
        harness::result r = harness::run(harness::program("kavlen"), o);
        ASSERT_FALSE(r.timedout);
        EXPECT_EQ(r.status, status) << r.err;
        if (status == 0) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.err, "kavlen: Input file too long for the points of a curve\n");
        }
    }
}

TEST(Version, IsTheKitsDottedVersion) {
    const std::string v(kit::console::version());
    EXPECT_TRUE(testing::internal::RE::FullMatch(v, "[0-9]+\\.[0-9]+\\.[0-9]+")) << v;
}

// A help that could not be written (a full disk, a closed pipe) must not end with 0.
TEST(Arguments, UnwritableOutputFails) {
    std::ostream out(nullptr); // every write fails
    std::ostringstream err;
    const char* argv[] = {"orbane", "--help"};
    EXPECT_EQ(kit::console::handlearguments(2, argv, "orbane", "Usage: orbane\n", out, err), 1);
    EXPECT_EQ(err.str(), "orbane: standard output could not be written\n");
}

} // namespace
