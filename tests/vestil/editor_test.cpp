// The editor's loop without a window: events against the state before them, the state
// after them and what the window then does.
#include "editor.h"
#include "keys.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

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

// The state after the events, and what the last did.
editreaction run(editstate s, const std::vector<editevent>& events, bool output = true) {
    editreaction r{std::move(s), editeffect::none};
    for (const editevent& e : events)
        r = kit::vestil::edit::edit(std::move(r.after), e, output);
    return r;
}

TEST(Editor, KeysSelectMoveUndoAndSave) {
    const editstate start = net4();
    const screenpoint p15 = at(start, 15), p0 = at(start, 0);
    struct row {
        const char* what;
        std::vector<editevent> events;
        editeffect does;
        std::function<void(const editstate&)> expect;
    };
    const row rows[] = {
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
        {"hovering marks the point under the cursor",
         {mouse(editevent::hover, p15.x, p15.y)},
         editeffect::redraw,
         [](const editstate& s) { EXPECT_EQ(s.hovered, 15); }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const editreaction got = run(start, r.events);
        EXPECT_EQ(got.does, r.does);
        r.expect(got.after);
    }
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
