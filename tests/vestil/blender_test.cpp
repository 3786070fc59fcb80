// Models made in Blender, written in each format users hand to the kit, arrive as
// Blender holds them: the same counts, bounds and signed volume in the kit's z-up
// frame, concave faces cut right, objects apart with their names. The models are made
// afresh by Blender itself, headless (tests/blender/make-models.py).
#include "foreign.h"
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kit::vestil;
namespace fs = std::filesystem;

struct expected {
    std::string model, format, file;
    std::size_t vertices = 0, triangles = 0;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    double volume = 0;
};

struct measured {
    std::size_t vertices = 0, triangles = 0;
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double volume = 0;
};

measured measure(const std::vector<loaded>& models) {
    measured m;
    for (const loaded& l : models) {
        const auto& v = l.model.vertices;
        m.vertices += v.size();
        for (const auto& p : v)
            for (int k = 0; k < 3; ++k) {
                const double c = k == 0 ? p.x : k == 1 ? p.y : p.z;
                m.lo[k] = std::min(m.lo[k], c);
                m.hi[k] = std::max(m.hi[k], c);
            }
        for (const auto& f : l.model.faces) {
            const auto &a = v[f.v[0] - 1], &b = v[f.v[1] - 1], &c = v[f.v[2] - 1];
            m.volume += (static_cast<double>(a.x) * (b.y * c.z - b.z * c.y) +
                         static_cast<double>(a.y) * (b.z * c.x - b.x * c.z) +
                         static_cast<double>(a.z) * (b.x * c.y - b.y * c.x)) /
                        6;
            ++m.triangles;
        }
    }
    return m;
}

TEST(Blender, ModelsArriveAsBlenderHoldsThemInEveryFormat) {
    if (!fs::exists("/usr/bin/blender"))
        GTEST_SKIP() << "Blender is not installed (scripts/install-deps.sh installs it)";
    const fs::path dir = fs::temp_directory_path() / ("kit-blender-" + std::to_string(::getpid()));
    kit::harness::options o;
    o.args = {"--background", "--factory-startup", "--python", KIT_BLENDER_SCRIPT,
              "--",           dir.string()};
    o.timeoutseconds = 300;
    const auto made = kit::harness::run("/usr/bin/blender", o);
    ASSERT_EQ(made.status, 0) << made.err;
    std::ifstream table(dir / "expected.tsv");
    std::vector<expected> rows;
    for (std::string line; std::getline(table, line);) {
        std::istringstream in(line);
        expected e;
        in >> e.model >> e.format >> e.file >> e.vertices >> e.triangles >> e.lo[0] >> e.lo[1] >>
            e.lo[2] >> e.hi[0] >> e.hi[1] >> e.hi[2] >> e.volume;
        rows.push_back(e);
    }
    ASSERT_EQ(rows.size(), 6u * 9u);
    for (const expected& e : rows) {
        SCOPED_TRACE(e.file);
        std::vector<loaded> models;
        std::string fault;
        ASSERT_EQ(readforeign((dir / e.file).string(), models, fault), foreignread::done) << fault;
        const measured m = measure(models);
        // Positions that fall together are one vertex in the kit (Suzanne has two), and
        // a triangle of them shows no area and is left out.
        EXPECT_LE(m.vertices, e.vertices);
        EXPECT_GE(m.vertices + 2, e.vertices);
        EXPECT_LE(m.triangles, e.triangles);
        EXPECT_GE(m.triangles + 1, e.triangles);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.lo[k], e.lo[k], 1e-4) << "axis " << k;
            EXPECT_NEAR(m.hi[k], e.hi[k], 1e-4) << "axis " << k;
        }
        // Suzanne's coincident corners can leave a sliver out where a format splits a
        // quad across them: a part in a few hundred.
        EXPECT_NEAR(m.volume, e.volume, 5e-3 * std::max(1.0, std::fabs(e.volume)));
        // Three objects in one file stay three, by their objects' names (not their
        // meshes'), where the format keeps names.
        if (e.model == "three" && e.format != "ply" && e.format.rfind("stl", 0) != 0) {
            ASSERT_EQ(models.size(), 3u);
            std::vector<std::string> names;
            for (const loaded& l : models)
                names.push_back(l.object);
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"Ball", "Box", "Cone"}));
        }
    }
    fs::remove_all(dir);
}

// A surface exported with --normals arrives in Blender facing +z, from OBJ with those
// normals as its own.
TEST(Blender, ImportsTheNormalsOfASurface) {
    if (!fs::exists("/usr/bin/blender"))
        GTEST_SKIP() << "Blender is not installed (scripts/install-deps.sh installs it)";
    std::string net;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            net += std::to_string(r * 5 + c + 1) + " " + std::to_string(c) + " " +
                   std::to_string(r) + " " + std::to_string((c * r) % 3) + "\n";
    kit::harness::options o;
    o.files = {{"net.dat", net}};
    o.input = "5 4\nnet.dat\nsurf.dat\n3 3\n";
    const auto made = kit::harness::run(kit::harness::program("merisk"), o);
    ASSERT_EQ(made.status, 0) << made.err;
    for (const char* file : {"surf.obj", "surf.ply"}) {
        SCOPED_TRACE(file);
        const std::string path = (made.dir / file).string();
        kit::harness::options v;
        v.args = {"--normals", "--export", path, (made.dir / "surf.dat").string()};
        const auto exported = kit::harness::run(kit::harness::program("vestil"), v);
        ASSERT_EQ(exported.status, 0) << exported.err;
        kit::harness::options b;
        b.args = {"--background", "--factory-startup", "--python", KIT_BLENDER_NORMALS, "--", path};
        b.timeoutseconds = 120;
        const auto read = kit::harness::run("/usr/bin/blender", b);
        ASSERT_EQ(read.status, 0) << read.err;
        // Blender's PLY reader of this version takes positions and faces only.
        if (std::string(file).ends_with(".obj")) {
            EXPECT_NE(read.out.find("custom-normals 1"), std::string::npos) << read.out;
        }
        const std::size_t at = read.out.find("mean-normal ");
        ASSERT_NE(at, std::string::npos) << read.out;
        double x = 0, y = 0, z = 0;
        std::istringstream(read.out.substr(at + 12)) >> x >> y >> z;
        EXPECT_GT(z, 0.5) << read.out;
    }
}

} // namespace
