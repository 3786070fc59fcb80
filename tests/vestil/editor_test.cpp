// The editor's loop without a window: events against the state before them, the state
// after them and what the window then does.
#include "editor.h"
#include "keys.h"
#include "process.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace {

using namespace kit::vestil;
using namespace kit::vestil::edit;
using kit::objectfile::point;
namespace device = kit::device;

// A 4 x 4 net in the plane z = 0, its file listing the points last to first, seen
// from straight above: x to the right, y down the page, depth along z.
editstate net4() {
    editstate s;
    s.kind = shape::surface;
    s.m = s.n = 4;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            s.points.push_back({static_cast<float>(c), static_cast<float>(r), 0});
    for (int i = 15; i >= 0; --i)
        s.order.push_back(i);
    std::vector<loaded> models = {{"net", {}}};
    models[0].model.vertices = s.points;
    viewstate v;
    v.angles[0] = v.angles[1] = v.angles[2] = 0;
    s.frame = fit(models, v, 640, 480);
    return s;
}

editevent key(int k, bool shift = false, bool ctrl = false) {
    editevent e;
    e.key = k;
    e.shift = shift;
    e.ctrl = ctrl;
    return e;
}

editevent mouse(editevent::kind type, double x, double y) {
    editevent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

editevent saved(bool ok) {
    editevent e;
    e.type = editevent::saved;
    e.ok = ok;
    e.text = ok ? "saved" : "net.dat: cannot write: No space left on device";
    return e;
}

// Where the state shows point i.
screenpoint at(const editstate& s, int i) {
    const point& p = s.points[static_cast<std::size_t>(i)];
    return s.frame.place(p.x, p.y, p.z);
}

// Whether two lists of points are equal, coordinate for coordinate.
bool same(const std::vector<point>& a, const std::vector<point>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const point& p, const point& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    });
}

// The state after the events, and what the last did.
editreaction run(editstate s, const std::vector<editevent>& events, bool output = true) {
    editreaction r{std::move(s), editeffect::none};
    for (const editevent& e : events)
        r = kit::vestil::edit::edit(std::move(r.after), e, output);
    return r;
}

// One case of a table: events from a start, what the last one does, and what must hold
// of the state they leave.
struct eventrow {
    const char* what;
    std::vector<editevent> events;
    editeffect does;
    std::function<void(const editstate&)> expect;
};

template <std::size_t N> void runrows(const editstate& start, const eventrow (&rows)[N]) {
    for (const eventrow& r : rows) {
        SCOPED_TRACE(r.what);
        const editreaction got = run(start, r.events);
        EXPECT_EQ(got.does, r.does);
        r.expect(got.after);
    }
}

