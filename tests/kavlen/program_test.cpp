// The whole program as a user meets it, one row a run: the dialogue with all it prints,
// the exit status, and every file left in the folder. Refusals and failures leave the
// folder exactly as they found it: the points, and no new or temporary file.
#include "answers.h"
#include "dialogues.h"
#include "harness.h"
#include "kavlen.h"
#include "outputfile.h"
#include "programcase.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
using kit::files::writefailmessage;
using namespace kit::kavlen;
using namespace kit::objectfile;
using namespace kit::testsupport;

namespace fs = std::filesystem;
using namespace std::string_literals;

using namespace kit::testsupport::kavlenrun;

// Two segments whose y follows 4t^3 - 6t^2 + 4 and then -4t^3 + 6t^2 + 2.
const std::string zigzag = "1 0 0 -1\n2 1 6 -1\n3 2 0 -1\n4 3 6 -1\n5 4 0 -1\n";
// With N 4 the parameter t moves in steps of 1/4, so two segments give 2 * 4 + 1 = 9 vertices. The
// joint, vertex 5, is both the end of the first segment and the start of the second, and is
// written once: 4 - 6 + 4 = 2 from the one formula, 2 from the other. Vertex 2 has t = 0.25, so y
// = 4 * 0.015625 - 6 * 0.0625 + 4 = 3.6875. Nine vertices in a row make eight edges, each ended by
// a full stop.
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

// The points of collinear spread over lines, with CRLF line ends and blank lines.
const std::string overlines = "1 0 0 0\r\n2\r\n1\r\n\r\n0\r\n0\r\n3 2 0 0 4 3 0 0\r\n";
// The same four points as overlines, but one record a line. Both texts are expected to give
// collinearcurve, so a carriage return has to pass as ordinary white space, inside a record as
// well as at its end.
const std::string crlf = "1 0 0 0\r\n2 1 0 0\r\n3 2 0 0\r\n4 3 0 0\r\n";

// Makes count records, point n lying at (n, 0, 0). Even steps along a line make the curve easy to
// predict: it runs from the second point to the last but one, so records(16386) ends at x = 16385.
// A count of 0 gives an empty text.
std::string records(int count) {
    std::string text;
    // The count is inclusive and starts at 1, so the last record has both the number and the x of
    // count. records(3) ends with "3 3 0 0", which is still one point short of a segment.
    for (int n = 1; n <= count; ++n)
        text += std::to_string(n) + " " + std::to_string(n) + " 0 0\n";
    return text;
}

// Used as the folder before a run and, where the run is refused, as the folder after it. It lists
// no out.dat, so a row that gives it as .after also claims that none was made.
const folder collinearin = {{"in.dat", collinear}};
// The input is listed beside the curve because a good run must leave it unchanged.
// ReplacesOldOutput ends here too: it starts with 5000 letters in out.dat, far more than the curve
// needs, so any tail of the old text left behind would show.
const folder collinearout = {{"in.dat", collinear}, {"out.dat", collinearcurve}};
// LongestNames reads from this name and writes to longname.substr(1), which is 249 letters. The
// two names differ in length alone, so a name cut short on the way could hit the wrong file.
const std::string longname(250, 'L');     // the longest a folder entry may be
// Expected to be refused at the prompt that reads it: the row for it has prompt1 and then the
// message, with no second prompt between them.
const std::string toolongname(5000, 'L'); // longer than any path

// Puts a folder where a row's answers name a file, once as the input and once as the output. Rows
// that use it must list {"d", subfolder} in .after, since the folder is still there when the run
// ends.
void makefolder(const fs::path& dir) {
    fs::create_directory(dir / "d");
}
// Needs in.dat to be in place already, because fs::permissions throws when the file is missing.
// Root may read a file whatever its mode, so a row with this setup must also set .unprivileged, or
// the open would succeed and the curve would be written.
void unreadableinput(const fs::path& dir) {
    // Without a further option the call replaces the whole mode, so owner, group and others all
    // lose their rights.
    fs::permissions(dir / "in.dat", fs::perms::none);
}

// Holds no state of its own. It is there to tie the table of rows to the test body, which gets its
// row through GetParam.
class Program : public testing::TestWithParam<programcase> {};

// Registered once for each row of the table below, so a failure is reported for one row and the
// others still run.
TEST_P(Program, Runs) {
    // The row goes to runcase whole and nothing is checked here. What a new row tests is therefore
    // decided by its fields alone.
    runcase("kavlen", GetParam());
}

