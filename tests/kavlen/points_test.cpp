// kavlen's own part of the curve: reading the points.
#include "kavlen.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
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

// What a reader made of an input: its refusal and the points, compared bit for bit.
struct outcome {
    bool read = false;
    refusal result;
    std::vector<point> P;
    bool operator==(const outcome& o) const {
        return read == o.read && result == o.result && P.size() == o.P.size() &&
               std::memcmp(P.data(), o.P.data(), P.size() * sizeof(point)) == 0;
    }
};

// The points of text read whole, bounded as the input is: its first most bytes, up to
// their last line break, when it holds more.
outcome fromtext(const std::string& text, std::size_t most) {
    std::string_view t = text;
    const bool cut = t.size() > most;
    if (cut) {
        t = t.substr(0, most);
        t = t.substr(0, t.rfind('\n') + 1);
    }
    outcome o;
    o.read = true;
    o.result = readpoints(t, o.P, cut);
    return o;
}

// The points of text read from a file through the window.
outcome fromfile(const std::string& text, std::size_t most) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    if (!f)
        return {};
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
    outcome o;
    lseek(fileno(f), 0, SEEK_SET);
    o.read = readpoints(fileno(f), most, o.P, o.result);
    std::fclose(f);
    return o;
}

// The same through a pipe that hands the text over in pieces of random sizes, so that
// the reads end anywhere.
outcome frompipe(const std::string& text, std::size_t most, unsigned seed) {
    // A reader that stops at its bound closes the pipe on the writer.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        std::mt19937 random(seed);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(text.size() - at, 1 + random() % 9000);
            const ssize_t w = write(ends[1], text.data() + at, n);
            if (w <= 0)
                break; // the reader stopped at its bound
            at += static_cast<std::size_t>(w);
        }
        close(ends[1]);
    });
    outcome o;
    o.read = readpoints(ends[0], most, o.P, o.result);
    close(ends[0]);
    writer.join();
    return o;
}

constexpr std::size_t unbounded = std::size_t{1} << 30;

// Records of six decimals as other tools write them, padded so that line k ends at byte
// offset + k * 64 of the text: a block boundary falls at every place of some record.
std::string filler(int count, std::size_t offset = 0) {
    std::string text(offset, ' ');
    char line[80];
    for (int n = 1; n <= count; ++n) {
        std::snprintf(line, sizeof line, "%d %.6f %.6f %.6f", n, 1000 * std::sin(n * 0.37),
                      -1000 * std::cos(n * 0.23), 0.001 * n);
        std::string l = line;
        l.resize(63, ' ');
        text += l + '\n';
    }
    return text;
}

// The input read through the window gives what the whole text gives, whatever falls on
// a block's edge: a record, the separator, a bad record far down, the bound.
TEST(ReadPointsFromInput, SameAsTheWholeText) {
    struct windowcase {
        const char* name;
        std::string input;
        std::size_t most;
    };
    const std::string big = filler(3000); // 192,000 bytes: three blocks
    std::vector<windowcase> cases = {
        {"empty", "", unbounded},
        {"nolinebreak", "1 2 3 4", unbounded},
        {"manyblocks", big + "Faces:\n1 2.\n", unbounded},
        {"nolastlinebreak", big + "3001 1 2 3", unbounded},
        {"recordoverlines", big + "3001\n1\n2\n3\n", unbounded},
        {"badfardown", big + "3001 1 2\nFaces:\n", unbounded},
        {"badafterseparatorlike", big + "Faces: \n", unbounded},
        {"crlfseparator", big + "Faces:\r\n", unbounded},
        {"separatorafteradigit", big + "3001 1 2 3Faces:\n", unbounded},
        {"commentfardown", big + "# a comment\n" + big, unbounded},
        {"beyondfloatfardown", big + "3001 1 1e39 0\n", unbounded},
        {"blanksbeyondablock", big.substr(0, 64 * 1000) + std::string(200000, ' ') + big,
         unbounded},
        {"digitsbeyondablock", "1 2 3 " + std::string(140000, '4') + "\n" + big, unbounded},
        {"longlinewithoutbreak", big + std::string(100000, ' ') + "7 7 7 7", unbounded},
        {"boundinrecord", big, 64 * 2000 + 30},
        {"boundafterlinebreak", big, 64 * 2000},
        {"boundbeforelinebreak", big, 64 * 2000 - 1},
        {"boundexactlythetext", big, big.size()},
        {"boundabyteshort", big, big.size() - 1},
        {"boundinblanks", big + std::string(100000, '\n'), big.size() + 5000},
        {"boundinfirstblock", big, 1000},
        {"toomanypoints", filler(maxpoints + 1), unbounded},
        {"mostpoints", filler(maxpoints) + "Faces:\n", unbounded},
    };
    for (std::size_t offset = 0; offset < 64; offset += 7)
        cases.push_back({"shifted", filler(2100, offset) + "Faces:\n", unbounded});
    for (const windowcase& c : cases) {
        const outcome whole = fromtext(c.input, c.most);
        EXPECT_TRUE(fromfile(c.input, c.most) == whole) << c.name;
        EXPECT_TRUE(frompipe(c.input, c.most, 5) == whole) << c.name;
    }
    EXPECT_EQ(fromtext(big + "3001 1 2\nFaces:\n", unbounded).result,
              "Bad point record on line 3001");
}

// Random texts of records, blanks, separators and faults, with random bounds: the
// window and the whole text agree on every one.
TEST(ReadPointsFromInput, SameAsTheWholeTextOnRandomInputs) {
    std::mt19937 random(1234);
    const char* pieces[] = {" ",      "\n", "\r\n", "\t",  "-",           ".",  "e5",
                            "Faces:", "x",  "1e39", "0.5", "-731.204102", "17", "1 2 3 4\n"};
    for (int i = 0; i < 60; ++i) {
        std::string text = filler(static_cast<int>(random() % 3000), random() % 64);
        while (random() % 8 != 0) {
            text += pieces[random() % std::size(pieces)];
            if (random() % 2)
                text += filler(static_cast<int>(random() % 1500));
        }
        const std::size_t most = random() % 3 ? unbounded : random() % (text.size() + 2);
        const outcome whole = fromtext(text, most);
        ASSERT_TRUE(fromfile(text, most) == whole) << i;
        ASSERT_TRUE(frompipe(text, most, static_cast<unsigned>(i)) == whole) << i;
    }
}

TEST(ReadPointsFromInput, AFolderIsNoInput) {
    const int fd = open(".", O_RDONLY);
    std::vector<point> P;
    refusal r;
    EXPECT_FALSE(readpoints(fd, unbounded, P, r));
    close(fd);
}

} // namespace