TEST(Editor, KeysSelectMoveUndoAndSave) {
    const editstate start = net4();
    const screenpoint p15 = at(start, 15), p0 = at(start, 0);
    const eventrow rows[] = {
        {"Tab selects the first point of the file",
         {key('\t')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.selected, 15); }},
        {"Shift+Tab the last",
         {key('\t', true)},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.selected, 0); }},
        {"Tab steps in file order and wraps",
         {key('\t', true), key('\t')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.selected, 15); }},
        {"Shift+Right moves a pixel right",
         {key('\t'), key(device::keyright, true)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_NEAR(at(s, 15).x, p15.x + 1, 1e-4);
             EXPECT_NEAR(at(s, 15).y, p15.y, 1e-4);
             EXPECT_NEAR(at(s, 15).z, p15.z, 1e-4);
             EXPECT_EQ(s.done.size(), 1u);
             EXPECT_TRUE(unsaved(s, false));
         }},
        {"Ctrl+Shift+Up ten pixels up",
         {key('\t'), key(device::keyup, true, true)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_NEAR(at(s, 15).x, p15.x, 1e-4);
             EXPECT_NEAR(at(s, 15).y, p15.y - 10, 1e-4);
         }},
        {"PageUp a pixel nearer, in place on the page",
         {key('\t'), key(device::keypageup)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_NEAR(at(s, 15).x, p15.x, 1e-4);
             EXPECT_NEAR(at(s, 15).z, p15.z - 1, 1e-4);
         }},
        {"an arrow alone is the view's",
         {key('\t'), key(device::keyleft)},
         editeffect::view,
         [&](const editstate& s) { EXPECT_TRUE(s.done.empty()); }},
        {"a move with nothing selected is refused",
         {key(device::keyright, true)},
         editeffect::redraw,
         [&](const editstate& s) {
             EXPECT_TRUE(s.done.empty());
             EXPECT_EQ(s.note, "no point selected: Tab selects one");
         }},
        {"u undoes",
         {key('\t'), key(device::keyright, true), key('u')},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_EQ(s.points[15].x, start.points[15].x);
             EXPECT_EQ(s.undone.size(), 1u);
             EXPECT_FALSE(unsaved(s, true));
         }},
        {"U redoes",
         {key('\t'), key(device::keyright, true), key('u'), key('u', true)},
         editeffect::reshape,
         [&](const editstate& s) { EXPECT_NEAR(at(s, 15).x, p15.x + 1, 1e-4); }},
        {"a new move drops the moves undone",
         {key('\t'), key(device::keyright, true), key('u'), key(device::keyleft, true), key('U')},
         editeffect::redraw,
         [&](const editstate& s) {
             EXPECT_EQ(s.note, "nothing to redo");
             EXPECT_NEAR(at(s, 15).x, p15.x - 1, 1e-4);
         }},
        {"nothing to undo",
         {key('u')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.note, "nothing to undo"); }},
        {"nothing to redo",
         {key('U')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.note, "nothing to redo"); }},
        {"s asks for a save", {key('s')}, editeffect::save, [](const editstate&) {}},
        {"a save that worked leaves nothing unsaved",
         {key('\t'), key(device::keyright, true), key('s'), saved(true)},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_FALSE(unsaved(s, true)); }},
        {"a save that failed keeps the changes and tells why",
         {key('\t'), key(device::keyright, true), key('s'), saved(false)},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_TRUE(unsaved(s, true));
             EXPECT_EQ(s.note, "net.dat: cannot write: No space left on device");
         }},
        {"a new move after undoing past the save cannot return to it",
         {key('\t'), key(device::keyright, true), key('s'), saved(true), key('u'),
          key(device::keyleft, true), key('u')},
         editeffect::reshape,
         [](const editstate& s) { EXPECT_TRUE(unsaved(s, true)); }},
        {"q with unsaved changes asks",
         {key('\t'), key(device::keyright, true), key('q')},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_TRUE(s.quitasked);
             EXPECT_EQ(s.note, "unsaved changes: s saves, q again quits");
         }},
        {"a second q quits",
         {key('\t'), key(device::keyright, true), key('q'), key('q')},
         editeffect::quit,
         [](const editstate&) {}},
        {"Esc quits what is saved", {key(27)}, editeffect::quit, [](const editstate&) {}},
        {"] raises the steps",
         {key(']')},
         editeffect::reshape,
         [](const editstate& s) {
             EXPECT_EQ(s.M, 5);
             EXPECT_EQ(s.N, 5);
             EXPECT_TRUE(unsaved(s, true));
             EXPECT_FALSE(unsaved(s, false)) << "steps matter only to an output";
         }},
        {"[ stops at one",
         {key('['), key('['), key('['), key('[')},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_EQ(s.M, 1);
             EXPECT_EQ(s.note, "smallest steps");
         }},
        {"a press on a mark picks its point",
         {mouse(editevent::press, p0.x + 3, p0.y - 2)},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_EQ(s.selected, 0);
             EXPECT_EQ(s.press, editstate::pressing::point);
         }},
        {"its drag moves it with the cursor",
         {mouse(editevent::press, p0.x + 3, p0.y - 2), mouse(editevent::drag, p0.x + 23, p0.y + 8)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_NEAR(at(s, 0).x, p0.x + 20, 1e-4);
             EXPECT_NEAR(at(s, 0).y, p0.y + 10, 1e-4);
             EXPECT_TRUE(s.done.empty()) << "a step only once released";
         }},
        {"the release makes the drag one step, undone at once",
         {mouse(editevent::press, p0.x, p0.y), mouse(editevent::drag, p0.x + 5, p0.y),
          mouse(editevent::drag, p0.x + 9, p0.y), mouse(editevent::release, p0.x + 9, p0.y),
          key('u')},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_EQ(s.points[0].x, start.points[0].x);
             EXPECT_TRUE(s.done.empty());
         }},
        {"a press away from the marks is the view's, and so is its drag",
         {mouse(editevent::press, p0.x + 40, p0.y + 40), mouse(editevent::drag, p0.x, p0.y)},
         editeffect::view,
         [&](const editstate& s) { EXPECT_EQ(s.selected, -1); }},
        {"n puts the surface away",
         {key('n')},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_TRUE(s.surfaceaway);
             EXPECT_EQ(s.note, "the surface is away: n shows it");
         }},
        {"n again brings it back",
         {key('n'), key('n')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_FALSE(s.surfaceaway); }},
        {"hovering marks the point under the cursor",
         {mouse(editevent::hover, p15.x, p15.y)},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.hovered, 15); }},
    };
    runrows(start, rows);
}

