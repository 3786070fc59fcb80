// The whole program, run as a user would, in a fresh folder.
#include "fixtures.h"
#include "harness.h"
#include "html.h"
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The arguments are split at blanks; "< FILE" gives standard input from FILE, "<&-"
// and ">&-" close standard input and output.
harness::result vestil(const std::string& args) {
    harness::options o;
    std::istringstream words(args);
    for (std::string w; words >> w;)
        if (w == "<")
            words >> o.stdinfile;
        else if (w == "<&-")
            o.closedinput = true;
        else if (w == ">&-")
            o.closedoutput = true;
        else
            o.args.push_back(w);
    o.files = {{"ORBANE.DAT", spheretext()},
               {"curve.dat", curve},
               {"flat.dat", degenerate},
               {"bad.dat", "1 0 0 0\n2 0 0 0\nFaces:\n1 2 7.\n"},
               {"net.dat", "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 0 1 0\n5 1 1 0\n6 2 1 0\n"},
               {"net16.dat", "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n5 0 1 0\n6 1 1 1\n7 2 1 1\n"
                             "8 3 1 0\n9 0 2 0\n10 1 2 1\n11 2 2 1\n12 3 2 0\n13 0 3 0\n"
                             "14 1 3 0\n15 2 3 0\n16 3 3 0\n"}};
    o.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    return harness::run(harness::program("vestil"), o, beside);
}

