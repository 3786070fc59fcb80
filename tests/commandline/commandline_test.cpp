// Every program's command line, through the built programs: -h, --help and --version
// answer and do nothing else, any other argument is refused with status 2 before
// anything is read or written, and no arguments still runs the program.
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
        EXPECT_EQ(r.err.rfind(name + ": unknown argument '", 0), 0u) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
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