// A press held while other events come stays one step of the pressed point, from where
// the press found it: a second press, Tab, and the keys that would step or save between.
TEST(Editor, AHeldPressIsOneStepOfItsPoint) {
    const editstate start = net4();
    const screenpoint p0 = at(start, 0), p15 = at(start, 15);
    const editevent press = mouse(editevent::press, p0.x, p0.y),
                    drag = mouse(editevent::drag, p0.x + 7, p0.y + 3),
                    release = mouse(editevent::release, p0.x + 7, p0.y + 3);
    struct row {
        const char* what;
        std::vector<editevent> between; // after the press and a drag, before the release
        const char* note;               // what the last of them tells, or nullptr
    };
    const row rows[] = {
        {"a second press elsewhere", {mouse(editevent::press, p15.x, p15.y)}, nullptr},
        {"a second press on the point", {press}, nullptr},
        {"Tab", {key('\t'), key('\t')}, nullptr},
        {"Shift+Right", {key(device::keyright, true)}, "a point is held: release it first"},
        {"PageDown", {key(device::keypagedown, false, true)}, "a point is held: release it first"},
        {"u", {key('u')}, "a point is held: release it first"},
        {"s", {key('s')}, "a point is held: release it first"},
        {"q asks: the drag is unsaved", {key('q')}, "unsaved changes: s saves, q again quits"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<editevent> events = {press, drag};
        events.insert(events.end(), r.between.begin(), r.between.end());
        const editreaction held = run(start, events);
        EXPECT_NE(held.does, editeffect::save);
        EXPECT_NE(held.does, editeffect::quit);
        if (r.note) {
            EXPECT_EQ(held.after.note, r.note);
        }
        EXPECT_TRUE(unsaved(held.after, false)) << "the drag under way is unsaved";
        const editstate after = run(held.after, {release, drag}).after;
        ASSERT_EQ(after.done.size(), 1u);
        EXPECT_EQ(after.done[0].point, 0);
        EXPECT_TRUE(same({after.done[0].from}, {start.points[0]}));
        EXPECT_NEAR(at(after, 0).x, p0.x + 7, 1e-3);
        EXPECT_TRUE(unsaved(after, false));
        // Undone, every point is where it began, exactly.
        const editstate undone = run(after, {key('u')}).after;
        EXPECT_TRUE(same(undone.points, start.points));
    }
}

// Undo reaches back maxhistory moves: the oldest goes, and with it a save before it.
TEST(Editor, TheHistoryIsBounded) {
    editstate s = run(net4(), {key('\t'), key('s'), saved(true)}).after;
    const std::size_t extra = 5;
    editstate fifth;
    for (std::size_t k = 0; k < maxhistory + extra; ++k) {
        s = run(std::move(s), {key(k % 2 ? device::keyleft : device::keyright, true)}).after;
        if (k + 1 == extra)
            fifth = s;
    }
    EXPECT_EQ(s.done.size(), maxhistory);
    EXPECT_TRUE(unsaved(s, false));
    EXPECT_TRUE(run(s, std::vector<editevent>(maxhistory - 1, key('u'))).after.done.size() == 1);
    const editstate back =
        run(std::move(s), std::vector<editevent>(maxhistory + 1, key('u'))).after;
    EXPECT_EQ(back.note, "nothing to undo");
    EXPECT_TRUE(same(back.points, fifth.points));
    EXPECT_TRUE(unsaved(back, false)) << "the saved state is out of reach";
}

// A 4 x 4 net of coordinates near the floats' end, as a net of +-0.9e38 is, in view.
editstate hugenet() {
    editstate s = net4();
    for (point& p : s.points) {
        p.x = p.x / 3 * 1.8e38f - 0.9e38f;
        p.y = p.y / 3 * 1.8e38f - 0.9e38f;
        p.z = 0.9e38f;
    }
    std::vector<loaded> models = {{"net", {}}};
    models[0].model.vertices = s.points;
    viewstate v;
    v.angles[0] = v.angles[1] = v.angles[2] = 0;
    s.frame = fit(models, v, 640, 480);
    return s;
}

// No move, drag, undo or change of steps leaves a coordinate that is not finite, or a
// net merisk could not make a finite surface of: the point stays, with a note.
TEST(Editor, MovesThatWouldOverflowAreRefused) {
    const editstate start = hugenet();
    ASSERT_TRUE(acceptable(start));
    const screenpoint p5 = at(start, 5);
    std::vector<editevent> deeper = {key('\t')};
    for (int k = 0; k < 100; ++k)
        deeper.push_back(key(device::keypagedown, false, true));
    std::vector<editevent> across = {key('\t')};
    for (int k = 0; k < 100; ++k)
        across.push_back(key(device::keyright, true, true));
    struct row {
        const char* what;
        std::vector<editevent> events;
    };
    const row rows[] = {
        {"Ctrl+PageDown a hundred times", deeper},
        {"Ctrl+Shift+Right a hundred times", across},
        {"a drag to the page's end",
         {mouse(editevent::press, p5.x, p5.y), mouse(editevent::drag, 1e300, -1e300),
          mouse(editevent::release, 1e300, -1e300)}},
        {"a drag to a point not a number",
         {mouse(editevent::press, p5.x, p5.y), mouse(editevent::drag, std::nan(""), 0),
          mouse(editevent::release, std::nan(""), 0)}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const editstate got = run(start, r.events).after;
        EXPECT_TRUE(acceptable(got));
        for (const point& p : got.points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_EQ(got.note, "refused: the surface's coordinates would overflow");
        EXPECT_TRUE(same(run(got, std::vector<editevent>(got.done.size(), key('u'))).after.points,
                         start.points));
    }
    // Whatever state it is given, a save writes no coordinate that is not finite.
    editstate bad = start;
    bad.points[3].x = std::numeric_limits<float>::infinity();
    const saveresult refused =
        save(bad, numbering{std::vector<int16_t>(16, 1), false}, "/nonexistent/net.dat", "");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.told, "not saved: the coordinates would overflow");
}

// The steps keys stop where a surface or a curve would pass 32767 vertices.
TEST(Editor, StepsStopAtTheLargestAllowed) {
    editstate big = net4();
    big.m = big.n = 13;
    big.M = big.N = 18; // (10 * 18 + 1)^2 = 32761 vertices
    const editreaction r = run(big, {key(']')});
    EXPECT_EQ(r.does, editeffect::redraw);
    EXPECT_EQ(r.after.M, 18);
    EXPECT_EQ(r.after.note, "largest steps: more would pass 32767 vertices");

    editstate curve = net4();
    curve.kind = shape::curve;
    curve.m = 4;
    curve.n = 1;
    curve.N = 32766; // one segment, 32767 points
    EXPECT_EQ(run(curve, {key(']')}).after.N, 32766);
    EXPECT_EQ(run(curve, {key('[')}).after.N, 32765);
}

} // namespace

namespace {

// What s writes: the file of points as it was read, its records in their order with
// their numbers and its separator kept, and nothing changed where a file cannot be
// written.
TEST(Editor, SavingKeepsTheFileAndFailsWhole) {
    const std::string text = "3 0.000000 0.000000 0.000000\n1 1.000000 0.000000 0.000000\n"
                             "2 1.000000 1.000000 0.000000\n4 0.000000 1.000000 0.500000\n"
                             "Faces:\n";
    loaded points{"poly.dat", {}, {3, 1, 2, 4}};
    std::istringstream in(text);
    ASSERT_TRUE(kit::objectfile::readmodel(in, "poly.dat", points.model,
                                           kit::objectfile::separatorline::optional)
                    .ok);
    settings s;
    s.view.join = joining::polygon;
    s.edit.on = true;
    s.edit.N = 3;
    editstate state;
    int status = -1;
    ASSERT_EQ(start(s, points, state, status), "");
    numbering n = numberingof(points, state.kind);
    n.separator = true; // the file is not on disk here
    EXPECT_EQ(pointstext(state, n), text);
    // A polygon's points in file order, as kavlen reads them.
    EXPECT_EQ(state.points[0].x, 0.0f);
    EXPECT_EQ(state.points[1].x, 1.0f);

    const saveresult failed = save(state, n, "/nonexistent/poly.dat", "");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.told, "/nonexistent/poly.dat: cannot write: No such file or directory");
}

} // namespace

