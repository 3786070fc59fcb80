#include "nearest.h"
#include "wholenumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using kit::numbers::nearest;
using kit::numbers::wholenumber;

struct wholecase {
    std::string text;
    bool ok;
    long long value; // when ok
};

// The cap is 1000: digits stop being added once the magnitude reaches it, so a long
// number reads as its leading digits that reach the cap, and never overflows.
TEST(WholeNumber, SignDigitsAndTheCap) {
    const wholecase cases[] = {
        {"0", true, 0},        {"+7", true, 7},         {"-42", true, -42},
        {"007", true, 7},      {"999", true, 999},      {"1000", true, 1000},
        {"12345", true, 1234}, {"-99999", true, -9999}, {std::string(5000, '9'), true, 9999},
        {"", false, 0},        {"+", false, 0},         {"-", false, 0},
        {"4.5", false, 0},     {"1e3", false, 0},       {" 4", false, 0},
        {"4 ", false, 0},      {"+-4", false, 0},       {std::string("4\0", 2), false, 0},
    };
    for (const wholecase& c : cases) {
        long long v = -1;
        EXPECT_EQ(wholenumber(c.text, 1000, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;
    }
}

// Halves away from zero, and the values just short of a half that adding a half and
// truncating would carry over.
TEST(Nearest, RoundsAsLround) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            1.4999999999999998,
                            254.5,
                            639.49999999999994,
                            1e15 + 0.5,
                            -1e15 - 0.5,
                            4503599627370495.5,
                            1e-300,
                            123.456};
    for (double v : cases)
        EXPECT_EQ(nearest(v), std::lround(v)) << v;
}

} // namespace
