// The whole program, run as a user would, in a fresh folder.
#include "fixtures.h"
#include "harness.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

namespace harness = kit::harness;
using fixtures::curve;
using fixtures::degenerate;
using fixtures::spheretext;

// Beside the models: a picture name that leads to a full disk, and a folder with a
// picture's name.
void beside(const std::filesystem::path& dir) {
    std::filesystem::create_symlink("/dev/full", dir / "full.png");
    std::filesystem::create_directory(dir / "folder.svg");
}

// The arguments are split at blanks.
harness::result vestil(const std::string& args) {
    harness::options o;
    std::istringstream words(args);
    for (std::string w; words >> w;)
        o.args.push_back(w);
    o.files = {{"ORBANE.DAT", spheretext()},
               {"curve.dat", curve},
               {"flat.dat", degenerate},
               {"bad.dat", "1 0 0 0\n2 0 0 0\nFaces:\n1 2 7.\n"}};
    o.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    return harness::run(harness::program("vestil"), o, beside);
}

TEST(Program, StatusesAndMessages) {
    struct row {
        const char* args;
        int status;
        const char* err; // a part of standard error, "" for none
        const char* out; // a part of standard output
    };
    const row rows[] = {
        {"--help", 0, "", "usage: vestil [options] FILE..."},
        {"-h", 0, "", "--lines MODE"},
        {"--version", 0, "", "vestil 1.0.0\n"},
        {"", 2, "no object file given", ""},
        {"--bogus ORBANE.DAT", 2, "unknown option --bogus", ""},
        {"--lines some ORBANE.DAT", 2, "--lines takes all, front or visible", ""},
        {"--lines", 2, "--lines needs a value", ""},
        {"--size 10x10 ORBANE.DAT", 2, "--size takes WxH", ""},
        {"--size 640 ORBANE.DAT", 2, "--size takes WxH", ""},
        {"--size=99999x480 ORBANE.DAT", 2, "--size takes WxH", ""},
        {"--angles 1,2 ORBANE.DAT", 2, "--angles takes three numbers", ""},
        {"--angles 1,2,nan ORBANE.DAT", 2, "--angles takes three numbers", ""},
        {"--output a.jpg ORBANE.DAT", 2, "--output takes a .png or .svg file", ""},
        {"--export a.off ORBANE.DAT", 2, "--export takes a .obj, .ply or .stl", ""},
        // An extension alone names no file.
        {"--output .svg ORBANE.DAT", 2, "--output takes a .png or .svg file: .svg\n", ""},
        {"--export=.OBJ ORBANE.DAT", 2, "--export takes a .obj, .ply or .stl file: .OBJ\n", ""},
        {"--axes=1 ORBANE.DAT", 2, "takes no value", ""},
        {"--info missing.dat", 1, "missing.dat: cannot be opened: No such file or directory\n", ""},
        {"--info ORBANE.DAT bad.dat", 1, "bad.dat:4: face names vertex 7", ""},
        {"--info ORBANE.DAT", 0, "", "closed: yes\n"},
        {"--info flat.dat", 1, "", "well-formed: no\n"},
        {"--export c.stl curve.dat", 1, "curve.dat holds edges", ""},
        {"--export c.ply ORBANE.DAT curve.dat", 1, "PLY holds faces only", ""},
        {"--output x.png --export /nonexistent/c.obj ORBANE.DAT", 1,
         "vestil: /nonexistent/c.obj: cannot write: No such file or directory\n", ""},
        {"--output /nonexistent/x.png ORBANE.DAT", 1,
         "vestil: /nonexistent/x.png: cannot write: No such file or directory\n", ""},
        {"--output full.png ORBANE.DAT", 1,
         "vestil: full.png: cannot write: No space left on device\n", ""},
        {"--output folder.svg ORBANE.DAT", 1, "vestil: folder.svg: cannot write: Is a directory\n",
         ""},
        // Options that would be passed over in silence.
        {"--output a.png --output b.png ORBANE.DAT", 2, "--output given twice", ""},
        {"--export a.obj --export=b.stl ORBANE.DAT", 2, "--export given twice", ""},
        {"--watch --output a.png ORBANE.DAT", 2, "--watch is for the window", ""},
        {"--info --watch ORBANE.DAT", 2, "--watch is for the window", ""},
        {"--binary ORBANE.DAT", 2, "--binary needs a PLY or STL export", ""},
        {"--binary --export a.obj ORBANE.DAT", 2, "--binary needs a PLY or STL export", ""},
        {"--triangles --export a.stl ORBANE.DAT", 2, "--triangles needs an OBJ or PLY export", ""},
        {"--triangles --output a.png ORBANE.DAT", 2, "--triangles needs an OBJ or PLY export", ""},
        {"ORBANE.DAT", 1, "use --output PICTURE", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args);
        const auto res = vestil(r.args);
        EXPECT_EQ(res.status, r.status) << res.err;
        EXPECT_NE(res.err.find(r.err), std::string::npos) << res.err;
        EXPECT_NE(res.out.find(r.out), std::string::npos) << res.out;
        if (r.status == 2) {
            EXPECT_NE(res.err.find("Try 'vestil --help'."), std::string::npos);
        }
    }
}

