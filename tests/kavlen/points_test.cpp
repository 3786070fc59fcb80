// kavlen's own part of the curve: reading the points.
#include "kavlen.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace kit::kavlen;
using namespace kit::console;

std::string records(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += std::to_string(n) + " 0 0 0\n";
    return text;
}

TEST(ReadPoints, StopOnlyAtTheEndOrTheSeparator) {
    struct countcase {
        const char* name;
        std::string input;
        refusal result;
        int m;
    };
    for (const countcase& c : {
             countcase{"empty", "", {}, 0},
             countcase{"separatoronly", "Faces:\n", {}, 0},
             countcase{"wholeobjectfile", "1 0 0 0\n2 1 1 1\nFaces:\n1 2.\n", {}, 2},
             countcase{"tworecordsonaline", "5 1 2 3 3 4 5 6", {}, 2},
             countcase{"recordoverlines", "5\r\n1\r\n2\r\n3\r\n", {}, 1},
             countcase{"lastlacksz", "1 0 0 0\n2 1 1", "Bad point record on line 2", 1},
             countcase{"lacksbeforeseparator", "1 0 0 0\n2 1 1\nFaces:\n",
                       "Bad point record on line 2", 1},
             countcase{"coordinatebeyondfloat", "1 0 1e39 0\n2 0 0 0\n",
                       "Bad point record on line 1", 0},
             countcase{"mostpoints", records(maxpoints), {}, maxpoints},
             countcase{"onepointtoomany", records(maxpoints + 1), manypointsmessage, maxpoints},
         }) {
        std::vector<point> P(3);
        EXPECT_EQ(readpoints(c.input, P), c.result) << c.name;
        if (!c.result) {
            EXPECT_EQ(P.size(), static_cast<std::size_t>(c.m)) << c.name;
        }
    }
}

} // namespace