namespace {

namespace fs = std::filesystem;

// The polygon of SavingKeepsTheFileAndFailsWhole's file, begun as the window begins it.
struct polygonedit {
    editstate state;
    numbering n;
    explicit polygonedit(const std::string& name, bool kitfile) {
        loaded points{name, {}};
        points.model.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
        points.kitfile = kitfile;
        int status = -1;
        EXPECT_EQ(begin(shape::curve, 0, 0, 1, 3, points, state, status), "");
        n = numberingof(points, shape::curve, false);
    }
};

const std::string polygontext = "1 0.000000 0.000000 0.000000\n2 1.000000 0.000000 0.000000\n"
                                "3 1.000000 1.000000 0.000000\n4 0.000000 1.000000 0.500000\n";

// The window saves the points over a kit file it read, and never over another tool's:
// the first save makes NAME.dat beside it (or NAME-2.dat ... where that is taken, or is
// the curve's file), and later saves go there.
TEST(Editor, AnotherToolsFileIsNeverWrittenOver) {
    const std::string obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0.5\n";
    struct row {
        const char* what;
        std::map<std::string, std::string> before; // files there first, beside pts.obj
        std::string output;                        // --curve
        std::string saved;                         // where the points go
    };
    const row rows[] = {
        {"a new NAME.dat", {}, "", "pts.dat"},
        {"NAME.dat taken", {{"pts.dat", "someone's\n"}}, "", "pts-2.dat"},
        {"NAME.dat and NAME-2.dat taken",
         {{"pts.dat", "a\n"}, {"pts-2.dat", "b\n"}},
         "",
         "pts-3.dat"},
        {"NAME.dat the curve's file", {}, "pts.dat", "pts-2.dat"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        kit::testsupport::tempfolder folder("editor");
        const fs::path dir = folder.path();
        std::ofstream(dir / "pts.obj") << obj;
        for (const auto& [name, text] : r.before)
            std::ofstream(dir / name) << text;
        const std::string output = r.output.empty() ? "" : (dir / r.output).string();
        polygonedit e((dir / "pts.obj").string(), false);
        loaded points{(dir / "pts.obj").string(), {}};
        savingplace place = placefor(points, output);
        for (int k = 0; k < 2; ++k) {
            const saveresult done = save(e.state, e.n, place, output);
            EXPECT_TRUE(done.ok) << done.told;
            EXPECT_EQ(place.points, (dir / r.saved).string());
        }
        EXPECT_EQ(kit::testsupport::slurp((dir / "pts.obj").string()), obj);
        EXPECT_EQ(kit::testsupport::slurp((dir / r.saved).string()), polygontext);
        for (const auto& [name, text] : r.before)
            EXPECT_EQ(kit::testsupport::slurp((dir / name).string()), text);
    }
    EXPECT_EQ(kitname("a.b/pts.obj"), "a.b/pts.dat");
    EXPECT_EQ(kitname("a.b/pts"), "a.b/pts.dat");
    EXPECT_EQ(kitname(".hidden"), ".hidden.dat");
}

// Outputs that are no regular files are refused before anything opens: a save would
// block on a FIFO, or could not replace a folder or a device whole.
TEST(Editor, OutputsThatAreNoRegularFilesAreRefused) {
    kit::testsupport::tempfolder folder("editor");
    const fs::path dir = folder.path();
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "sub");
    std::ofstream(dir / "net.dat") << polygontext;
    const std::string d = dir.string();
    struct row {
        std::string name;
        std::string refusal; // after the name
    };
    const row rows[] = {
        {d + "/fifo", ": is a FIFO; the output must be a regular file"},
        {d + "/sub", ": is a folder; the output must be a regular file"},
        {"/dev/null", ": is a device; the output must be a regular file"},
        {d + "/sub/", ": not a file's name; the output must be a regular file"},
        {d + "/.", ": not a file's name; the output must be a regular file"},
        {d + "/..", ": not a file's name; the output must be a regular file"},
        {".", ": not a file's name; the output must be a regular file"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        for (const bool page : {false, true}) {
            settings s;
            s.view.join = joining::polygon;
            s.edit.on = true;
            s.edit.N = 3;
            s.edit.curve = r.name;
            if (page)
                s.output = d + "/page.html";
            loaded points{d + "/net.dat", {}};
            points.model.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            points.kitfile = true;
            editstate state;
            int status = -1;
            EXPECT_EQ(start(s, points, state, status), r.name + r.refusal);
            EXPECT_EQ(status, 1);
            // The file of points itself, which the window saves over.
            s.edit.curve.clear();
            points.name = r.name;
            EXPECT_EQ(start(s, points, state, status), page ? "" : r.name + r.refusal);
            // Another tool's file is never written, so may be anything.
            points.kitfile = false;
            EXPECT_EQ(start(s, points, state, status), "");
        }
    }
}

// A file of points replaced or rewritten since it was read is told: the window then
// asks before s writes over it. Moves unsaved at the end go to NAME.unsaved beside it.
TEST(Editor, AChangedFileIsToldAndUnsavedMovesGoAside) {
    kit::testsupport::tempfolder folder("editor");
    const fs::path dir = folder.path();
    const std::string net = (dir / "net.dat").string();
    std::ofstream(net) << polygontext;
    loaded points{net, {}};
    points.kitfile = true;
    savingplace place = placefor(points, "");
    polygonedit e(net, true);
    EXPECT_FALSE(changed(place));
    struct row {
        const char* what;
        std::function<void()> change;
    };
    const row rows[] = {
        {"rewritten longer", [&] { std::ofstream(net, std::ios::app) << "5 0 0 0\n"; }},
        {"replaced by another of the same size",
         [&] {
             std::ofstream(dir / "other.dat") << polygontext;
             fs::rename(dir / "other.dat", net);
         }},
        {"removed", [&] { fs::remove(net); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.change();
        EXPECT_TRUE(changed(place));
        // The editor asks: s again saves, another key forgets the question.
        editevent told;
        told.type = editevent::changedondisk;
        told.text = "net.dat changed on disk since it was read: s again writes over it";
        editstate asked = run(e.state, {told}).after;
        EXPECT_TRUE(asked.replaceasked);
        EXPECT_EQ(asked.note, told.text);
        EXPECT_EQ(run(asked, {key('s')}).does, editeffect::save);
        EXPECT_FALSE(run(asked, {key('\t')}).after.replaceasked);
        ASSERT_TRUE(save(e.state, e.n, place, "").ok);
        EXPECT_FALSE(changed(place)) << "the file written is the one known";
    }

    // Aside, never over the file or an earlier file put aside.
    std::ofstream(net) << "the user's\n";
    std::string fault;
    EXPECT_EQ(saveunsaved(e.state, e.n, place, fault), net + ".unsaved");
    EXPECT_EQ(saveunsaved(e.state, e.n, place, fault), net + ".unsaved-2");
    EXPECT_EQ(kit::testsupport::slurp(net + ".unsaved"), polygontext);
    EXPECT_EQ(kit::testsupport::slurp(net), "the user's\n");
    // Another tool's file: beside the name its first save would take.
    loaded obj{(dir / "pts.obj").string(), {}};
    EXPECT_EQ(saveunsaved(e.state, e.n, placefor(obj, ""), fault),
              (dir / "pts.dat.unsaved").string());
    EXPECT_FALSE(fs::exists(dir / "pts.dat"));
}

} // namespace

namespace {

// A lock to a world axis: the locked point moves along that axis only, by a drag (the
// cursor's projection onto the axis) or by Shift+Up and Shift+Down (1% of the net's
// extent, 3 here; Ctrl 10%), and the same key frees it.
TEST(Editor, AxisLockedMoves) {
    editstate start = net4();
    // Seen turned, so that a drag up the page has a part along every axis.
    std::vector<loaded> models = {{"net", {}}};
    models[0].model.vertices = start.points;
    viewstate v;
    v.angles[0] = 30;
    v.angles[1] = 20;
    v.angles[2] = 10;
    start.frame = fit(models, v, 640, 480);
    const point p5 = start.points[5];
    const screenpoint q5 = at(start, 5);
    const auto only = [&](const editstate& s, int axis) {
        const point& p = s.points[5];
        const double d[3] = {p.x - p5.x, p.y - p5.y, p.z - p5.z};
        for (int k = 0; k < 3; ++k) {
            if (k != axis) {
                EXPECT_EQ(d[k], 0) << "axis " << k;
            }
        }
        return d[axis];
    };
    const eventrow rows[] = {
        {"z with nothing selected is refused",
         {key('z')},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_EQ(s.lock, -1);
             EXPECT_EQ(s.note, "no point selected: Tab selects one");
         }},
        {"z locks, z again frees",
         {mouse(editevent::press, q5.x, q5.y), key('z'), key('z')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.lock, -1); }},
        {"y then x locks to x",
         {mouse(editevent::press, q5.x, q5.y), key('y'), key('x')},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.lock, 0); }},
        {"a locked drag moves along the axis alone, to the cursor's projection",
         {mouse(editevent::press, q5.x, q5.y), key('z'),
          mouse(editevent::drag, q5.x + 7, q5.y - 40)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_GT(std::fabs(only(s, 2)), 0.1);
             // The point's mark is where the cursor's foot on the axis's line lies: the
             // line from the mark to the cursor is square to the axis on the page.
             point up = p5;
             up.z += 1;
             const screenpoint a = s.frame.place(p5.x, p5.y, p5.z),
                               b = s.frame.place(up.x, up.y, up.z), m = at(s, 5);
             const double ax = b.x - a.x, ay = b.y - a.y;
             EXPECT_NEAR(((q5.x + 7) - m.x) * ax + ((q5.y - 40) - m.y) * ay, 0,
                         1e-3 * std::hypot(ax, ay));
         }},
        {"its release is one step",
         {mouse(editevent::press, q5.x, q5.y), key('y'),
          mouse(editevent::drag, q5.x + 30, q5.y + 30),
          mouse(editevent::release, q5.x + 30, q5.y + 30)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_NE(only(s, 1), 0);
             EXPECT_EQ(s.done.size(), 1u);
         }},
        {"Shift+Up moves 1% of the extent along the lock",
         {key('\t', true), key('\t', true), key('\t', true), key('\t', true), key('\t', true),
          key('\t', true), key('z'), key(device::keyup, true), key(device::keyup, true)},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_EQ(s.selected, 5);
             EXPECT_FLOAT_EQ(only(s, 2), 0.06f);
             EXPECT_EQ(s.done.size(), 2u);
         }},
        {"Ctrl+Shift+Down 10% back",
         {mouse(editevent::press, q5.x, q5.y), mouse(editevent::release, q5.x, q5.y), key('x'),
          key(device::keydown, true, true)},
         editeffect::reshape,
         [&](const editstate& s) { EXPECT_FLOAT_EQ(only(s, 0), -0.3f); }},
        {"locked, the other moves are refused",
         {mouse(editevent::press, q5.x, q5.y), mouse(editevent::release, q5.x, q5.y), key('x'),
          key(device::keyright, true)},
         editeffect::redraw,
         [&](const editstate& s) {
             EXPECT_TRUE(s.done.empty());
             EXPECT_EQ(s.note, "locked to x: Shift+Up and Shift+Down move along it");
         }},
    };
    runrows(start, rows);
}

