// The device's own parts that need no window: the canvas, its pictures, and the
// buffered standard input the waits read.
#include "canvas.h"
#include "keyinput.h"
#include "pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace {

using namespace kit::device;
using kit::testsupport::readpng;

int lit(const canvas& page) {
    int n = 0;
    for (uint8_t v : page.px)
        n += v;
    return n;
}

TEST(Canvas, LinesIncludeBothEndsAndStayConnected) {
    struct row {
        int x1, y1, x2, y2;
    };
    const row rows[] = {
        {5, 5, 5, 5},     {10, 20, 60, 20},    {60, 20, 10, 20},     {7, 100, 7, 30},
        {0, 0, 639, 479}, {300, 10, 290, 200}, {200, 200, 100, 150},
    };
    for (const auto& r : rows) {
        canvas page;
        plotline(page, r.x1, r.y1, r.x2, r.y2);
        EXPECT_TRUE(page.on(r.x1, r.y1) && page.on(r.x2, r.y2)) << r.x1 << "," << r.y1;
        // One pixel per step along the longer axis, so no gaps and no doubling.
        EXPECT_EQ(lit(page), std::max(std::abs(r.x2 - r.x1), std::abs(r.y2 - r.y1)) + 1);
    }
}

TEST(Canvas, LinesFarOffThePageAreClipped) {
    canvas page;
    plotline(page, -32768, -32768, 32767, 32767);
    plotline(page, -32768, 5000, 32767, 5000);
    EXPECT_EQ(lit(page), 480);
    EXPECT_TRUE(page.on(0, 0) && page.on(479, 479));
}

// The part of a segment inside a rectangle (0..10 by 0..5), as the parameters of its
// ends: whole when both ends are inside or on the border, cut where it crosses, none
// when it misses or a number is not finite, the rectangle's own included.
TEST(Canvas, SegmentsAreCutToTheRectangle) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct row {
        double x1, y1, x2, y2, xmax;
        bool inside;
        double t0, t1;
    };
    const row rows[] = {
        {1, 1, 9, 4, 10, true, 0, 1},         {0, 0, 10, 5, 10, true, 0, 1},
        {0.1, 0.3, 0.3, 0.1, 10, true, 0, 1}, {-5, 2, 5, 2, 10, true, 0.5, 1},
        {5, 2, 15, 2, 10, true, 0, 0.5},      {-10, 2.5, 20, 2.5, 10, true, 1.0 / 3, 2.0 / 3},
        {11, 1, 12, 4, 10, false, 0, 0},      {1, 6, 9, 7, 10, false, 0, 0},
        {nan, 1, 9, 4, 10, false, 0, 0},      {1, 1, inf, 4, 10, false, 0, 0},
        {1, 1, 9, 4, inf, false, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2 << " to x " << r.xmax);
        double t0 = -1, t1 = -1;
        EXPECT_EQ(cutsegment(r.x1, r.y1, r.x2, r.y2, 0, 0, r.xmax, 5, t0, t1), r.inside);
        if (r.inside) {
            EXPECT_DOUBLE_EQ(t0, r.t0);
            EXPECT_DOUBLE_EQ(t1, r.t1);
        }
    }
}

TEST(Canvas, TextCellsAreEightPixelsWide) {
    canvas page;
    plottext(page, 10, 20, "HH");
    canvas one;
    plottext(one, 10, 20, "H");
    plottext(one, 18, 20, "H");
    EXPECT_EQ(page.px, one.px);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (page.on(x, y)) {
                ASSERT_TRUE(x >= 10 && x < 26 && y >= 20 && y < 28) << x << "," << y;
            }
        }
    EXPECT_GT(lit(page), 0);

    canvas blank;
    plottext(blank, 10, 20, "  ");
    plottext(blank, -4000, 30000, "clipped entirely");
    EXPECT_EQ(lit(blank), 0);
}

// Read back by libpng, any page size gives the pixels written, compressed well below
// the one byte in eight per pixel of the raw bits.
TEST(Canvas, PngRoundTrip) {
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1, 1}, std::pair{123, 45}}) {
        canvas page(w, h);
        plotline(page, 0, 0, w - 1, h - 1);
        plottext(page, w - 40, h - 10, "edge");
        std::stringstream file;
        ASSERT_TRUE(writepng(page, file));
        canvas back;
        ASSERT_TRUE(readpng(back, file.str()));
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(back.px, page.px) << w << "x" << h;
        if (w == 640) {
            EXPECT_LT(file.str().size(), 640u * 480 / 8 / 4);
        }
    }
}

TEST(Canvas, AnEmptyPageHasNoPicture) {
    std::stringstream file;
    EXPECT_FALSE(writepng(canvas(0, 0), file));
}

struct pipeends {
    int fd[2] = {-1, -1};
    pipeends() { EXPECT_EQ(pipe(fd), 0); }
    ~pipeends() {
        for (int f : fd)
            if (f >= 0)
                close(f);
    }
    void closewrite() {
        close(fd[1]);
        fd[1] = -1;
    }
};

TEST(KeyInput, TypedAheadCharactersComeOnePerWait) {
    pipeends p;
    keyinput in;
    in.fd = p.fd[0];
    EXPECT_FALSE(pollkeys(in, 0)); // nothing typed yet
    ASSERT_EQ(write(p.fd[1], "a\nb", 3), 3);
    ASSERT_TRUE(pollkeys(in, 1000));
    EXPECT_EQ(takekey(in), 'a');
    EXPECT_EQ(takekey(in), '\n');
    EXPECT_TRUE(pollkeys(in, 0));
    EXPECT_EQ(takekey(in), 'b');
    EXPECT_FALSE(keywaiting(in));
    EXPECT_FALSE(pollkeys(in, 0));
    ASSERT_EQ(write(p.fd[1], "\xff", 1), 1);
    ASSERT_TRUE(pollkeys(in, 1000));
    EXPECT_EQ(takekey(in), 0xff);
    p.closewrite();
    EXPECT_TRUE(pollkeys(in, 1000));
    EXPECT_TRUE(in.ended);
    EXPECT_TRUE(pollkeys(in, 0)); // and it stays ended
}

TEST(KeyInput, ClosedOrUnreadableInputCountsAsEnded) {
    for (int fd : {-1, 1000}) {
        keyinput in;
        in.fd = fd;
        EXPECT_TRUE(pollkeys(in, 1000)) << fd;
        EXPECT_TRUE(in.ended) << fd;
    }
    keyinput in;
    in.fd = open("/dev/null", O_WRONLY);
    ASSERT_GE(in.fd, 0);
    pollkeys(in, 1000);
    EXPECT_TRUE(in.ended);
    close(in.fd);
}

} // namespace
