// Bad input for every generator, through the whole programs: for each case the exit
// status, the last thing printed, and what is left on disk. No case may hang, crash,
// lose the user's data or end a failed run with status 0.
#include "answers.h"
#include "harness.h"
#include "kavlen.h"
#include "merisk.h"
#include "output.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
using namespace kit::kavlen;
using namespace kit::merisk;
using namespace kit::objectfile;

namespace fs = std::filesystem;
using namespace std::string_literals;

// A well-formed 4 x 4 net, one record a line, with the given line end.
std::string net4x4(const std::string& eol = "\n") {
    // Record k is its number, then x = k % 4 with ".5" added, y = k / 4 in whole numbers, and z =
    // 0. Record 5 is "5 1.5 1 0" and record 16 is "16 0.5 4 0". The positions hardly matter, since
    // the cases check that an output is complete and not its coordinates. What matters is the
    // sixteen records, which match the sizes 4 4 in the answers, and that each has all four
    // fields.
    std::string text;
    for (int k = 1; k <= 16; ++k)
        text += std::to_string(k) + " " + std::to_string(k % 4) + ".5 " + std::to_string(k / 4) +
                " 0" + eol;
    return text;
}

// The LongestNames rows write to longname.substr(1), one letter shorter, so that input and output
// stay two different files.
const std::string longname(250, 'L');     // the longest a folder entry may be
// Given once as the input and once as the output to both programs that ask for names; each time
// the run must end with longnamemessage.
const std::string toolongname(5000, 'L'); // longer than any path
// The blanks, 1 << 20 = 1048576 of them, form a line of their own after record 16. Both programs
// must end with status 0 on it, so blanks at the end may not be taken for the start of another
// record.
const std::string hugeline = net4x4() + std::string(1 << 20, ' ') + "\n"; // spaces after

// What a case leaves in its folder: each named file's content, or absent.
struct leftfile {
    // Relative to the folder of the case. For the state same it is also the key into the files of
    // the row.
    std::string name;
    // Each value picks one branch of the switch in EndsCleanly. Only files listed in a row are
    // looked at, so a row that cares about an output must name it, even when it should be absent.
    enum { absent, empty, same, finished } state;
};

// One run and what it must leave. The rows fill the fields by position, so a new field belongs at
// the end and needs a default; anywhere else it would shift the values of the rows below. A row
// may stop at left, which means no setup and no change of user.
struct matrixcase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its table. Merisk and Kavlen can both have EndAtInput because the
    // table's own name comes first.
    const char* name;
    const char* program;
    // Written before the run, name to content. The same texts serve afterwards as the expected
    // content of inputs that must be untouched.
    std::map<std::string, std::string> files;
    // A std::string and not a C string, because some answers hold a NUL byte. Such literals need
    // the s suffix to keep what follows the NUL.
    std::string answers;
    // The rows expect 0 for a finished output, 1 for a refusal or a file that cannot be opened,
    // and 255 when writing itself fails, as on a full disk.
    int status;
    std::string lastprinted; // what the output ends with
    std::vector<leftfile> left;
    // For what a map of texts cannot express: a folder, a link or a file without permissions. Null
    // means there is nothing more to prepare.
    void (*setup)(const fs::path&) = nullptr;
    bool unprivileged = false; // run as nobody when root, so that permissions hold
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of
// matrixcase. Without it a failing row would be shown as a dump of the bytes of the struct.
void PrintTo(const matrixcase& c, std::ostream* os) {
    *os << c.name;
}