// The keys that type text into the field, one a character.
std::vector<editevent> typing(const std::string& text) {
    std::vector<editevent> out;
    for (const char c : text)
        out.push_back(key(static_cast<unsigned char>(c)));
    return out;
}

editevent typed(const std::string& text) {
    editevent e;
    e.type = editevent::typed;
    e.text = text;
    return e;
}

std::vector<editevent> operator+(std::vector<editevent> a, const std::vector<editevent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Enter opens a field of the selected point's coordinates; Enter applies it as one step,
// Esc closes it, and while it is open every key is the field's.
TEST(Editor, TypedCoordinates) {
    editstate start = net4();
    // Point 15, the first Tab selects, where a short decimal would not give it back.
    start.points[15] = {0.1f, 1.0f / 3, -2.5e-7f};
    const point p15 = start.points[15];
    const std::vector<editevent> open = {key('\t'), key('\r')};
    const std::vector<editevent> erase(30, key(8));
    const eventrow rows[] = {
        {"Enter opens the field with the coordinates exactly", open, editeffect::redraw,
         [](const editstate& s) {
             EXPECT_TRUE(s.typing);
             EXPECT_EQ(s.field, "0.1 0.33333334 -2.5e-07");
             EXPECT_EQ(s.note, "type x y z: Enter applies, Esc cancels");
         }},
        {"Enter with no point selected is refused",
         {key('\r')},
         editeffect::redraw,
         [](const editstate& s) {
             EXPECT_FALSE(s.typing);
             EXPECT_EQ(s.note, "no point selected: Tab selects one");
         }},
        {"applied as opened, nothing moves", open + std::vector<editevent>{key('\r')},
         editeffect::redraw,
         [&](const editstate& s) {
             EXPECT_FALSE(s.typing);
             EXPECT_TRUE(s.done.empty());
             EXPECT_TRUE(same(s.points, start.points));
         }},
        {"typed and applied: one step, which undo takes back",
         open + erase + typing("2 1  1.5e0 ") + std::vector<editevent>{key('\r')},
         editeffect::reshape,
         [&](const editstate& s) {
             EXPECT_FALSE(s.typing);
             EXPECT_EQ(s.points[15].x, 2);
             EXPECT_EQ(s.points[15].y, 1);
             EXPECT_EQ(s.points[15].z, 1.5f);
             EXPECT_EQ(s.done.size(), 1u);
             const editstate undone = run(s, {key('u')}).after;
             EXPECT_TRUE(same(undone.points, start.points));
         }},
        {"Backspace erases, and the field's keys are not the editor's",
         open + typing("u[k") + std::vector<editevent>{key(8), key(device::keyright, true)},
         editeffect::none,
         [&](const editstate& s) {
             EXPECT_TRUE(s.typing);
             EXPECT_EQ(s.field, "0.1 0.33333334 -2.5e-07u[");
             EXPECT_EQ(s.N, 4);
             EXPECT_TRUE(s.done.empty());
         }},
        {"Esc cancels and does not quit",
         open + erase + typing("5 5 5") + std::vector<editevent>{key(27)}, editeffect::redraw,
         [&](const editstate& s) {
             EXPECT_FALSE(s.typing);
             EXPECT_TRUE(s.field.empty());
             EXPECT_EQ(s.points[15].x, p15.x);
             EXPECT_TRUE(s.done.empty());
         }},
        {"a press closes the field", open + std::vector<editevent>{mouse(editevent::press, 1, 1)},
         editeffect::none, [](const editstate& s) { EXPECT_FALSE(s.typing); }},
        {"a typed event applies its text",
         {key('\t'), typed("-1 0.5 7")},
         editeffect::reshape,
         [](const editstate& s) {
             EXPECT_FALSE(s.typing);
             EXPECT_EQ(s.points[15].x, -1);
             EXPECT_EQ(s.points[15].z, 7);
         }},
    };
    runrows(start, rows);
    // Texts that are not three coordinates as a vertex line holds them: refused, the
    // point stays and the field stays open to mend, by keys or by a typed event.
    for (const char* bad : {"", "1 2", "1 2 3 4", "1 2 3x", "1e39 0 0", "a b c", "1,5 2 3", "- 1 2",
                            "1 2 .", "0x1 2 3"}) {
        SCOPED_TRACE(bad);
        for (const std::vector<editevent>& events :
             {open + erase + typing(bad) + std::vector<editevent>{key('\r')},
              std::vector<editevent>{key('\t'), typed(bad)}}) {
            const editreaction got = run(start, events);
            EXPECT_EQ(got.does, editeffect::redraw);
            EXPECT_TRUE(got.after.typing);
            EXPECT_EQ(got.after.field, bad);
            EXPECT_EQ(got.after.note,
                      "refused: three coordinates are needed, as a vertex line holds them");
            EXPECT_TRUE(same(got.after.points, start.points));
            EXPECT_TRUE(got.after.done.empty());
        }
    }
}

// A typed point the surface could not take is refused as a drag there would be.
TEST(Editor, TypedCoordinatesThatWouldOverflowAreRefused) {
    editstate start = hugenet();
    start.selected = 5; // inside the net, where the surface weighs it most
    editstate probe = start;
    probe.points[5] = {3.4e38f, -3.4e38f, 3.4e38f};
    ASSERT_FALSE(acceptable(probe)); // the fixture's point is one merisk would refuse
    const editreaction got =
        run(start, std::vector<editevent>{key('\r')} + std::vector<editevent>(60, key(8)) +
                       typing("3.4e38 -3.4e38 3.4e38") + std::vector<editevent>{key('\r')});
    EXPECT_EQ(got.does, editeffect::redraw);
    EXPECT_EQ(got.after.note, "refused: the surface's coordinates would overflow");
    EXPECT_TRUE(got.after.typing);
    EXPECT_TRUE(same(got.after.points, start.points));
    EXPECT_TRUE(got.after.done.empty());
}

} // namespace

