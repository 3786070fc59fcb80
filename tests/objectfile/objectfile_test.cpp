#include "objectfile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>

namespace {

using namespace kit::objectfile;

TEST(Writers, LineFormats) {
    std::ostringstream s;
    putvertex(s, 7, 0.5f, -0.5f, 2.5f);
    putvertex(s, 32767, 0.0f, 1e-7f, -1234.5678f);
    putfacesline(s);
    putface(s, 3, 11, 4);
    putface(s, 1, -7, 2);
    putedge(s, 5, 6);
    EXPECT_EQ(s.str(), "7 0.500000 -0.500000 2.500000\n"
                       "32767 0.000000 0.000000 -1234.567749\n"
                       "Faces:\n"
                       "3 11 4.\n"
                       "1 -7 2.\n"
                       "5 6.\n");
}

TEST(Writers, LargestFloatFitsTheLine) {
    std::ostringstream s;
    putvertex(s, -32768, -3.4028235e38f, 3.4028235e38f, -3.4028235e38f);
    std::string line = s.str();
    EXPECT_EQ(line.substr(0, 7), "-32768 ");
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('e'), std::string::npos);
}

// The vertex line is formatted by hand for speed; it must match printf to the byte for
// every float, so compare against it over special values and random bit patterns.
TEST(Writers, VertexLineMatchesPrintfForEveryKindOfFloat) {
    auto expected = [](int n, float x, float y, float z) {
        char line[256];
        std::snprintf(line, sizeof line, "%d %f %f %f\n", n, static_cast<double>(x),
                      static_cast<double>(y), static_cast<double>(z));
        return std::string(line);
    };
    auto check = [&](int16_t n, float x, float y, float z) {
        std::ostringstream s;
        putvertex(s, n, x, y, z);
        ASSERT_EQ(s.str(), expected(n, x, y, z));
    };
    const float specials[] = {0.0f,
                              -0.0f,
                              0.5f,
                              0.0000005f,
                              0.0000015f,
                              0.0000025f,
                              -0.0000005f,
                              1e-45f,
                              -1e-45f,
                              1.17549435e-38f,
                              0.1f,
                              0.9999995f,
                              123456.789f,
                              8388608.5f,
                              1099511627776.0f,
                              8796093022208.0f,
                              17592186044416.0f,
                              3.4028235e38f,
                              -3.4028235e38f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
    for (float v : specials)
        check(-32768, v, -v, v / 3);
    std::mt19937 random(12345);
    for (int i = 0; i < 300000; ++i) {
        uint32_t bits[3];
        float v[3];
        for (int j = 0; j < 3; ++j) {
            bits[j] = static_cast<uint32_t>(random());
            // Half of them near the scale of real models, where rounding decides digits.
            if (i % 2)
                bits[j] = (bits[j] & 0x807fffff) | ((100 + bits[j] % 60) << 23);
            std::memcpy(&v[j], &bits[j], sizeof(float));
        }
        check(static_cast<int16_t>(random()), v[0], v[1], v[2]);
    }
}

struct vertexcase {
    const char* name;
    std::string input;
    std::vector<int> results; // one getvertex call each
    int16_t n;                // number left by the last call that stored one
    float x, y, z;            // coordinates left by the last call
    std::string rest;         // what is still unread afterwards
};

void PrintTo(const vertexcase& c, std::ostream* os) {
    *os << c.name;
}

class GetVertex : public testing::TestWithParam<vertexcase> {};

TEST_P(GetVertex, Reads) {
    const vertexcase& c = GetParam();
    std::istringstream in(c.input);
    int16_t n = -99;
    float x = -99, y = -99, z = -99;
    std::vector<int> results;
    for (std::size_t i = 0; i < c.results.size(); ++i)
        results.push_back(getvertex(in, n, x, y, z));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(n, c.n);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    EXPECT_FLOAT_EQ(z, c.z);
    std::string rest(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(rest, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Records, GetVertex,
    testing::Values(
        vertexcase{"oneline", "7 0.5 -0.5 2.5\nX", {4}, 7, 0.5f, -0.5f, 2.5f, "\nX"},
        vertexcase{"splitlines", "7\n0.5\n\n-0.5\r\n2.5", {4}, 7, 0.5f, -0.5f, 2.5f, ""},
        vertexcase{"tworecordsonaline", "1 1 1 1 2 2 2 2", {4, 4}, 2, 2, 2, 2, ""},
        vertexcase{"crlf", "1 0 0 1\r\n2 3 4 5\r\n", {4, 4, -1}, 2, 3, 4, 5, ""},
        vertexcase{"exponents", "+3 1e-3 -2.5E+2 .5", {4}, 3, 0.001f, -250, 0.5f, ""},
        vertexcase{
            "separator", "1 1 2 3\nFaces:\n1 2 3.\n", {4, 0, 0}, 1, 1, 2, 3, "Faces:\n1 2 3.\n"},
        vertexcase{"endofinput", "  \n\t", {-1}, -99, -99, -99, -99, ""},
        vertexcase{"endmidrecord", "4 1.5", {2}, 4, 1.5f, -99, -99, ""},
        vertexcase{"wordforcoordinate", "4 1 two 3", {2}, 4, 1, -99, -99, "two 3"},
        vertexcase{"fullstopendsfield", "9 1. 2.25.", {3}, 9, 1, 2.25f, -99, ""},
        vertexcase{"signalone", "5 - 1 2", {1}, 5, -99, -99, -99, " 1 2"},
        vertexcase{"exponentwithoutdigits", "5 1e+ 2 3", {1}, 5, -99, -99, -99, " 2 3"},
        vertexcase{"numberbeyond16bits", "32768 1 2 3", {0}, -99, -99, -99, -99, " 1 2 3"},
        vertexcase{"smallestnumber", "-32768 1 2 3", {4}, -32768, 1, 2, 3, ""},
        vertexcase{"coordinatebeyondfloat", "1 1e39 2 3", {1}, 1, -99, -99, -99, " 2 3"},
        vertexcase{"underflowgoestozero", "1 1e-60 2 3", {4}, 1, 0, 2, 3, ""},
        vertexcase{
            "nulbyte", std::string("1 2\0 3 4", 8), {2}, 1, 2, -99, -99, std::string("\0 3 4", 5)}),
    [](const testing::TestParamInfo<vertexcase>& p) { return std::string(p.param.name); });

TEST(GetPoint, DiscardsTheNumberWhateverItsSize) {
    std::istringstream in("99999999999 1 2 3\n5 4 5 6\nFaces:\n");
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(getpoint(in, x, y, z), 3);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(getpoint(in, x, y, z), 3);
    EXPECT_EQ(z, 6);
    EXPECT_EQ(getpoint(in, x, y, z), 0); // at the separator line, nothing consumed
    EXPECT_EQ(in.peek(), 'F');
}

TEST(GetPoint, ReportsPartialRecordsAndTheEnd) {
    std::istringstream in("1 7 8");
    float x = 0, y = 0, z = -1;
    EXPECT_EQ(getpoint(in, x, y, z), 2);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(z, -1);
    EXPECT_LT(getpoint(in, x, y, z), 0);
    std::istringstream numberonly("12");
    EXPECT_EQ(getpoint(numberonly, x, y, z), 0);
}

TEST(Readers, AReadErrorEndsTheInputInsteadOfThrowing) {
    // A folder opens as a file here and fails on the first read.
    std::ifstream folder(".", std::ios::binary);
    ASSERT_TRUE(folder.is_open());
    int16_t n;
    float x, y, z;
    EXPECT_LT(getvertex(folder, n, x, y, z), 0);
    EXPECT_LT(getpoint(folder, x, y, z), 0);
    EXPECT_TRUE(folder.bad());
}

TEST(RoundTrip, WhatPutvertexWritesGetvertexReadsBack) {
    const float values[] = {0.0f,      -0.0f,      0.5f,       -2.5f,  1.0f / 3,
                            123.4567f, -9876.543f, 0.0000004f, 1.0e6f, -7.25e-3f};
    std::stringstream s;
    int16_t n = 1;
    for (float v : values)
        putvertex(s, n++, v, -v, v * 0.5f);
    putfacesline(s);
    n = 1;
    for (float v : values) {
        int16_t k = 0;
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(getvertex(s, k, x, y, z), 4);
        EXPECT_EQ(k, n++);
        // Six decimals, then the rounding to a float.
        const double tolerance = 0.5e-6 + std::abs(v) * 1.2e-7;
        EXPECT_NEAR(x, v, tolerance);
        EXPECT_NEAR(y, -v, tolerance);
        EXPECT_NEAR(z, v * 0.5f, tolerance);
    }
    int16_t k;
    float x, y, z;
    EXPECT_EQ(getvertex(s, k, x, y, z), 0);
}

} // namespace
