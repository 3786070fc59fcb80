// Small models for the viewer's tests, built in memory through the kit's own reader.
#pragma once

#include "kavlen.h"
#include "merisk.h"
#include "model.h"
#include "orbane.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fixtures {

// A file of vertex lines alone is a model of points when the separator is optional.
inline kit::objectfile::model
parse(const std::string& text,
      kit::objectfile::separatorline separator = kit::objectfile::separatorline::required) {
    std::istringstream in(text);
    kit::objectfile::model m;
    auto r = kit::objectfile::readmodel(in, "fixture", m, separator);
    EXPECT_TRUE(r.ok) << r.error;
    return m;
}

inline std::vector<kit::vestil::loaded> one(const std::string& text) {
    return {{"fixture", parse(text)}};
}

// orbane's sphere, as its file holds it, and read as a model.
inline std::string spheretext() {
    std::ostringstream out;
    kit::orbane::writesphere(out);
    return out.str();
}
inline std::vector<kit::vestil::loaded> sphere() {
    return one(spheretext());
}

// The unit cube, each square split by a marked diagonal into two triangles,
// counterclockwise seen from outside.
inline const char* const cube = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
                                "5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\nFaces:\n"
                                "1 -3 2.\n-1 4 3.\n"  // z = 0, seen from below
                                "5 -7 8.\n-5 6 7.\n"  // z = 1
                                "1 -6 5.\n-1 2 6.\n"  // y = 0
                                "4 -7 3.\n-4 8 7.\n"  // y = 1
                                "1 -8 4.\n-1 5 8.\n"  // x = 0
                                "2 -7 6.\n-2 3 7.\n"; // x = 1

// Seen at angles 0, 0, 0 (x right, y down, depth z growing away from the viewer): the
// face over (0, 0, 0), (0, 1, 0), (1, 0, 0) runs counterclockwise on the screen, its
// right-hand normal (0, 0, -1) toward the viewer; the same face reversed turns away.
inline const char* const facingtriangle = "1 0 0 0\n2 0 1 0\n3 1 0 0\nFaces:\n1 2 3.\n";
inline const char* const turnedtriangle = "1 0 0 0\n2 0 1 0\n3 1 0 0\nFaces:\n1 3 2.\n";

// Two squares that overlap on the screen at angles 0, 0, 0: the near one over x and y
// from 0 to 100 at z = -50, the far one from 50 to 150 at z = 50. Each is split by a
// marked diagonal. In the first both turn their front to the viewer, in the second both
// turn away.
inline const char* const facingsquares = "1 0 0 -50\n2 0 100 -50\n3 100 100 -50\n4 100 0 -50\n"
                                         "5 50 50 50\n6 50 150 50\n7 150 150 50\n8 150 50 50\n"
                                         "Faces:\n-1 2 3.\n1 -3 4.\n-5 6 7.\n5 -7 8.\n";
inline const char* const turnedsquares = "1 0 0 -50\n2 0 100 -50\n3 100 100 -50\n4 100 0 -50\n"
                                         "5 50 50 50\n6 50 150 50\n7 150 150 50\n8 150 50 50\n"
                                         "Faces:\n1 -3 2.\n-1 4 3.\n5 -7 6.\n-5 8 7.\n";

// One face that names vertex 1 twice: degenerate, which is warned of but no fault.
inline const char* const degenerate = "1 0 0 0\n2 1 0 0\nFaces:\n1 2 1.\n";

// Two edges from (0, 0, 0) by (1, 0, 0) to (1, 1, 0): a model of edges, no faces.
inline const char* const curve = "1 0 0 0\n2 1 0 0\n3 1 1 0\nFaces:\n1 2.\n2 3.\n";

// The curve kavlen writes through seven points of a helix, three steps a segment:
// 13 vertices joined by 12 edges.
inline std::string kavlencurve() {
    std::vector<kit::kavlen::point> P;
    for (int k = 0; k < 7; ++k)
        P.push_back({static_cast<float>(k % 2), static_cast<float>(k / 2 % 2), 0.5f * k});
    std::ostringstream out;
    kit::splinefile::writecurve(out, P, 3);
    return out.str();
}

// Into text, the surface merisk writes over a cols x rows net sampled across x down
// times per patch: net point r * cols + c + 1 lies at (c, r, height(c, r)). Each grid
// cell gives its two triangles in both orientations, the diagonals marked. A net merisk
// refuses is a fatal failure: call through ASSERT_NO_FATAL_FAILURE.
inline void surfacetext(int16_t cols, int16_t rows, int16_t across, int16_t down,
                        const std::function<double(int, int)>& height, std::string& text) {
    std::ostringstream net;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            net << r * cols + c + 1 << ' ' << c << ' ' << r << ' ' << height(c, r) << '\n';
    const std::string nettext = net.str();
    kit::objectfile::reading in{nettext.data(), nettext.data() + nettext.size()};
    kit::merisk::net n;
    ASSERT_EQ(kit::merisk::readnet(in, cols, rows, n), std::nullopt);
    std::ostringstream out, console;
    kit::merisk::writevertices(out, console, n, across, down);
    kit::merisk::writefaces(out, cols, rows, across, down);
    text = out.str();
}

} // namespace fixtures