namespace {

// The surface merisk makes of a state's net, or the curve kavlen makes of its polygon.
std::vector<point> shapeof(const editstate& s) {
    kit::objectfile::model m;
    shapemodel(s, m, false);
    return m.vertices;
}

// A net or polygon of m x n points, bumpy, at steps M x N.
editstate bumpy(shape kind, int m, int n, int M, int N) {
    editstate s;
    s.kind = kind;
    s.m = m;
    s.n = n;
    s.M = s.savedM = M;
    s.N = s.savedN = N;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c) {
            s.order.push_back(static_cast<int>(s.points.size()));
            s.points.push_back({static_cast<float>(c) * 1.25f, static_cast<float>(r) * 0.75f,
                                static_cast<float>((c * 7 + r * 3) % 5) * 0.375f - 0.5f});
        }
    return s;
}

// k refines: the same surface or curve from twice the points, its vertices within one
// float step of the old ones where the steps halve; one step of the history; refused
// past 16 bits.
TEST(Editor, RefiningKeepsTheShape) {
    struct row {
        const char* what;
        editstate start;
        int m, n, M, N; // after k
        bool same;      // the vertices are the old ones
    };
    const row rows[] = {
        {"a 5 x 4 net at 4 x 4", bumpy(shape::surface, 5, 4, 4, 4), 7, 5, 2, 2, true},
        {"a 6 x 5 net at 6 x 2", bumpy(shape::surface, 6, 5, 6, 2), 9, 7, 3, 1, true},
        {"odd steps stay", bumpy(shape::surface, 4, 4, 3, 5), 5, 5, 3, 5, false},
        {"a polygon of 6 at 8", bumpy(shape::curve, 6, 1, 1, 8), 9, 1, 1, 4, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const editstate start = r.start;
        const editreaction got = run(start, {key('k')});
        ASSERT_EQ(got.does, editeffect::reshape);
        const editstate& s = got.after;
        EXPECT_EQ(s.m, r.m);
        EXPECT_EQ(s.n, r.n);
        EXPECT_EQ(s.M, r.M);
        EXPECT_EQ(s.N, r.N);
        ASSERT_EQ(s.points.size(), static_cast<std::size_t>(r.m * r.n));
        EXPECT_EQ(s.order.size(), s.points.size());
        EXPECT_EQ(s.done.size(), 1u);
        EXPECT_TRUE(unsaved(s, false));
        if (r.same) {
            const std::vector<point> was = shapeof(start), now = shapeof(s);
            ASSERT_EQ(now.size(), was.size());
            // One step of a float at the surface's largest coordinate.
            float big = 0;
            for (const point& p : was)
                big = std::max({big, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
            const float step = std::nextafter(big, 2 * big) - big;
            for (std::size_t k = 0; k < was.size(); ++k)
                for (const auto& [a, b] :
                     {std::pair{was[k].x, now[k].x}, std::pair{was[k].y, now[k].y},
                      std::pair{was[k].z, now[k].z}})
                    EXPECT_LE(std::fabs(a - b), step) << "vertex " << k + 1;
        }
        // One undo brings back the net as it was, and redo the refined one.
        const editreaction undone = run(s, {key('u')});
        EXPECT_EQ(undone.does, editeffect::reshape);
        EXPECT_EQ(undone.after.m, start.m);
        EXPECT_EQ(undone.after.M, start.M);
        EXPECT_TRUE(same(undone.after.points, start.points));
        EXPECT_FALSE(unsaved(undone.after, true));
        EXPECT_TRUE(same(run(undone.after, {key('U')}).after.points, s.points));
    }

    // Past the 16-bit limits: points, then vertices; nothing changes.
    const std::pair<editstate, const char*> refused[] = {
        {bumpy(shape::curve, 16400, 1, 1, 1), "refused: refining would pass 32767 points"},
        {bumpy(shape::surface, 4, 4, 127, 127),
         "refused: refining at these steps would pass 32767 vertices"},
    };
    for (const auto& [start, note] : refused) {
        const editreaction got = run(start, {key('k')});
        EXPECT_EQ(got.does, editeffect::redraw);
        EXPECT_EQ(got.after.note, note);
        EXPECT_EQ(got.after.points.size(), start.points.size());
        EXPECT_TRUE(got.after.done.empty());
    }
}

} // namespace
