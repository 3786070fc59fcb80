// The whole program as a user meets it: the dialogue, its messages and exit statuses,
// and the files it leaves behind.
#include "answers.h"
#include "harness.h"
#include "merisk.h"
#include "output.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
using namespace kit::merisk;
using namespace kit::objectfile;

const std::string sizes = "Enter m and n (both at least 4): ";
const std::string input = "Input file:   ";
const std::string output = "Output file:  ";
const std::string sampling = "Enter M and N: ";
const std::string table = "  i   j\n  2   2\n";

// A flat 4 x 4 net, point k at (column, row, 0), one record a line.
std::string netlines(int replaced = 0, const std::string& by = "") {
    std::string text;
    for (int k = 1; k <= 16; ++k) {
        if (k == replaced)
            text += by + "\n";
        else
            text += std::to_string(k) + " " + std::to_string((k - 1) % 4 + 1) + " " +
                    std::to_string((k - 1) / 4 + 1) + " 0\n";
    }
    return text;
}

const std::string flatnet = netlines();
const std::string fifteenrecords = flatnet.substr(0, flatnet.rfind("16 "));
const std::string wordcoordinate = netlines(3, "3 3 one 0");
const std::string pointzero = netlines(5, "0 1 2 0");
const std::string point17 = netlines(16, "17 4 4 0");
const std::string point5twice = netlines(9, "5 1 3 0");

// The surface of flatnet with M = N = 1: the four patch corners and one cell.
const std::string flatsurface = "1 2.000000 2.000000 0.000000\n"
                                "2 3.000000 2.000000 0.000000\n"
                                "3 2.000000 3.000000 0.000000\n"
                                "4 3.000000 3.000000 0.000000\n"
                                "Faces:\n"
                                "1 -4 2.\n"
                                "4 -1 3.\n"
                                "1 -4 3.\n"
                                "4 -1 2.\n";

const std::string longname(60, 'n');

enum class left { nothing, surface };

struct programcase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string answers;
    int status;
    std::string out;     // everything printed
    std::string outfile; // the output file named in the answers
    left leaves;         // what that file holds afterwards
    void (*setup)(const std::filesystem::path&) = nullptr;
};

void PrintTo(const programcase& c, std::ostream* os) {
    *os << c.name;
}

class Program : public testing::TestWithParam<programcase> {};

TEST_P(Program, Runs) {
    const programcase& c = GetParam();
    harness::options opts;
    opts.input = c.answers;
    opts.files = c.files;
    const harness::result r = harness::run(harness::program("merisk"), opts, c.setup);
    ASSERT_FALSE(r.timedout);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    switch (c.leaves) {
    case left::nothing:
        EXPECT_FALSE(r.exists(c.outfile));
        break;
    case left::surface:
        EXPECT_EQ(r.file(c.outfile), flatsurface);
        break;
    }
    // The net is only ever read.
    for (const auto& [name, content] : c.files)
        EXPECT_EQ(r.file(name), content) << name;
}

const std::map<std::string, std::string> net = {{"net.dat", flatnet}};
const std::string prompts = sizes + input + output;

