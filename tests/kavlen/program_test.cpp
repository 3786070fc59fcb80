#include "answers.h"
#include "harness.h"
#include "kavlen.h"
#include "output.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
using namespace kit::kavlen;
using namespace kit::objectfile;

const std::string prompt1 = "Input file:  ";
const std::string prompt2 = "Output file: ";
const std::string prompt3 = "Enter N, the number of intervals between\n"
                            "two successive given points: ";
const std::string prompts = prompt1 + prompt2 + prompt3;

const std::string collinear = "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n";
const std::string collinearcurve = "1 1.000000 0.000000 0.000000\n"
                                   "2 1.500000 0.000000 0.000000\n"
                                   "3 2.000000 0.000000 0.000000\n"
                                   "Faces:\n"
                                   "1 2.\n"
                                   "2 3.\n";

// Two segments whose y follows 4t^3 - 6t^2 + 4 and then -4t^3 + 6t^2 + 2.
const std::string zigzag = "1 0 0 -1\n2 1 6 -1\n3 2 0 -1\n4 3 6 -1\n5 4 0 -1\n";
const std::string zigzagcurve = "1 1.000000 4.000000 -1.000000\n"
                                "2 1.250000 3.687500 -1.000000\n"
                                "3 1.500000 3.000000 -1.000000\n"
                                "4 1.750000 2.312500 -1.000000\n"
                                "5 2.000000 2.000000 -1.000000\n"
                                "6 2.250000 2.312500 -1.000000\n"
                                "7 2.500000 3.000000 -1.000000\n"
                                "8 2.750000 3.687500 -1.000000\n"
                                "9 3.000000 4.000000 -1.000000\n"
                                "Faces:\n"
                                "1 2.\n2 3.\n3 4.\n4 5.\n5 6.\n6 7.\n7 8.\n8 9.\n";

std::string records(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += std::to_string(n) + " " + std::to_string(n) + " 0 0\n";
    return text;
}

struct curvecase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string input;
    std::string outname;
    std::string curve;
};

void PrintTo(const curvecase& c, std::ostream* os) {
    *os << c.name;
}

class Curves : public testing::TestWithParam<curvecase> {};

TEST_P(Curves, WritesTheCurveFile) {
    const curvecase& c = GetParam();
    harness::options opts;
    opts.files = c.files;
    opts.input = c.input;
    harness::result r = harness::run(harness::program("kavlen"), opts);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, prompts);
    EXPECT_EQ(r.file(c.outname), c.curve);
}

const std::string longin = "a-point-file-with-a-rather-long-name.dat";
const std::string longout = "the-curve-through-them-under-an-even-longer-name.dat";

INSTANTIATE_TEST_SUITE_P(
    Inputs, Curves,
    testing::Values(
        curvecase{"fourcollinear",
                  {{"in.dat", collinear}},
                  "in.dat out.dat 2",
                  "out.dat",
                  collinearcurve},
        curvecase{"fivepoints", {{"in.dat", zigzag}}, "in.dat out.dat 4", "out.dat", zigzagcurve},
        curvecase{"nopoints", {{"in.dat", ""}}, "in.dat out.dat 3", "out.dat", "Faces:\n"},
        curvecase{"onepoint", {{"in.dat", records(1)}}, "in.dat out.dat 1", "out.dat", "Faces:\n"},
        curvecase{
            "threepoints", {{"in.dat", records(3)}}, "in.dat out.dat 32767", "out.dat", "Faces:\n"},
        curvecase{"completeobjectfile",
                  {{"in.dat", zigzag + "Faces:\n1 2 3.\n2 3 4.\n"}},
                  "in.dat out.dat 4",
                  "out.dat",
                  zigzagcurve},
        curvecase{"numbersignored",
                  {{"in.dat", "5 0 0 0\n3 1 0 0\n9 2 0 0\n1 3 0 0\n"}},
                  "in.dat out.dat 2",
                  "out.dat",
                  collinearcurve},
        curvecase{"recordoverlines",
                  {{"in.dat", "1 0 0 0\r\n2\r\n1\r\n\r\n0\r\n0\r\n3 2 0 0 4 3 0 0\r\n"}},
                  "in.dat out.dat 2",
                  "out.dat",
                  collinearcurve},
        curvecase{"answersonseparatelines",
                  {{"in.dat", collinear}},
                  "\n in.dat\n\tout.dat\n+2\n",
                  "out.dat",
                  collinearcurve},
        curvecase{"longnames",
                  {{longin, collinear}},
                  longin + " " + longout + " 2",
                  longout,
                  collinearcurve},
        curvecase{"sameinputandoutput",
                  {{"pts.dat", collinear}},
                  "pts.dat pts.dat 2",
                  "pts.dat",
                  collinearcurve},
        curvecase{"replacesoldoutput",
                  {{"in.dat", collinear}, {"out.dat", std::string(5000, 'x')}},
                  "in.dat out.dat 2",
                  "out.dat",
                  collinearcurve}),
    [](const testing::TestParamInfo<curvecase>& p) { return std::string(p.param.name); });