bool endswith(const std::string& s, const std::string& tail) {
    // The length is compared first because the sizes are unsigned. With s of 2 characters and a
    // tail of 3, 2 - 3 would wrap to a huge position and compare would throw. An empty tail
    // matches any text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// One fixture and one body serve all three tables below; the row says which program to run.
class Matrix : public testing::TestWithParam<matrixcase> {};

// The checks go from coarse to fine: whether the program ended by itself, then its status, its
// output and its files. The first two are fatal, as the rest means little for a run that was
// stopped.
TEST_P(Matrix, EndsCleanly) {
    const matrixcase& c = GetParam();
    harness::options opts;
    opts.input = c.answers;
    opts.files = c.files;
    // Turns a hang into a failure of one row. A program that waits for more answers than the row
    // supplies would otherwise stall the whole test run.
    opts.timeoutseconds = 60;
    opts.unprivileged = c.unprivileged;
    // c.setup may be null here, as it is for rows that leave it out.
    harness::result r = harness::run(harness::program(c.program), opts, c.setup);
    ASSERT_FALSE(r.timedout) << "hung";
    // A negative status stands for death by a signal, so it has to be told apart before the
    // comparison with the expected exit status.
    ASSERT_GE(r.status, 0) << "killed by a signal";
    EXPECT_EQ(r.status, c.status);
    // Only the end of the output is compared, so a row need not repeat the prompts before it. On a
    // failure at most the last 200 characters are shown; the condition keeps a shorter output from
    // wrapping the subtraction.
    EXPECT_TRUE(endswith(r.out, c.lastprinted))
        << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
    // The messages are expected in the ordinary output, so anything at all on the error stream
    // fails the row.
    EXPECT_EQ(r.err, "");
    for (const leftfile& f : c.left) {
        switch (f.state) {
        case leftfile::absent:
            EXPECT_FALSE(r.exists(f.name)) << f.name;
            break;
        case leftfile::empty:
            EXPECT_TRUE(r.exists(f.name)) << f.name;
            EXPECT_EQ(r.file(f.name), "") << f.name;
            break;
        // The expected text comes from the row's own files, and at() throws when the name is not
        // among them. Use this state only for a file that the row supplies.
        case leftfile::same: // an input, untouched
            EXPECT_EQ(r.file(f.name), c.files.at(f.name)) << f.name;
            break;
        // Looks for the separator and a closing line end, which a file cut off halfway would
        // normally lack. Vertices and edges are not checked, so "Faces:\n" alone passes, as it
        // must for a curve without segments.
        case leftfile::finished: // a complete object file
            EXPECT_NE(r.file(f.name).find("Faces:\n"), std::string::npos) << f.name;
            EXPECT_EQ(r.file(f.name).back(), '\n') << f.name;
            break;
        }
    }
}

// Gives GoogleTest the row's own name; without it the rows would merely be numbered, and adding
// one in the middle would rename those after it.
auto named = [](const testing::TestParamInfo<matrixcase>& p) { return std::string(p.param.name); };

const std::map<std::string, std::string> net = {{"net.dat", net4x4()}};
const leftfile netsame{"net.dat", leftfile::same};
// Rows in which the answers end before the output is named leave this out, as there is no output
// name to check yet.
const leftfile noout{"out.dat", leftfile::absent};
const leftfile doneout{"out.dat", leftfile::finished};

// Works only together with unprivileged = true, since root can read the file in spite of its mode.
// The row that uses it checks out.dat alone.
void unreadablenet(const fs::path& d) {
    fs::permissions(d / "net.dat", fs::perms::none);
}
// The same folder is named as the input in one row and as the output in another, and the expected
// message differs: nosuchfilemessage for the first, fileproblemmessage for the second.
void netfolder(const fs::path& d) {
    fs::create_directory(d / "folder.dat");
}

// The answers come in the order sizes, input, output, sampling. Sizes below four are asked for
// again, so "0 0 -4 4 3 9" uses up three pairs and stops only at the end of the answers, while
// 32767 32767 is refused at once. 65540 is tried because 16 bits would turn it into 65540 - 65536
// = 4, a valid size. OutputIsTheInput writes ./net.dat for net.dat, so comparing the two names as
// text would not reveal that they are one file.
INSTANTIATE_TEST_SUITE_P(
    Merisk, Matrix,
    testing::Values(
        // The end of console input at every prompt, and answers that are not numbers.
        matrixcase{"EndAtSizes", "merisk", net, "", 1, endanswermessage, {netsame}},
        matrixcase{"EndAfterM", "merisk", net, "4", 1, endanswermessage, {netsame}},
        matrixcase{"EndAtInput", "merisk", net, "4 4", 1, endanswermessage, {netsame}},
        matrixcase{"EndAtOutput", "merisk", net, "4 4 net.dat", 1, endanswermessage, {netsame}},
        matrixcase{"EndAtSampling",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat",
                   1,
                   endanswermessage,
                   {netsame, noout}},
        matrixcase{"EndAfterSamplingM",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat 2",
                   1,
                   endanswermessage,
                   {netsame, noout}},
        matrixcase{"WordForSize", "merisk", net, "four 4", 1, badanswermessage, {netsame}},
        matrixcase{"FractionForSize", "merisk", net, "4.5 4", 1, badanswermessage, {netsame}},
        matrixcase{"WordForSampling",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat x 2",
                   1,
                   badanswermessage,
                   {netsame, noout}},
        // Counts: zero, negative, huge, beyond 16 bits.
        matrixcase{
            "SizesBelowFourThenEnd", "merisk", net, "0 0 -4 4 3 9", 1, endanswermessage, {netsame}},
        matrixcase{"SizeBeyond16Bits", "merisk", net, "65540 4", 1, badanswermessage, {netsame}},
        matrixcase{"NetBeyondVertexNumbers",
                   "merisk",
                   net,
                   "32767 32767",
                   1,
                   nettoolargemessage,
                   {netsame}},
        matrixcase{"SamplingZero",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat 0 0",
                   1,
                   samplingmessage,
                   {netsame, noout}},
        matrixcase{"SamplingNegative",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat -3 2",
                   1,
                   samplingmessage,
                   {netsame, noout}},
        matrixcase{"SamplingHuge",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat 32767 32767",
                   1,
                   gridtoolargemessage,
                   {netsame, noout}},
        matrixcase{"SamplingBeyond16Bits",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat 70000 1",
                   1,
                   badanswermessage,
                   {netsame, noout}},
        // Files: missing, empty, unreadable, a folder, the same as the output.
        matrixcase{"InputMissing",
                   "merisk",
                   net,
                   "4 4 none.dat out.dat 1 1",
                   1,
                   nosuchfilemessage,
                   {netsame, noout}},
        matrixcase{"InputEmpty",
                   "merisk",
                   {{"net.dat", ""}},
                   "4 4 net.dat out.dat 1 1",
                   1,
                   wrongnumbermessage,
                   {netsame, noout}},
        matrixcase{"InputUnreadable",
                   "merisk",
                   net,
                   "4 4 net.dat out.dat 1 1",
                   1,
                   nosuchfilemessage,
                   {noout},
                   unreadablenet,
                   true},
        matrixcase{"InputIsAFolder",
                   "merisk",
                   net,
                   "4 4 folder.dat out.dat 1 1",
                   1,
                   nosuchfilemessage,
                   {netsame, noout},
                   netfolder},
        matrixcase{"OutputIsAFolder",
                   "merisk",
                   net,
                   "4 4 net.dat folder.dat 1 1",
                   1,
                   fileproblemmessage,
                   {netsame},
                   netfolder},
        matrixcase{"OutputIsTheInput",
                   "merisk",
                   net,
                   "4 4 net.dat ./net.dat 1 1",
                   1,
                   samefilemessage,
                   {netsame}},
        // Text: CRLF, NUL bytes, very long lines and names.
        matrixcase{"CrlfNetAndAnswers",
                   "merisk",
                   {{"net.dat", net4x4("\r\n")}},
                   "4 4\r\nnet.dat\r\nout.dat\r\n2 2\r\n",
                   0,
                   "  2   2\n",
                   {doneout}},
        matrixcase{"NulInNet",
                   "merisk",
                   {{"net.dat", "1 0 0\0 0\n"s + net4x4()}},
                   "4 4 net.dat out.dat 1 1",
                   1,
                   wrongnumbermessage,
                   {noout}},
        matrixcase{"NulInAnswers", "merisk", net, "4\0 4 net.dat"s, 1, badanswermessage, {netsame}},
        matrixcase{"NulInFileName",
                   "merisk",
                   net,
                   "4 4 net.dat\0x out.dat 1 1"s,
                   1,
                   badnamemessage,
                   {netsame, noout}},
        matrixcase{"MegabyteOfBlanksAfterNet",
                   "merisk",
                   {{"net.dat", hugeline}},
                   "4 4 net.dat out.dat 1 1",
                   0,
                   "  2   2\n",
                   {doneout}},
        matrixcase{"LongestNames",
                   "merisk",
                   {{longname, net4x4()}},
                   "4 4 " + longname + " " + longname.substr(1) + " 1 1",
                   0,
                   "  2   2\n",
                   {{longname.substr(1), leftfile::finished}}},
        matrixcase{"NameLongerThanAnyPath",
                   "merisk",
                   net,
                   "4 4 " + toolongname + " out 1 1",
                   1,
                   longnamemessage,
                   {netsame}},
        matrixcase{"OutputNameLongerThanAnyPath",
                   "merisk",
                   net,
                   "4 4 net.dat " + toolongname + " 1 1",
                   1,
                   longnamemessage,
                   {netsame}},
        // A full disk.
        matrixcase{"OutputOnFullDisk",
                   "merisk",
                   net,
                   "4 4 net.dat /dev/full 1 1",
                   255,
                   writefailmessage,
                   {netsame}}),
    named);

// The net again, read here as sixteen points in a row. They make 13 segments, so the N of 32767 in
// NHuge asks for 13 * 32767 + 1 = 425972 vertices.
const std::map<std::string, std::string> pts = {{"pts.dat", net4x4()}};
const leftfile ptssame{"pts.dat", leftfile::same};
// The end of the last prompt. A good run prints nothing after it, so an output that ends with
// these words also shows that no message followed.
const std::string kprompts = "two successive given points: ";

void ptsfolder(const fs::path& d) {
    fs::create_directory(d / "folder.dat");
}
// The counterpart of unreadablenet for pts.dat, with the same need for an unprivileged run.
void unreadablepts(const fs::path& d) {
    fs::permissions(d / "pts.dat", fs::perms::none);
}

INSTANTIATE_TEST_SUITE_P(
    Kavlen, Matrix,
    testing::Values(
        // The end of console input at every prompt, and answers that are not numbers.
        matrixcase{"EndAtInput", "kavlen", pts, "", 1, endanswermessage, {ptssame}},
        matrixcase{"EndAtOutput", "kavlen", pts, "pts.dat", 1, endanswermessage, {ptssame}},
        matrixcase{
            "EndAtN", "kavlen", pts, "pts.dat out.dat", 1, endanswermessage, {ptssame, noout}},
        matrixcase{"WordForN",
                   "kavlen",
                   pts,
                   "pts.dat out.dat two",
                   1,
                   badanswermessage,
                   {ptssame, noout}},
        matrixcase{"FractionForN",
                   "kavlen",
                   pts,
                   "pts.dat out.dat .5",
                   1,
                   badanswermessage,
                   {ptssame, noout}},
        // Counts: zero, negative, huge, beyond 16 bits.
        matrixcase{"NZero", "kavlen", pts, "pts.dat out.dat 0", 1, badnmessage, {ptssame, noout}},
        matrixcase{
            "NNegative", "kavlen", pts, "pts.dat out.dat -2", 1, badnmessage, {ptssame, noout}},
        matrixcase{
            "NHuge", "kavlen", pts, "pts.dat out.dat 32767", 1, manycurvemessage, {ptssame, noout}},
        matrixcase{"NBeyond16Bits",
                   "kavlen",
                   pts,
                   "pts.dat out.dat 65537",
                   1,
                   badanswermessage,
                   {ptssame, noout}},
        // Files: missing, empty, unreadable, a folder, the same as the output.
        matrixcase{"InputMissing",
                   "kavlen",
                   pts,
                   "none.dat out.dat 2",
                   1,
                   notavailablemessage,
                   {ptssame, noout}},
        matrixcase{
            "InputEmpty", "kavlen", {{"pts.dat", ""}}, "pts.dat out.dat 2", 0, kprompts, {doneout}},
        matrixcase{"InputUnreadable",
                   "kavlen",
                   pts,
                   "pts.dat out.dat 2",
                   1,
                   notavailablemessage,
                   {noout},
                   unreadablepts,
                   true},
        matrixcase{"InputIsAFolder",
                   "kavlen",
                   pts,
                   "folder.dat out.dat 2",
                   1,
                   notavailablemessage,
                   {ptssame, noout},
                   ptsfolder},
        matrixcase{"OutputIsAFolder",
                   "kavlen",
                   pts,
                   "pts.dat folder.dat 2",
                   1,
                   createmessage,
                   {ptssame},
                   ptsfolder},
        matrixcase{"OutputIsTheInput",
                   "kavlen",
                   pts,
                   "pts.dat pts.dat 2",
                   0,
                   kprompts,
                   {{"pts.dat", leftfile::finished}}},
        matrixcase{"IncompleteLastPoint",
                   "kavlen",
                   {{"pts.dat", net4x4() + "17 1 2"}},
                   "pts.dat out.dat 2",
                   1,
                   "Bad point record on line 17",
                   {noout}},
        // Text: CRLF, NUL bytes, very long lines and names.
        matrixcase{"CrlfPointsAndAnswers",
                   "kavlen",
                   {{"pts.dat", net4x4("\r\n")}},
                   "pts.dat\r\nout.dat\r\n2\r\n",
                   0,
                   kprompts,
                   {doneout}},
        matrixcase{"NulInPoints",
                   "kavlen",
                   {{"pts.dat", "1 0 0\0 0\n"s + net4x4()}},
                   "pts.dat out.dat 2",
                   1,
                   "Bad point record on line 1",
                   {noout}},
        matrixcase{"NulInFileName",
                   "kavlen",
                   pts,
                   "pts.dat\0 out.dat 2"s,
                   1,
                   badnamemessage,
                   {ptssame, noout}},
        matrixcase{"MegabyteOfBlanksAfterPoints",
                   "kavlen",
                   {{"pts.dat", hugeline}},
                   "pts.dat out.dat 2",
                   0,
                   kprompts,
                   {doneout}},
        matrixcase{"LongestNames",
                   "kavlen",
                   {{longname, net4x4()}},
                   longname + " " + longname.substr(1) + " 2",
                   0,
                   kprompts,
                   {{longname.substr(1), leftfile::finished}}},
        matrixcase{"NameLongerThanAnyPath",
                   "kavlen",
                   pts,
                   toolongname + " out.dat 2",
                   1,
                   longnamemessage,
                   {ptssame, noout}},
        matrixcase{"OutputNameLongerThanAnyPath",
                   "kavlen",
                   pts,
                   "pts.dat " + toolongname + " 2",
                   1,
                   longnamemessage,
                   {ptssame}},
        // A full disk.
        matrixcase{"OutputOnFullDisk",
                   "kavlen",
                   pts,
                   "pts.dat /dev/full 2",
                   255,
                   writefailmessage,
                   {ptssame}}),
    named);

// The program takes no file name from its input, so the fixed name itself is occupied by a folder
// to make creating the file fail.
void orbanefolder(const fs::path& d) {
    fs::create_directory(d / "ORBANE.DAT");
}
// Again the name cannot be chosen by an answer, so a link leads the fixed name to /dev/full.
// Opening that device works and writing to it fails for lack of space, which is why the row
// expects 255 and not the 1 of a file that cannot be created.
void orbanefull(const fs::path& d) {
    fs::create_symlink("/dev/full", d / "ORBANE.DAT");
}

// No row supplies files, since the program reads none. The first feeds it numbers, a NUL and a
// letter and still expects a finished file. The other two have an empty list of files left, so
// only their status and output are checked.
INSTANTIATE_TEST_SUITE_P(
    Orbane, Matrix,
    testing::Values(
        matrixcase{"IgnoresItsInput",
                   "orbane",
                   {},
                   "4 4\0x"s,
                   0,
                   "VESTIL.\n",
                   {{"ORBANE.DAT", leftfile::finished}}},
        matrixcase{
            "FileIsAFolder", "orbane", {}, "", 1, "Cannot create ORBANE.DAT", {}, orbanefolder},
        matrixcase{"FullDisk", "orbane", {}, "", 255, writefailmessage, {}, orbanefull}),
    named);

} // namespace
