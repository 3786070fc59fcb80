// The viewer's window, run as a user would on an X server of the test's own: keys are
// pressed in it through Xlib, and what it shows is read back from the pictures its `s`
// key saves, drawn again here in-process to say what each must hold.
#include "cadhelper.h"
#include "colors.h"
#include "fixtures.h"
#include "harness.h"
#include "load.h"
#include "pictures.h"
#include "process.h"
#include "programinwindow.h"
#include "render.h"
#include "surfacefile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace kit::vestil;
using kit::device::canvas;
namespace ts = kit::testsupport;
namespace harness = kit::harness;

// The system's graphics and D-Bus libraries keep memory until the process ends, which
// LeakSanitizer would take for ours; the in-process tests cover leaks of the kit's code.
const std::pair<std::string, std::string> noleakcheck = {"ASAN_OPTIONS", "detect_leaks=0"};

// A small sheet: two triangles, one marked diagonal.
const char* const sheet = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\nFaces:\n1 2 -3.\n-1 3 4.\n";

// Waits up to a minute for a condition the program brings about, looking every 20 ms.
template <class F> bool eventually(F condition) {
    return kit::testsupport::eventually(condition, std::chrono::milliseconds(20));
}

// The caption and the notice line under it take the top 24 rows; the fitted models stay
// clear of them, inside the margin.
constexpr int captionrows = 24;

// The picture vestil shows for the models in state, at the size of got, below the caption.
::testing::AssertionResult showsview(const canvas& got, const std::vector<loaded>& models,
                                     const viewstate& state) {
    kit::device::rgbcanvas drawn(got.width, got.height);
    render(models, state, drawn);
    const canvas want = ts::seen(drawn);
    const auto start = static_cast<std::size_t>(captionrows) * static_cast<std::size_t>(got.width);
    if (!std::equal(got.px.begin() + static_cast<long>(start), got.px.end(),
                    want.px.begin() + static_cast<long>(start)))
        return ::testing::AssertionFailure() << "the picture is not the expected view";
    return ::testing::AssertionSuccess();
}

// vestil started in a fresh folder on its own X server, its window found and given the
// keyboard.
struct viewer : ts::programinwindow {
    ts::tempfolder folder{"vestil"};
    std::filesystem::path dir = folder.path();
    int saved = 0; // pictures saved so far: vestil-1.png ...

