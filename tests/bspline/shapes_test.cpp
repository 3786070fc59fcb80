// The surface and the curve in memory against their files: a model made in memory,
// written with the kit's writer, reads back as the file the generators' writers make.
#include "shapes.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using namespace kit::bspline;
namespace of = kit::objectfile;

net randomnet(int16_t m, int16_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-50.0f, 50.0f);
    net result{m, n, {}, {}, {}};
    for (auto* c : {&result.xx, &result.yy, &result.zz}) {
        c->assign(static_cast<std::size_t>(m * n + 1), 0.0f);
        for (std::size_t k = 1; k < c->size(); ++k)
            (*c)[k] = d(gen);
    }
    return result;
}

of::model readback(const std::string& text) {
    std::istringstream in(text);
    of::model m;
    EXPECT_TRUE(of::readmodel(in, "file", m).ok);
    return m;
}

void expectsame(const of::model& a, const of::model& b) {
    ASSERT_EQ(a.type, b.type);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (std::size_t k = 0; k < a.vertices.size(); ++k) {
        ASSERT_EQ(a.vertices[k].x, b.vertices[k].x) << "vertex " << k + 1;
        ASSERT_EQ(a.vertices[k].y, b.vertices[k].y) << "vertex " << k + 1;
        ASSERT_EQ(a.vertices[k].z, b.vertices[k].z) << "vertex " << k + 1;
    }
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (std::size_t f = 0; f < a.faces.size(); ++f)
        for (int e = 0; e < 3; ++e) {
            ASSERT_EQ(a.faces[f].v[e], b.faces[f].v[e]) << "face " << f;
            ASSERT_EQ(a.faces[f].diagonal[e], b.faces[f].diagonal[e]) << "face " << f;
        }
    ASSERT_EQ(a.edges.size(), b.edges.size());
    for (std::size_t k = 0; k < a.edges.size(); ++k) {
        ASSERT_EQ(a.edges[k].a, b.edges[k].a);
        ASSERT_EQ(a.edges[k].b, b.edges[k].b);
    }
}

// Nets of the smallest size, uneven sizes and samplings, and the largest grid.
TEST(Shapes, SurfaceModelIsTheSurfaceFile) {
    struct sizes {
        int16_t m, n, M, N;
    };
    for (const sizes s : {sizes{4, 4, 1, 1}, sizes{5, 7, 3, 2}, sizes{13, 13, 18, 18}}) {
        SCOPED_TRACE(std::to_string(s.m) + "x" + std::to_string(s.n));
        const net net = randomnet(s.m, s.n, static_cast<unsigned>(s.m * s.M));
        std::ostringstream file, frommodel;
        writesurface(file, net, s.M, s.N);
        of::writemodel(frommodel, surfacemodel(net, s.M, s.N));
        expectsame(readback(file.str()), readback(frommodel.str()));
        EXPECT_EQ(surfacemodel(net, s.M, s.N).vertices.size(),
                  static_cast<std::size_t>(gridsize(s.m, s.n, s.M, s.N)));
    }
}

// The curve's vertices come in number order, so the model written is the file itself.
TEST(Shapes, CurveModelIsTheCurveFile) {
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(-900.0f, 900.0f);
    for (const std::size_t count : {0u, 3u, 4u, 9u}) {
        std::vector<point> P(count);
        for (point& p : P)
            p = {d(gen), d(gen), d(gen)};
        for (const int N : {1, 5}) {
            std::ostringstream file, frommodel;
            writecurve(file, P, N);
            of::writemodel(frommodel, curvemodel(P, N));
            EXPECT_EQ(frommodel.str(), file.str()) << count << " points, N " << N;
        }
    }
}

} // namespace