TEST(Program, StatusesAndMessages) {
    const char* const closedout = "vestil: standard output could not be written: Bad file "
                                  "descriptor\n";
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
        {"--output a.jpg ORBANE.DAT", 2, "--output takes a .png, .svg, .pdf or .html file", ""},
        {"--export a.off ORBANE.DAT", 2,
         "--export takes a .obj, .ply, .stl, .dat, .step, .iges or .igs", ""},
        // An extension alone names no file.
        {"--output .svg ORBANE.DAT", 2, "--output takes a .png, .svg, .pdf or .html file: .svg\n",
         ""},
        {"--export=.OBJ ORBANE.DAT", 2,
         "--export takes a .obj, .ply, .stl, .dat, .step, .iges or .igs file: .OBJ\n", ""},
        {"--axes=1 ORBANE.DAT", 2, "takes no value", ""},
        {"--info missing.dat", 1, "missing.dat: cannot be opened: No such file or directory\n", ""},
        {"--info ORBANE.DAT bad.dat", 1, "bad.dat:4: face names vertex 7", ""},
        {"--info ORBANE.DAT", 0, "", "closed: yes\n"},
        // A face naming a vertex twice is warned of with its line, whatever is done.
        {"--info flat.dat", 0, "flat.dat:4: warning: face names vertex 1 twice\n",
         "degenerate: 1\nwell-formed: yes\n"},
        {"--output f.svg flat.dat", 0, "flat.dat:4: warning: face names vertex 1 twice\n", ""},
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
        {"--normals --export a.stl ORBANE.DAT", 2, "--normals needs an OBJ or PLY export", ""},
        {"--up w ORBANE.DAT", 2, "--up takes x, y, z, -x, -y or -z: w", ""},
        {"--scale 0 ORBANE.DAT", 2, "--scale takes a number above 0: 0", ""},
        {"--up y --info ORBANE.DAT curve.dat", 2,
         "--up sets the frame of another tool's file, and every file given is a kit object file",
         ""},
        {"--scale 2 --export a.obj ORBANE.DAT", 2,
         "--scale sets the frame of another tool's file, and every file given is a kit object "
         "file",
         ""},
        {"--triangles --export a.stl ORBANE.DAT", 2, "--triangles needs an OBJ or PLY export", ""},
        {"--triangles --output a.png ORBANE.DAT", 2, "--triangles needs an OBJ or PLY export", ""},
        {"--triangles --export a.dat ORBANE.DAT", 2, "--triangles needs an OBJ or PLY export", ""},
        {"--triangles --export - --format dat ORBANE.DAT", 2, "--triangles needs an OBJ or PLY",
         ""},
        {"ORBANE.DAT", 1, "use --output PICTURE", ""},
        {"--info net.dat", 0, "", "kind: points\nvertices: 6\n"},
        {"--info net.dat", 0, "", "bounds: x 0 to 2, y 0 to 1, z 0 to 0\n"},
        {"--output x.png --net 4x4 net.dat", 2, "--net 4x4 needs 16 points, and net.dat has 6", ""},
        {"--output x.png --net 3 net.dat", 2, "--net takes MxN", ""},
        {"--output x.png --net 1x6 net.dat", 2, "--net takes MxN", ""},
        {"--output x.png --net 2147483647x2147483647 net.dat", 2, "--net takes MxN", ""},
        {"--output x.png --net 3x2 --polygon net.dat", 2, "give one", ""},
        {"--output x.png --polygon ORBANE.DAT", 2, "no such file is given", ""},
        {"--output x.png --color puce ORBANE.DAT", 2, "--color takes a colour name", ""},
        {"--output x.png --background #12345g ORBANE.DAT", 2, "--background takes a colour", ""},
        {"--output x.png --line-width 0 ORBANE.DAT", 2, "--line-width takes a number", ""},
        {"--output x.png --line-width 101 ORBANE.DAT", 2, "--line-width takes a number", ""},
        {"--output x.png --line-width=thin ORBANE.DAT", 2, "--line-width takes a number", ""},
        {"--output x.png --fov 0 ORBANE.DAT", 2, "--fov takes degrees", ""},
        {"--output x.png --fov 180 ORBANE.DAT", 2, "--fov takes degrees", ""},
        {"--output x.png --perspective=1 ORBANE.DAT", 2, "takes no value", ""},
        // Standard input and output.
        {"--output - ORBANE.DAT", 2, "--output - needs --format to name what to write", ""},
        {"--export - ORBANE.DAT", 2, "--export - needs --format", ""},
        {"--output - --format obj ORBANE.DAT", 2,
         "--output - takes --format png, svg, pdf or html: obj", ""},
        {"--export=- --format=png ORBANE.DAT", 2,
         "--export - takes --format obj, ply, stl, dat, step, iges or igs", ""},
        {"--format obj --export a.obj ORBANE.DAT", 2,
         "--format is for an output to standard output", ""},
        {"--export - --format obj --format ply ORBANE.DAT", 2, "--format given twice", ""},
        {"- ORBANE.DAT -", 2, "- given twice: standard input can be read only once", ""},
        {"--watch -", 2, "--watch cannot watch standard input", ""},
        {"--output - --export - --format png ORBANE.DAT", 1,
         "vestil: --output - and --export - both write to standard output", ""},
        {"--info --export - --format obj ORBANE.DAT", 1,
         "vestil: --info and --export - both write to standard output", ""},
        // Standard input is read as any file: its faults are named by it.
        {"--info - < bad.dat", 1, "<stdin>:4: face names vertex 7", ""},
        // The editor's options, and the refusals of merisk and kavlen before any window.
        {"--edit ORBANE.DAT", 2, "--edit needs --net MxN or --polygon", ""},
        {"--steps 4x4 --output x.png --net 3x2 net.dat", 2, "--steps is for --edit", ""},
        {"--edit --net 4x4 --output x.png net16.dat", 2, "--edit works in the window", ""},
        {"--edit --polygon net.dat net16.dat", 2, "--edit takes one file of points", ""},
        {"--edit --polygon --surface s.dat net.dat", 2, "--surface is for --edit --net", ""},
        {"--edit --net 4x4 --curve c.dat net16.dat", 2, "--curve is for --edit --polygon", ""},
        {"--edit --net 3x2 net.dat", 2, "--edit --net needs at least 4 points each way: 3x2", ""},
        {"--cad c.step --output x.png --net 4x4 net16.dat", 2, "--cad is for --edit", ""},
        {"--edit --net 4x4 --cad c.obj net16.dat", 2,
         "--cad takes a STEP (.step, .stp) or IGES (.igs, .iges) file: c.obj", ""},
        {"--edit --net 4x4 --cad c.step --output e.html net16.dat", 2,
         "--cad is for the window's saves: a web page cannot write STEP or IGES", ""},
        {"--edit --net 4x4 --steps 4 net16.dat", 2, "--steps takes MxN for a net", ""},
        {"--edit --polygon --steps 0 net16.dat", 2, "--steps takes N for a polygon", ""},
        {"--edit --net 4x4 net.dat", 2, "--net 4x4 needs 16 points, and net.dat has 6", ""},
        {"--edit --net 4x4 --steps 200x200 net16.dat", 2,
         "vestil: Surface has more than 32767 vertices\n", ""},
        {"--edit --polygon --steps 32767 net16.dat", 2, "vestil: Too many curve points\n", ""},
        // A workbench page is refused as the window is.
        {"--edit --net 4x4 --steps 200x200 --output e.html net16.dat", 2,
         "vestil: Surface has more than 32767 vertices\n", ""},
        {"--edit --net 4x4 --export e.obj net16.dat", 2,
         "--edit works in the window or in a web page", ""},
        {"--edit --net 4x4 --surface net16.dat net16.dat", 1,
         "vestil: net16.dat is the file of points net16.dat: saving would lose it\n", ""},
        {"--edit --net 4x4 --surface s.dat net16.dat", 1, "use --output PICTURE", ""},
        // Outputs the editor could not replace whole, refused before any window or page.
        {"--edit --net 4x4 --surface . net16.dat", 1,
         "vestil: .: not a file's name; the output must be a regular file\n", ""},
        {"--edit --net 4x4 --surface out/ net16.dat", 1, "vestil: out/: not a file's name", ""},
        {"--edit --polygon --curve /dev/null net16.dat", 1,
         "vestil: /dev/null: is a device; the output must be a regular file\n", ""},
        {"--edit --net 4x4 --surface /tmp --output e.html net16.dat", 1,
         "vestil: /tmp: is a folder; the output must be a regular file\n", ""},
        {"--info - <&-", 1, "<stdin>: cannot be read: standard input is closed\n", ""},
        // An endless input is read only as far as any model could reach.
        {"--info /dev/zero", 1,
         "/dev/zero: cannot be read: more than 256 MiB, more than any model the kit can hold "
         "needs\n",
         ""},
        // A closed standard output loses what is sent there: never in silence.
        {"--info ORBANE.DAT >&-", 1, closedout, ""},
        {"--output - --format png ORBANE.DAT >&-", 1, closedout, ""},
        {"--output - --format svg ORBANE.DAT >&-", 1, closedout, ""},
        {"--output - --format pdf ORBANE.DAT >&-", 1, closedout, ""},
        {"--output - --format html ORBANE.DAT >&-", 1, closedout, ""},
        {"--export - --format ply ORBANE.DAT >&-", 1, closedout, ""},
        {"--export - --format dat ORBANE.DAT >&-", 1, closedout, ""},
        {"--version >&-", 1, closedout, ""},
        // Written elsewhere, nothing is lost.
        {"--output x.png ORBANE.DAT >&- <&-", 0, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args);
        const auto res = vestil(r.args);
        EXPECT_EQ(res.status, r.status) << res.err;
        EXPECT_NE(res.err.find(r.err), std::string::npos) << res.err;
        EXPECT_NE(res.out.find(r.out), std::string::npos) << res.out;
        if (r.status == 2) {
            EXPECT_NE(res.err.find("Try 'vestil --help'."), std::string::npos);
            EXPECT_FALSE(res.exists("x.png"));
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

    const auto page = vestil("--output both.Html curve.dat ORBANE.DAT");
    if (const std::string why = kit::vestil::pagerefusal(); !why.empty()) {
        // Built without the page's module: one plain message, and no page.
        EXPECT_EQ(page.status, 1);
        EXPECT_EQ(page.err, "vestil: " + why + "\n");
        EXPECT_FALSE(page.exists("both.Html"));
    } else {
        ASSERT_EQ(page.status, 0) << page.err;
        EXPECT_EQ(page.file("both.Html").rfind("<!DOCTYPE html>\n", 0), 0u);
        EXPECT_NE(page.file("both.Html").find("curve.dat ORBANE.DAT</p>"), std::string::npos);
    }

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
    for (std::size_t at = text.find("vestil "); at != std::string::npos;
         at = text.find("vestil ", at + 1)) {
        text.replace(at, 6, harness::program("vestil"));
        at += harness::program("vestil").size();
    }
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

// "-" as a file reads standard input, "-" as an output writes standard output: what
// goes out is what a named file would hold, whichever reader the content needs.
TEST(Program, StandardInputAndOutputHoldWhatFilesWould) {
    const std::string triangle = "# z up\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"; // another tool's
    struct row {
        const char* piped; // standard output of these options, on this input
        const char* named; // the same into file "x" from ORBANE.DAT, or "" to expect want
        std::string input;
        std::string want;
    };
    const row rows[] = {
        {"--output - --format png -", "--output x.png", spheretext(), ""},
        {"--output - --format SVG -", "--output x.svg", spheretext(), ""},
        {"--output - --format pdf -", "--output x.pdf", spheretext(), ""},
        {"--export - --format dat -", "--export x.dat", spheretext(), ""},
        {"--export - --format stl --binary -", "--export x.stl --binary", spheretext(), ""},
        {"--export - --format dat -", "", triangle,
         "1 0.000000 0.000000 0.000000\n2 1.000000 0.000000 0.000000\n"
         "3 0.000000 1.000000 0.000000\nFaces:\n1 2 3.\n"},
        {"--export - --format obj -", "", "1 0 0 0\n2 1 0 0\nFaces:\n1 2.\n",
         "# vestil: 2 vertices, z up\no <stdin>\nv 0 0 0\nv 1 0 0\nl 1 2\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.piped);
        harness::options o;
        std::istringstream words(r.piped);
        for (std::string w; words >> w;)
            o.args.push_back(w);
        o.input = r.input;
        const auto piped = harness::run(harness::program("vestil"), o);
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.err, "");
        if (*r.named == 0) {
            EXPECT_EQ(piped.out, r.want);
            continue;
        }
        const auto named = vestil(std::string(r.named) + " ORBANE.DAT");
        ASSERT_EQ(named.status, 0) << named.err;
        const std::string file = std::string(r.named).substr(std::string(r.named).find(" x.") + 1);
        EXPECT_TRUE(piped.out == named.file(file.substr(0, file.find(' ')))) << file;
    }
}

// A named pipe, which can be read only once, gives what the same file on disk gives:
// a file of points is not opened a second time for the order of its records.
TEST(Program, ANamedPipeGivesWhatAFileGives) {
    static const std::string points = "3 0 0 0\n1 1 0 0\n2 1 1 0\n4 0 1 1\n"; // 3, 1, 2, 4
    for (const char* args : {"--info", "--polygon --output - --format svg"}) {
        SCOPED_TRACE(args);
        harness::options o;
        std::istringstream words(args);
        for (std::string w; words >> w;)
            o.args.push_back(w);
        o.args.push_back("pts");
        o.timeoutseconds = 30;
        harness::options ondisk = o;
        ondisk.files = {{"pts", points}};
        const auto disk = harness::run(harness::program("vestil"), ondisk);
        ASSERT_EQ(disk.status, 0) << disk.err;
        const auto pipe = harness::run(harness::program("vestil"), o, [](const auto& dir) {
            ASSERT_TRUE(kit::testsupport::feedfifo(dir / "pts", points));
        });
        EXPECT_FALSE(pipe.timedout);
        EXPECT_EQ(pipe.status, 0) << pipe.err;
        EXPECT_EQ(pipe.out, disk.out);
    }
}

TEST(Program, StandardStreamsInPipelines) {
    struct row {
        const char* line;
        int status;
        const char* out; // a part of standard output
        const char* err;
    };
    const row rows[] = {
        {"cat ORBANE.DAT | vestil --export - --format dat - | vestil --info -", 0,
         "file: <stdin>\nkind: faces\nvertices: 42\n", ""},
        {"vestil - < .", 1, "", "<stdin>: cannot be read: Is a directory\n"},
        {"vestil --export - --format obj ORBANE.DAT >/dev/full", 1, "",
         "vestil: standard output could not be written: No space left on device\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.line);
        const auto res = shell(r.line);
        EXPECT_EQ(res.status, r.status) << res.err;
        EXPECT_NE(res.out.find(r.out), std::string::npos) << res.out;
        EXPECT_EQ(res.err, r.err);
        EXPECT_EQ(res.files(), std::vector<std::string>{"ORBANE.DAT"});
    }
}

// Names holding control characters reach the terminal as \xNN, never raw: an escape
// sequence in a name must not drive the terminal.
TEST(Program, NamesAreShownEscaped) {
    struct row {
        std::vector<std::string> args;
        int status;
        const char* shown; // in standard output or error
    };
    const row rows[] = {
        {{"--info", "sphere\x1b[2J.dat"}, 0, "file: sphere\\x1b[2J.dat\n"},
        {{"--info", "bad\x07\n.dat"}, 1, "bad\\x07\\x0a.dat:4: face names vertex 7"},
        {{"--info", "flat\r.dat"}, 0, "flat\\x0d.dat:4: warning: face names vertex 1 twice\n"},
        {{"gone\x1b.dat"}, 1, "gone\\x1b.dat: cannot be opened: No such file or directory\n"},
        {{"--output", "x\x1b.jpg", "sphere\x1b[2J.dat"},
         2,
         "--output takes a .png, .svg, .pdf or .html file: x\\x1b.jpg\n"},
        {{"--output", "no\x1b/x.png", "sphere\x1b[2J.dat"},
         1,
         "vestil: no\\x1b/x.png: cannot write: No such file or directory\n"},
        {{"--export", "sphere\x1b[2J.dat", "sphere\x1b[2J.dat"},
         1,
         "sphere\\x1b[2J.dat is the input file sphere\\x1b[2J.dat"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.args.back());
        harness::options o;
        o.args = r.args;
        o.files = {{"sphere\x1b[2J.dat", spheretext()},
                   {"bad\x07\n.dat", "1 0 0 0\n2 0 0 0\nFaces:\n1 2 7.\n"},
                   {"flat\r.dat", degenerate}};
        const auto res = harness::run(harness::program("vestil"), o);
        EXPECT_EQ(res.status, r.status);
        const std::string both = res.out + res.err;
        EXPECT_NE(both.find(r.shown), std::string::npos) << both;
        EXPECT_TRUE(std::none_of(both.begin(), both.end(), [](char c) {
            return (c >= 0 && c < 0x20 && c != '\n') || c == 0x7f;
        })) << both;
    }
}

// Ctrl-C while a picture is being written ends the run by that signal, and the file it
// was writing is gone: neither the picture nor its temporary file is left. A shell
// starts a job in the background with Ctrl-C ignored; env gives the run it back.
TEST(Program, InterruptedRunLeavesNoFile) {
    const auto r = shell(
        "env --default-signal=INT vestil --size 8192x8192 --output big.png ORBANE.DAT & p=$!; "
        "until ls -A | grep -q '^\\.kit-' || ! kill -0 $p 2>/dev/null; do :; done; "
        "kill -INT $p; wait $p; echo \"ended $?\"");
    EXPECT_EQ(r.out, "ended 130\n") << r.err;
    EXPECT_EQ(r.files(), std::vector<std::string>{"ORBANE.DAT"});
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

// A picture read back as the segments it draws near: a PNG through libpng, an SVG
// through its path commands.
struct drawn {
    kit::device::canvas png;
    std::vector<std::array<double, 4>> svg;
    bool issvg = false;

    // Whether the picture draws within about a pixel of the point.
    bool near(double x, double y) const {
        if (!issvg) {
            const long px = std::lround(x), py = std::lround(y);
            for (long dy = -1; dy <= 1; ++dy)
                for (long dx = -1; dx <= 1; ++dx)
                    if (png.on(static_cast<int>(px + dx), static_cast<int>(py + dy)))
                        return true;
            return false;
        }
        for (const auto& s : svg) {
            const double ux = s[2] - s[0], uy = s[3] - s[1], len2 = ux * ux + uy * uy;
            const double t =
                len2 > 0 ? std::clamp(((x - s[0]) * ux + (y - s[1]) * uy) / len2, 0.0, 1.0) : 0;
            if (std::hypot(s[0] + t * ux - x, s[1] + t * uy - y) <= 1.0)
                return true;
        }
        return false;
    }
};

// The segments of every path: "Mx yLx y" pairs, in SVG units where pixel i spans i to
// i + 1, moved back to pixel centres.
std::vector<std::array<double, 4>> svgsegments(const std::string& text) {
    std::vector<std::array<double, 4>> out;
    for (std::size_t at = text.find(" d=\""); at != std::string::npos;
         at = text.find(" d=\"", at + 1)) {
        std::istringstream d(text.substr(at + 4, text.find('"', at + 4) - at - 4));
        char m, l;
        std::array<double, 4> s;
        while (d >> m >> s[0] >> s[1] >> l >> s[2] >> s[3]) {
            EXPECT_EQ(m, 'M');
            EXPECT_EQ(l, 'L');
            for (double& v : s)
                v -= 0.5;
            out.push_back(s);
        }
    }
    return out;
}

// Which lines each mode shows, from handedness alone: at angles 0, 0, 0 the view is the
// identity, x right and y down on the screen and depth z growing away from the viewer. A
// face faces the viewer when its vertices run counterclockwise on the screen, and a
// nearer face hides what lies behind it. The places come from the documented fit: the
// sphere about the centre of the bounding box fills 90% of the smaller side, centred.
TEST(Program, PicturesAgreeWithHandednessInEveryMode) {
    using fixtures::facingsquares, fixtures::turnedsquares, fixtures::facingtriangle,
        fixtures::turnedtriangle;
    struct edge {
        double x1, y1, z1, x2, y2, z2;
        double hiddenbelow; // the part before this parameter lies behind a nearer face
    };
    const std::vector<edge> triangle = {
        {0, 0, 0, 0, 1, 0, 0}, {0, 1, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}};
    const std::vector<edge> squares = {
        // the near square, seen whole
        {0, 0, -50, 0, 100, -50, 0},
        {0, 100, -50, 100, 100, -50, 0},
        {100, 100, -50, 100, 0, -50, 0},
        {100, 0, -50, 0, 0, -50, 0},
        // the far square: its top and left edges pass behind the near one up to the middle
        {50, 50, 50, 150, 50, 50, 0.5},
        {50, 50, 50, 50, 150, 50, 0.5},
        {50, 150, 50, 150, 150, 50, 0},
        {150, 50, 50, 150, 150, 50, 0},
    };
    struct row {
        const char* model;
        const std::vector<edge>* edges;
        const char* mode;
        bool shown;  // false: the mode draws none of the model
        bool hiding; // the parts behind a nearer face are left out
    };
    const row rows[] = {
        {facingtriangle, &triangle, "all", true, false},
        {facingtriangle, &triangle, "front", true, false},
        {facingtriangle, &triangle, "visible", true, false},
        {turnedtriangle, &triangle, "all", true, false},
        {turnedtriangle, &triangle, "front", false, false},
        {turnedtriangle, &triangle, "visible", true, false},
        {facingsquares, &squares, "all", true, false},
        {facingsquares, &squares, "front", true, false},
        {facingsquares, &squares, "visible", true, true},
        {turnedsquares, &squares, "all", true, false},
        {turnedsquares, &squares, "front", false, false},
        {turnedsquares, &squares, "visible", true, true},
    };
    constexpr int size = 200;
    for (const auto& r : rows) {
        // The fit, worked out here from the bounding box of the edges.
        double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
        for (const edge& e : *r.edges)
            for (const double* p : {&e.x1, &e.x2})
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], p[k]);
                    hi[k] = std::max(hi[k], p[k]);
                }
        double radius = 0;
        for (const edge& e : *r.edges)
            for (const double* p : {&e.x1, &e.x2})
                radius = std::max(radius,
                                  std::hypot(p[0] - (lo[0] + hi[0]) / 2, p[1] - (lo[1] + hi[1]) / 2,
                                             p[2] - (lo[2] + hi[2]) / 2));
        const double scale = 0.45 * size / radius, middle = (size - 1) / 2.0;

        for (const char* picture : {"p.png", "p.svg"}) {
            SCOPED_TRACE(std::string(r.model) + r.mode + " " + picture);
            harness::options o;
            o.args = {"--angles", "0,0,0",    "--lines", r.mode, "--size",
                      "200x200",  "--output", picture,   "m.dat"};
            o.files = {{"m.dat", r.model}};
            const auto res = harness::run(harness::program("vestil"), o);
            ASSERT_EQ(res.status, 0) << res.err;
            drawn got;
            got.issvg = std::string(picture) == "p.svg";
            if (got.issvg)
                got.svg = svgsegments(res.file(picture));
            else
                ASSERT_TRUE(kit::testsupport::loadpng(got.png, (res.dir / picture).string()));
            for (const edge& e : *r.edges)
                for (double t = 0.1; t < 0.95; t += 0.1) {
                    // Near the point where an edge passes behind a face, either is right.
                    if (r.hiding && std::fabs(t - e.hiddenbelow) < 0.06)
                        continue;
                    const double x =
                        middle + scale * (e.x1 + (e.x2 - e.x1) * t - (lo[0] + hi[0]) / 2);
                    const double y =
                        middle + scale * (e.y1 + (e.y2 - e.y1) * t - (lo[1] + hi[1]) / 2);
                    const bool want = r.shown && !(r.hiding && t < e.hiddenbelow);
                    EXPECT_EQ(got.near(x, y), want)
                        << "(" << e.x1 << "," << e.y1 << "," << e.z1 << ")-(" << e.x2 << "," << e.y2
                        << "," << e.z2 << ") at " << t;
                }
        }
    }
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
