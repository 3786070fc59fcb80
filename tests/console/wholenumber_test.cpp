#include "wholenumber.h"

#include <gtest/gtest.h>
#include <string>

namespace {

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

} // namespace
