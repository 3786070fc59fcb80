// The generators' options against their dialogues: each row runs a program once
// through its dialogue and once with the same answers as options, and the two must
// write the same bytes, end with the same status and give the same message, the
// options' run on standard error after the program's name.
#include "harness.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace harness = kit::harness;

std::string example(const std::string& name) {
    std::ifstream in(std::string(KIT_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string net4x4(int replaced = 0, const std::string& by = "") {
    std::string net;
    for (int k = 1; k <= 16; ++k)
        net += k == replaced ? by + "\n"
                             : std::to_string(k) + " " + std::to_string((k - 1) % 4) + " " +
                                   std::to_string((k - 1) / 4) + " " + std::to_string(k % 3) + "\n";
    return net;
}

const std::string helix = example("points-helix.dat");

struct pairing {
    const char* label;
    const char* program;
    std::map<std::string, std::string> files;
    std::string answers;           // the dialogue's; "" for orbane, which has none
    std::vector<std::string> args; // the same run as options
    std::string written;           // the file both runs write; "-" when the options' goes out
    int status;
    std::string stdinput = ""; // the options' run's standard input
};

void PrintTo(const pairing& p, std::ostream* os) {
    *os << p.label;
}

const std::vector<pairing> pairings = {
    {"merisk_net5x4_default_steps",
     "merisk",
     {{"net.dat", example("net5x4.dat")}},
     "5 4\nnet.dat\nout.dat\n4 4\n",
     {"--size", "5x4", "net.dat", "out.dat"},
     "out.dat",
     0},
    {"merisk_steps",
     "merisk",
     {{"net.dat", net4x4()}},
     "4 4\nnet.dat\nout.dat\n3 2\n",
     {"--steps=3x2", "--size=4x4", "net.dat", "out.dat"},
     "out.dat",
     0},
    {"merisk_quiet",
     "merisk",
     {{"net.dat", net4x4()}},
     "4 4\nnet.dat\nout.dat\n1 1\n",
     {"-q", "--size", "4x4", "--steps", "1x1", "net.dat", "out.dat"},
     "out.dat",
     0},
    {"merisk_standard_streams",
     "merisk",
     {},
     "4 4\nnet.dat\nout.dat\n2 2\n",
     {"--size", "4x4", "--steps", "2x2", "-", "-"},
     "-",
     0,
     net4x4()},
    {"merisk_missing_net",
     "merisk",
     {},
     "4 4\nnone.dat\n",
     {"--size", "4x4", "none.dat", "out.dat"},
     "out.dat",
     1},
    {"merisk_point_outside",
     "merisk",
     {{"net.dat", net4x4(5, "17 0 0 0")}},
     "4 4\nnet.dat\nout.dat\n",
     {"--size", "4x4", "net.dat", "out.dat"},
     "out.dat",
     1},
    {"merisk_net_too_large", "merisk", {}, "200 200\n", {"--size", "200x200", "a", "b"}, "b", 1},
    {"merisk_output_is_input",
     "merisk",
     {{"net.dat", net4x4()}},
     "4 4\nnet.dat\n./net.dat\n",
     {"--size", "4x4", "net.dat", "./net.dat"},
     "net.dat",
     1},
    {"kavlen_default_steps",
     "kavlen",
     {{"helix.dat", helix}},
     "helix.dat\nout.dat\n8\n",
     {"helix.dat", "out.dat"},
     "out.dat",
     0},
    {"kavlen_steps",
     "kavlen",
     {{"helix.dat", helix}},
     "helix.dat\nout.dat\n3\n",
     {"helix.dat", "--steps", "3", "out.dat"},
     "out.dat",
     0},
    {"kavlen_standard_streams",
     "kavlen",
     {},
     "helix.dat\nout.dat\n5\n",
     {"-q", "--steps=5", "-", "-"},
     "-",
     0,
     helix},
    {"kavlen_missing_points",
     "kavlen",
     {},
     "none.dat\nout.dat\n8\n",
     {"none.dat", "out.dat"},
     "out.dat",
     1},
    {"kavlen_bad_record",
     "kavlen",
     {{"p.dat", "1 0 0 0\n2 1 x 0\n"}},
     "p.dat\nout.dat\n8\n",
     {"p.dat", "out.dat"},
     "out.dat",
     1},
    {"orbane_output", "orbane", {}, "", {"--output", "sphere.dat"}, "sphere.dat", 0},
    {"orbane_quiet", "orbane", {}, "", {"-q"}, "ORBANE.DAT", 0},
    {"orbane_standard_output", "orbane", {}, "", {"--output", "-"}, "-", 0},
};

class OptionsAgainstDialogue : public testing::TestWithParam<pairing> {};

TEST_P(OptionsAgainstDialogue, SameFileStatusAndMessage) {
    const pairing& p = GetParam();
    const std::string program = p.program;
    const bool tostdout = p.written == "-";
    harness::options dialogue;
    dialogue.input = p.answers;
    dialogue.files = p.files;
    if (!p.stdinput.empty())
        dialogue.files[program == "merisk" ? "net.dat" : "helix.dat"] = p.stdinput;
    const harness::result d = harness::run(harness::program(program), dialogue);
    const std::string dialoguewrote = d.file(program == "orbane" ? "ORBANE.DAT"
                                             : tostdout          ? "out.dat"
                                                                 : p.written);

    harness::options options;
    options.args = p.args;
    options.files = p.files;
    options.input = p.stdinput;
    const harness::result o = harness::run(harness::program(program), options);
    ASSERT_FALSE(d.timedout || o.timedout);

    EXPECT_EQ(d.status, p.status) << d.out;
    EXPECT_EQ(o.status, p.status) << o.err;
    const std::string optionswrote = tostdout ? o.out : o.file(p.written);
    EXPECT_EQ(optionswrote, dialoguewrote);
    const std::string onconsole = tostdout ? o.err : o.out;
    if (p.status == 0) {
        EXPECT_FALSE(dialoguewrote.empty());
        // The dialogue's progress after its prompts, on standard error when the file
        // goes to standard output, and nowhere with -q; the banner names the file.
        const std::size_t from = std::min(d.out.find("  i   j\n"), d.out.find("A sphere"));
        std::string progress = from == std::string::npos ? "" : d.out.substr(from);
        if (const std::size_t at = progress.find("ORBANE.DAT"); at != std::string::npos)
            progress.replace(at, 10, tostdout ? "on standard output" : p.written);
        const bool quiet = std::find(p.args.begin(), p.args.end(), "-q") != p.args.end();
        EXPECT_EQ(onconsole, quiet ? "" : progress);
        if (!tostdout) {
            EXPECT_EQ(o.err, "");
        }
    } else {
        // The dialogue ends on its message, without a line break.
        ASSERT_EQ(o.err.rfind(program + ": ", 0), 0u) << o.err;
        ASSERT_EQ(o.err.back(), '\n');
        const std::string message =
            o.err.substr(program.size() + 2, o.err.size() - program.size() - 3);
        EXPECT_TRUE(d.out.ends_with(message)) << d.out << "\n" << o.err;
        EXPECT_EQ(o.out, "");
    }
    // Only the file asked for is added: no temporary file, no stray output.
    std::vector<std::string> expected;
    for (const auto& [name, text] : p.files)
        expected.push_back(name);
    if (p.status == 0 && !tostdout && !p.files.contains(p.written))
        expected.push_back(p.written);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(o.files(), expected);
}

INSTANTIATE_TEST_SUITE_P(Generators, OptionsAgainstDialogue, testing::ValuesIn(pairings),
                         [](const testing::TestParamInfo<pairing>& p) { return p.param.label; });

} // namespace
