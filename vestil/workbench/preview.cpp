#include "preview.h"

#include "colors.h"
#include "lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::vestil::edit {

namespace {

using objectfile::kind;

constexpr float far = std::numeric_limits<float>::infinity();

// The depth buffer's nearest depth over one triangle, at the centres of the pixels it
// covers, faces seen from either side.
void filltriangle(std::vector<float>& z, int w, int h, const screenpoint& a, const screenpoint& b,
                  const screenpoint& c) {
    const double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (!(std::fabs(area) > 1e-9))
        return;
    const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(w - 1, static_cast<int>(std::floor(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(h - 1, static_cast<int>(std::floor(std::max({a.y, b.y, c.y}))));
    if (x0 > x1 || y0 > y1)
        return;
    const double inv = 1 / area;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // The pixel's weights for a, b and c: all of one sign inside.
            const double wa = ((b.x - x) * (c.y - y) - (b.y - y) * (c.x - x)) * inv;
            const double wb = ((c.x - x) * (a.y - y) - (c.y - y) * (a.x - x)) * inv;
            const double wc = 1 - wa - wb;
            if (wa < -1e-7 || wb < -1e-7 || wc < -1e-7)
                continue;
            float& at = z[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)];
            at = std::min(at, static_cast<float>(wa * a.z + wb * b.z + wc * c.z));
        }
    }
}

// The triangles of faces, each once however many faces name it (merisk's two-sided cells
// name each twice), into out; a triangle kept twice would only cost its second fill. The
// check is a table of the last key seen in each slot, so it takes one pass and no sort
// or hash set, which cost the page's module more than the rest of its first frame.
void distincttriangles(const std::vector<objectfile::face>& faces,
                       std::vector<std::array<int16_t, 3>>& out, std::vector<uint64_t>& seen) {
    int bits = 4;
    while ((std::size_t{1} << bits) < faces.size())
        ++bits;
    seen.assign(std::size_t{1} << bits, 0); // no key is 0: vertices count from 1
    out.clear();
    for (const objectfile::face& f : faces) {
        std::array<int16_t, 3> t{f.v[0], f.v[1], f.v[2]};
        std::sort(t.begin(), t.end());
        const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(t[0])) << 32 |
                             static_cast<uint64_t>(static_cast<uint16_t>(t[1])) << 16 |
                             static_cast<uint16_t>(t[2]);
        uint64_t& slot = seen[(key * 0x9e3779b97f4a7c15u) >> (64 - bits)];
        if (slot == key)
            continue;
        slot = key;
        out.push_back({f.v[0], f.v[1], f.v[2]});
    }
}

// Each pixel the farthest depth of its 3 x 3 neighbours, as compose() widens its buffer,
// so a line along a face's border is not hidden by that face.
void widen(std::vector<float>& z, int w, int h) {
    std::vector<float> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        float* r = &z[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
        std::copy(r, r + w, row.begin());
        for (int x = 0; x < w; ++x)
            r[x] = std::max({row[static_cast<std::size_t>(std::max(x - 1, 0))],
                             row[static_cast<std::size_t>(x)],
                             row[static_cast<std::size_t>(std::min(x + 1, w - 1))]});
    }
    std::vector<float> above(z.begin(), z.begin() + w);
    for (int y = 0; y < h; ++y) {
        float* r = &z[static_cast<std::size_t>(y) * static_cast<std::size_t>(w)];
        std::copy(r, r + w, row.begin());
        const float* below = y + 1 < h ? r + w : r;
        for (int x = 0; x < w; ++x)
            r[x] = std::max(
                {above[static_cast<std::size_t>(x)], row[static_cast<std::size_t>(x)], below[x]});
        std::swap(above, row);
    }
}

// Every pixel of page in c.
void fill(pixelspan page, rgb c) {
    const std::size_t n = static_cast<std::size_t>(page.width) *
                          static_cast<std::size_t>(page.height) *
                          static_cast<std::size_t>(page.step);
    for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(page.step)) {
        page.px[i] = c.r;
        page.px[i + 1] = c.g;
        page.px[i + 2] = c.b;
    }
}

// The pixel nearest v, a half rounded up. lround says the same for the pixels of a
// picture, but it is a call into the C library in the page's module, where it cost a
// quarter of a frame; floor is one instruction.
inline long nearest(double v) {
    return static_cast<long>(std::floor(v + 0.5));
}

struct painter {
    pixelspan page;
    const std::vector<float>* depth; // null: nothing is hidden
    double tolerance;

    void plot(long x, long y, double z, rgb c) {
        const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width) +
                       static_cast<std::size_t>(x);
        if (depth && z > (*depth)[i] + tolerance)
            return;
        uint8_t* p = &page.px[i * static_cast<std::size_t>(page.step)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // The pixels of p-q, one a step along its longer axis.
    void line(screenpoint p, screenpoint q, rgb c) {
        double t0 = 0, t1 = 1;
        const int w = page.width, h = page.height;
        if (!device::cutsegment(p.x, p.y, q.x, q.y, -0.5, -0.5, w - 0.5, h - 0.5, t0, t1))
            return;
        const screenpoint a{p.x + (q.x - p.x) * t0, p.y + (q.y - p.y) * t0, p.z + (q.z - p.z) * t0};
        const screenpoint b{p.x + (q.x - p.x) * t1, p.y + (q.y - p.y) * t1, p.z + (q.z - p.z) * t1};
        const double dx = b.x - a.x, dy = b.y - a.y;
        const long steps = static_cast<long>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
        // A step's share by a product rather than a quotient for every pixel: a quick
        // frame's pixels may differ from the exact ones by a rounding.
        const double per = steps ? 1.0 / static_cast<double>(steps) : 0.0;
        for (long i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) * per;
            const long x = std::clamp(nearest(a.x + dx * t), 0L, static_cast<long>(w - 1));
            const long y = std::clamp(nearest(a.y + dy * t), 0L, static_cast<long>(h - 1));
            plot(x, y, a.z + (b.z - a.z) * t, c);
        }
    }
};

} // namespace

