// The built program with the real SDL device, headless: under SDL's offscreen driver
// asked for by name, and under an Xvfb display started here. The device saves every
// page it shows (TOLVAR_SNAPSHOT_DIR), and each saved page must hold exactly the lines
// and captions the program drew, and match the committed pictures in docs/.
#include "canvas.h"
#include "harness.h"
#include "page.h"
#include "pictures.h"
#include "programinwindow.h"
#include "recorder.h"
#include "tolvar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace harness = kit::harness;

using namespace kit::device;
using namespace kit::tolvar;

using recorder::rec;

const std::string eightenters(8, '\n');

// The pages as the recorded calls draw them, ended by the same rules as the device's.
std::vector<canvas> replay(const std::vector<recorder::call>& calls) {
    std::vector<canvas> pages;
    page sheet;
    const auto keep = [&](const canvas& finished) { pages.push_back(finished); };
    for (const auto& c : calls) {
        // The recorder logged 16-bit arguments, so they go back unchanged.
        const auto at = [&](size_t i) { return static_cast<int16_t>(c.args[i]); };
        if (c.op == "cleardevice" || c.op == "initgraph" || c.op == "restorecrtmode")
            sheet.end(keep);
        else if (c.op == "moveto")
            sheet.moveto(at(0), at(1));
        else if (c.op == "lineto")
            sheet.lineto(at(0), at(1));
        else if (c.op == "line")
            sheet.line(at(0), at(1), at(2), at(3));
        else if (c.op == "outtextxy")
            sheet.text(at(0), at(1), c.text);
    }
    return pages;
}

// The pages of a whole run, or of a run whose window is closed at the given wait.
std::vector<canvas> expectedpages(int closeat = 0) {
    recorder::reset();
    rec.closeat = closeat;
    std::ostringstream out;
    tolvarmain(out);
    return replay(rec.calls);
}

bool loadpage(canvas& page, const std::filesystem::path& file) {
    return kit::testsupport::loadpng(page, file.string());
}

// The four saved pages of a run, compared with the expected ones.
void expectpages(const harness::result& r, const std::vector<canvas>& want) {
    ASSERT_EQ(r.files(),
              (std::vector<std::string>{"page-1.png", "page-2.png", "page-3.png", "page-4.png"}));
    ASSERT_EQ(want.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        canvas got;
        ASSERT_TRUE(loadpage(got, r.dir / ("page-" + std::to_string(n) + ".png"))) << n;
        EXPECT_TRUE(got.px == want[n - 1].px) << "page " << n << " differs";
    }
}

// Under the sanitizers, the system's GL drivers and D-Bus keep memory until the process
// ends, and LeakSanitizer would report it as ours; leaks of our own code are caught by
// the in-process tests.
const std::pair<std::string, std::string> noleakcheck = {"ASAN_OPTIONS", "detect_leaks=0"};

