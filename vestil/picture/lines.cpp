#include "lines.h"

#include "alongside.h"
#include "canvas.h"
#include "colors.h"
#include "edges.h"
#include "nearest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kit::vestil {

namespace {

using objectfile::face;
using objectfile::kind;
using objectfile::model;

// Twice the signed area in picture coordinates: the depth component of the face's
// right-hand normal, as the projection is a rotation. Depth grows away from the viewer.
double area2(const screenpoint& p0, const screenpoint& p1, const screenpoint& p2) {
    return (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
}

// A face turns its front to the viewer when its normal points to smaller depth: its
// vertices then run counterclockwise on the screen, whose y runs down.
bool facing(const screenpoint& p0, const screenpoint& p1, const screenpoint& p2) {
    return area2(p0, p1, p2) < 0;
}

// Whether a model of n points can be joined as the state asks.
bool joinable(std::size_t n, const viewstate& state) {
    return state.join != joining::net ||
           n == static_cast<std::size_t>(state.netm) * static_cast<std::size_t>(state.netn);
}

// The lines that join a model of points: one after another in file order, or along
// each row and each column of the net, point (r, c) numbered r * netm + c + 1 as the
// surface generator numbers its control net.
std::vector<distinctedge> joins(const loaded& l, const viewstate& state) {
    std::vector<distinctedge> out;
    const std::size_t n = l.model.vertices.size();
    if (!joinable(n, state))
        return out;
    if (state.join == joining::polygon) {
        const auto at = [&](std::size_t i) {
            return l.order.size() == n ? l.order[i] : static_cast<int16_t>(i + 1);
        };
        for (std::size_t i = 1; i < n; ++i)
            out.push_back({at(i - 1), at(i)});
    } else if (state.join == joining::net) {
        const int m = state.netm;
        for (int r = 0; r < state.netn; ++r)
            for (int c = 0; c < m; ++c) {
                const auto k = static_cast<int16_t>(r * m + c + 1);
                if (c + 1 < m)
                    out.push_back({k, static_cast<int16_t>(k + 1)});
                if (r + 1 < state.netn)
                    out.push_back({k, static_cast<int16_t>(k + m)});
            }
    }
    return out;
}

// The edges the mode keeps, each once, their namings never held as a list.
std::vector<distinctedge> chosen(const model& m, const std::vector<screenpoint>& pts,
                                 const viewstate& state) {
    if (m.type == kind::edges)
        return distinctedgesof(
            [&](const auto& use) {
                for (const auto& e : m.edges)
                    use(edgeuse{e.a, e.b});
            },
            m.vertices.size());
    // Whether each face is in front is worked out once, between the two passes.
    std::vector<bool> front;
    if (state.mode == linemode::front) {
        front.reserve(m.faces.size());
        for (const face& f : m.faces)
            front.push_back(facing(pts[f.v[0]], pts[f.v[1]], pts[f.v[2]]));
    }
    return faceedges(m.faces, m.vertices.size(), state.diagonals, front);
}

// Cuts the segment p-q to the rectangle; t0 and t1 are the parameters of the part
// inside. False when nothing is inside, or a coordinate is not finite.
bool clip(const screenpoint& p, const screenpoint& q, double xmin, double ymin, double xmax,
          double ymax, double& t0, double& t1) {
    return device::cutsegment(p.x, p.y, q.x, q.y, xmin, ymin, xmax, ymax, t0, t1);
}

screenpoint along(const screenpoint& p, const screenpoint& q, double t) {
    return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
}

// The nearest (smallest) depth drawn at each pixel of rows first to before last of a
// picture, faces seen from either side. A picture too large for one table is worked in
// bands of rows, each table holding its band and the row on either side of it.
class depthbuffer {
  public:
    depthbuffer(int w, int rowsfrom, int rowsto)
        : width(w), first(rowsfrom), last(rowsto),
          z(static_cast<std::size_t>(w) * static_cast<std::size_t>(rowsto - rowsfrom), none) {}

    int firstrow() const { return first; }
    int lastrow() const { return last; }

    // Only the rows from top to before bottom, within the table's: the nearest depth does
    // not depend on the order faces come in, so bands of rows can be filled apart.
    void fill(const screenpoint& p0, const screenpoint& p1, const screenpoint& p2, int top,
              int bottom) {
        top = std::max(top, first);
        bottom = std::min(bottom, last);
        const double ylo = std::min({p0.y, p1.y, p2.y}), yhi = std::max({p0.y, p1.y, p2.y});
        // A face wholly above or below the rows is left before any other work: each face
        // comes to both halves of a band. Not finite, it goes on to the test below.
        if (yhi + eps < top || ylo - eps > bottom - 1)
            return;
        const double a = area2(p0, p1, p2);
        if (!(std::fabs(a) > 1e-9) || !std::isfinite(a))
            return; // edge-on: it covers no pixel
        const int ystart = static_cast<int>(std::max<double>(top, std::ceil(ylo - eps)));
        const int yend = static_cast<int>(std::min<double>(bottom - 1, std::floor(yhi + eps)));
        if (ystart > yend)
            return; // outside the rows asked for: the other band's face
        const double dzdx = ((p1.z - p0.z) * (p2.y - p0.y) - (p2.z - p0.z) * (p1.y - p0.y)) / a;
        const double dzdy = ((p1.x - p0.x) * (p2.z - p0.z) - (p2.x - p0.x) * (p1.z - p0.z)) / a;
        const double zlo = std::min({p0.z, p1.z, p2.z}), zhi = std::max({p0.z, p1.z, p2.z});
        // What each side gives every row, worked out once: the rows it meets, and where
        // it meets them. A flat side gives its whole width.
        struct side {
            double from, to; // rows beyond these, eps and all, are not met
            double sx, sy, dx, dy, xmin, xmax;
            bool flat;
        };
        const screenpoint* v[3] = {&p0, &p1, &p2};
        side sides[3];
        for (int k = 0; k < 3; ++k) {
            const screenpoint &s = *v[k], &e = *v[(k + 1) % 3];
            const double sy = std::min(s.y, e.y), ey = std::max(s.y, e.y);
            sides[k] = {sy - eps,
                        ey + eps,
                        s.x,
                        s.y,
                        e.x - s.x,
                        e.y - s.y,
                        std::min(s.x, e.x),
                        std::max(s.x, e.x),
                        ey - sy < 1e-12};
        }
        for (int y = ystart; y <= yend; ++y) {
            // The span of the row: where it meets the three sides.
            double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo;
            for (const side& d : sides) {
                if (y < d.from || y > d.to)
                    continue;
                if (d.flat) {
                    xlo = std::min(xlo, d.xmin);
                    xhi = std::max(xhi, d.xmax);
                    continue;
                }
                const double x = d.sx + d.dx * std::clamp((y - d.sy) / d.dy, 0.0, 1.0);
                xlo = std::min(xlo, x);
                xhi = std::max(xhi, x);
            }
            if (!(xlo <= xhi))
                continue;
            const int xstart = static_cast<int>(std::max(0.0, std::ceil(xlo - eps)));
            const int xend = static_cast<int>(std::min(width - 1.0, std::floor(xhi + eps)));
            float* row = &z[index(0, y)];
            const double across = dzdy * (y - p0.y);
            for (int x = xstart; x <= xend; ++x) {
                const double d = std::clamp(p0.z + dzdx * (x - p0.x) + across, zlo, zhi);
                row[x] = std::min(row[x], static_cast<float>(d));
            }
        }
    }

    // Each pixel becomes the farthest depth of its 3x3 neighbourhood, so the line along
    // a face's border, rounded to pixels, is not hidden by that face's slope. Right in
    // every row but the table's first and last, unless they are the picture's own.
    void widen() {
        // In place, a row at a time: the table is as large as the band, and a copy of it
        // would cost as much again in fresh pages.
        for (int y = first; y < last; ++y) {
            float* row = &z[index(0, y)];
            float left = row[0];
            for (int x = 0; x < width; ++x) {
                const float here = row[x];
                float m = std::max(left, here);
                if (x + 1 < width)
                    m = std::max(m, row[x + 1]);
                row[x] = m;
                left = here;
            }
        }
        std::vector<float> above(z.begin(), z.begin() + width),
            here(static_cast<std::size_t>(width));
        for (int y = first; y < last; ++y) {
            float* row = &z[index(0, y)];
            std::copy(row, row + width, here.begin());
            for (int x = 0; x < width; ++x) {
                float m =
                    std::max(here[static_cast<std::size_t>(x)], above[static_cast<std::size_t>(x)]);
                if (y + 1 < last)
                    m = std::max(m, z[index(x, y + 1)]);
                row[x] = m;
            }
            std::swap(above, here);
        }
    }

    // y within the table's rows.
    bool hides(int x, int y, double depth, double tolerance) const {
        return depth > at(x, y) + tolerance;
    }

  private:
    static constexpr double eps = 1e-7;
    static constexpr float none = std::numeric_limits<float>::infinity();
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - first) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
    float at(int x, int y) const { return z[index(x, y)]; }

    int width, first, last;
    std::vector<float> z;
};

long roundto(double v, long lo, long hi) {
    return std::clamp(numbers::nearest(v), lo, hi);
}

// The pixels of p-q, one per step along the longer axis: the part inside the picture,
// and the pixel and depth of each step. The runs of steps the depth buffer does not
// hide become segments on the segment itself, its ends kept exactly, so an edge
// nothing hides draws as in the other modes.
struct walk {
    bool inside = false;
    screenpoint a, b; // the part inside
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0, steps = 0;
    double length = 0; // of the part inside, in pixels