// The largest curves: the last vertex and edge carry the highest vertex number.
TEST(Curves, LargestCurvesKeepTheirNumbers) {
    struct largecase {
        std::string points;
        const char* N;
        const char* lastvertex;
        const char* lastedge;
    };
    for (const largecase& c : {
             largecase{collinear, "32766", "32767 2.000000 0.000000 0.000000", "32766 32767."},
             largecase{records(16386), "2", "32767 16385.000000 0.000000 0.000000", "32766 32767."},
             largecase{records(maxpoints), "1", "32765 32766.000000 0.000000 0.000000",
                       "32764 32765."},
         }) {
        harness::options opts;
        opts.files = {{"in.dat", c.points}};
        opts.input = std::string("in.dat out.dat ") + c.N;
        harness::result r = harness::run(harness::program("kavlen"), opts);
        EXPECT_EQ(r.status, 0) << "N " << c.N;
        std::vector<std::string> out = harness::lines(r.file("out.dat"));
        ASSERT_FALSE(out.empty());
        std::size_t k = std::stoul(c.lastvertex);
        ASSERT_EQ(out.size(), 2 * k) << "N " << c.N;
        EXPECT_EQ(out[k - 1], c.lastvertex);
        EXPECT_EQ(out[k], "Faces:");
        EXPECT_EQ(out.back(), c.lastedge);
    }
}

struct refusalcase {
    const char* name;
    std::map<std::string, std::string> files;
    std::string input;
    std::string out; // all that is printed
    int status;
    std::vector<std::string> left; // the folder afterwards
    void (*setup)(const std::filesystem::path&);
};

void PrintTo(const refusalcase& c, std::ostream* os) {
    *os << c.name;
}

class Refusals : public testing::TestWithParam<refusalcase> {};

TEST_P(Refusals, StopWithAMessageAndNoFinishedFile) {
    const refusalcase& c = GetParam();
    harness::options opts;
    opts.files = c.files;
    opts.input = c.input;
    harness::result r = harness::run(harness::program("kavlen"), opts, c.setup);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.files(), c.left);
    EXPECT_FALSE(r.timedout);
}

void makefolder(const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "d");
}

std::string after(const char* message) {
    return prompts + message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Refusals,
    testing::Values(
        refusalcase{
            "missinginput", {}, "none.dat out.dat 2", after(notavailablemessage), 1, {}, nullptr},
        refusalcase{
            "inputisafolder", {}, "d out.dat 2", after(notavailablemessage), 1, {"d"}, makefolder},
        refusalcase{"endatinputfile",
                    {{"in.dat", collinear}},
                    " \n",
                    prompt1 + endanswermessage,
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"endatoutputfile",
                    {{"in.dat", collinear}},
                    "in.dat",
                    prompt1 + prompt2 + endanswermessage,
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"endatN",
                    {{"in.dat", collinear}},
                    "in.dat out.dat\n",
                    after(endanswermessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"Nnotanumber",
                    {{"in.dat", collinear}},
                    "in.dat out.dat two\n",
                    after(badanswermessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"Nbeyond16bits",
                    {{"in.dat", collinear}},
                    "in.dat out.dat 40000\n",
                    after(badanswermessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"Nzero",
                    {{"in.dat", collinear}},
                    "in.dat out.dat 0",
                    after(badnmessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"Nnegative",
                    {{"in.dat", collinear}},
                    "in.dat out.dat -2",
                    after(badnmessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"lastrecordlackscoordinate",
                    {{"in.dat", collinear + "5 4 0"}},
                    "in.dat out.dat 2",
                    after("Bad point record on line 5"),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"lastrecordcutbyseparator",
                    {{"in.dat", collinear + "5 4\nFaces:\n1 2.\n"}},
                    "in.dat out.dat 2",
                    after("Bad point record on line 5"),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"coordinatebeyondfloat",
                    {{"in.dat", "1 0 0 1e39\n" + collinear}},
                    "in.dat out.dat 2",
                    after("Bad point record on line 1"),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"curvebeyondvertexnumbers",
                    {{"in.dat", collinear}},
                    "in.dat out.dat 32767",
                    after(manycurvemessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"manysegmentsbeyondvertexnumbers",
                    {{"in.dat", records(16387)}},
                    "in.dat out.dat 2",
                    after(manycurvemessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"pointsbeyondvertexnumbers",
                    {{"in.dat", records(maxpoints + 1)}},
                    "in.dat out.dat 1",
                    after(manypointsmessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"outputinmissingfolder",
                    {{"in.dat", collinear}},
                    "in.dat nodir/out.dat 2",
                    after(createmessage),
                    1,
                    {"in.dat"},
                    nullptr},
        refusalcase{"outputisafolder",
                    {{"in.dat", collinear}},
                    "in.dat d 2",
                    after(createmessage),
                    1,
                    {"d", "in.dat"},
                    makefolder},
        refusalcase{"writefails",
                    {{"in.dat", collinear}},
                    "in.dat /dev/full 2",
                    after(writefailmessage),
                    255,
                    {"in.dat"},
                    nullptr}),
    [](const testing::TestParamInfo<refusalcase>& p) { return std::string(p.param.name); });

// A folder given as output must stay empty: nothing may be written through a stream
// that did not open.
TEST(Refusals, OutputFolderStaysEmpty) {
    harness::options opts;
    opts.files = {{"in.dat", collinear}};
    opts.input = "in.dat d 2";
    harness::result r = harness::run(harness::program("kavlen"), opts, makefolder);
    EXPECT_TRUE(std::filesystem::is_empty(r.dir / "d"));
}

} // namespace