// A run with the driver and display variables given, pages saved in the run's folder.
harness::options headless(const std::string& input,
                          std::vector<std::pair<std::string, std::string>> display = {
                              {"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""}}) {
    harness::options o;
    o.input = input;
    o.timeoutseconds = 120;
    o.env = std::move(display);
    o.env.push_back({"WAYLAND_DISPLAY", ""});
    o.env.push_back({"TOLVAR_SNAPSHOT_DIR", "."});
    o.env.push_back(noleakcheck);
    return o;
}

TEST(RealDevice, OffscreenDriverByNameShowsEveryPage) {
    const auto want = expectedpages();
    for (const std::string& input : {eightenters, std::string()}) {
        const auto r = harness::run(harness::program("tolvar"), headless(input));
        ASSERT_FALSE(r.timedout);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        expectpages(r, want);
    }
}

TEST(RealDevice, PagesMatchTheCommittedPictures) {
    const auto r = harness::run(harness::program("tolvar"), headless(eightenters));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<canvas> want(4);
    for (int n = 1; n <= 4; ++n) {
        const auto file =
            std::filesystem::path(TOLVAR_DOCS_DIR) / ("page-" + std::to_string(n) + ".png");
        ASSERT_TRUE(loadpage(want[n - 1], file)) << file;
    }
    expectpages(r, want);
}

using kit::testsupport::xvfb;

TEST(RealDevice, XDisplayCountsAsGraphicsHardware) {
    const xvfb server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    const auto r =
        harness::run(harness::program("tolvar"),
                     headless(eightenters, {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", server.display}}));
    ASSERT_FALSE(r.timedout);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    expectpages(r, expectedpages());
}

TEST(RealDevice, WithoutADisplayBothMessagesShow) {
    struct row {
        std::string driver, error;
    };
    const row rows[] = {
        // SDL picks; only X11 or Wayland would count.
        {"", "No display found (no X11 or Wayland server)"},
        // Asked for by name: the message names it and gives SDL's reason.
        {"x11", "The video driver x11 cannot start: x11 not available"},
        {"nosuchdriver", "The video driver nosuchdriver cannot start: nosuchdriver not available"},
    };
    for (const auto& [driver, error] : rows) {
        const auto r =
            harness::run(harness::program("tolvar"),
                         headless(eightenters, {{"SDL_VIDEODRIVER", driver}, {"DISPLAY", ""}}));
        EXPECT_EQ(r.status, 1) << driver;
        EXPECT_EQ(r.out, "No graphics hardware detected\nError: " + error + "\n") << driver;
        EXPECT_TRUE(r.files().empty()) << driver;
    }
}

// tolvar as the tests below start it, in folder dir, saving its pages there, with
// standard input a pipe that stays open until the test closes it, so that the waits
// really wait. With closedinput, standard input is closed instead (tolvar <&-).
kit::testsupport::launch waitinglaunch(const std::filesystem::path& dir, bool closedinput = false) {
    kit::testsupport::launch l;
    l.path = harness::program("tolvar");
    l.dir = dir;
    l.env = {{"TOLVAR_SNAPSHOT_DIR", "."}, noleakcheck};
    l.closedinput = closedinput;
    return l;
}

// The folder a run saves its pages in.
struct pagefolder {
    kit::testsupport::tempfolder folder{"tolvar"};
    std::filesystem::path dir = folder.path();

    bool pagesaved(int n) const {
        return std::filesystem::exists(dir / ("page-" + std::to_string(n) + ".png"));
    }
};

// tolvar started by hand under an X server.
struct waitingrun : pagefolder {
    std::unique_ptr<kit::testsupport::process> proc;

    // With closedinput, standard input is closed instead (tolvar <&-).
    explicit waitingrun(const std::string& display, bool closedinput = false) {
        kit::testsupport::launch l = waitinglaunch(dir, closedinput);
        l.env.insert(l.env.begin(),
                     {{"DISPLAY", display}, {"SDL_VIDEODRIVER", ""}, {"WAYLAND_DISPLAY", ""}});
        proc = std::make_unique<kit::testsupport::process>(l);
    }
    pid_t pid() const { return proc->pid(); }
    // Writes to the program's standard input.
    bool type(const std::string& keys) { return proc->feed(keys); }
    // The exit status, or -1 when the program has not ended within a minute. With a
    // nudge, it is called every 300 ms while the program runs.
    template <class F = void (*)()> int status(F nudge = [] {}) {
        return kit::testsupport::endstatus(*proc, nudge);
    }
};

// Waits up to a minute for a condition the program brings about, looking every 10 ms.
template <class F> bool eventually(F condition) {
    return kit::testsupport::eventually(condition, std::chrono::milliseconds(10));
}

// Both tests below drive a run on an X server of their own: tolvar as waitinglaunch starts
// it, in a window the test can reach.
struct xrun : kit::testsupport::programinwindow, pagefolder {
    // True once the program shows its window.
    bool start() {
        if (!x.connected())
            return false;
        x.watchcreations();
        return programinwindow::start(waitinglaunch(dir), "tolvar");
    }
    // The program goes before its folder.
    ~xrun() { proc.reset(); }
    // Writes to the program's standard input.
    bool type(const std::string& keys) { return proc->feed(keys); }
    // The exit status, or -1 when the program has not ended within a minute.
    int status() {
        return kit::testsupport::endstatus(*proc, [] {});
    }
    // Closes the window and returns the exit status. The close is asked for again while
    // the program runs: a loaded machine has been seen to lose the first request.
    int closeandwait() {
        return kit::testsupport::endstatus(*proc, [&] { x.closewindow(window); });
    }
    void expectpage(int n, const canvas& want) {
        canvas got;
        ASSERT_TRUE(loadpage(got, dir / ("page-" + std::to_string(n) + ".png"))) << n;
        EXPECT_TRUE(got.px == want.px) << "page " << n << " differs";
    }
};

// Three characters typed ahead on standard input pass exactly three waits: the program
// stops at scene 4, and closing the window there ends it with status 0, the second page
// holding scene 4 alone.
TEST(RealDevice, TypedAheadCharactersPassOneWaitEachAndClosingTheWindowEnds) {
    const std::vector<canvas> want = expectedpages(4);
    ASSERT_EQ(want.size(), 2u);
    xrun r;
    ASSERT_TRUE(r.start()) << "no window on Xvfb";
    ASSERT_TRUE(r.type("a\nb"));
    ASSERT_TRUE(eventually([&] { return r.pagesaved(1); })) << "the first page never ended";
    EXPECT_EQ(r.closeandwait(), 0);
    EXPECT_FALSE(r.pagesaved(3));
    r.expectpage(1, want[0]);
    r.expectpage(2, want[1]);
}

// Keys pressed in the window pass the waits as well. SDL may let a key go by while it
// takes in a new focus, so keys are pressed until the first page has ended.
TEST(RealDevice, KeysInTheWindowPassWaits) {
    const std::vector<canvas> want = expectedpages();
    xrun r;
    ASSERT_TRUE(r.start()) << "no window on Xvfb";
    r.x.focus(r.window);
    for (int k = 0; k < 200 && !r.pagesaved(1); ++k) {
        r.x.presskey(r.window);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_TRUE(r.pagesaved(1)) << "keys in the window pass no wait";
    EXPECT_EQ(r.closeandwait(), 0);
    r.expectpage(1, want[0]);
}

// The window is created once, with the renderer that draws it, so a close sent the
// moment it appears reaches the window the program keeps: it always ends the program.
TEST(RealDevice, OneWindowAndAnEarlyCloseAlwaysEnds) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        xrun r;
        ASSERT_TRUE(r.start()) << "no window on Xvfb";
        r.x.closewindow(r.window);
        EXPECT_EQ(r.status(), 0) << "attempt " << attempt << ": the close was lost";
        EXPECT_EQ(r.x.creations(), 1) << "attempt " << attempt;
    }
}

// With standard input closed, the display connection must not become descriptor 0 and
// be read as the keyboard: every wait passes as at the end of input.
TEST(RealDevice, ClosedStandardInputReadsAsItsEnd) {
    const xvfb server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";
    waitingrun run(server.display, true);
    ASSERT_GT(run.pid(), 0);
    EXPECT_EQ(run.status(), 0);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(run.pagesaved(n)) << n;
}

} // namespace
