/*
 * Checks the sphere from writesphere as text and as geometry, then runs the orbane program in
 * prepared folders. sphere() captures the text in memory; the layout test compares chosen lines,
 * and parse() turns the same text into a readsphere for the tests of radius, winding and closure.
 * The program rows reuse sphere() as the expected bytes of ORBANE.DAT, so they show that program
 * and library agree, while the Sphere tests judge the content. Setup functions put an obstacle in
 * the output's way, to tell a file that cannot be created (status 1) from one whose writing fails
 * (status 255).
 */
#include "harness.h"
#include "objectfile.h"
#include "orbane.h"
#include "outputfile.h"
#include "programcase.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

namespace harness = kit::harness;

using namespace kit::console;
using kit::files::writefailmessage;
using namespace kit::objectfile;
using namespace kit::orbane;
using namespace kit::testsupport;

namespace fs = std::filesystem;
using namespace std::string_literals;

// A pointer to characters, so a row that adds a message to it needs a std::string on the other
// side of the plus.
const char* const banner = "A sphere (with radius 1) is approximated\n"
                           "by an object with 80 triangular bounding\n"
                           "faces. The results are written to the \n"
                           "object file ORBANE.DAT (which is read by VESTIL.\n";

std::string sphere() {
    std::ostringstream s;
    writesphere(s);
    return s.str();
}

struct vec {
    double x, y, z;
};

struct readsphere {
    // Slots 1 to 42 hold the vertices under their own numbers and slot 0 stays zero, so the
    // numbers in a face index it directly: face 1 15 14 uses v[1], v[15] and v[14].
    std::array<vec, 43> v{};
    std::vector<std::array<int, 3>> faces;
};

// Reads the file back through the library's own reader and the face line syntax.
readsphere parse(const std::string& text) {
    readsphere s;
    // Each getvertex call reads on from where the one before stopped; what lies between next and
    // end after 42 calls is the face section.
    reading vertices{text.data(), text.data() + text.size()};
    for (int expected = 1; expected <= 42; ++expected) {
        int16_t n = 0;
        float x, y, z;
        // Four is a full record: the number and three coordinates.
        EXPECT_EQ(getvertex(vertices, n, x, y, z), 4);
        EXPECT_EQ(n, expected); // ascending, each exactly once
        s.v[static_cast<std::size_t>(n)] = {x, y, z};
    }
    std::istringstream in(std::string(vertices.next, vertices.end));
    std::string line;
    // Skips the line end that may be left after the last vertex, which getline would otherwise
    // return as an empty line.
    std::getline(in >> std::ws, line);
    EXPECT_EQ(line, "Faces:");
    while (std::getline(in, line)) {
        std::array<int, 3> f{};
        char stop = 0;
        std::istringstream l(line);
        l >> f[0] >> f[1] >> f[2] >> stop;
        EXPECT_EQ(stop, '.') << line;
        // Extraction passes over extra blanks and never looks past the dot. Rebuilding the line
        // from its numbers accepts only single blanks and nothing after the dot.
        EXPECT_EQ(line, std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
                            std::to_string(f[2]) + ".");
        s.faces.push_back(f);
    }
    return s;
}

TEST(Sphere, LayoutAndKnownLines) {
    std::vector<std::string> l = harness::lines(sphere());
    // 42 vertices, the separator and 80 faces make 123 lines. The count is asserted, not just
    // expected, so that the fixed indexes below exist.
    ASSERT_EQ(l.size(), 123u);
    EXPECT_EQ(l[0], "1 0.000000 0.000000 1.000000");
    EXPECT_EQ(l[1], "2 0.723607 -0.525731 0.447214"); // (cos 36°, -sin 36°, 1/2) / (√5/2)
    EXPECT_EQ(l[11], "12 0.000000 0.000000 -1.000000");
    EXPECT_EQ(l[12], "13 0.850651 0.000000 0.525731"); // midpoint of 2-3 pushed out
    EXPECT_EQ(l[42], "Faces:");
    // Face 1 2 3 split in four: 15 lies between 1 and 2, 13 between 2 and 3, 14 between 3 and 1.
    // The three corner pieces come first and the middle one last.
    EXPECT_EQ(l[43], "1 15 14.");
    EXPECT_EQ(l[44], "15 2 13.");
    EXPECT_EQ(l[45], "14 13 3.");
    EXPECT_EQ(l[46], "14 15 13.");
    EXPECT_EQ(l[122], "37 42 39.");
}