void linknet(const std::filesystem::path& dir) {
    std::filesystem::create_symlink("net.dat", dir / "link.dat");
    std::filesystem::create_hard_link(dir / "net.dat", dir / "hard.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, Program,
    testing::Values(
        programcase{"Completes", net, "4 4\nnet.dat\nsurf.dat\n1 1\n", 0,
                    prompts + sampling + table, "surf.dat", left::surface},
        programcase{"SmallSizesAskAgain", net, "3 10\n4 3\n4 4 net.dat surf.dat 1 1", 0,
                    sizes + sizes + prompts + sampling + table, "surf.dat", left::surface},
        programcase{"LongFileNames",
                    {{longname + ".net", flatnet}},
                    "4 4\n" + longname + ".net\n" + longname + ".dat\n1 1\n",
                    0,
                    prompts + sampling + table,
                    longname + ".dat",
                    left::surface},
        programcase{"NoSuchFile", net, "4 4\nmissing.dat\nsurf.dat\n1 1\n", 1,
                    sizes + input + nosuchfilemessage, "surf.dat", left::nothing},
        programcase{"InputIsAFolder", net, "4 4\n.\nsurf.dat\n1 1\n", 1,
                    sizes + input + nosuchfilemessage, "surf.dat", left::nothing},
        programcase{"OutputInMissingFolder", net, "4 4\nnet.dat\nnone/surf.dat\n1 1\n", 1,
                    prompts + fileproblemmessage, "none/surf.dat", left::nothing},
        programcase{"FifteenRecords",
                    {{"net.dat", fifteenrecords}},
                    "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    1,
                    prompts + wrongnumbermessage,
                    "surf.dat",
                    left::nothing},
        programcase{"WordCoordinate",
                    {{"net.dat", wordcoordinate}},
                    "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    1,
                    prompts + wrongnumbermessage,
                    "surf.dat",
                    left::nothing},
        programcase{"PointZero",
                    {{"net.dat", pointzero}},
                    "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    1,
                    prompts + "Point number 0 incorrect",
                    "surf.dat",
                    left::nothing},
        programcase{"Point17",
                    {{"net.dat", point17}},
                    "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    1,
                    prompts + "Point number 17 incorrect",
                    "surf.dat",
                    left::nothing},
        programcase{"PointTwice",
                    {{"net.dat", point5twice}},
                    "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    1,
                    prompts + "Point number 5 repeated",
                    "surf.dat",
                    left::nothing},
        programcase{"SamplingZero", net, "4 4\nnet.dat\nsurf.dat\n0 2\n", 1,
                    prompts + sampling + samplingmessage, "surf.dat", left::nothing},
        programcase{"SamplingNegative", net, "4 4\nnet.dat\nsurf.dat\n2 -1\n", 1,
                    prompts + sampling + samplingmessage, "surf.dat", left::nothing},
        programcase{"GridTooLarge", net, "4 4\nnet.dat\nsurf.dat\n150 217\n", 1,
                    prompts + sampling + gridtoolargemessage, "surf.dat", left::nothing},
        programcase{"GridFarTooLarge", net, "4 4\nnet.dat\nsurf.dat\n32767 32767\n", 1,
                    prompts + sampling + gridtoolargemessage, "surf.dat", left::nothing},
        programcase{"NetTooLarge", net, "200 200\nnet.dat\nsurf.dat\n1 1\n", 1,
                    sizes + nettoolargemessage, "surf.dat", left::nothing},
        programcase{"OutputIsInput", net, "4 4\nnet.dat\nnet.dat\n1 1\n", 1,
                    prompts + samefilemessage, "surf.dat", left::nothing},
        programcase{"OutputIsInputByPath", net, "4 4\nnet.dat\n./net.dat\n1 1\n", 1,
                    prompts + samefilemessage, "surf.dat", left::nothing},
        programcase{"OutputIsInputBySymlink", net, "4 4\nnet.dat\nlink.dat\n1 1\n", 1,
                    prompts + samefilemessage, "surf.dat", left::nothing, linknet},
        programcase{"OutputIsInputByHardLink", net, "4 4\nnet.dat\nhard.dat\n1 1\n", 1,
                    prompts + samefilemessage, "surf.dat", left::nothing, linknet},
        programcase{"FullDisk", net, "4 4\nnet.dat\n/dev/full\n1 1\n", 255,
                    prompts + sampling + table + writefailmessage, "surf.dat", left::nothing}),
    [](const testing::TestParamInfo<programcase>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Answers, Program,
    testing::Values(programcase{"NoSizes", net, "", 1, sizes + endanswermessage, "surf.dat",
                                left::nothing},
                    programcase{"SizeNotANumber", net, "4 x\n", 1, sizes + badanswermessage,
                                "surf.dat", left::nothing},
                    programcase{"SizeTooBigForSixteenBits", net, "4 40000\n", 1,
                                sizes + badanswermessage, "surf.dat", left::nothing},
                    programcase{"NoInputName", net, "4 4\n", 1, sizes + input + endanswermessage,
                                "surf.dat", left::nothing},
                    programcase{"NoOutputName", net, "4 4\nnet.dat\n", 1,
                                prompts + endanswermessage, "surf.dat", left::nothing},
                    programcase{"SamplingNotANumber", net, "4 4\nnet.dat\nsurf.dat\n1 one\n", 1,
                                prompts + sampling + badanswermessage, "surf.dat", left::nothing},
                    programcase{"NoSampling", net, "4 4\nnet.dat\nsurf.dat\n1", 1,
                                prompts + sampling + endanswermessage, "surf.dat", left::nothing}),
    [](const testing::TestParamInfo<programcase>& p) { return std::string(p.param.name); });

} // namespace