// Designated initialisers must keep the order in which programcase declares its fields; setup and
// unprivileged may be left out. Expected results follow from segments = points - 3 and vertices =
// segments * N + 1. Four points with N 32767 need 32768 vertices, one too many, while three points
// accept the same N because they have no segment and give only "Faces:". With N 2, records(16387)
// needs 16384 * 2 + 1 = 32769. Literals holding a NUL need the s suffix, or the text would end at
// that byte.
INSTANTIATE_TEST_SUITE_P(
    Kavlen, Program,
    testing::Values(
        // Curves written, from points in any layout; record numbers are not used.
        programcase{.name = "FourCollinear",
                    .before = collinearin,
                    .answers = "in.dat out.dat 2",
                    .status = 0,
                    .out = prompts,
                    .after = collinearout},
        programcase{.name = "FivePoints",
                    .before = {{"in.dat", zigzag}},
                    .answers = "in.dat out.dat 4",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", zigzag}, {"out.dat", zigzagcurve}}},
        programcase{.name = "OnePoint",
                    .before = {{"in.dat", records(1)}},
                    .answers = "in.dat out.dat 1",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", records(1)}, {"out.dat", "Faces:\n"}}},
        programcase{.name = "ThreePoints",
                    .before = {{"in.dat", records(3)}},
                    .answers = "in.dat out.dat 32767",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", records(3)}, {"out.dat", "Faces:\n"}}},
        programcase{
            .name = "CompleteObjectFile",
            .before = {{"in.dat", zigzag + "Faces:\n1 2 3.\n2 3 4.\n"}},
            .answers = "in.dat out.dat 4",
            .status = 0,
            .out = prompts,
            .after = {{"in.dat", zigzag + "Faces:\n1 2 3.\n2 3 4.\n"}, {"out.dat", zigzagcurve}}},
        programcase{.name = "NumbersIgnored",
                    .before = {{"in.dat", "5 0 0 0\n3 1 0 0\n9 2 0 0\n1 3 0 0\n"}},
                    .answers = "in.dat out.dat 2",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", "5 0 0 0\n3 1 0 0\n9 2 0 0\n1 3 0 0\n"},
                              {"out.dat", collinearcurve}}},
        programcase{.name = "RecordOverLines",
                    .before = {{"in.dat", overlines}},
                    .answers = "in.dat out.dat 2",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", overlines}, {"out.dat", collinearcurve}}},
        programcase{.name = "CrlfPointsAndAnswers",
                    .before = {{"in.dat", crlf}},
                    .answers = "in.dat\r\nout.dat\r\n2\r\n",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", crlf}, {"out.dat", collinearcurve}}},
        programcase{.name = "AnswersOnSeparateLines",
                    .before = collinearin,
                    .answers = "\n in.dat\n\tout.dat\n+2\n",
                    .status = 0,
                    .out = prompts,
                    .after = collinearout},
        programcase{.name = "MegabyteOfBlanksAfterPoints",
                    .before = {{"in.dat", collinear + std::string(1 << 20, ' ') + "\n"}},
                    .answers = "in.dat out.dat 2",
                    .status = 0,
                    .out = prompts,
                    .after = {{"in.dat", collinear + std::string(1 << 20, ' ') + "\n"},
                              {"out.dat", collinearcurve}}},
        programcase{.name = "LongestNames",
                    .before = {{longname, collinear}},
                    .answers = longname + " " + longname.substr(1) + " 2",
                    .status = 0,
                    .out = prompts,
                    .after = {{longname, collinear}, {longname.substr(1), collinearcurve}}},
        programcase{.name = "ReplacesOldOutput",
                    .before = {{"in.dat", collinear}, {"out.dat", std::string(5000, 'x')}},
                    .answers = "in.dat out.dat 2",
                    .status = 0,
                    .out = prompts,
                    .after = collinearout},
        // The end of the answers at every prompt, and answers that are not numbers.
        programcase{.name = "EndAtInput",
                    .before = collinearin,
                    .answers = " \n",
                    .status = 1,
                    .out = prompt1 + endanswermessage,
                    .after = collinearin},
        programcase{.name = "EndAtOutput",
                    .before = collinearin,
                    .answers = "in.dat",
                    .status = 1,
                    .out = prompt1 + prompt2 + endanswermessage,
                    .after = collinearin},
        programcase{.name = "EndAtN",
                    .before = collinearin,
                    .answers = "in.dat out.dat\n",
                    .status = 1,
                    .out = prompts + endanswermessage,
                    .after = collinearin},
        programcase{.name = "WordForN",
                    .before = collinearin,
                    .answers = "in.dat out.dat two\n",
                    .status = 1,
                    .out = prompts + badanswermessage,
                    .after = collinearin},
        programcase{.name = "NulInFileName",
                    .before = collinearin,
                    .answers = "in.dat\0 out.dat 2"s,
                    .status = 1,
                    .out = prompt1 + badnamemessage,
                    .after = collinearin},
        // Counts: N below 1, beyond 16 bits (65537 would wrap to 1), too many points.
        programcase{.name = "NZero",
                    .before = collinearin,
                    .answers = "in.dat out.dat 0",
                    .status = 1,
                    .out = prompts + badnmessage,
                    .after = collinearin},
        programcase{.name = "NNegative",
                    .before = collinearin,
                    .answers = "in.dat out.dat -2",
                    .status = 1,
                    .out = prompts + badnmessage,
                    .after = collinearin},
        programcase{.name = "NBeyond16Bits",
                    .before = collinearin,
                    .answers = "in.dat out.dat 65537\n",
                    .status = 1,
                    .out = prompts + badanswermessage,
                    .after = collinearin},
        programcase{.name = "CurveBeyondVertexNumbers",
                    .before = collinearin,
                    .answers = "in.dat out.dat 32767",
                    .status = 1,
                    .out = prompts + manycurvemessage,
                    .after = collinearin},
        programcase{.name = "ManySegmentsBeyondVertexNumbers",
                    .before = {{"in.dat", records(16387)}},
                    .answers = "in.dat out.dat 2",
                    .status = 1,
                    .out = prompts + manycurvemessage,
                    .after = {{"in.dat", records(16387)}}},
        programcase{.name = "PointsBeyondVertexNumbers",
                    .before = {{"in.dat", records(maxpoints + 1)}},
                    .answers = "in.dat out.dat 1",
                    .status = 1,
                    .out = prompts + manypointsmessage,
                    .after = {{"in.dat", records(maxpoints + 1)}}},
        // Bad points.
        programcase{.name = "LastRecordLacksACoordinate",
                    .before = {{"in.dat", collinear + "5 4 0"}},
                    .answers = "in.dat out.dat 2",
                    .status = 1,
                    .out = prompts + "Bad point record on line 5",
                    .after = {{"in.dat", collinear + "5 4 0"}}},
        programcase{.name = "LastRecordCutBySeparator",
                    .before = {{"in.dat", collinear + "5 4\nFaces:\n1 2.\n"}},
                    .answers = "in.dat out.dat 2",
                    .status = 1,
                    .out = prompts + "Bad point record on line 5",
                    .after = {{"in.dat", collinear + "5 4\nFaces:\n1 2.\n"}}},
        programcase{.name = "CoordinateBeyondFloat",
                    .before = {{"in.dat", "1 0 0 1e39\n" + collinear}},
                    .answers = "in.dat out.dat 2",
                    .status = 1,
                    .out = prompts + "Bad point record on line 1",
                    .after = {{"in.dat", "1 0 0 1e39\n" + collinear}}},
        programcase{.name = "NulInPoints",
                    .before = {{"in.dat", "1 0 0\0 0\n"s + collinear}},
                    .answers = "in.dat out.dat 2",
                    .status = 1,
                    .out = prompts + "Bad point record on line 1",
                    .after = {{"in.dat", "1 0 0\0 0\n"s + collinear}}},
        // Files: missing, unreadable, a folder, too long a name, a full disk.
        programcase{.name = "InputMissing",
                    .before = collinearin,
                    .answers = "none.dat out.dat 2",
                    .status = 1,
                    .out = prompts + notavailablemessage,
                    .after = collinearin},
        programcase{.name = "InputUnreadable",
                    .before = collinearin,
                    .answers = "in.dat out.dat 2",
                    .status = 1,
                    .out = prompts + notavailablemessage,
                    .after = collinearin,
                    .setup = unreadableinput,
                    .unprivileged = true},
        programcase{.name = "InputIsAFolder",
                    .before = collinearin,
                    .answers = "d out.dat 2",
                    .status = 1,
                    .out = prompts + notavailablemessage,
                    .after = {{"in.dat", collinear}, {"d", subfolder}},
                    .setup = makefolder},
        programcase{.name = "InputNameLongerThanAnyPath",
                    .before = collinearin,
                    .answers = toolongname + " out.dat 2",
                    .status = 1,
                    .out = prompt1 + longnamemessage,
                    .after = collinearin},
        // Nothing may be written into a folder through a stream that did not open.
        programcase{.name = "OutputIsAFolder",
                    .before = collinearin,
                    .answers = "in.dat d 2",
                    .status = 1,
                    .out = prompts + createmessage,
                    .after = {{"in.dat", collinear}, {"d", subfolder}},
                    .setup = makefolder},
        programcase{.name = "OutputInMissingFolder",
                    .before = collinearin,
                    .answers = "in.dat nodir/out.dat 2",
                    .status = 1,
                    .out = prompts + createmessage,
                    .after = collinearin},
        programcase{.name = "FullDisk",
                    .before = collinearin,
                    .answers = "in.dat /dev/full 2",
                    .status = 255,
                    .out = prompts + writefailmessage,
                    .after = collinearin}),
    casename);

// The largest curves: the last vertex and edge carry the highest vertex number.
TEST(Curves, LargestCurvesKeepTheirNumbers) {
    // One curve at a limit, with only the two lines of out.dat that carry the highest numbers.
    // Comparing whole files of some 65000 lines would make a failure unreadable.
    struct largecase {
        std::string points;
        // Kept as text because it is joined to the answers and to the failure messages and is
        // never used in arithmetic.
        const char* N;
        // The complete expected line. Its leading number does double duty, as the loop also takes
        // the vertex count from it, so the line must begin with that number.
        const char* lastvertex;
        const char* lastedge;
    };
    // The list is a temporary, but the range loop keeps it alive until the last pass, so holding
    // each case by reference is valid.
    for (const largecase& c : {
             // Vertices are (points - 3) * N + 1. One segment with N 32766 gives 32767; 16383
             // segments with N 2 give 16383 * 2 + 1 = 32767; both reach the highest number
             // exactly. In the third case the number of points is at its limit instead: 32767
             // points make 32764 segments and, with N 1, 32765 vertices. One more step, segment or
             // point is what the refused rows above try.
             largecase{collinear, "32766", "32767 2.000000 0.000000 0.000000", "32766 32767."},
             largecase{records(16386), "2", "32767 16385.000000 0.000000 0.000000", "32766 32767."},
             largecase{records(maxpoints), "1", "32765 32766.000000 0.000000 0.000000",
                       "32764 32765."},
         }) {
        harness::options opts;
        // The folder starts with the input alone, so the out.dat read back below can only come
        // from this run.
        opts.files = {{"in.dat", c.points}};
        // No line end follows N, so the end of the input has to finish the last answer.
        opts.input = std::string("in.dat out.dat ") + c.N;
        harness::result r = harness::run(harness::program("kavlen"), opts);
        // A plain expectation, so that a wrong status does not hide what the file looks like. N is
        // printed because the loop gives its cases no names of their own.
        EXPECT_EQ(r.status, 0) << "N " << c.N;
        std::vector<std::string> out = harness::lines(r.file("out.dat"));
        // This and the size check below are fatal: they leave the whole test, so the cases after a
        // failing one are not run.
        ASSERT_FALSE(out.empty());
        // stoul stops at the first character that is not a digit, so "32767 2.000000 ..." gives k
        // = 32767.
        std::size_t k = std::stoul(c.lastvertex);
        // k vertex lines, one separator and k - 1 edge lines make 2k, which is 65534 lines for k =
        // 32767. It must be fatal, since the lines below index out[k - 1] and out[k] without a
        // check of their own.
        ASSERT_EQ(out.size(), 2 * k) << "N " << c.N;
        // Lines count from 0 and vertices from 1, so vertex k stands at k - 1 and the separator at
        // k.
        EXPECT_EQ(out[k - 1], c.lastvertex);
        EXPECT_EQ(out[k], "Faces:");
        // The last edge joins vertex k - 1 to vertex k. A number that had wrapped at 16 bits would
        // show here as well as in the vertex line.
        EXPECT_EQ(out.back(), c.lastedge);
    }
}

} // namespace
