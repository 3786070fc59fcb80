/*
 * Turns points into an editstate, and an editstate into the text of its files or a model to draw,
 * all in memory. begin() and numberingof() must see the same points, as pointstext() pairs
 * state.points[i] with numbers[i]. The drawn model is made from the state's own coordinates, while
 * shapetext() makes the written one from the points' text.
 */
#include "session.h"

#include "objectfile.h"

#include <sstream>

namespace kit::vestil::edit {

numbering numberingof(const loaded& points, shape kind, bool separator) {
    numbering n;
    const std::size_t count = points.model.vertices.size();
    // For records numbered 3, 1, 2 a polygon gets the numbers 3, 1, 2, as its points stand in file
    // order, and a net 1, 2, 3, as its points stand by number.
    for (std::size_t i = 0; i < count; ++i)
        n.numbers.push_back(kind == shape::curve && points.order.size() == count
                                ? points.order[i]
                                : static_cast<int16_t>(i + 1));
    n.separator = separator;
    return n;
}

std::string begin(shape kind, int netm, int netn, int M, int N, const loaded& points,
                  editstate& state, int& status) {
    const std::vector<objectfile::point>& v = points.model.vertices;
    const std::size_t count = v.size();
    const bool net = kind == shape::surface;
    state = editstate{};
    state.kind = kind;
    state.M = state.savedM = M;
    state.N = state.savedN = N;
    // status holds the code of the check under way: 2 for the size, 1 for overflow, 0 once both
    // pass. The state is already filled in when a check refuses.
    status = 2;
    if (net) {
        state.m = netm;
        state.n = netn;
        state.points = v;
        // The net's points by number; Tab goes through them in the order of the file.
        for (std::size_t k = 0; k < count; ++k)
            state.order.push_back(points.order.size() == count ? points.order[k] - 1
                                                               : static_cast<int>(k));
        // The two size checks tell an excess differently: gridsize() by a result above the limit,
        // curvesize() by a negative one.
        if (bspline::gridsize(state.m, state.n, state.M, state.N, maxvertices) > maxvertices)
            return splinefile::gridtoolargemessage;
    } else {
        state.m = static_cast<int>(count);
        state.n = 1;
        // A polygon's points in the order of its file, as kavlen takes them.
        for (std::size_t k = 0; k < count; ++k) {
            // Numbers count from 1 and indexes from 0: records 3, 1, 2 take v[2], v[0], v[1], and
            // the order becomes plain 0, 1, 2.
            const std::size_t at =
                points.order.size() == count ? static_cast<std::size_t>(points.order[k] - 1) : k;
            state.points.push_back(v[at]);
            state.order.push_back(static_cast<int>(k));
        }
        if (bspline::curvesize(count, state.N, maxvertices) < 0)
            return splinefile::manycurvemessage;
    }
    status = 1;
    const bool finite = net ? bspline::finitesurface(netfrom(state), state.M, state.N)
                            : bspline::finitecurve(polygonfrom(state), state.N);
    if (!finite)
        return net ? splinefile::overflowmessage : splinefile::curveoverflowmessage;
    status = 0;
    return "";
}

std::string pointstext(const editstate& state, const numbering& n) {
    std::ostringstream out;
    {
        // The inner block ends the life of fp before out is read.
        objectfile::linebuffer fp(out);
        // Going by order gives a net its file's sequence back: with order 2, 0, 1 the records come
        // out numbered 3, 1, 2.
        for (const int i : state.order) {
            const objectfile::point& p = state.points[static_cast<std::size_t>(i)];
            objectfile::putvertex(fp, n.numbers[static_cast<std::size_t>(i)], p.x, p.y, p.z);
        }
        if (n.separator)
            objectfile::putfacesline(fp);
    }
    return out.str();
}

bspline::net netof(const std::string& text, int m, int n) {
    bspline::net net{m, n, {}};
    const std::size_t count = static_cast<std::size_t>(m) * static_cast<std::size_t>(n);
    net.points.assign(count, {0, 0, 0});
    objectfile::reading in{text.data(), text.data() + text.size()};
    for (std::size_t l = 0; l < count; ++l) {
        int16_t k = 0;
        float x = 0, y = 0, z = 0;
        // A record's number, not its position, says where it goes: number 3 fills points[2]. The
        // range check keeps the index inside the net, and points not read stay at zero.
        if (objectfile::getvertex(in, k, x, y, z) != 4 || k < 1 ||
            static_cast<std::size_t>(k) > count)
            break; // never, for a text pointstext() wrote
        net.points[static_cast<std::size_t>(k - 1)] = {x, y, z};
    }
    return net;
}

std::vector<bspline::point> polygonof(const std::string& text) {
    std::vector<bspline::point> P;
    objectfile::reading in{text.data(), text.data() + text.size()};
    bspline::point p{};
    // Stops at the first line that gives no three coordinates, so the separator line ends the
    // points as the end of the text does.
    while (objectfile::getpoint(in, p.x, p.y, p.z) == 3)
        P.push_back(p);
    return P;
}

void shapemodel(const editstate& state, objectfile::model& out, bool same) {
    if (state.kind == shape::curve) {
        out = splinefile::curvemodel(polygonfrom(state), state.N);
        return;
    }
    out.type = objectfile::kind::faces;
    splinefile::surfacevertices(netfrom(state), state.M, state.N, out.vertices);
    // With same set, out must still hold the faces made for these m, n, M and N, as they are left
    // untouched.
    if (!same)
        splinefile::surfacefaces(state.m, state.n, state.M, state.N, out.faces);
}

// The state gives only the kind, the net's size and the steps; the coordinates come from the text.
std::string shapetext(const editstate& state, const std::string& points) {
    std::ostringstream out;
    if (state.kind == shape::curve)
        splinefile::writecurve(out, polygonof(points), state.N);
    else
        splinefile::writesurface(out, netof(points, state.m, state.n), state.M, state.N);
    return out.str();
}

} // namespace kit::vestil::edit
