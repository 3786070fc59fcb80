// The whole program as a user meets it, one row a run: the dialogue with all it prints,
// the exit status, and every file left in the folder. Refusals and failures leave the
// folder exactly as they found it: the net, and no new or temporary file.
#include "answers.h"
#include "dialogues.h"
#include "merisk.h"
#include "outputfile.h"
#include "programcase.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace kit::console;
using kit::files::writefailmessage;
using namespace kit::merisk;
using namespace kit::testsupport;

namespace fs = std::filesystem;
using namespace std::string_literals;

using namespace kit::testsupport::meriskrun;

// A 4 x 4 net holds a single patch, (4 - 3) x (4 - 3), so the table is its heading and one line,
// with the row and column of that patch's second point. Sampling adds no lines, and every run that
// gets as far as writing vertices prints this same text.
const std::string table = "  i   j\n  2   2\n";

// A flat 4 x 4 net, point k at (column, row, 0), one record a line; record `replaced`
// is swapped for `by`.
std::string netlines(int replaced = 0, const std::string& by = "", const std::string& eol = "\n") {
    // Builds the net in ascending point order. With the default `replaced` of 0 no k matches, so
    // the plain flat net comes out and `by` is never used. Passing "\r\n" as `eol` changes each
    // line end and nothing else.
    std::string text;
    // Points are numbered along the rows of four: k = 7 gives column (7 - 1) % 4 + 1 = 3 and row
    // (7 - 1) / 4 + 1 = 2, so its record is "7 3 2 0".
    for (int k = 1; k <= 16; ++k) {
        // The whole record is swapped, its number included, and the line end is still added, so
        // `by` is given without one. That is how a row gets a wrong number into a net of sixteen
        // records: netlines(9, "5 1 3 0") holds point 5 twice and no point 9, and netlines(16, "17
        // 4 4 0") ends with a number past the last point.
        if (k == replaced)
            text += by + eol;
        else
            text += std::to_string(k) + " " + std::to_string((k - 1) % 4 + 1) + " " +
                    std::to_string((k - 1) / 4 + 1) + " 0" + eol;
    }
    // The text ends with a line end after record 16, so a row can append more to it directly, as
    // the one with a megabyte of blanks does.
    return text;
}

// Here the name is a string, the exact bytes of net.dat, and not a net object. The same constant
// serves before and after a run, so a single changed byte in the input would show. It has to stay
// above the folders below, which copy it while the file's constants are initialized from top to
// bottom.
const std::string flatnet = netlines();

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

// The flat net with point 7 raised to 5.35. Its vertex 4 is 4/36 of that, 0.5944444:
// the patch's polynomials in v summed in float rather than double would print 0.594445.
const std::string raisednet = netlines(7, "7 3 2 5.35");
// Point 7 is in row 2, column 3. At the start of a patch the four weights are 1/6, 4/6, 1/6, 0 and
// at its end 0, 1/6, 4/6, 1/6. Vertex 1 therefore gets 4/6 x 1/6 = 4/36 of 5.35, vertex 2 gets 4/6
// x 4/6 = 16/36, or 2.377778, and vertex 3 gets 1/6 x 1/6 = 1/36, or 0.148611. Raising a point
// changes z alone, and faces depend only on the counts, so they are taken over from flatsurface,
// which must be defined first.
const std::string raisedsurface = "1 2.000000 2.000000 0.594444\n"
                                  "2 3.000000 2.000000 2.377778\n"
                                  "3 2.000000 3.000000 0.148611\n"
                                  "4 3.000000 3.000000 0.594444\n" +
                                  flatsurface.substr(flatsurface.find("Faces:"));

// The folder of most runs before they start, and also what a refused run must leave: a surf.dat or
// a temporary file left over would be an entry too many. Within this namespace the plain name net
// means this folder and hides the type kit::merisk::net.
const folder net = {{"net.dat", flatnet}};
// What a finished run on the flat net leaves: the input with its bytes unchanged and the surface
// beside it. Rows with different sizes, sampling or input text need a folder of their own.
const folder netandsurface = {{"net.dat", flatnet}, {"surf.dat", flatsurface}};
// Used whole as the input's name and without its first letter as the output's, which gives 250 and
// 249 characters. The two must differ, or the run would be refused for naming the same file twice
// instead of finishing.
const std::string longname(250, 'L');     // the longest a folder entry may be
// Linux allows 4096 bytes in a path, so 5000 is too long whatever folder the run is in. It is
// tried as input and as output, and the prompts printed before the message tell which of the two
// names was refused.
const std::string toolongname(5000, 'L'); // longer than any path