    // True once the window shows. files are written into the folder first.
    bool start(const std::vector<std::string>& args,
               const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files)
            std::ofstream(dir / name, std::ios::binary) << text;
        ts::launch l;
        l.path = harness::program("vestil");
        l.args = args;
        l.dir = dir;
        l.stderrfile = (dir / "stderr.txt").string();
        l.env = {noleakcheck};
        if (!programinwindow::start(l, "vestil"))
            return false;
        x.focus(window);
        return true;
    }
    // The program goes before its folder.
    ~viewer() { proc.reset(); }

    std::filesystem::path picturefile(int n) const {
        return dir / ("vestil-" + std::to_string(n) + ".png");
    }
    // Waits for picture n to be whole and reads it.
    bool load(int n, canvas& page) {
        return eventually([&] { return ts::loadpng(page, picturefile(n).string()); });
    }

    // The first picture. SDL may let a key go by while it takes in a new focus, so `s`
    // is pressed until a picture comes. Late presses may still be queued then; the
    // program takes its keys in order, so a picture with the key help shown marks where
    // they end.
    bool first(canvas& page) {
        for (int k = 0; k < 100 && !std::filesystem::exists(picturefile(1)); ++k) {
            x.presskey(window, "s");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        if (!load(1, page))
            return false;
        for (const char* key : {"h", "s", "h"})
            if (!x.presskey(window, key))
                return false;
        const auto start = page.px.begin() + captionrows * page.width;
        for (saved = 2;; ++saved) {
            canvas next;
            if (!load(saved, next))
                return false;
            if (next.px.size() != page.px.size() ||
                !std::equal(start, page.px.end(), next.px.begin() + captionrows * page.width))
                return true;
        }
    }
    // Presses key, then saves what is shown and reads it.
    bool after(const std::string& key, canvas& page) {
        if (!x.presskey(window, key) || !x.presskey(window, "s"))
            return false;
        return load(++saved, page);
    }
    // Ends the program through nudge, called every 300 ms while it runs, and says whether
    // it ended within a minute with status 0 and nothing on standard error; a failure
    // carries what it said there.
    template <class F> testing::AssertionResult endswithzero(F nudge) {
        const int s = ts::endstatus(*proc, nudge);
        const std::string said = ts::slurp((dir / "stderr.txt").string());
        if (s == 0 && said.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "status " << s << " (-1: still running), standard error:\n"
               << said;
    }
};

// One window; the first picture is the default view with its caption; each key changes
// the view as it should, the `s` key saving what is shown; a resize makes the picture
// follow the window; q then ends the program with status 0.
TEST(Window, KeysChangeTheViewAndTheCanvasFollowsTheWindow) {
    viewer v;
    ASSERT_TRUE(v.start({"ORBANE.DAT"}, {{"ORBANE.DAT", fixtures::spheretext()}}))
        << "no window on Xvfb";
    EXPECT_EQ(v.x.toplevels(v.proc->pid()), 1);
    const auto models = fixtures::one(fixtures::spheretext());

    canvas page;
    ASSERT_TRUE(v.first(page));
    // The window opens at the default size, whatever room the screen has.
    EXPECT_EQ(page.width, 640);
    EXPECT_EQ(page.height, 480);
    viewstate state;
    EXPECT_TRUE(showsview(page, models, state));
    canvas caption(page.width, captionrows);
    kit::device::plottext(caption, 4, 4,
                          "ORBANE.DAT  42 vertices 80 faces 0 edges  angles 10 70 60  visible");
    EXPECT_TRUE(
        std::equal(caption.px.begin(), caption.px.begin() + 12 * page.width, page.px.begin()))
        << "caption";

    struct step {
        const char* key;
        void (*change)(viewstate&);
    };
    const step steps[] = {
        {"Right", [](viewstate& s) { s.angles[2] += 5; }},
        {"Up", [](viewstate& s) { s.angles[0] -= 5; }},
        {"Left", [](viewstate& s) { s.angles[2] -= 5; }},
        {"Down", [](viewstate& s) { s.angles[0] += 5; }},
        {"plus", [](viewstate& s) { s.zoom *= 1.25; }},
        {"minus", [](viewstate& s) { s.zoom /= 1.25; }},
        {"l", [](viewstate& s) { s.mode = linemode::all; }},
        {"l", [](viewstate& s) { s.mode = linemode::front; }},
        {"a", [](viewstate& s) { s.axes = true; }},
        {"Right", [](viewstate& s) { s.angles[2] += 5; }},
        {"p", [](viewstate& s) { s.perspective = true; }},
        {"c", [](viewstate& s) { s.colors = scheme(s.colors, 1); }},
        {"r", [](viewstate& s) { s = viewstate{}; }},
        {"x", [](viewstate&) {}}, // not a key of the viewer's
    };
    canvas before = page;
    for (const step& st : steps) {
        SCOPED_TRACE(st.key);
        ASSERT_TRUE(v.after(st.key, page));
        st.change(state);
        EXPECT_TRUE(showsview(page, models, state));
        if (std::string(st.key) == "Right") {
            EXPECT_NE(page.px, before.px) << "turning changed nothing";
        }
        before = page;
    }

    // Wider than the largest picture: the canvas keeps the window's shape at that bound.
    v.x.resize(v.window, 9000, 300);
    ASSERT_TRUE(eventually([&] {
        canvas wide;
        return v.after("x", wide) && wide.width == 8192 && wide.height == 273 &&
               showsview(wide, models, state);
    })) << "the canvas is not bounded";

    v.x.resize(v.window, 400, 300);
    ASSERT_TRUE(eventually([&] {
        canvas resized;
        return v.after("x", resized) && resized.width == 400 && resized.height == 300 &&
               showsview(resized, models, state);
    })) << "the picture does not follow the window";

    EXPECT_TRUE(v.endswithzero([&] { v.x.presskey(v.window, "q"); }));
}

// The diagonals key on a marked sheet: the diagonal shows only once asked for.
TEST(Window, DiagonalsKeyShowsTheMarkedEdges) {
    viewer v;
    ASSERT_TRUE(
        v.start({"--lines", "all", "--size", "300x200", "sheet.dat"}, {{"sheet.dat", sheet}}));
    const auto models = fixtures::one(sheet);
    viewstate state;
    state.mode = linemode::all;
    canvas page;
    ASSERT_TRUE(v.first(page));
    EXPECT_EQ(page.width, 300) << "the window does not open at --size";
    EXPECT_EQ(page.height, 200);
    EXPECT_TRUE(showsview(page, models, state));
    const canvas without = page;
    ASSERT_TRUE(v.after("d", page));
    state.diagonals = true;
    EXPECT_TRUE(showsview(page, models, state));
    EXPECT_NE(page.px, without.px);
}

// Every way out ends the program with status 0.
TEST(Window, QEscapeAndClosingEndWithZero) {
    for (const std::string how : {"q", "Escape", "close"}) {
        SCOPED_TRACE(how);
        viewer v;
        ASSERT_TRUE(v.start({"ORBANE.DAT"}, {{"ORBANE.DAT", fixtures::spheretext()}}));
        EXPECT_TRUE(v.endswithzero([&] {
            if (how == "close")
                v.x.closewindow(v.window);
            else
                v.x.presskey(v.window, how);
        }));
    }
}

// With --watch a file written again is read again: the picture shows the new model,
// and a faulty version leaves the last good one on screen.
TEST(Window, WatchReloadsAFileThatChanges) {
    viewer v;
    ASSERT_TRUE(v.start({"--watch", "model.dat"}, {{"model.dat", sheet}}));
    canvas page;
    ASSERT_TRUE(v.first(page));
    EXPECT_TRUE(showsview(page, fixtures::one(sheet), {}));

    const auto writemodel = [&](const std::string& text) {
        // Written aside and renamed, as a careful writer would, so no half file is read.
        std::ofstream(v.dir / "next.dat", std::ios::binary) << text;
        std::filesystem::rename(v.dir / "next.dat", v.dir / "model.dat");
    };
    writemodel(fixtures::spheretext());
    const auto sphere = fixtures::one(fixtures::spheretext());
    EXPECT_TRUE(eventually([&] { return v.after("x", page) && showsview(page, sphere, {}); }))
        << "the changed file was not read again";

    writemodel("1 0 0 0\nFaces:\n1 2.\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // two looks at the file
    ASSERT_TRUE(v.after("x", page));
    EXPECT_TRUE(showsview(page, sphere, {})) << "a faulty file replaced the model";
    EXPECT_TRUE(v.endswithzero([&] { v.x.presskey(v.window, "q"); }));
}

// While nothing happens the program sleeps: a busy loop would use a whole core.
TEST(Window, IdleWindowUsesNoProcessor) {
    viewer v;
    ASSERT_TRUE(v.start({"--watch", "ORBANE.DAT"}, {{"ORBANE.DAT", fixtures::spheretext()}}));
    canvas page;
    ASSERT_TRUE(v.first(page));
    const auto cputicks = [&] {
        std::ifstream stat("/proc/" + std::to_string(v.proc->pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14)
                utime = std::stol(f);
            if (i == 15)
                stime = std::stol(f);
        }
        return utime + stime;
    };
    // Settled first: a loaded machine may still be finishing the first picture's work.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long start = cputicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Clock ticks are a hundredth of a second: under a tenth of the time awake.
    EXPECT_LT(cputicks() - start, 20);
}

// Without a display the program says so, points to --output, and ends with status 1.
TEST(Window, WithoutADisplayItPointsToOutput) {
    for (const std::string display : {"", ":4095"}) {
        SCOPED_TRACE(display);
        harness::options o;
        o.args = {"ORBANE.DAT"};
        o.files = {{"ORBANE.DAT", fixtures::spheretext()}};
        o.env = {
            {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, noleakcheck};
        const auto r = harness::run(harness::program("vestil"), o);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vestil: cannot open a window: No display found (no X11 or Wayland "
                         "server)\nvestil: use --output PICTURE (.png, .svg or .pdf) to draw the "
                         "models without one\n");
        EXPECT_EQ(r.out, "");
    }
}

} // namespace

namespace {

// The editor: a net edited in the window, saved with s, against what merisk makes of it.
struct editor : viewer {
    std::string net = ts::slurp(std::string(KIT_EXAMPLES_DIR) + "/net5x4.dat");

    // The window shows and takes keys: s is pressed until the first save, which writes
    // the net as it was, and the surface, which is then removed.
    bool ready() {
        if (!start({"--edit", "--net", "5x4", "--surface", "surf.dat", "net.dat"},
                   {{"net.dat", net}}))
            return false;
        for (int k = 0; k < 100 && !std::filesystem::exists(dir / "surf.dat"); ++k) {
            x.presskey(window, "s");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // Presses still queued save the same files again; then the way is clear.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return std::filesystem::remove(dir / "surf.dat");
    }
    // Saves and waits for the surface to be whole: its faces end with the last cell's.
    bool saved() {
        if (!x.presskey(window, "s"))
            return false;
        return eventually([&] {
            const std::string s = ts::slurp((dir / "surf.dat").string());
            return s.size() > 1 && s.ends_with(".\n") && s.find("Faces:") != std::string::npos;
        });
    }
    // What merisk writes from the saved net with the same steps.
    std::string merisk() const {
        harness::options o;
        o.files = {{"net.dat", ts::slurp((dir / "net.dat").string())}};
        o.input = "5 4\nnet.dat\nout.dat\n4 4\n";
        const auto r = harness::run(harness::program("merisk"), o);
        EXPECT_EQ(r.status, 0) << r.out;
        return r.file("out.dat");
    }
    // The lines of the saved net that differ from the original's, by index.
    std::vector<std::size_t> changedlines() const {
        const auto before = harness::lines(net);
        const auto after = harness::lines(ts::slurp((dir / "net.dat").string()));
        std::vector<std::size_t> changed;
        EXPECT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
            if (before[i] != after[i])
                changed.push_back(i);
        return changed;
    }
};

// Tab selects the first point of the file, Shift+Right moves it, s saves: the net
// differs in that point alone, and the surface beside it is merisk's, byte for byte.
TEST(Window, EditMovesAPointWithTheKeysAndSavesWhatMeriskWrites) {
    editor v;
    ASSERT_TRUE(v.ready()) << "no window on Xvfb";
    ASSERT_TRUE(v.x.presskey(v.window, "Tab"));
    ASSERT_TRUE(v.x.presskey(v.window, "Shift+Right"));
    ASSERT_TRUE(v.saved());
    EXPECT_EQ(v.changedlines(), std::vector<std::size_t>{0}) << "point 1 alone moves";
    EXPECT_EQ(v.merisk(), ts::slurp((v.dir / "surf.dat").string()));
    // Saved: q quits at once.
    EXPECT_TRUE(v.endswithzero([&] { v.x.presskey(v.window, "q"); }));
}

// A press on a point's mark and a drag move it with the cursor, at its depth.
TEST(Window, EditDragsAPointWithTheMouse) {
    editor v;
    ASSERT_TRUE(v.ready()) << "no window on Xvfb";
    // Where vestil shows point 7 (an inner point of the net, which no other covers).
    kit::objectfile::model points =
        fixtures::parse(v.net, kit::objectfile::separatorline::optional);
    std::vector<loaded> models = {{"net.dat", points}, {"surface", {}}};
    kit::bspline::net net{5, 4, {}};
    for (const auto& p : points.vertices)
        net.points.push_back({p.x, p.y, p.z});
    models[1].model = kit::splinefile::surfacemodel(net, 4, 4);
    viewstate state;
    state.join = joining::net;
    state.netm = 5;
    state.netn = 4;
    const sphere frame = boundingsphere(models);
    const fitting at = fit(models, state, 640, 480, &frame);
    const auto& p7 = points.vertices[6];
    const screenpoint from = at.place(p7.x, p7.y, p7.z);
    const int x0 = static_cast<int>(std::lround(from.x)),
              y0 = static_cast<int>(std::lround(from.y));
    v.x.drag(v.window, x0, y0, x0 + 30, y0 - 20);
    ASSERT_TRUE(v.saved());
    EXPECT_EQ(v.changedlines(), std::vector<std::size_t>{6}) << "point 7 alone moves";
    const auto saved = fixtures::parse(ts::slurp((v.dir / "net.dat").string()),
                                       kit::objectfile::separatorline::optional);
    const auto& q = saved.vertices.at(6);
    const screenpoint to = at.place(q.x, q.y, q.z);
    EXPECT_NEAR(to.x, from.x + 30, 0.5);
    EXPECT_NEAR(to.y, from.y - 20, 0.5);
    EXPECT_NEAR(to.z, from.z, 0.5) << "the point keeps its depth";
    EXPECT_EQ(v.merisk(), ts::slurp((v.dir / "surf.dat").string()));
}

} // namespace

namespace {

// With --cad each save also writes the exact spline, which reads back as the points
// the save wrote.
TEST(Window, EditSavesTheSplineForCad) {
    if (!cadbuilt())
        GTEST_SKIP() << "vestil is built without OpenCASCADE: no STEP to write";
    viewer v;
    const std::string net = ts::slurp(std::string(KIT_EXAMPLES_DIR) + "/net5x4.dat");
    ASSERT_TRUE(
        v.start({"--edit", "--net", "5x4", "--cad", "net.step", "net.dat"}, {{"net.dat", net}}))
        << "no window on Xvfb";
    // s is pressed until the first save, as the window may let a key go by while it
    // takes the focus; presses still queued save the same files, then the way is clear.
    for (int k = 0; k < 100 && !std::filesystem::exists(v.dir / "net.step"); ++k) {
        v.x.presskey(v.window, "s");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(std::filesystem::remove(v.dir / "net.step"));
    ASSERT_TRUE(v.x.presskey(v.window, "Tab"));
    ASSERT_TRUE(v.x.presskey(v.window, "Shift+Right"));
    ASSERT_TRUE(v.x.presskey(v.window, "s"));
    // Whole once it ends as STEP does.
    ASSERT_TRUE(eventually([&] {
        return ts::slurp((v.dir / "net.step").string()).find("END-ISO-10303-21;") !=
               std::string::npos;
    }));
    std::vector<loaded> spline, saved;
    ASSERT_EQ(loadfiles({(v.dir / "net.step").string()}, spline), "");
    ASSERT_EQ(loadfiles({(v.dir / "net.dat").string()}, saved), "");
    EXPECT_NE(ts::slurp((v.dir / "net.dat").string()), net) << "point 1 moved";
    const auto& a = spline.at(0).model.vertices;
    const auto& b = saved.at(0).model.vertices;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_TRUE(a[k].x == b[k].x && a[k].y == b[k].y && a[k].z == b[k].z) << "point " << k + 1;
    EXPECT_TRUE(v.endswithzero([&] { v.x.presskey(v.window, "q"); }));
}

// The window manager's close asks as q does while moves are unsaved; a second close
// quits, leaving the file as it was.
TEST(Window, EditCloseAsksWithUnsavedMoves) {
    editor v;
    ASSERT_TRUE(v.ready()) << "no window on Xvfb";
    const std::string before = ts::slurp((v.dir / "net.dat").string());
    ASSERT_TRUE(v.x.presskey(v.window, "Tab"));
    ASSERT_TRUE(v.x.presskey(v.window, "Shift+Right"));
    v.x.closewindow(v.window);
    EXPECT_FALSE(v.proc->wait(std::chrono::milliseconds(1500))) << "the close did not ask";
    EXPECT_TRUE(v.endswithzero([&] { v.x.closewindow(v.window); }));
    EXPECT_EQ(ts::slurp((v.dir / "net.dat").string()), before);
}

// Ended from outside with moves unsaved, by a signal or the window destroyed under it,
// the editor puts them in net.dat.unsaved, never over net.dat, and says so.
TEST(Window, EditEndedFromOutsidePutsUnsavedMovesAside) {
    struct row {
        const char* what;
        int signal; // 0: the window destroyed
        int status;
        const char* said;
    };
    const row rows[] = {
        {"SIGTERM", SIGTERM, -SIGTERM, "ended by SIGTERM"},
        {"SIGHUP", SIGHUP, -SIGHUP, "ended by SIGHUP"},
        {"SIGINT", SIGINT, -SIGINT, "ended by SIGINT"},
        {"destroyed", 0, 1, "the window was destroyed"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        editor v;
        ASSERT_TRUE(v.ready()) << "no window on Xvfb";
        const std::string before = ts::slurp((v.dir / "net.dat").string());
        ASSERT_TRUE(v.x.presskey(v.window, "Tab"));
        ASSERT_TRUE(v.x.presskey(v.window, "Shift+Right"));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the keys taken
        if (r.signal)
            ::kill(v.proc->pid(), r.signal);
        else
            v.x.destroywindow(v.window);
        EXPECT_EQ(ts::endstatus(*v.proc, [] {}), r.status);
        EXPECT_EQ(ts::slurp((v.dir / "net.dat").string()), before);
        const std::string aside = ts::slurp((v.dir / "net.dat.unsaved").string());
        const auto was = harness::lines(before), now = harness::lines(aside);
        ASSERT_EQ(was.size(), now.size());
        EXPECT_NE(was[0], now[0]) << "the moved point";
        EXPECT_TRUE(std::equal(was.begin() + 1, was.end(), now.begin() + 1));
        EXPECT_EQ(ts::slurp((v.dir / "stderr.txt").string()),
                  std::string("vestil: ") + r.said +
                      "; the unsaved moves are saved in net.dat.unsaved\n");
    }
}

} // namespace