TEST(Program, WritesPicturesAndExportsAndNothingOnRefusal) {
    const auto res = vestil("--output orb.png --export orb.obj --lines front --size 200x150 "
                            "--angles=30,-20,5 --axes --diagonals ORBANE.DAT");
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.file("orb.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_NE(res.file("orb.png").find("IHDR\0\0\0\xc8\0\0\0\x96"), std::string::npos);
    EXPECT_EQ(harness::lines(res.file("orb.obj")).size(), 1u + 1 + 42 + 80);

    const auto svg = vestil("--output curve.SVG curve.dat ORBANE.DAT");
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_NE(svg.file("curve.SVG").find("<path id=\"lines\" d=\"M"), std::string::npos);

    const auto refused = vestil("--export c.stl ORBANE.DAT curve.dat");
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.exists("c.stl"));
}

// Outputs that are an input, or each other, under other names: refused before anything
// is read or written, the folder left as it was.
void clashes(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::create_symlink("ORBANE.DAT", dir / "link.obj");
    fs::create_hard_link(dir / "ORBANE.DAT", dir / "hard.png");
    fs::create_symlink("model.obj", dir / "model-link.dat");
    fs::create_symlink("pic.svg", dir / "pic.obj"); // to a picture not yet made
    fs::create_hard_link(dir / "old.png", dir / "old.ply");
}

TEST(Program, RefusesOutputsThatAreInputsOrEachOther) {
    struct row {
        const char* args;
        const char* err;
    };
    const row rows[] = {
        {"--export link.obj ORBANE.DAT",
         "vestil: link.obj is the input file ORBANE.DAT: writing it would lose the model; "
         "nothing written\n"},
        {"--info --output hard.png ORBANE.DAT", "hard.png is the input file ORBANE.DAT"},
        {"--export sub/../model.obj model-link.dat",
         "sub/../model.obj is the input file model-link.dat"},
        {"--output pic.svg --export pic.obj ORBANE.DAT",
         "vestil: pic.svg and pic.obj are the same file: one output would replace the other; "
         "nothing written\n"},
        {"--output old.png --export old.ply ORBANE.DAT", "old.png and old.ply are the same file"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args);
        harness::options o;
        std::istringstream words(r.args);
        for (std::string w; words >> w;)
            o.args.push_back(w);
        o.files = {{"ORBANE.DAT", spheretext()}, {"model.obj", curve}, {"old.png", "old"}};
        const auto res = harness::run(harness::program("vestil"), o, [](const auto& dir) {
            std::filesystem::create_directory(dir / "sub");
            clashes(dir);
        });
        EXPECT_EQ(res.status, 1);
        EXPECT_NE(res.err.find(r.err), std::string::npos) << res.err;
        EXPECT_EQ(res.out, "");
        EXPECT_EQ(res.files(),
                  (std::vector<std::string>{"ORBANE.DAT", "hard.png", "link.obj", "model-link.dat",
                                            "model.obj", "old.ply", "old.png", "pic.obj", "sub"}));
        EXPECT_EQ(res.file("ORBANE.DAT"), spheretext());
        EXPECT_EQ(res.file("model.obj"), curve);
        EXPECT_EQ(res.file("old.png"), "old");
    }
}