    walk(const screenpoint& p, const screenpoint& q, int w, int h) {
        double t0, t1;
        if (!clip(p, q, -0.5, -0.5, w - 0.5, h - 0.5, t0, t1))
            return;
        inside = true;
        a = along(p, q, t0);
        b = along(p, q, t1);
        x1 = roundto(a.x, 0, w - 1);
        y1 = roundto(a.y, 0, h - 1);
        x2 = roundto(b.x, 0, w - 1);
        y2 = roundto(b.y, 0, h - 1);
        steps = std::max(std::labs(x2 - x1), std::labs(y2 - y1));
        // Both ends lie on the picture, so the squares cannot overflow: hypot's care,
        // a library call for every edge, is not needed.
        const double dx = b.x - a.x, dy = b.y - a.y;
        length = std::sqrt(dx * dx + dy * dy);
    }
    double t(long i) const {
        return steps ? static_cast<double>(i) / static_cast<double>(steps) : 0.0;
    }
    long y(long i) const { return y1 + numbers::nearest(static_cast<double>(y2 - y1) * t(i)); }
    // The first step whose row is at or past row (past: in the direction y runs), the
    // rows being monotonic along the walk; steps + 1 when there is none.
    long firstat(long row) const {
        long lo = 0, hi = steps + 1;
        while (lo < hi) {
            const long mid = lo + (hi - lo) / 2;
            if (y2 >= y1 ? y(mid) >= row : y(mid) < row)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    segment part(long from, long to) const {
        const screenpoint s = along(a, b, t(from)), e = along(a, b, t(to));
        return {s.x, s.y, e.x, e.y};
    }
};

// A run of seen steps of edge k, from step from to step to, both included.
struct run {
    std::size_t k = 0;
    long from = 0, to = 0;
};

// Adds the runs of steps of edge k whose rows lie in the buffer's band top to before
// bottom and that the buffer does not hide.
void bandruns(const depthbuffer& buf, const walk& w, std::size_t k, int top, int bottom,
              double tolerance, std::vector<run>& out) {
    if (!w.inside)
        return;
    long from = w.firstat(w.y2 >= w.y1 ? top : bottom);
    long to = w.firstat(w.y2 >= w.y1 ? bottom : top);
    bool inrun = false;
    for (long i = from; i < to; ++i) {
        const double t = w.t(i);
        const long x = w.x1 + numbers::nearest(static_cast<double>(w.x2 - w.x1) * t);
        const long y = w.y1 + numbers::nearest(static_cast<double>(w.y2 - w.y1) * t);
        const double depth = w.a.z + (w.b.z - w.a.z) * t;
        const bool seen = !buf.hides(static_cast<int>(x), static_cast<int>(y), depth, tolerance);
        if (seen && !inrun)
            out.push_back({k, i, i});
        if (seen)
            out.back().to = i;
        inrun = seen;
    }
}

// The segments of the runs of one edge, given in order along it. Where a depth test
// flickers (along an outline, where a face turns edge-on) it leaves crumbs: runs with
// no more than two hidden steps between them are joined, and a run shorter than half a
// pixel is not drawn. Runs of two bands that meet at their border join too.
template <class Emit>
void joinruns(const walk& w, const run* first, const run* last, const Emit& emit) {
    const auto add = [&](long from, long to) {
        if ((w.t(to) - w.t(from)) * w.length >= 0.5)
            emit(from, to);
    };
    if (first == last)
        return;
    long from = first->from, to = first->to;
    for (const run* r = first + 1; r != last; ++r) {
        if (r->from <= to + 3) {
            to = std::max(to, r->to);
            continue;
        }
        add(from, to);
        from = r->from;
        to = r->to;
    }
    add(from, to);
}

void addruns(const walk& w, const run* first, const run* last, std::vector<segment>& out) {
    joinruns(w, first, last, [&](long from, long to) { out.push_back(w.part(from, to)); });
}

// A segment to be: the steps from to to of the walk of edge a-b. A fifth of a segment's
// room, so the second thread's half is held this way until it joins the first's.
struct part {
    int16_t a = 0, b = 0;
    uint16_t from = 0, to = 0; // steps are pixels along a side of the picture
};
// The most pixels along a side for which a walk's steps fit a part.
inline constexpr int partsides = 65536;

void addclipped(const screenpoint& p, const screenpoint& q, int w, int h,
                std::vector<segment>& out) {
    double t0, t1;
    if (!clip(p, q, -1, -1, w, h, t0, t1))
        return;
    const screenpoint a = along(p, q, t0), b = along(p, q, t1);
    out.push_back({a.x, a.y, b.x, b.y});
}

} // namespace

std::vector<screenpoint> placeall(const fitting& at, const model& m) {
    std::vector<screenpoint> pts;
    pts.reserve(m.vertices.size() + 1);
    pts.push_back({}); // vertex numbers start at 1
    for (const auto& p : m.vertices)
        pts.push_back(at.place(p.x, p.y, p.z));
    return pts;
}

std::vector<distinctedge> modellines(const loaded& l, const std::vector<screenpoint>& placed,
                                     const viewstate& state) {
    return ispoints(l.model) ? joins(l, state) : chosen(l.model, placed, state);
}

bool markable(const screenpoint& p, int width, int height) {
    return p.x >= -0.5 && p.x < width - 0.5 && p.y >= -0.5 && p.y < height - 0.5 &&
           std::isfinite(p.z);
}

void addaxes(const fitting& at, int w, int h, picture& pic) {
    const double length = 1.2 * at.s.r;
    // In perspective an axis is cut where it comes nearer the eye than a tenth of the
    // eye's distance: behind the eye nothing projects.
    const double nearest = at.eye / 10;
    const double origin = at.ahead(0, 0, 0);
    if (!(origin > nearest))
        return;
    double reach[3];
    for (int k = 0; k < 3; ++k) {
        const double p[3] = {k == 0 ? length : 0, k == 1 ? length : 0, k == 2 ? length : 0};
        const double after = at.ahead(p[0], p[1], p[2]);
        reach[k] = after > nearest ? length : length * (origin - nearest) / (origin - after);
    }
    const screenpoint o = at.place(0, 0, 0);
    const screenpoint ends[3] = {at.place(reach[0], 0, 0), at.place(0, reach[1], 0),
                                 at.place(0, 0, reach[2])};
    const char names[3] = {'x', 'y', 'z'};
    for (int k = 0; k < 3; ++k) {
        const std::size_t before = pic.axes.size();
        addclipped(o, ends[k], w, h, pic.axes);
        if (pic.axes.size() == before)
            continue;
        // The name sits just beyond the end, away from the origin.
        double dx = ends[k].x - o.x, dy = ends[k].y - o.y;
        const double len = std::hypot(dx, dy);
        if (len > 0) {
            dx /= len;
            dy /= len;
        }
        pic.labels.push_back({ends[k].x + dx * 8 - 4, ends[k].y + dy * 8 - 4, names[k]});
    }
}

std::string joinrefusal(const std::vector<loaded>& models, const viewstate& state) {
    if (state.join == joining::marks)
        return "";
    bool any = false;
    for (const loaded& l : models) {
        if (!ispoints(l.model))
            continue;
        any = true;
        const std::size_t n = l.model.vertices.size();
        if (!joinable(n, state))
            return "--net " + std::to_string(state.netm) + "x" + std::to_string(state.netn) +
                   " needs " + std::to_string(state.netm * state.netn) + " points, and " + l.name +
                   " has " + std::to_string(n);
    }
    if (!any)
        return std::string(state.join == joining::net ? "--net" : "--polygon") +
               " joins the points of a file of vertex lines alone, and no such file is given";
    return "";
}

picture compose(const std::vector<loaded>& models, const viewstate& state, int width, int height,
                const std::function<void(double)>& tick, const sphere* frame,
                std::size_t depthpixels) {
    picture pic;
    if (width < 1 || height < 1)
        return pic;
    pic.width = width;
    pic.height = height;
    pic.background = state.colors.background;
    pic.linewidth = state.colors.linewidth;
    pic.inks.clear();
    for (std::size_t i = 0; i < std::max<std::size_t>(models.size(), 1); ++i)
        pic.inks.push_back(inkfor(state.colors, i));
    const fitting at = fit(models, state, width, height, frame);
    const bool visible = state.mode == linemode::visible;
    // The rows of a band: as many as the depth table holds with the row on either side.
    const int bandrows =
        static_cast<int>(std::clamp<std::size_t>(depthpixels / static_cast<std::size_t>(width), 3,
                                                 static_cast<std::size_t>(height) + 2)) -
        2;
    const int bands = visible ? (height + bandrows - 1) / bandrows : 1;
    // The work counted for tick: each face filled into the depth buffer and each edge
    // walked, in every band, a closed surface having about one and a half edges a face.
    double work = 0;
    std::size_t done = 0;
    if (tick)
        for (const auto& l : models)
            work += static_cast<double>(l.model.faces.size()) * (visible ? 2.5 * bands : 1.5) +
                    static_cast<double>(l.model.edges.size());
    // n items done; a thread that does half of a piece of work counts each item twice.
    const auto step = [&](std::size_t n) {
        if (tick && (done += n) % 4096 < n)
            tick(static_cast<double>(done) / work);
    };

    std::vector<std::vector<screenpoint>> pts;
    pts.reserve(models.size());
    for (const auto& l : models)
        pts.push_back(placeall(at, l.model));
    std::vector<std::vector<distinctedge>> edges;
    for (std::size_t i = 0; i < models.size(); ++i)
        edges.push_back(models[i].away ? std::vector<distinctedge>{}
                                       : modellines(models[i], pts[i], state));
    // In the visible mode the faces of every model fill a depth buffer, which keeps the
    // runs of each face edge that nothing hides; a curve is never hidden. A large
    // picture is worked in bands of rows, one table at a time, and the runs of an edge
    // in every band are joined again, so the picture is what one table gives.
    const auto hidden = [&](std::size_t i) {
        return visible && hidable(models[i].model) && !models[i].ontop;
    };
    std::vector<std::vector<run>> runs(models.size());
    // With one band, each edge's runs are whole once it is walked, and become segments
    // at once, in order.
    std::vector<std::vector<segment>> found(models.size());
    std::vector<std::vector<part>> laterparts(models.size()); // the second thread's, to follow
    const bool oneband = bands == 1;
    std::vector<std::vector<std::size_t>> shown(models.size()); // the points no face hides
    double tolerance = 0;
    if (visible) {
        // Lines lie on their faces; the slack covers the rounding to pixels.
        tolerance = lineslack(at);
        std::size_t faces = 0;
        for (const auto& l : models)
            faces += l.away ? 0 : l.model.faces.size();
        std::optional<depthbuffer> buf;
        for (int top = 0; top < height; top += bandrows) {
            const int bottom = std::min(height, top + bandrows);
            buf.reset(); // the old table goes before the new one comes
            buf.emplace(width, std::max(top - 1, 0), std::min(bottom + 1, height));
            // The lower half of the rows may go on a second thread; only this one ticks.
            const int first = buf->firstrow(), last = buf->lastrow();
            const int half = first + (last - first) / 2;
            const auto fillrows = [&](int from, int to, bool ticks) {
                for (std::size_t i = 0; i < models.size(); ++i)
                    for (const face& f : models[i].model.faces) {
                        if (models[i].away)
                            break;
                        buf->fill(pts[i][f.v[0]], pts[i][f.v[1]], pts[i][f.v[2]], from, to);
                        if (ticks)
                            step(1);
                    }
            };
            if (!alongside(
                    faces, [&] { fillrows(half, last, false); },
                    [&] { fillrows(first, half, true); }))
                fillrows(first, last, true);
            buf->widen();
            for (std::size_t i = 0; i < models.size(); ++i) {
                if (!hidden(i))
                    continue;
                // The second half of the edges may go on a second thread, its runs and
                // segments put after the first half's, in the order of one thread.
                // With one band, the first half's segments go straight into place and
                // the second half's are held as parts, made segments once both are done.
                const auto walkedges = [&](std::size_t from, std::size_t to, std::vector<run>& out,
                                           std::vector<segment>* segments, std::vector<part>* parts,
                                           std::size_t ticks) {
                    for (std::size_t k = from; k < to; ++k) {
                        if (ticks)
                            step(ticks);
                        const distinctedge& e = edges[i][k];
                        const walk w(pts[i][e.a], pts[i][e.b], width, height);
                        const std::size_t before = out.size();
                        bandruns(*buf, w, k, top, bottom, tolerance, out);
                        if (!oneband)
                            continue;
                        if (segments)
                            addruns(w, out.data() + before, out.data() + out.size(), *segments);
                        else
                            joinruns(w, out.data() + before, out.data() + out.size(),
                                     [&](long s, long t) {
                                         parts->push_back({e.a, e.b, static_cast<uint16_t>(s),
                                                           static_cast<uint16_t>(t)});
                                     });
                        out.resize(before);
                    }
                };
                const std::size_t n = edges[i].size(), mid = n / 2;
                // Sized once: growing by doubling would leave the old tables' pages behind.
                if (oneband) {
                    found[i].reserve(n);
                    laterparts[i].reserve(n - mid);
                }
                std::vector<run> later;
                // A picture too wide for a part's steps is walked on one thread.
                const bool parted = std::max(width, height) <= partsides;
                if (alongside(
                        oneband && !parted ? 0 : n,
                        [&] { walkedges(mid, n, later, nullptr, &laterparts[i], 0); },
                        [&] { walkedges(0, mid, runs[i], &found[i], nullptr, 2); })) {
                    runs[i].insert(runs[i].end(), later.begin(), later.end());
                } else {
                    walkedges(0, n, runs[i], &found[i], nullptr, 1);
                }
                if (ispoints(models[i].model))
                    for (std::size_t v = 1; v < pts[i].size(); ++v) {
                        const screenpoint& p = pts[i][v];
                        if (!markable(p, width, height))
                            continue;
                        const long y = std::clamp(std::lround(p.y), 0L, height - 1L);
                        if (y >= top && y < bottom &&
                            !buf->hides(static_cast<int>(std::lround(p.x)), static_cast<int>(y),
                                        p.z, tolerance))
                            shown[i].push_back(v);
                    }
            }
        }
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::size_t first = pic.lines.size();
        if (hidden(i) && oneband) {
            // What is walked is done with before the segments grow to their full room.
            std::vector<distinctedge>().swap(edges[i]);
            if (pic.lines.empty())
                pic.lines = std::move(found[i]);
            else
                pic.lines.insert(pic.lines.end(), found[i].begin(), found[i].end());
            std::vector<segment>().swap(found[i]);
            pic.lines.reserve(pic.lines.size() + laterparts[i].size());
            for (const part& p : laterparts[i])
                pic.lines.push_back(
                    walk(pts[i][p.a], pts[i][p.b], width, height).part(p.from, p.to));
            std::vector<part>().swap(laterparts[i]);
        } else if (hidden(i)) {
            // Each edge's runs of every band in order along it: the segments one table
            // gives.
            std::vector<run>& r = runs[i];
            std::sort(r.begin(), r.end(), [](const run& a, const run& b) {
                return a.k != b.k ? a.k < b.k : a.from < b.from;
            });
            pic.lines.reserve(pic.lines.size() + r.size());
            for (std::size_t j = 0; j < r.size();) {
                std::size_t end = j + 1;
                while (end < r.size() && r[end].k == r[j].k)
                    ++end;
                const distinctedge& e = edges[i][r[j].k];
                addruns(walk(pts[i][e.a], pts[i][e.b], width, height), r.data() + j, r.data() + end,
                        pic.lines);
                j = end;
            }
            std::vector<run>().swap(r);
        } else {
            const auto clipped = [&](std::size_t from, std::size_t to, std::vector<segment>& out,
                                     std::size_t ticks) {
                for (std::size_t k = from; k < to; ++k) {
                    if (ticks)
                        step(ticks);
                    addclipped(pts[i][edges[i][k].a], pts[i][edges[i][k].b], width, height, out);
                }
            };
            // Most edges give one segment or none: sized once, the table is not copied as
            // it grows. The second half of the edges may go on a second thread, its
            // segments put after the first half's, in the order of one thread.
            const std::size_t n = edges[i].size(), mid = n / 2;
            pic.lines.reserve(pic.lines.size() + n);
            std::vector<segment> later;
            later.reserve(n - mid);
            if (alongside(
                    n, [&] { clipped(mid, n, later, 0); }, [&] { clipped(0, mid, pic.lines, 2); }))
                pic.lines.insert(pic.lines.end(), later.begin(), later.end());
            else
                clipped(0, n, pic.lines, 1);
        }
        const auto ink = static_cast<uint32_t>(i);
        for (std::size_t k = first; k < pic.lines.size(); ++k)
            pic.lines[k].ink = ink;
        if (ispoints(models[i].model)) {
            if (hidden(i)) {
                std::sort(shown[i].begin(), shown[i].end());
                for (std::size_t v : shown[i])
                    pic.marks.push_back({pts[i][v].x, pts[i][v].y, ink});
            } else {
                for (std::size_t v = 1; v < pts[i].size(); ++v)
                    if (markable(pts[i][v], width, height))
                        pic.marks.push_back({pts[i][v].x, pts[i][v].y, ink});
            }
        }
    }
    if (state.axes)
        addaxes(at, width, height, pic);
    return pic;
}

inkstrokes byink(const picture& pic) {
    const std::size_t inks = std::max<std::size_t>(pic.inks.size(), 1);
    inkstrokes by{std::vector<std::vector<segment>>(inks), std::vector<std::vector<segment>>(inks)};
    for (const auto& s : pic.lines)
        by.lines[std::min<std::size_t>(s.ink, inks - 1)].push_back(s);
    for (const auto& m : pic.marks) {
        segment strokes[2];
        markstrokes(m, pic.linewidth, strokes);
        auto& to = by.marks[std::min<std::size_t>(m.ink, inks - 1)];
        to.insert(to.end(), strokes, strokes + 2);
    }
    return by;
}

} // namespace kit::vestil