// This and the next two functions are setup steps, named in a row's .setup and given the run's
// folder. They make what a plain list of names and texts cannot express. What they add stays in
// the folder, so the row's .after has to list it as well.
void folderdat(const fs::path& d) {
    // The name exists but cannot be read or replaced as an ordinary file. As input it is expected
    // to give the same message as a missing file, as output the general file problem.
    fs::create_directory(d / "folder.dat");
}
// Needs net.dat in place already, since changing the permissions of a missing file throws. The row
// that uses it still expects net.dat with its full text afterwards.
void unreadablenet(const fs::path& d) {
    // With no option given, fs::permissions replaces the mode, so this clears every read, write
    // and execute bit. Mode bits do not stop root from opening the file, and the row that uses
    // this step is marked unprivileged.
    fs::permissions(d / "net.dat", fs::perms::none);
}
// Gives net.dat two more names, so that the output can be the input under a name that looks
// unrelated. Comparing the answers as text would let both through, and the write would then
// destroy the net.
void linknet(const fs::path& d) {
    // The target is stored as written and resolved from the folder that holds the link, so plain
    // "net.dat" is right here, while a path built from d could point elsewhere if d is relative.
    fs::create_symlink("net.dat", d / "link.dat");
    // A hard link is a second entry for the same file, so net.dat must exist by now. Resolving
    // links does not reveal it, as hard.dat resolves to itself; only the file's identity shows
    // that the two are one.
    fs::create_hard_link(d / "net.dat", d / "hard.dat");
}
// The symbolic link is expected as a link, not as the text behind it, so a run that replaced
// link.dat with an ordinary file would be noticed. The hard link looks like any other file and is
// listed with the net's text; writing through either name would change net.dat too.
const folder netandlinks = {
    {"net.dat", flatnet}, {"link.dat", linkto("net.dat")}, {"hard.dat", flatnet}};

// An empty fixture: it exists so that each row of the table below becomes a test of its own, with
// the row available through GetParam.
class Program : public testing::TestWithParam<programcase> {};

// The body is the same for all rows. What differs, the expected output and status included, is in
// the row, so a new case needs a new row and no new code.
TEST_P(Program, Runs) {
    runcase("merisk", GetParam());
}

