#include "editor.h"

#include "curve.h"
#include "keys.h"
#include "objectfile.h"
#include "surface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

namespace kit::vestil::edit {

namespace {

using objectfile::point;

// The model's axes as the view turns them: column k is where axis k goes. The view is a
// rotation, so its inverse is its transpose.
struct axes {
    view3d::exact col[3];
    explicit axes(const fitting& at)
        : col{view3d::transform(at.v, 1, 0, 0), view3d::transform(at.v, 0, 1, 0),
              view3d::transform(at.v, 0, 0, 1)} {}
};

// d as a float, infinite beyond the floats' range (where a cast would be undefined).
float tofloat(double d) {
    constexpr double most = std::numeric_limits<float>::max();
    if (std::isnan(d))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(d) > most)
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// unplace() before its rounding to floats.
void unplaced(const fitting& at, double x, double y, double depth, double w[3]) {
    // Before the view: in perspective a point at this depth is that much nearer or
    // farther from the eye, and its offsets on the page shrink with its distance.
    const double k = at.eye > 0 ? at.focal / (at.eye + depth) : at.scale;
    const double e[3] = {(x - at.ox) / k, (y - at.oy) / k, depth};
    const axes a(at);
    const double c[3] = {at.s.cx, at.s.cy, at.s.cz};
    for (int i = 0; i < 3; ++i)
        w[i] = a.col[i].x * e[0] + a.col[i].y * e[1] + a.col[i].z * e[2] + c[i];
}

// The axes' names, for notes and the caption.
constexpr char axisname[] = {'x', 'y', 'z'};

// The widest side of the box around the points: a locked key move's measure.
double extent(const editstate& s) {
    double widest = 0;
    for (int k = 0; k < 3; ++k) {
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (const point& p : s.points) {
            const double v = k == 0 ? p.x : k == 1 ? p.y : p.z;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        widest = std::max(widest, hi - lo);
    }
    return widest > 0 ? widest : 1; // points all alike: a unit
}

double coordinate(const point& p, int k) {
    return k == 0 ? p.x : k == 1 ? p.y : p.z;
}

void setcoordinate(point& p, int k, float v) {
    (k == 0 ? p.x : k == 1 ? p.y : p.z) = v;
}

// The vertices the steps would give, as the generators count them (above maxvertices
// when they would not fit).
long vertices(const editstate& s, int M, int N) {
    if (s.kind == shape::curve)
        return (static_cast<long>(s.m) - 3) * N + 1;
    return bspline::gridsize(s.m, s.n, M, N, maxvertices);
}

// The note of a refused move or change of steps.
std::string overflownote(const editstate& s) {
    return s.kind == shape::curve ? "refused: the curve's coordinates would overflow"
                                  : "refused: the surface's coordinates would overflow";
}

// Moves point i to p as one step of the history, or refuses a move the generators
// could not take.
editreaction moved(editstate s, int i, const point& p) {
    const point was = s.points[static_cast<std::size_t>(i)];
    s.points[static_cast<std::size_t>(i)] = p;
    if (!acceptable(s)) {
        s.points[static_cast<std::size_t>(i)] = was;
        s.note = overflownote(s);
        return {std::move(s), editeffect::redraw};
    }
    if (!s.undone.empty() && s.savedat > static_cast<long>(s.done.size()))
        s.savedat = -1; // the saved state was among the steps undone: no way back to it
    s.undone.clear();
    if (s.done.size() >= maxhistory) {
        // The oldest step goes; the saved state, when it was before it, is out of reach.
        s.done.erase(s.done.begin());
        if (s.savedat >= 0 && --s.savedat < 0)
            s.savedat = -1;
    }
    s.done.push_back({i, was, p, nullptr, nullptr});
    s.note.clear();
    return {std::move(s), editeffect::reshape};
}

// Records a change of the whole net from before to the state as it stands, as moved()
// records a move.
editreaction reshaped(editstate s, std::shared_ptr<const netshape> before) {
    auto after = std::make_shared<netshape>(netshape{s.m, s.n, s.M, s.N, s.points, s.order});
    if (!s.undone.empty() && s.savedat > static_cast<long>(s.done.size()))
        s.savedat = -1;
    s.undone.clear();
    if (s.done.size() >= maxhistory) {
        s.done.erase(s.done.begin());
        if (s.savedat >= 0 && --s.savedat < 0)
            s.savedat = -1;
    }
    s.done.push_back({-1, {}, {}, std::move(before), std::move(after)});
    return {std::move(s), editeffect::reshape};
}

void takeshape(editstate& s, const netshape& n) {
    s.m = n.m;
    s.n = n.n;
    s.M = n.M;
    s.N = n.N;
    s.points = n.points;
    s.order = n.order;
    s.selected = s.hovered = -1;
}

struct exactpoint {
    double x, y, z;
};

// One halving of a uniform cubic B-spline's knot spacing over count points from first,
// stride apart: the 2 count - 3 points of the same curve, worked in double so a net's
// two passes round once.
void subdivide(const std::vector<exactpoint>& in, std::size_t first, std::size_t count,
               std::size_t stride, std::vector<exactpoint>& out, std::size_t outfirst,
               std::size_t outstride) {
    const auto at = [&](std::size_t i) -> const exactpoint& { return in[first + i * stride]; };
    const auto put = [&](std::size_t i) -> exactpoint& { return out[outfirst + i * outstride]; };
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const exactpoint &a = at(i), &b = at(i + 1);
        put(2 * i) = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
        if (i + 2 < count) {
            const exactpoint& c = at(i + 2);
            put(2 * i + 1) = {(a.x + 6 * b.x + c.x) / 8, (a.y + 6 * b.y + c.y) / 8,
                              (a.z + 6 * b.z + c.z) / 8};
        }
    }
}

editreaction refine(editstate s) {
    const bool curve = s.kind == shape::curve;
    const long m = 2L * s.m - 3, n = curve ? 1 : 2L * s.n - 3;
    if (m * n > maxvertices) {
        s.note = "refused: refining would pass 32767 points";
        return {std::move(s), editeffect::redraw};
    }
    const int M = curve ? s.M : s.M % 2 ? s.M : s.M / 2, N = s.N % 2 ? s.N : s.N / 2;
    editstate t = s;
    t.m = static_cast<int>(m);
    t.n = static_cast<int>(n);
    t.M = M;
    t.N = N;
    if (vertices(t, M, N) > maxvertices) {
        s.note = "refused: refining at these steps would pass 32767 vertices";
        return {std::move(s), editeffect::redraw};
    }
    std::vector<exactpoint> was, made(static_cast<std::size_t>(m * n));
    for (const point& p : s.points)
        was.push_back({p.x, p.y, p.z});
    const auto um = static_cast<std::size_t>(m), sm = static_cast<std::size_t>(s.m);
    if (curve) {
        subdivide(was, 0, sm, 1, made, 0, 1);
    } else {
        // The rows first, then the columns of the rows made.
        std::vector<exactpoint> rows(um * static_cast<std::size_t>(s.n));
        for (std::size_t r = 0; r < static_cast<std::size_t>(s.n); ++r)
            subdivide(was, r * sm, sm, 1, rows, r * um, 1);
        for (std::size_t c = 0; c < um; ++c)
            subdivide(rows, c, static_cast<std::size_t>(s.n), um, made, c, um);
    }
    t.points.clear();
    for (const exactpoint& p : made)
        t.points.push_back({tofloat(p.x), tofloat(p.y), tofloat(p.z)});
    t.order.resize(t.points.size());
    for (std::size_t k = 0; k < t.order.size(); ++k)
        t.order[k] = static_cast<int>(k);
    t.selected = t.hovered = -1;
    if (!acceptable(t)) {
        s.note = overflownote(s);
        return {std::move(s), editeffect::redraw};
    }
    auto before = std::make_shared<netshape>(netshape{s.m, s.n, s.M, s.N, s.points, s.order});
    char line[120];
    if (curve)
        std::snprintf(line, sizeof line, "refined: %ld points, steps %d", m, N);
    else
        std::snprintf(line, sizeof line, "refined: %ldx%ld points, steps %dx%d", m, n, M, N);
    t.note = line;
    return reshaped(std::move(t), std::move(before));
}

// The nearest point whose mark lies within pickreach of (x, y), or -1.
int pick(const editstate& s, double x, double y) {
    int best = -1;
    double bestd = pickreach * pickreach;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        const point& p = s.points[i];
        const screenpoint q = s.frame.place(p.x, p.y, p.z);
        const double d = (q.x - x) * (q.x - x) + (q.y - y) * (q.y - y);
        if (d <= bestd && (s.frame.eye <= 0 || s.frame.ahead(p.x, p.y, p.z) > 0)) {
            bestd = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Point i moved by (dx, dy) pixels on the page and dz pixels of depth.
point shifted(const editstate& s, int i, double dx, double dy, double dz) {
    const point& p = s.points[static_cast<std::size_t>(i)];
    const screenpoint q = s.frame.place(p.x, p.y, p.z);
    const double depth = depthof(s.frame, p);
    // A pixel of depth is as much as a pixel across at the point's own distance.
    const double perpixel =
        s.frame.eye > 0 ? (s.frame.eye + depth) / s.frame.focal : 1 / s.frame.scale;
    return unplace(s.frame, q.x + dx, q.y + dy, depth + dz * perpixel);
}

// Where the line of sight through (x, y) on the page comes nearest the line along axis
// k through from: from with its k coordinate moved, or from itself where the line of
// sight runs along the axis.
point alongaxis(const fitting& at, const point& from, int k, double x, double y) {
    double near[3], far[3];
    unplaced(at, x, y, 0, near);
    unplaced(at, x, y, 1, far);
    const double r[3] = {far[0] - near[0], far[1] - near[1], far[2] - near[2]};
    const double w[3] = {from.x - near[0], from.y - near[1], from.z - near[2]};
    // Nearest approach of from + t a (a the axis) and near + u r.
    const double b = r[k], c = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
    const double d = w[k], e = r[0] * w[0] + r[1] * w[1] + r[2] * w[2];
    const double across = c - b * b;
    if (!(across > 1e-12 * c))
        return from;
    point p = from;
    setcoordinate(p, k, tofloat(coordinate(from, k) + (b * e - c * d) / across));
    return p;
}

int position(const editstate& s, int point) {
    for (std::size_t k = 0; k < s.order.size(); ++k)
        if (s.order[k] == point)
            return static_cast<int>(k);
    return -1;
}

// The longest text the field takes: more than three coordinates of any writer.
constexpr std::size_t longestfield = 3 * objectfile::longestline;

// v with as few digits as read back to the very float, so a field applied as it was
// opened moves nothing.
std::string shortest(float v) {
    char text[40];
    for (int digits = 6;; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (digits >= 9 || std::strtof(text, nullptr) == v)
            return text;
    }
}

// The field's text as three coordinates, read as a vertex line is: by the object
// file's reader, with nothing but blanks after them.
bool coordinatesof(const std::string& text, point& p) {
    const std::string line = "1 " + text;
    objectfile::reading in{line.data(), line.data() + line.size()};
    int16_t n = 0;
    float x = 0, y = 0, z = 0;
    if (objectfile::getvertex(in, n, x, y, z) != 4)
        return false;
    for (const char* c = in.next; c < in.end; ++c)
        if (*c != ' ' && (*c < '\t' || *c > '\r'))
            return false;
    p = {x, y, z};
    return true;
}

void closefield(editstate& s) {
    s.typing = false;
    s.field.clear();
}

// The field applied to the selected point: one step, or refused with a note and the
// field left open to mend.
editreaction applyfield(editstate s) {
    const int i = s.selected;
    point p;
    if (!coordinatesof(s.field, p)) {
        s.note = "refused: three coordinates are needed, as a vertex line holds them";
        return {std::move(s), editeffect::redraw};
    }
    point& at = s.points[static_cast<std::size_t>(i)];
    const point was = at;
    if (p.x == was.x && p.y == was.y && p.z == was.z) {
        closefield(s);
        s.note.clear();
        return {std::move(s), editeffect::redraw};
    }
    at = p;
    const bool fits = acceptable(s);
    at = was;
    if (!fits) {
        s.note = overflownote(s);
        return {std::move(s), editeffect::redraw};
    }
    closefield(s);
    return moved(std::move(s), i, p);
}

// A key while the field is open: the field's alone.
editreaction fieldkey(editstate s, const editevent& e) {
    switch (e.key) {
    case '\r':
        return applyfield(std::move(s));
    case 27:
        closefield(s);
        s.note.clear();
        return {std::move(s), editeffect::redraw};
    case 8:
        if (!s.field.empty())
            s.field.pop_back();
        return {std::move(s), editeffect::redraw};
    default:
        if (e.key < ' ' || e.key > '~')
            return {std::move(s), editeffect::none};
        if (s.field.size() < longestfield)
            s.field.push_back(static_cast<char>(e.key));
        return {std::move(s), editeffect::redraw};
    }
}

// Enter: the field of the selected point's coordinates, opened.
editreaction openfield(editstate s) {
    if (s.press == editstate::pressing::point) {
        s.note = "a point is held: release it first";
        return {std::move(s), editeffect::redraw};
    }
    if (s.selected < 0) {
        s.note = "no point selected: Tab selects one";
        return {std::move(s), editeffect::redraw};
    }
    const point& p = s.points[static_cast<std::size_t>(s.selected)];
    s.typing = true;
    s.field = shortest(p.x) + " " + shortest(p.y) + " " + shortest(p.z);
    s.note = "type x y z: Enter applies, Esc cancels";
    return {std::move(s), editeffect::redraw};
}

// The actions of the keys.
editreaction lockto(editstate s, const editevent& e, bool) {
    if (s.selected < 0 && s.press != editstate::pressing::point) {
        s.note = "no point selected: Tab selects one";
        return {std::move(s), editeffect::redraw};
    }
    const int k = e.key - 'x';
    s.lock = s.lock == k ? -1 : k;
    s.note.clear();
    return {std::move(s), editeffect::redraw};
}

editreaction nextpoint(editstate s, const editevent& e, bool) {
    const int count = static_cast<int>(s.order.size());
    if (count == 0)
        return {std::move(s), editeffect::none};
    const int at = position(s, s.selected);
    const int next = at < 0 ? (e.shift ? count - 1 : 0) : (at + (e.shift ? count - 1 : 1)) % count;
    s.selected = s.order[static_cast<std::size_t>(next)];
    return {std::move(s), editeffect::redraw};
}

// Shift+arrows, PageUp and PageDown; arrows alone are the view's.
editreaction movekey(editstate s, const editevent& e, bool) {
    const int far = e.ctrl ? 10 : 1;
    const bool arrow = e.key != device::keypageup && e.key != device::keypagedown;
    if (arrow && !e.shift)
        return {std::move(s), editeffect::view};
    if (s.selected < 0) {
        s.note = "no point selected: Tab selects one";
        return {std::move(s), editeffect::redraw};
    }
    if (s.lock >= 0) {
        if (e.key != device::keyup && e.key != device::keydown) {
            s.note = std::string("locked to ") + axisname[s.lock] +
                     ": Shift+Up and Shift+Down move along it";
            return {std::move(s), editeffect::redraw};
        }
        const int i = s.selected;
        point p = s.points[static_cast<std::size_t>(i)];
        const double by = extent(s) * (e.ctrl ? 0.1 : 0.01) * (e.key == device::keyup ? 1 : -1);
        setcoordinate(p, s.lock, tofloat(coordinate(p, s.lock) + by));
        return moved(std::move(s), i, p);
    }
    const double dx = e.key == device::keyleft ? -far : e.key == device::keyright ? far : 0;
    const double dy = e.key == device::keyup ? -far : e.key == device::keydown ? far : 0;
    const double dz = e.key == device::keypageup ? -far : e.key == device::keypagedown ? far : 0;
    const int i = s.selected;
    const point p = shifted(s, i, dx, dy, dz);
    return moved(std::move(s), i, p);
}

editreaction steps(editstate s, const editevent& e, bool) {
    const int by = e.key == ']' ? 1 : -1;
    const int M = s.kind == shape::curve ? s.M : s.M + by, N = s.N + by;
    if (M < 1 || N < 1) {
        s.note = "smallest steps";
        return {std::move(s), editeffect::redraw};
    }
    if (vertices(s, M, N) > maxvertices) {
        s.note = "largest steps: more would pass 32767 vertices";
        return {std::move(s), editeffect::redraw};
    }
    const int wasM = s.M, wasN = s.N;
    s.M = M;
    s.N = N;
    if (!acceptable(s)) {
        s.M = wasM;
        s.N = wasN;
        s.note = overflownote(s);
        return {std::move(s), editeffect::redraw};
    }
    s.note.clear();
    return {std::move(s), editeffect::reshape};
}

editreaction undoredo(editstate s, const editevent& e, bool) {
    const bool redo = e.key == 'U' || e.shift;
    std::vector<step>& from = redo ? s.undone : s.done;
    std::vector<step>& to = redo ? s.done : s.undone;
    if (from.empty()) {
        s.note = redo ? "nothing to redo" : "nothing to undo";
        return {std::move(s), editeffect::redraw};
    }
    const step last = from.back();
    if (last.point < 0) {
        // A whole net changed: its shape before or after, which was acceptable.
        takeshape(s, redo ? *last.after : *last.before);
        from.pop_back();
        to.push_back(last);
        s.note.clear();
        return {std::move(s), editeffect::reshape};
    }
    point& p = s.points[static_cast<std::size_t>(last.point)];
    p = redo ? last.to : last.from;
    // Only after other steps can a state once taken overflow.
    if (!acceptable(s)) {
        p = redo ? last.from : last.to;
        s.note = overflownote(s);
        return {std::move(s), editeffect::redraw};
    }
    from.pop_back();
    to.push_back(last);
    s.selected = last.point;
    s.note.clear();
    return {std::move(s), editeffect::reshape};
}

editreaction surfaceaway(editstate s, const editevent&, bool) {
    s.surfaceaway = !s.surfaceaway;
    s.note = s.surfaceaway ? (s.kind == shape::curve ? "the curve is away: n shows it"
                                                     : "the surface is away: n shows it")
                           : "";
    return {std::move(s), editeffect::redraw};
}

editreaction quit(editstate s, const editevent&, bool output) {
    if (unsaved(s, output) && !s.quitasked) {
        s.quitasked = true;
        s.note = "unsaved changes: s saves, q again quits";
        return {std::move(s), editeffect::redraw};
    }
    return {std::move(s), editeffect::quit};
}

// The keys, in the order of h's list; rows of no key are lines of the mouse and the view.
constexpr editkeyrow editkeys[] = {
    {0, "", "drag a point", "move it", "", false, nullptr},
    {'\t', "Tab", "Tab, S-Tab", "next, previous point", "", false, nextpoint},
    {device::keyleft, "ArrowLeft", "S-arrows", "move it a pixel", "", false, movekey},
    {device::keyright, "ArrowRight", "", "", "", false, movekey},
    {device::keyup, "ArrowUp", "", "", "", false, movekey},
    {device::keydown, "ArrowDown", "", "", "", false, movekey},
    {0, "", "C-S-arrows", "ten pixels", "", false, nullptr},
    {device::keypageup, "PageUp", "PgUp, PgDn", "nearer, farther", "", false, movekey},
    {device::keypagedown, "PageDown", "", "", "", false, movekey},
    {'x', "", "x, y, z", "lock moves to an axis", "", false, lockto},
    {'y', "", "", "", "", false, lockto},
    {'z', "", "", "", "", false, lockto},
    {0, "", "S-Up, S-Down", "along it, 1% (C-S: 10%)", "", false, nullptr},
    {'[', "", "[ ]", "fewer, more steps", "", false, steps},
    {']', "", "", "", "", false, steps},
    {'k', "", "k", "refine: the same shape, more points", "", false,
     [](editstate s, const editevent&, bool) { return refine(std::move(s)); }},
    {'n', "", "n", "hide, show the surface", "", false, surfaceaway},
    {'\r', "Enter", "Enter", "type its x y z (Enter, Esc)", "", false,
     [](editstate s, const editevent&, bool) { return openfield(std::move(s)); }},
    {'u', "", "u, U", "undo, redo", "", false, undoredo},
    {'U', "", "", "", "", false, undoredo},
    {'s', "", "s", "save", "download the files", false,
     [](editstate s, const editevent&, bool) {
         return editreaction{std::move(s), editeffect::save};
     }},
    {0, "", "drag, arrows", "turn the view", "", false, nullptr},
    {0, "", "wheel, + -", "zoom", "", false, nullptr},
    {0, "", "l d a c p r", "the view's keys", "", false, nullptr},
    {0, "", "h", "these keys", "", false, nullptr},
    {'q', "", "q, Esc", "quit", "", true, quit},
    {27, "Escape", "", "", "", true, quit},
    // The field's: outside it, the view's.
    {8, "Backspace", "", "", "", false, nullptr},
};

editreaction keyed(editstate s, const editevent& e, bool output) {
    if (s.typing)
        return fieldkey(std::move(s), e);
    const bool quitkey = e.key == 'q' || e.key == 27;
    if (!quitkey)
        s.quitasked = false;
    if (e.key != 's')
        s.replaceasked = false;
    // While a point is held its drag is one step from where the press found it: no
    // other step may come between, nor a save of a place the drag has not ended at.
    const bool shiftmove = (e.key == device::keyleft || e.key == device::keyright ||
                            e.key == device::keyup || e.key == device::keydown) &&
                           e.shift;
    if (s.press == editstate::pressing::point &&
        (shiftmove || e.key == device::keypageup || e.key == device::keypagedown || e.key == 'u' ||
         e.key == 'U' || e.key == 's' || e.key == 'k')) {
        s.note = "a point is held: release it first";
        return {std::move(s), editeffect::redraw};
    }
    for (const editkeyrow& k : editkeys)
        if (k.key != 0 && k.key == e.key && k.act)
            return k.act(std::move(s), e, output);
    return {std::move(s), editeffect::view};
}

} // namespace

std::span<const editkeyrow> editkeytable() {
    return editkeys;
}

objectfile::point unplace(const fitting& at, double x, double y, double depth) {
    double w[3];
    unplaced(at, x, y, depth, w);
    return {tofloat(w[0]), tofloat(w[1]), tofloat(w[2])};
}

double depthof(const fitting& at, const objectfile::point& p) {
    return view3d::transform(at.v, p.x - at.s.cx, p.y - at.s.cy, p.z - at.s.cz).z;
}

bool movedsincesave(const editstate& s) {
    if (s.savedat != static_cast<long>(s.done.size()))
        return true;
    if (s.press != editstate::pressing::point || s.grab < 0)
        return false;
    const point& p = s.points[static_cast<std::size_t>(s.grab)];
    return p.x != s.grabbed.x || p.y != s.grabbed.y || p.z != s.grabbed.z;
}

bool unsaved(const editstate& s, bool output) {
    return movedsincesave(s) || (output && (s.M != s.savedM || s.N != s.savedN));
}

bool acceptable(const editstate& s) {
    // Within these bounds no surface or curve can overflow (see finitesurface and
    // finitecurve), so a drag of an ordinary net costs no more than this look.
    const float bound = s.kind == shape::curve ? 1e37f : 1e36f;
    bool small = true;
    for (const point& p : s.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
        small =
            small && std::fabs(p.x) <= bound && std::fabs(p.y) <= bound && std::fabs(p.z) <= bound;
    }
    if (small)
        return true;
    if (s.kind == shape::curve)
        return bspline::finitecurve(polygonfrom(s), s.N);
    return bspline::finitesurface(netfrom(s), s.M, s.N);
}

bspline::net netfrom(const editstate& s) {
    bspline::net net{s.m, s.n, {}};
    net.points.reserve(s.points.size());
    for (const point& p : s.points)
        net.points.push_back({p.x, p.y, p.z});
    return net;
}

std::vector<bspline::point> polygonfrom(const editstate& s) {
    std::vector<bspline::point> P;
    P.reserve(s.points.size());
    for (const point& p : s.points)
        P.push_back({p.x, p.y, p.z});
    return P;
}

editreaction edit(editstate s, const editevent& e, bool output) {
    switch (e.type) {
    case editevent::pressed:
        return keyed(std::move(s), e, output);
    case editevent::frame:
        s.frame = e.at;
        return {std::move(s), editeffect::none};
    case editevent::saved:
        if (e.ok) {
            s.savedat = static_cast<long>(s.done.size());
            s.savedM = s.M;
            s.savedN = s.N;
            s.quitasked = false;
        }
        s.replaceasked = false;
        s.note = e.text;
        return {std::move(s), editeffect::redraw};
    case editevent::changedondisk:
        s.replaceasked = true;
        s.note = e.text;
        return {std::move(s), editeffect::redraw};
    case editevent::hover: {
        const int over = pick(s, e.x, e.y);
        if (over == s.hovered)
            return {std::move(s), editeffect::none};
        s.hovered = over;
        return {std::move(s), editeffect::redraw};
    }
    case editevent::typed:
        if (s.selected < 0 || s.press == editstate::pressing::point)
            return openfield(std::move(s)); // which says why not
        s.quitasked = false;
        s.replaceasked = false;
        s.typing = true;
        s.field = e.text;
        return applyfield(std::move(s));
    case editevent::press: {
        s.quitasked = false;
        closefield(s);
        if (s.press != editstate::pressing::none)
            return {std::move(s), editeffect::none}; // another button: the first press rules
        const int i = pick(s, e.x, e.y);
        if (i < 0) {
            s.press = editstate::pressing::view;
            return {std::move(s), editeffect::none};
        }
        const point& p = s.points[static_cast<std::size_t>(i)];
        const screenpoint q = s.frame.place(p.x, p.y, p.z);
        s.press = editstate::pressing::point;
        s.selected = s.hovered = s.grab = i;
        s.grabbed = p;
        s.depth = depthof(s.frame, p);
        s.offx = q.x - e.x;
        s.offy = q.y - e.y;
        return {std::move(s), editeffect::redraw};
    }
    case editevent::drag: {
        if (s.press == editstate::pressing::view)
            return {std::move(s), editeffect::view};
        if (s.press != editstate::pressing::point)
            return {std::move(s), editeffect::none};
        point& p = s.points[static_cast<std::size_t>(s.grab)];
        const point was = p;
        p = s.lock >= 0 ? alongaxis(s.frame, s.grabbed, s.lock, e.x + s.offx, e.y + s.offy)
                        : unplace(s.frame, e.x + s.offx, e.y + s.offy, s.depth);
        if (!acceptable(s)) {
            p = was; // the point stays where it last could be
            s.note = overflownote(s);
            return {std::move(s), editeffect::redraw};
        }
        return {std::move(s), editeffect::reshape};
    }
    case editevent::release: {
        const editstate::pressing was = s.press;
        s.press = editstate::pressing::none;
        const int i = std::exchange(s.grab, -1);
        if (was != editstate::pressing::point || i < 0)
            return {std::move(s), editeffect::none};
        const point now = s.points[static_cast<std::size_t>(i)];
        const point& from = s.grabbed;
        if (now.x == from.x && now.y == from.y && now.z == from.z)
            return {std::move(s), editeffect::none};
        // The drag is one step: from where the press found the point.
        s.points[static_cast<std::size_t>(i)] = from;
        return moved(std::move(s), i, now);
    }
    }
    return {std::move(s), editeffect::none};
}

} // namespace kit::vestil::edit
