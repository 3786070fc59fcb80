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

// The edges the mode keeps, each once.
std::vector<distinctedge> chosen(const model& m, const std::vector<screenpoint>& pts,
                                 const viewstate& state) {
    std::vector<edgeuse> occ;
    if (m.type == kind::edges) {
        occ.reserve(m.edges.size());
        for (const auto& e : m.edges)
            occ.push_back({e.a, e.b});
    } else {
        occ.reserve(m.faces.size() * 3);
        for (const face& f : m.faces) {
            if (state.mode == linemode::front && !facing(pts[f.v[0]], pts[f.v[1]], pts[f.v[2]]))
                continue;
            for (int e = 0; e < 3; ++e)
                if (state.diagonals || !f.diagonal[e])
                    occ.push_back({f.v[e], f.v[(e + 1) % 3]});
        }
    }
    return distinctedges(occ, m.vertices.size());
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

// The nearest (smallest) depth drawn at each pixel, faces seen from either side.
class depthbuffer {
  public:
    depthbuffer(int w, int h)
        : width(w), height(h), z(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), none) {}

    // Only the rows from top to before bottom: the nearest depth does not depend on the
    // order faces come in, so bands of rows can be filled apart.
    void fill(const screenpoint& p0, const screenpoint& p1, const screenpoint& p2, int top,
              int bottom) {
        const double a = area2(p0, p1, p2);
        if (!(std::fabs(a) > 1e-9) || !std::isfinite(a))
            return; // edge-on: it covers no pixel
        const double ylo = std::min({p0.y, p1.y, p2.y}), yhi = std::max({p0.y, p1.y, p2.y});
        const int ystart = static_cast<int>(std::max<double>(top, std::ceil(ylo - eps)));
        const int yend = static_cast<int>(std::min<double>(bottom - 1, std::floor(yhi + eps)));
        if (ystart > yend)
            return; // outside the rows asked for: the other band's face
        const double dzdx = ((p1.z - p0.z) * (p2.y - p0.y) - (p2.z - p0.z) * (p1.y - p0.y)) / a;
        const double dzdy = ((p1.x - p0.x) * (p2.z - p0.z) - (p2.x - p0.x) * (p1.z - p0.z)) / a;
        const double zlo = std::min({p0.z, p1.z, p2.z}), zhi = std::max({p0.z, p1.z, p2.z});
        const screenpoint* v[3] = {&p0, &p1, &p2};
        for (int y = ystart; y <= yend; ++y) {
            // The span of the row: where it meets the three sides.
            double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo;
            for (int k = 0; k < 3; ++k) {
                const screenpoint &s = *v[k], &e = *v[(k + 1) % 3];
                const double sy = std::min(s.y, e.y), ey = std::max(s.y, e.y);
                if (y < sy - eps || y > ey + eps)
                    continue;
                double x;
                if (ey - sy < 1e-12) {
                    xlo = std::min({xlo, s.x, e.x});
                    xhi = std::max({xhi, s.x, e.x});
                    continue;
                }
                x = s.x + (e.x - s.x) * std::clamp((y - s.y) / (e.y - s.y), 0.0, 1.0);
                xlo = std::min(xlo, x);
                xhi = std::max(xhi, x);
            }
            if (!(xlo <= xhi))
                continue;
            const int xstart = static_cast<int>(std::max(0.0, std::ceil(xlo - eps)));
            const int xend = static_cast<int>(std::min(width - 1.0, std::floor(xhi + eps)));
            float* row = &z[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
            for (int x = xstart; x <= xend; ++x) {
                const double d = std::clamp(p0.z + dzdx * (x - p0.x) + dzdy * (y - p0.y), zlo, zhi);
                row[x] = std::min(row[x], static_cast<float>(d));
            }
        }
    }

    // Each pixel becomes the farthest depth of its 3x3 neighbourhood, so the line along
    // a face's border, rounded to pixels, is not hidden by that face's slope.
    void widen() {
        // In place, a row at a time: the table is as large as the picture, and a copy of
        // it would cost as much again in fresh pages.
        for (int y = 0; y < height; ++y) {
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
        for (int y = 0; y < height; ++y) {
            float* row = &z[index(0, y)];
            std::copy(row, row + width, here.begin());
            for (int x = 0; x < width; ++x) {
                float m =
                    std::max(here[static_cast<std::size_t>(x)], above[static_cast<std::size_t>(x)]);
                if (y + 1 < height)
                    m = std::max(m, z[index(x, y + 1)]);
                row[x] = m;
            }
            std::swap(above, here);
        }
    }

    bool hides(int x, int y, double depth, double tolerance) const {
        return depth > at(x, y) + tolerance;
    }

  private:
    static constexpr double eps = 1e-7;
    static constexpr float none = std::numeric_limits<float>::infinity();
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
    float at(int x, int y) const { return z[index(x, y)]; }

    int width, height;
    std::vector<float> z;
};

long roundto(double v, long lo, long hi) {
    return std::clamp(numbers::nearest(v), lo, hi);
}

// Walks the pixels of p-q, one per step along the longer axis, and adds each run the
// buffer does not hide as a segment. The runs lie on the segment itself, its ends kept
// exactly, so an edge nothing hides draws as in the other modes. Where a depth test
// flickers (along an outline, where a face turns edge-on) it leaves crumbs: runs that
// touch, with no more than two hidden pixels between them, are joined, and a run
// shorter than half a pixel is not drawn.
void visibleruns(const depthbuffer& buf, const screenpoint& p, const screenpoint& q, int w, int h,
                 double tolerance, std::vector<segment>& out) {
    double t0, t1;
    if (!clip(p, q, -0.5, -0.5, w - 0.5, h - 0.5, t0, t1))
        return;
    const screenpoint a = along(p, q, t0), b = along(p, q, t1);
    const long x1 = roundto(a.x, 0, w - 1), y1 = roundto(a.y, 0, h - 1);
    const long x2 = roundto(b.x, 0, w - 1), y2 = roundto(b.y, 0, h - 1);
    const long steps = std::max(std::labs(x2 - x1), std::labs(y2 - y1));
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const auto add = [&](double ts, double te) {
        if ((te - ts) * length < 0.5)
            return;
        const screenpoint s = along(a, b, ts), e = along(a, b, te);
        out.push_back({s.x, s.y, e.x, e.y});
    };
    const auto seenat = [&](long i) {
        const double t = steps ? static_cast<double>(i) / static_cast<double>(steps) : 0.0;
        const long x = x1 + numbers::nearest(static_cast<double>(x2 - x1) * t);
        const long y = y1 + numbers::nearest(static_cast<double>(y2 - y1) * t);
        const double depth = a.z + (b.z - a.z) * t;
        return !buf.hides(static_cast<int>(x), static_cast<int>(y), depth, tolerance);
    };
    bool inrun = false;
    double start = 0, last = 0;
    bool before = false; // whether the step before was seen
    for (long i = 0; i <= steps; ++i) {
        const double t = steps ? static_cast<double>(i) / static_cast<double>(steps) : 0.0;
        bool seen = seenat(i);
        // A gap of one or two hidden pixels between seen ones joins the runs on both sides.
        if (!seen && before && i < steps && (seenat(i + 1) || (i + 1 < steps && seenat(i + 2))))
            seen = true;
        before = seen;
        if (seen && !inrun) {
            inrun = true;
            start = t;
        }
        if (!seen && inrun) {
            inrun = false;
            add(start, last);
        }
        last = t;
    }
    if (inrun)
        add(start, steps ? 1.0 : 0.0);
}

void addclipped(const screenpoint& p, const screenpoint& q, int w, int h,
                std::vector<segment>& out) {
    double t0, t1;
    if (!clip(p, q, -1, -1, w, h, t0, t1))
        return;
    const screenpoint a = along(p, q, t0), b = along(p, q, t1);
    out.push_back({a.x, a.y, b.x, b.y});
}

// A mark for each point inside the picture (its cross may reach beyond the edge) that
// no face hides.
void addmarks(const std::vector<screenpoint>& pts, const depthbuffer* buf, double tolerance, int w,
              int h, uint32_t ink, picture& pic) {
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const screenpoint& p = pts[i];
        if (!markable(p, w, h))
            continue;
        if (buf && buf->hides(static_cast<int>(std::lround(p.x)),
                              static_cast<int>(std::lround(p.y)), p.z, tolerance))
            continue;
        pic.marks.push_back({p.x, p.y, ink});
    }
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

bool frontfacing(const fitting& at, const model& m, const face& f) {
    screenpoint p[3];
    for (int k = 0; k < 3; ++k) {
        const auto& v = m.vertices[static_cast<std::size_t>(f.v[k]) - 1];
        p[k] = at.place(v.x, v.y, v.z);
    }
    return facing(p[0], p[1], p[2]);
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
                const std::function<void(double)>& tick, const sphere* frame) {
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
    // The work counted for tick: each face filled into the depth buffer, each edge
    // drawn, a closed surface having about one and a half edges a face.
    double work = 0;
    std::size_t done = 0;
    if (tick)
        for (const auto& l : models)
            work += static_cast<double>(l.model.faces.size()) *
                        (state.mode == linemode::visible ? 2.5 : 1.5) +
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

    // In the visible mode the faces of every model fill one depth buffer, which keeps
    // the runs of each face edge that nothing hides; a curve is never hidden.
    std::optional<depthbuffer> buf;
    double tolerance = 0;
    if (state.mode == linemode::visible) {
        buf.emplace(width, height);
        std::size_t faces = 0;
        for (const auto& l : models)
            faces += l.model.faces.size();
        // The lower half of the rows may go on a second thread; only this one ticks.
        const int half = height / 2;
        const auto fillrows = [&](int top, int bottom, bool ticks) {
            for (std::size_t i = 0; i < models.size(); ++i)
                for (const face& f : models[i].model.faces) {
                    buf->fill(pts[i][f.v[0]], pts[i][f.v[1]], pts[i][f.v[2]], top, bottom);
                    if (ticks)
                        step(1);
                }
        };
        if (!alongside(
                faces, [&] { fillrows(half, height, false); }, [&] { fillrows(0, half, true); }))
            fillrows(0, height, true);
        buf->widen();
        tolerance = lineslack(at);
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        const bool points = ispoints(models[i].model);
        const bool hidden = buf && hidable(models[i].model);
        const std::vector<distinctedge> edges = modellines(models[i], pts[i], state);
        const std::size_t first = pic.lines.size();
        const auto runs = [&](std::size_t from, std::size_t to, std::vector<segment>& out,
                              std::size_t ticks) {
            for (std::size_t k = from; k < to; ++k) {
                const distinctedge& e = edges[k];
                if (ticks)
                    step(ticks);
                if (hidden)
                    visibleruns(*buf, pts[i][e.a], pts[i][e.b], width, height, tolerance, out);
                else
                    addclipped(pts[i][e.a], pts[i][e.b], width, height, out);
            }
        };
        // Most edges give one segment or none: sized once, the table is not copied as
        // it grows. The second half of the edges may go on a second thread, its segments
        // put after the first half's, in the order of one thread.
        pic.lines.reserve(pic.lines.size() + edges.size());
        const std::size_t mid = edges.size() / 2;
        std::vector<segment> later;
        later.reserve(edges.size() - mid);
        if (alongside(
                edges.size(), [&] { runs(mid, edges.size(), later, 0); },
                [&] { runs(0, mid, pic.lines, 2); }))
            pic.lines.insert(pic.lines.end(), later.begin(), later.end());
        else
            runs(0, edges.size(), pic.lines, 1);
        const auto ink = static_cast<uint32_t>(i);
        for (std::size_t k = first; k < pic.lines.size(); ++k)
            pic.lines[k].ink = ink;
        if (points)
            addmarks(pts[i], hidden ? &*buf : nullptr, tolerance, width, height, ink, pic);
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