void pixelline(pixelspan page, double x1, double y1, double x2, double y2, rgb c) {
    painter{page, nullptr, 0}.line({x1, y1, 0}, {x2, y2, 0}, c);
}

void preview::draw(const std::vector<loaded>& models, const viewstate& view, const sphere* frame,
                   pixelspan page) {
    const int w = page.width, h = page.height;
    if (w < 1 || h < 1 || !page.px)
        return;
    fill(page, view.colors.background);
    const fitting at = fit(models, view, w, h, frame);
    kept.resize(models.size());
    placed.resize(models.size());
    for (std::size_t i = 0; i < models.size(); ++i) {
        const objectfile::model& m = models[i].model;
        std::vector<screenpoint>& pts = placed[i];
        pts.resize(m.vertices.size() + 1);
        for (std::size_t k = 0; k < m.vertices.size(); ++k)
            pts[k + 1] = at.place(m.vertices[k].x, m.vertices[k].y, m.vertices[k].z);
        faces& f = kept[i];
        if (m.type == kind::faces && (f.count != m.faces.size() || f.diagonals != view.diagonals)) {
            f.count = m.faces.size();
            f.diagonals = view.diagonals;
            std::vector<uint64_t> seen;
            distincttriangles(m.faces, f.triangles, seen);
            f.edges = faceedges(m.faces, m.vertices.size(), view.diagonals);
        }
    }
    const bool visible = view.mode == linemode::visible;
    if (visible) {
        depth.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), far);
        for (std::size_t i = 0; i < models.size(); ++i)
            if (models[i].model.type == kind::faces && !models[i].away)
                for (const auto& t : kept[i].triangles)
                    filltriangle(depth, w, h, placed[i][t[0]], placed[i][t[1]], placed[i][t[2]]);
        widen(depth, w, h);
    }
    const double tolerance = 1.0 + 0.002 * at.scale * at.s.r;
    // The models on top (a workbench's net) after the others, hidden by none.
    for (std::size_t turn = 0; turn < 2 * models.size(); ++turn) {
        const std::size_t i = turn % models.size();
        if (models[i].away || models[i].ontop != (turn >= models.size()))
            continue;
        const objectfile::model& m = models[i].model;
        const std::vector<screenpoint>& pts = placed[i];
        const rgb ink = inkfor(view.colors, i);
        painter paint{page, visible && m.type != kind::edges && !models[i].ontop ? &depth : nullptr,
                      tolerance};
        if (m.type == kind::edges) {
            for (const objectfile::edge& e : m.edges)
                paint.line(pts[e.a], pts[e.b], ink);
        } else if (m.type == kind::faces) {
            if (view.mode == linemode::front) {
                // The edges of the faces turned to the viewer, each as often as named.
                for (const objectfile::face& f : m.faces) {
                    const screenpoint &a = pts[f.v[0]], &b = pts[f.v[1]], &c = pts[f.v[2]];
                    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) >= 0)
                        continue;
                    for (int e = 0; e < 3; ++e)
                        if (view.diagonals || !f.diagonal[e])
                            paint.line(pts[f.v[e]], pts[f.v[(e + 1) % 3]], ink);
                }
            } else {
                for (const distinctedge& e : kept[i].edges)
                    paint.line(pts[e.a], pts[e.b], ink);
            }
        } else {
            // Points: joined as the view asks, and marked.
            const std::size_t n = m.vertices.size();
            if (view.join == joining::polygon) {
                const auto number = [&](std::size_t k) {
                    return models[i].order.size() == n ? models[i].order[k]
                                                       : static_cast<int16_t>(k + 1);
                };
                for (std::size_t k = 1; k < n; ++k)
                    paint.line(pts[number(k - 1)], pts[number(k)], ink);
            } else if (view.join == joining::net && n == static_cast<std::size_t>(view.netm) *
                                                             static_cast<std::size_t>(view.netn)) {
                for (int r = 0; r < view.netn; ++r)
                    for (int c = 0; c < view.netm; ++c) {
                        const std::size_t k = static_cast<std::size_t>(r * view.netm + c + 1);
                        if (c + 1 < view.netm)
                            paint.line(pts[k], pts[k + 1], ink);
                        if (r + 1 < view.netn)
                            paint.line(pts[k], pts[k + static_cast<std::size_t>(view.netm)], ink);
                    }
            }
            const double reach = markreach(view.colors.linewidth);
            for (std::size_t k = 1; k < pts.size(); ++k) {
                const screenpoint& p = pts[k];
                paint.line({p.x - reach, p.y - reach, p.z}, {p.x + reach, p.y + reach, p.z}, ink);
                paint.line({p.x - reach, p.y + reach, p.z}, {p.x + reach, p.y - reach, p.z}, ink);
            }
        }
    }
    if (view.axes) {
        picture drawn; // its axes alone
        addaxes(at, w, h, drawn);
        painter paint{page, nullptr, 0};
        for (const segment& a : drawn.axes)
            paint.line({a.x1, a.y1, 0}, {a.x2, a.y2, 0}, inkfor(view.colors, 0));
    }
}

} // namespace kit::vestil::edit