// How far .out goes shows where a run must stop. Sizes are judged before the input is asked for:
// 200 x 200 is 40000 points, past 32767. A missing input is reported before the output is asked
// for, while the net's contents and the output's name are judged after all three prompts and
// before sampling. Of the grids, 150 by 217 is the smallest step too far: 151 x 218 = 32918
// vertices, where 151 x 217 = 32767 would fit. Fields left out of a row keep their defaults.
INSTANTIATE_TEST_SUITE_P(
    Merisk, Program,
    testing::Values(
        // Runs that finish, in any layout of the answers and the net.
        programcase{.name = "Completes",
                    .before = net,
                    .answers = "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    .status = 0,
                    .out = prompts + sampling + table,
                    .after = netandsurface},
        programcase{.name = "RaisedPointToTheLastDecimal",
                    .before = {{"net.dat", raisednet}},
                    .answers = "4 4 net.dat surf.dat 1 1",
                    .status = 0,
                    .out = prompts + sampling + table,
                    .after = {{"net.dat", raisednet}, {"surf.dat", raisedsurface}}},
        programcase{.name = "SmallSizesAskAgain",
                    .before = net,
                    .answers = "3 10\n4 3\n4 4 net.dat surf.dat 1 1",
                    .status = 0,
                    .out = sizes + sizes + prompts + sampling + table,
                    .after = netandsurface},
        programcase{.name = "CrlfNetAndAnswers",
                    .before = {{"net.dat", netlines(0, "", "\r\n")}},
                    .answers = "4 4\r\nnet.dat\r\nsurf.dat\r\n1 1\r\n",
                    .status = 0,
                    .out = prompts + sampling + table,
                    .after = {{"net.dat", netlines(0, "", "\r\n")}, {"surf.dat", flatsurface}}},
        programcase{.name = "MegabyteOfBlanksAfterNet",
                    .before = {{"net.dat", flatnet + std::string(1 << 20, ' ') + "\n"}},
                    .answers = "4 4 net.dat surf.dat 1 1",
                    .status = 0,
                    .out = prompts + sampling + table,
                    .after = {{"net.dat", flatnet + std::string(1 << 20, ' ') + "\n"},
                              {"surf.dat", flatsurface}}},
        programcase{.name = "LongestNames",
                    .before = {{longname, flatnet}},
                    .answers = "4 4 " + longname + " " + longname.substr(1) + " 1 1",
                    .status = 0,
                    .out = prompts + sampling + table,
                    .after = {{longname, flatnet}, {longname.substr(1), flatsurface}}},
        // The end of the answers at every prompt, and answers that are not numbers.
        programcase{.name = "EndAtSizes",
                    .before = net,
                    .answers = "",
                    .status = 1,
                    .out = sizes + endanswermessage,
                    .after = net},
        programcase{.name = "EndAfterM",
                    .before = net,
                    .answers = "4",
                    .status = 1,
                    .out = sizes + endanswermessage,
                    .after = net},
        programcase{.name = "EndAtInput",
                    .before = net,
                    .answers = "4 4\n",
                    .status = 1,
                    .out = sizes + input + endanswermessage,
                    .after = net},
        programcase{.name = "EndAtOutput",
                    .before = net,
                    .answers = "4 4\nnet.dat\n",
                    .status = 1,
                    .out = prompts + endanswermessage,
                    .after = net},
        programcase{.name = "EndAtSampling",
                    .before = net,
                    .answers = "4 4 net.dat surf.dat",
                    .status = 1,
                    .out = prompts + sampling + endanswermessage,
                    .after = net},
        programcase{.name = "EndAfterSamplingM",
                    .before = net,
                    .answers = "4 4\nnet.dat\nsurf.dat\n1",
                    .status = 1,
                    .out = prompts + sampling + endanswermessage,
                    .after = net},
        programcase{.name = "SizesBelowFourThenEnd",
                    .before = net,
                    .answers = "0 0 -4 4 3 9",
                    .status = 1,
                    .out = sizes + sizes + sizes + sizes + endanswermessage,
                    .after = net},
        programcase{.name = "WordForSize",
                    .before = net,
                    .answers = "4 x\n",
                    .status = 1,
                    .out = sizes + badanswermessage,
                    .after = net},
        programcase{.name = "WordForSampling",
                    .before = net,
                    .answers = "4 4\nnet.dat\nsurf.dat\n1 one\n",
                    .status = 1,
                    .out = prompts + sampling + badanswermessage,
                    .after = net},
        programcase{.name = "NulInAnswers",
                    .before = net,
                    .answers = "4\0 4 net.dat"s,
                    .status = 1,
                    .out = sizes + badanswermessage,
                    .after = net},
        programcase{.name = "NulInFileName",
                    .before = net,
                    .answers = "4 4 net.dat\0x surf.dat 1 1"s,
                    .status = 1,
                    .out = sizes + input + badnamemessage,
                    .after = net},
        // Counts: beyond 16 bits (65540 would wrap to 4), too many points or vertices,
        // sampling below 1.
        programcase{.name = "SizeBeyond16Bits",
                    .before = net,
                    .answers = "65540 4",
                    .status = 1,
                    .out = sizes + badanswermessage,
                    .after = net},
        programcase{.name = "NetTooLarge",
                    .before = net,
                    .answers = "200 200\nnet.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = sizes + nettoolargemessage,
                    .after = net},
        programcase{.name = "NetFarTooLarge",
                    .before = net,
                    .answers = "32767 32767",
                    .status = 1,
                    .out = sizes + nettoolargemessage,
                    .after = net},
        programcase{.name = "SamplingNegative",
                    .before = net,
                    .answers = "4 4\nnet.dat\nsurf.dat\n2 -1\n",
                    .status = 1,
                    .out = prompts + sampling + samplingmessage,
                    .after = net},
        programcase{.name = "GridTooLarge",
                    .before = net,
                    .answers = "4 4\nnet.dat\nsurf.dat\n150 217\n",
                    .status = 1,
                    .out = prompts + sampling + gridtoolargemessage,
                    .after = net},
        programcase{.name = "GridFarTooLarge",
                    .before = net,
                    .answers = "4 4\nnet.dat\nsurf.dat\n32767 32767\n",
                    .status = 1,
                    .out = prompts + sampling + gridtoolargemessage,
                    .after = net},
        programcase{.name = "SamplingBeyond16Bits",
                    .before = net,
                    .answers = "4 4 net.dat surf.dat 70000 1",
                    .status = 1,
                    .out = prompts + sampling + badanswermessage,
                    .after = net},
        // Bad nets.
        programcase{.name = "WordCoordinate",
                    .before = {{"net.dat", netlines(3, "3 3 one 0")}},
                    .answers = "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + wrongnumbermessage,
                    .after = {{"net.dat", netlines(3, "3 3 one 0")}}},
        programcase{.name = "InputEmpty",
                    .before = {{"net.dat", ""}},
                    .answers = "4 4 net.dat surf.dat 1 1",
                    .status = 1,
                    .out = prompts + wrongnumbermessage,
                    .after = {{"net.dat", ""}}},
        programcase{.name = "NulInNet",
                    .before = {{"net.dat", "1 0 0\0 0\n"s + flatnet}},
                    .answers = "4 4 net.dat surf.dat 1 1",
                    .status = 1,
                    .out = prompts + wrongnumbermessage,
                    .after = {{"net.dat", "1 0 0\0 0\n"s + flatnet}}},
        programcase{.name = "PointZero",
                    .before = {{"net.dat", netlines(5, "0 1 2 0")}},
                    .answers = "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + "Point number 0 incorrect",
                    .after = {{"net.dat", netlines(5, "0 1 2 0")}}},
        programcase{.name = "Point17",
                    .before = {{"net.dat", netlines(16, "17 4 4 0")}},
                    .answers = "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + "Point number 17 incorrect",
                    .after = {{"net.dat", netlines(16, "17 4 4 0")}}},
        programcase{.name = "PointTwice",
                    .before = {{"net.dat", netlines(9, "5 1 3 0")}},
                    .answers = "4 4\nnet.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + "Point number 5 repeated",
                    .after = {{"net.dat", netlines(9, "5 1 3 0")}}},
        // Files: missing, unreadable, a folder, too long a name, the input again.
        programcase{.name = "InputMissing",
                    .before = net,
                    .answers = "4 4\nmissing.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = sizes + input + nosuchfilemessage,
                    .after = net},
        programcase{.name = "InputUnreadable",
                    .before = net,
                    .answers = "4 4 net.dat surf.dat 1 1",
                    .status = 1,
                    .out = sizes + input + nosuchfilemessage,
                    .after = net,
                    .setup = unreadablenet,
                    .unprivileged = true},
        programcase{.name = "InputIsAFolder",
                    .before = net,
                    .answers = "4 4\nfolder.dat\nsurf.dat\n1 1\n",
                    .status = 1,
                    .out = sizes + input + nosuchfilemessage,
                    .after = {{"net.dat", flatnet}, {"folder.dat", subfolder}},
                    .setup = folderdat},
        programcase{.name = "InputNameLongerThanAnyPath",
                    .before = net,
                    .answers = "4 4 " + toolongname + " surf.dat 1 1",
                    .status = 1,
                    .out = sizes + input + longnamemessage,
                    .after = net},
        programcase{.name = "OutputIsAFolder",
                    .before = net,
                    .answers = "4 4 net.dat folder.dat 1 1",
                    .status = 1,
                    .out = prompts + fileproblemmessage,
                    .after = {{"net.dat", flatnet}, {"folder.dat", subfolder}},
                    .setup = folderdat},
        programcase{.name = "OutputInMissingFolder",
                    .before = net,
                    .answers = "4 4\nnet.dat\nnone/surf.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + fileproblemmessage,
                    .after = net},
        programcase{.name = "OutputNameLongerThanAnyPath",
                    .before = net,
                    .answers = "4 4 net.dat " + toolongname + " 1 1",
                    .status = 1,
                    .out = prompts + longnamemessage,
                    .after = net},
        programcase{.name = "OutputIsInput",
                    .before = net,
                    .answers = "4 4\nnet.dat\nnet.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + samefilemessage,
                    .after = net},
        programcase{.name = "OutputIsInputByPath",
                    .before = net,
                    .answers = "4 4\nnet.dat\n./net.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + samefilemessage,
                    .after = net},
        programcase{.name = "OutputIsInputBySymlink",
                    .before = net,
                    .answers = "4 4\nnet.dat\nlink.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + samefilemessage,
                    .after = netandlinks,
                    .setup = linknet},
        programcase{.name = "OutputIsInputByHardLink",
                    .before = net,
                    .answers = "4 4\nnet.dat\nhard.dat\n1 1\n",
                    .status = 1,
                    .out = prompts + samefilemessage,
                    .after = netandlinks,
                    .setup = linknet},
        // A full disk: the table is printed, then the write fails.
        programcase{.name = "FullDisk",
                    .before = net,
                    .answers = "4 4\nnet.dat\n/dev/full\n1 1\n",
                    .status = 255,
                    .out = prompts + sampling + table + writefailmessage,
                    .after = net}),
    casename);

} // namespace
