// merisk's own part of the surface: the net reader, and the vertex lines written with
// the progress table beside them.
#include "harness.h"
#include "merisk.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace harness = kit::harness;

using namespace kit::merisk;
using namespace kit::objectfile;

// Point k at (column, row, 0), and the one numbered raised at z = 1.
net flatnet(int16_t m, int16_t n, int raised = 0) {
    net result{m, n, {}};
    for (int k = 1; k <= m * n; ++k)
        result.points.push_back({static_cast<float>((k - 1) % m + 1),
                                 static_cast<float>((k - 1) / m + 1), k == raised ? 1.0f : 0.0f});
    return result;
}

// The table has a line per patch, with the net's row and column of the patch's second
// point; the vertex lines carry numbers from 1.
TEST(Vertices, WrittenWithTheProgressTable) {
    struct writecase {
        net points;
        int16_t M, N;
        std::string table, first, last;
    };
    for (const writecase& c : {
             writecase{flatnet(4, 4, 6), 1, 1, "  i   j\n  2   2\n", "1 2.000000 2.000000 0.444444",
                       "4 3.000000 3.000000 0.027778"},
             writecase{flatnet(5, 4), 2, 2, "  i   j\n  2   2\n  2   3\n",
                       "1 2.000000 2.000000 0.000000", "15 4.000000 3.000000 0.000000"},
             writecase{flatnet(5, 5), 1, 1, "  i   j\n  2   2\n  2   3\n  3   2\n  3   3\n",
                       "1 2.000000 2.000000 0.000000", "9 4.000000 4.000000 0.000000"},
         }) {
        std::ostringstream fp, console;
        writevertices(fp, console, c.points, c.M, c.N);
        EXPECT_EQ(console.str(), c.table);
        const std::vector<std::string> lines = harness::lines(fp.str());
        ASSERT_FALSE(lines.empty()) << c.table;
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
    }
}

std::string records(const std::vector<int>& numbers) {
    std::string text;
    for (int k : numbers) {
        const int r = (k - 1) / 4 + 1, c = (k - 1) % 4 + 1;
        text += std::to_string(k) + " " + std::to_string(c) + " " + std::to_string(r) + " " +
                std::to_string(k) + "\n";
    }
    return text;
}

struct readcase {
    const char* name;
    std::string input;
    std::string rest; // left unread: the line end after the last record read, and more
};

void PrintTo(const readcase& c, std::ostream* os) {
    *os << c.name;
}

class ReadNet : public testing::TestWithParam<readcase> {};

// Each input places point k at (column, row, k) of a 4 x 4 net.
TEST_P(ReadNet, PlacesPointsByNumber) {
    const readcase& c = GetParam();
    reading in{c.input.data(), c.input.data() + c.input.size()};
    net got;
    ASSERT_EQ(readnet(in, 4, 4, got), std::nullopt);
    ASSERT_EQ(got.points.size(), 16u);
    for (int k = 1; k <= 16; ++k) {
        const kit::bspline::point& p = got.points[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(p.x, static_cast<float>((k - 1) % 4 + 1)) << k;
        EXPECT_EQ(p.y, static_cast<float>((k - 1) / 4 + 1)) << k;
        EXPECT_EQ(p.z, static_cast<float>(k)) << k;
    }
    EXPECT_EQ(std::string(in.next, in.end), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadNet,
    testing::Values(
        readcase{"Ascending", records({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                 "\n"},
        readcase{"Descending", records({16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}),
                 "\n"},
        readcase{"FieldsOnSeparateLines",
                 "1\n1\r\n1\n1 " + records({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                 "\n"},
        readcase{"ObjectFileWithFaces",
                 records({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) +
                     "17 0 0 0\nFaces:\n1 -2 3.\n",
                 "\n17 0 0 0\nFaces:\n1 -2 3.\n"}),
    [](const testing::TestParamInfo<readcase>& p) { return std::string(p.param.name); });

} // namespace
