// The device's own parts that need no window: the canvas, its pictures, and the
// buffered standard input the waits read.
#include "canvas.h"
#include "keyinput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace {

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

TEST(Canvas, TextCellsAreEightPixelsWide) {
    canvas page;
    plottext(page, 10, 20, "HH");
    canvas one;
    plottext(one, 10, 20, "H");
    plottext(one, 18, 20, "H");
    EXPECT_EQ(page.px, one.px);
    for (int y = 0; y < canvasheight; ++y)
        for (int x = 0; x < canvaswidth; ++x) {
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

TEST(Canvas, PngRoundTrip) {
    canvas page;
    plotline(page, 0, 0, 639, 479);
    plottext(page, 600, 470, "edge");
    std::stringstream file;
    ASSERT_TRUE(writepng(page, file));
    canvas back;
    ASSERT_TRUE(readpng(back, file));
    EXPECT_EQ(back.px, page.px);
}

TEST(Canvas, DamagedPngIsRefused) {
    canvas page;
    plotline(page, 0, 0, 639, 479);
    std::stringstream file;
    writepng(page, file);
    const std::string good = file.str();
    struct row {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    std::string badheader = good;
    badheader[20] ^= 0x01; // the width
    const row rows[] = {
        {"empty", ""},
        {"not a picture", "hello, world"},
        {"cut short", good.substr(0, good.size() - 20)},
        {"pixel bit flipped", flipped},
        {"header changed", badheader},
    };
    for (const auto& r : rows) {
        std::istringstream in(r.bytes);
        canvas back;
        EXPECT_FALSE(readpng(back, in)) << r.name;
    }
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