// Runs a shell line in a fresh folder holding ORBANE.DAT and the given files; "vestil"
// in it stands for the built program.
harness::result shell(const std::string& line, std::map<std::string, std::string> files = {}) {
    harness::options o;
    std::string text = line;
    text.replace(text.find("vestil"), 6, harness::program("vestil"));
    o.args = {"-c", text};
    o.files = std::move(files);
    o.files["ORBANE.DAT"] = spheretext();
    return harness::run("/bin/sh", o);
}

// A report that never arrived must not pass for one that did.
TEST(Program, LostStandardOutputIsAFailure) {
    for (const char* line : {"vestil --info ORBANE.DAT >/dev/full", "vestil --help >/dev/full",
                             "vestil --version >/dev/full"}) {
        SCOPED_TRACE(line);
        const auto r = shell(line);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vestil: standard output could not be written: No space left on device\n");
    }
}

// Under a file-size limit every write fails part way (the limit's signal ignored, as a
// shell may leave it): the old file stays whole, and no temporary file is left.
TEST(Program, AFailedWriteKeepsTheOldFile) {
    for (const char* file : {"old.png", "old.svg", "old.obj", "old.stl"}) {
        SCOPED_TRACE(file);
        const bool picture = std::string(file).find(".png") != std::string::npos ||
                             std::string(file).find(".svg") != std::string::npos;
        const auto r = shell(std::string("trap '' XFSZ; ulimit -f 1; exec vestil ") +
                                 (picture ? "--output " : "--export ") + file + " ORBANE.DAT",
                             {{file, "old"}});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("vestil: ") + file + ": cannot write: File too large\n");
        EXPECT_EQ(r.file(file), "old");
        EXPECT_EQ(r.files(), (std::vector<std::string>{"ORBANE.DAT", file}));
    }
}

TEST(Program, SameInputGivesTheSamePicture) {
    const auto a = vestil("--output a.png ORBANE.DAT");
    const auto b = vestil("--output a.png ORBANE.DAT");
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.file("a.png"), b.file("a.png"));
    EXPECT_GT(a.file("a.png").size(), 100u);
}

// The README's picture of the demo's surface, made again from the example net by
// merisk and drawn by vestil, is the committed one pixel for pixel
// (scripts/make-pictures.sh makes it).
TEST(Program, DrawsTheReadmeSurfaceAsCommitted) {
    const std::string examples = KIT_EXAMPLES_DIR;
    harness::options net;
    net.input = kit::testsupport::slurp(examples + "/net5x4.answers");
    net.files = {{"net5x4.dat", kit::testsupport::slurp(examples + "/net5x4.dat")}};
    const auto made = harness::run(harness::program("merisk"), net);
    ASSERT_EQ(made.status, 0) << made.out;

    harness::options draw;
    draw.args = {"--output", "surface.png", "surface5x4.dat"};
    draw.files = {{"surface5x4.dat", made.file("surface5x4.dat")}};
    const auto drawn = harness::run(harness::program("vestil"), draw);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    kit::device::canvas got, want;
    ASSERT_TRUE(kit::testsupport::loadpng(got, (drawn.dir / "surface.png").string()));
    ASSERT_TRUE(kit::testsupport::loadpng(want, std::string(KIT_MODELS_DIR) + "/surface.png"));
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.px == want.px) << "the picture differs from docs/models/surface.png";
}

} // namespace
