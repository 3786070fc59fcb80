#include "harness.h"
#include "objectfile.h"
#include "orbane.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

namespace harness = kit::harness;

using namespace kit::objectfile;
using namespace kit::orbane;

namespace fs = std::filesystem;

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
    std::array<vec, 43> v{};
    std::vector<std::array<int, 3>> faces;
};

// Reads the file back through the library's own reader and the face line syntax.
readsphere parse(const std::string& text) {
    readsphere s;
    std::istringstream in(text);
    for (int expected = 1; expected <= 42; ++expected) {
        int16_t n = 0;
        float x, y, z;
        EXPECT_EQ(getvertex(in, n, x, y, z), 4);
        EXPECT_EQ(n, expected); // ascending, each exactly once
        s.v[static_cast<std::size_t>(n)] = {x, y, z};
    }
    std::string line;
    std::getline(in >> std::ws, line);
    EXPECT_EQ(line, "Faces:");
    while (std::getline(in, line)) {
        std::array<int, 3> f{};
        char stop = 0;
        std::istringstream l(line);
        l >> f[0] >> f[1] >> f[2] >> stop;
        EXPECT_EQ(stop, '.') << line;
        EXPECT_EQ(line, std::to_string(f[0]) + " " + std::to_string(f[1]) + " " +
                            std::to_string(f[2]) + ".");
        s.faces.push_back(f);
    }
    return s;
}

TEST(Sphere, LayoutAndKnownLines) {
    std::vector<std::string> l = harness::lines(sphere());
    ASSERT_EQ(l.size(), 123u);
    EXPECT_EQ(l[0], "1 0.000000 0.000000 1.000000");
    EXPECT_EQ(l[1], "2 0.723607 -0.525731 0.447214"); // (cos 36°, -sin 36°, 1/2) / (√5/2)
    EXPECT_EQ(l[11], "12 0.000000 0.000000 -1.000000");
    EXPECT_EQ(l[12], "13 0.850651 0.000000 0.525731"); // midpoint of 2-3 pushed out
    EXPECT_EQ(l[42], "Faces:");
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
        vec nrm{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        EXPECT_GT(nrm.x * (a.x + b.x + c.x) + nrm.y * (a.y + b.y + c.y) + nrm.z * (a.z + b.z + c.z),
                  0)
            << "face " << f[0] << " " << f[1] << " " << f[2] << " is clockwise from outside";
        for (int e = 0; e < 3; ++e)
            EXPECT_TRUE(directed.insert({f[e], f[(e + 1) % 3]}).second);
    }
    // Consistent orientation of a closed surface: every edge is met once each way.
    for (const auto& [a, b] : directed)
        EXPECT_TRUE(directed.count({b, a})) << a << "-" << b;
}

TEST(Program, WritesBannerAndFileAndRepeatsItself) {
    harness::result first = harness::run(harness::program("orbane"));
    harness::result second = harness::run(harness::program("orbane"));
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, banner);
    EXPECT_EQ(first.files(), std::vector<std::string>{"ORBANE.DAT"});
    EXPECT_EQ(first.file("ORBANE.DAT"), sphere());
    EXPECT_EQ(second.file("ORBANE.DAT"), first.file("ORBANE.DAT"));
}

TEST(Program, ReplacesAnOldFile) {
    harness::options o;
    o.files["ORBANE.DAT"] = std::string(10000, 'x');
    harness::result r = harness::run(harness::program("orbane"), o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.file("ORBANE.DAT"), sphere());
}

struct failure {
    const char* name;
    void (*setup)(const fs::path&);
    int status;
    const char* message; // printed after the banner
};

void PrintTo(const failure& f, std::ostream* os) {
    *os << f.name;
}

class Failure : public testing::TestWithParam<failure> {};

TEST_P(Failure, EndsWithMessageAndStatus) {
    const failure& f = GetParam();
    harness::result r = harness::run(harness::program("orbane"), {}, f.setup);
    EXPECT_FALSE(r.timedout);
    EXPECT_EQ(r.status, f.status);
    EXPECT_EQ(r.out, std::string(banner) + f.message);
}

INSTANTIATE_TEST_SUITE_P(
    Orbane, Failure,
    testing::Values(
        failure{"folderofthatname",
                [](const fs::path& d) { fs::create_directory(d / "ORBANE.DAT"); }, 1,
                "Cannot create ORBANE.DAT"},
        failure{"danglinglink",
                [](const fs::path& d) { fs::create_symlink(d / "no/such/dir", d / "ORBANE.DAT"); },
                1, "Cannot create ORBANE.DAT"},
        failure{"fulldisk",
                [](const fs::path& d) { fs::create_symlink("/dev/full", d / "ORBANE.DAT"); }, 255,
                "Output file could not be written"}),
    [](const testing::TestParamInfo<failure>& p) { return std::string(p.param.name); });

TEST(Program, ReadOnlyFolderGetsNothing) {
    harness::options unprivileged;
    unprivileged.unprivileged = true;
    harness::result r =
        harness::run(harness::program("orbane"), unprivileged, [](const fs::path& d) {
            fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
        });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(banner) + "Cannot create ORBANE.DAT");
    EXPECT_TRUE(r.files().empty());
}

} // namespace
