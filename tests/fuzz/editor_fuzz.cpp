// Drives the workbench's reducer, edit(), with random sequences of keys, presses, drags
// (to anywhere, the page's end included), releases, hovers, saves and new placings, on
// a net or polygon whose coordinates may be near the floats' end. Properties: every
// coordinate stays finite and every state acceptable(); a press held while others come
// and go ends as one step; undoing back to the start restores the points exactly; and
// the surface or curve text saved from the points is the B-spline library's for the
// net or polygon the saved points text holds, read back as merisk and kavlen read it.
#include "curvefile.h"
#include "editor.h"
#include "keys.h"
#include "objectfile.h"
#include "session.h"
#include "surfacefile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace kit::vestil;
using namespace kit::vestil::edit;
namespace device = kit::device;

namespace {

struct bytes {
    const uint8_t* p;
    std::size_t left;
    uint8_t next() {
        if (left == 0)
            return 0;
        --left;
        return *p++;
    }
    double number() {
        // Ordinary places, the floats' end, and the values that end arithmetic.
        static constexpr double some[] = {0,     1,     -1,   0.5,   100,    -3.25,  1e30,
                                          9e37,  -9e37, 3e38, -3e38, 3.4e38, 1e300,  -1e300,
                                          1e-30, 7,     -7,   1e36,  -1e36,  2.5e37, -2.5e37};
        const uint8_t k = next();
        if (k < sizeof some / sizeof some[0])
            return some[k];
        return (static_cast<double>(k) - 128) * (1 + next()) / 16;
    }
    // A coordinate: a number within the floats' range.
    float coordinate() {
        const double d = number();
        return static_cast<float>(d > 3.4e38 ? 3.4e38 : d < -3.4e38 ? -3.4e38 : d);
    }
};

void fail(const char* what) {
    std::fprintf(stderr, "editor_fuzz: %s\n", what);
    std::abort();
}

bool finite(const editstate& s) {
    for (const auto& p : s.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    return true;
}

fitting placing(const editstate& s, bytes& in) {
    std::vector<loaded> models = {{"points", {}}};
    models[0].model.vertices = s.points;
    viewstate v;
    for (double& a : v.angles)
        a = in.next() * 360.0 / 256;
    v.perspective = (in.next() & 1) != 0;
    v.zoom = 0.25 + in.next() / 16.0;
    return fit(models, v, 320 + in.next(), 240 + in.next());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bytes in{data, size};
    const bool curve = (in.next() & 1) != 0;
    const int m = 4 + in.next() % 3, n = curve ? 1 : 4 + in.next() % 3;
    const int M = 1 + in.next() % 6, N = 1 + in.next() % 6;
    loaded points{"points.dat", {}};
    for (int k = 0; k < m * n; ++k)
        points.model.vertices.push_back({in.coordinate(), in.coordinate(), in.coordinate()});
    // Some nets begin at the floats' end, where a move overflows at once.
    if (in.next() & 1)
        for (auto& p : points.model.vertices) {
            p.x *= 3e35f;
            p.y *= 3e35f;
        }
    editstate s;
    int status = 0;
    if (!begin(curve ? shape::curve : shape::surface, m, n, M, N, points, s, status).empty())
        return 0; // refused at the start, as the program refuses it
    s.frame = placing(s, in);
    const editstate start = s;

    static constexpr int keys[] = {'\t',
                                   device::keyleft,
                                   device::keyright,
                                   device::keyup,
                                   device::keydown,
                                   device::keypageup,
                                   device::keypagedown,
                                   '[',
                                   ']',
                                   'u',
                                   'U',
                                   's',
                                   'q',
                                   27,
                                   'l',
                                   'h'};
    while (in.left > 0) {
        editevent e;
        const uint8_t what = in.next();
        switch (what % 8) {
        case 0:
        case 1:
            e.type = editevent::pressed;
            e.key = keys[in.next() % (sizeof keys / sizeof keys[0])];
            e.shift = (what & 8) != 0;
            e.ctrl = (what & 16) != 0;
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            static constexpr editevent::kind mice[] = {editevent::press, editevent::drag,
                                                       editevent::release, editevent::hover};
            e.type = mice[what % 8 - 2];
            // Near a point's mark, or anywhere at all.
            if (what & 8) {
                const auto& p = s.points[in.next() % s.points.size()];
                const screenpoint q = s.frame.place(p.x, p.y, p.z);
                e.x = q.x + (static_cast<int>(in.next() % 16) - 8);
                e.y = q.y + (static_cast<int>(in.next() % 16) - 8);
            } else {
                e.x = in.number();
                e.y = in.number();
            }
            break;
        }
        case 6:
            e.type = (what & 8) ? editevent::changedondisk : editevent::saved;
            e.ok = (what & 16) != 0;
            e.text = "told";
            break;
        default:
            e.type = editevent::frame;
            e.at = placing(s, in);
            break;
        }
        const editreaction r = kit::vestil::edit::edit(std::move(s), e, true);
        s = r.after;
        if (!finite(s))
            fail("a coordinate is not finite");
        if (!acceptable(s))
            fail("a state the generators would not take");
        if (s.press == editstate::pressing::point && s.grab < 0)
            fail("a point held with none grabbed");
    }
    // A press still held ends as one step of its point, or none.
    const std::size_t before = s.done.size();
    const bool held = s.press == editstate::pressing::point;
    editevent release;
    release.type = editevent::release;
    s = kit::vestil::edit::edit(std::move(s), release, true).after;
    if (s.done.size() > before + 1 || (!held && s.done.size() != before))
        fail("a release made more than the one step of its press");

    // The saved surface or curve is the library's for the saved points, read back.
    const numbering numbers = numberingof(points, s.kind, false);
    const std::string text = pointstext(s, numbers);
    if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos)
        fail("the points text holds a coordinate that is not finite");
    kit::objectfile::model back;
    std::istringstream read(text);
    if (!kit::objectfile::readmodel(read, "points.dat", back,
                                    kit::objectfile::separatorline::optional)
             .ok ||
        back.vertices.size() != s.points.size())
        fail("the points text does not read back");
    std::ostringstream library;
    if (s.kind == shape::curve) {
        std::vector<kit::bspline::point> P;
        for (const auto& p : back.vertices)
            P.push_back({p.x, p.y, p.z});
        if (kit::bspline::finitecurve(P, s.N))
            kit::splinefile::writecurve(library, P, s.N);
    } else {
        kit::bspline::net net{s.m, s.n, {}};
        for (const auto& p : back.vertices)
            net.points.push_back({p.x, p.y, p.z});
        if (kit::bspline::finitesurface(net, s.M, s.N))
            kit::splinefile::writesurface(library, net, s.M, s.N);
    }
    if (library.str().empty() || shapetext(s, text) != library.str())
        fail("the saved surface or curve is not the library's for the saved points");

    // Back to the start's steps, then every step undone: the start's points exactly.
    s.M = start.M;
    s.N = start.N;
    editevent undo;
    undo.type = editevent::pressed;
    undo.key = 'u';
    while (!s.done.empty()) {
        const std::size_t left = s.done.size();
        s = kit::vestil::edit::edit(std::move(s), undo, true).after;
        if (s.done.size() != left - 1)
            fail("an undo was refused");
    }
    if (std::memcmp(s.points.data(), start.points.data(), s.points.size() * sizeof s.points[0]) !=
            0 ||
        s.points.size() != start.points.size())
        fail("undoing every step did not restore the start");
    return 0;
}