TEST(Sphere, GeometryIsAClosedUnitSphereSeenFromOutside) {
    readsphere s = parse(sphere());
    ASSERT_EQ(s.faces.size(), 80u);
    for (int n = 1; n <= 42; ++n) {
        const vec& p = s.v[static_cast<std::size_t>(n)];
        // Rounding to six decimals moves a coordinate by at most 5e-7 and the length by about
        // 9e-7, so 2e-6 leaves some room for float error.
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0, 2e-6) << "vertex " << n;
    }
    std::set<std::pair<int, int>> directed;
    for (const auto& f : s.faces) {
        for (int k : f) {
            ASSERT_GE(k, 1); // no diagonal marks, no numbers out of range
            ASSERT_LE(k, 42);
        }
        const vec &a = s.v[f[0]], &b = s.v[f[1]], &c = s.v[f[2]];
        vec u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        // The cross product of two sides points outward when the corners run counterclockwise seen
        // from outside. The sum of the corners is three times the centroid, and with the centre at
        // the origin its dot product with an outward normal is positive.
        vec nrm{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        EXPECT_GT(nrm.x * (a.x + b.x + c.x) + nrm.y * (a.y + b.y + c.y) + nrm.z * (a.z + b.z + c.z),
                  0)
            << "face " << f[0] << " " << f[1] << " " << f[2] << " is clockwise from outside";
        // Each face adds its sides as ordered pairs: 1 15 14 gives (1,15), (15,14) and (14,1). A
        // pair already present means that two faces run along an edge the same way.
        for (int e = 0; e < 3; ++e)
            EXPECT_TRUE(directed.insert({f[e], f[(e + 1) % 3]}).second);
    }
    // Consistent orientation of a closed surface: every edge is met once each way.
    for (const auto& [a, b] : directed)
        EXPECT_TRUE(directed.count({b, a})) << a << "-" << b;
}

// The whole program, one row a run: all it prints, its status, and every entry left in
// the folder. It asks nothing, so whatever stands on its input changes nothing.
class Program : public testing::TestWithParam<programcase> {};

TEST_P(Program, Runs) {
    runcase("orbane", GetParam());
}

void folderofthatname(const fs::path& d) {
    fs::create_directory(d / "ORBANE.DAT");
}
// The target lies in folders that do not exist, so no file can be created through the link.
void danglinglink(const fs::path& d) {
    fs::create_symlink("no/such/dir", d / "ORBANE.DAT");
}
// /dev/full opens normally and refuses the data with a no-space error, which takes the run past
// creation to the write failure.
void fulldisk(const fs::path& d) {
    fs::create_symlink("/dev/full", d / "ORBANE.DAT");
}
void linkloop(const fs::path& d) {
    fs::create_symlink("B", d / "ORBANE.DAT");
    fs::create_symlink("ORBANE.DAT", d / "B");
}
// Without write permission the folder takes no new entry. Root is not held by permission bits,
// hence .unprivileged in the row that uses this.
void readonlyfolder(const fs::path& d) {
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
}

// ReplacesAnOldFile starts from 10000 bytes, more than a sphere takes, so a tail of the old file
// would show. The s literal in IgnoresItsInput keeps what follows the zero byte, five bytes in
// all. FileSizeLimit allows 1024 bytes, fewer than the 42 vertex lines need at 29 or more each
// (1218), and the old file must survive.
INSTANTIATE_TEST_SUITE_P(
    Orbane, Program,
    testing::Values(programcase{.name = "Writes",
                                .before = {},
                                .answers = "",
                                .status = 0,
                                .out = banner,
                                .after = {{"ORBANE.DAT", sphere()}}},
                    programcase{.name = "ReplacesAnOldFile",
                                .before = {{"ORBANE.DAT", std::string(10000, 'x')}},
                                .answers = "",
                                .status = 0,
                                .out = banner,
                                .after = {{"ORBANE.DAT", sphere()}}},
                    programcase{.name = "IgnoresItsInput",
                                .before = {},
                                .answers = "4 4\0x"s,
                                .status = 0,
                                .out = banner,
                                .after = {{"ORBANE.DAT", sphere()}}},
                    programcase{.name = "FolderOfThatName",
                                .before = {},
                                .answers = "",
                                .status = 1,
                                .out = banner + "Cannot create ORBANE.DAT"s,
                                .after = {{"ORBANE.DAT", subfolder}},
                                .setup = folderofthatname},
                    programcase{.name = "DanglingLink",
                                .before = {},
                                .answers = "",
                                .status = 1,
                                .out = banner + "Cannot create ORBANE.DAT"s,
                                .after = {{"ORBANE.DAT", linkto("no/such/dir")}},
                                .setup = danglinglink},
                    programcase{.name = "LoopOfLinks",
                                .before = {},
                                .answers = "",
                                .status = 1,
                                .out = banner + "Cannot create ORBANE.DAT"s,
                                .after = {{"ORBANE.DAT", linkto("B")}, {"B", linkto("ORBANE.DAT")}},
                                .setup = linkloop},
                    programcase{.name = "ReadOnlyFolder",
                                .before = {},
                                .answers = "",
                                .status = 1,
                                .out = banner + "Cannot create ORBANE.DAT"s,
                                .after = {},
                                .setup = readonlyfolder,
                                .unprivileged = true},
                    programcase{.name = "FullDisk",
                                .before = {},
                                .answers = "",
                                .status = 255,
                                .out = banner + std::string(writefailmessage),
                                .after = {{"ORBANE.DAT", linkto("/dev/full")}},
                                .setup = fulldisk},
                    programcase{.name = "FileSizeLimit",
                                .before = {{"ORBANE.DAT", "an earlier sphere\n"}},
                                .answers = "",
                                .status = 255,
                                .out = banner + std::string(writefailmessage),
                                .after = {{"ORBANE.DAT", "an earlier sphere\n"}},
                                .filesizelimit = 1024}),
    casename);

} // namespace
