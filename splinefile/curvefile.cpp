#include "curvefile.h"

#include "objectfile.h"

namespace kit::splinefile {

using namespace kit::objectfile;

int curvefilesize(std::size_t m, int N) {
    return bspline::curvesize(m, N, maxnumber);
}

void writecurve(std::ostream& out, const std::vector<bspline::point>& P, int N) {
    assert(curvefilesize(P.size(), N) >= 0);
    linebuffer fp(out);
    // Counted in int: a 16-bit counter could never pass the highest vertex number.
    int k = 0;
    numbercount number(0);
    bspline::eachcurvepoint(P, N, [&](const bspline::point& p) {
        ++k;
        putvertex(fp, (++number).text(), p.x, p.y, p.z);
    });
    putfacesline(fp);
    // An edge starts where the one before it ended: each number's text is made once,
    // from the one before it.
    numbercount count(1);
    numbertext from = count.text();
    for (int j = 1; j < k; ++j) {
        const numbertext to = (++count).text();
        putedge(fp, from, to);
        from = to;
    }
}

model curvemodel(const std::vector<bspline::point>& P, int N) {
    assert(curvefilesize(P.size(), N) >= 0);
    model m;
    bspline::eachcurvepoint(P, N, [&](const bspline::point& p) {
        m.vertices.push_back({p.x, p.y, p.z});
    });
    if (m.vertices.empty())
        return m;
    m.type = kind::edges;
    const auto k = static_cast<int16_t>(m.vertices.size());
    m.edges.reserve(m.vertices.size() - 1);
    for (int16_t j = 1; j < k; ++j)
        m.edges.push_back({j, static_cast<int16_t>(j + 1)});
    return m;
}

} // namespace kit::splinefile
