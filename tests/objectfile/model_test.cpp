/*
 * Feeds small texts to readmodel and checks what comes back: the ok flag, the error or warning
 * with its line number, and the model that was filled in. Most tests go through the helper read,
 * which wraps a string in a stream and starts from a fresh model, so no case sees another's data.
 * Tests that need an extra argument or a special stream buffer call readmodel directly. Two tests
 * also build their input with the writers, which ties the written format to the one that is read.
 */
#include "model.h"
#include "objectfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace kit::objectfile;

// The result's fields sit beside the model, so a test can check the message and the data from a
// single call.
struct outcome {
    bool ok;
    std::string error;
    std::string warning;
    model m;
};

// The stream takes the whole std::string, embedded NUL bytes included. The name "f.dat" given here
// is the prefix that the expected messages start with.
outcome read(const std::string& text) {
    std::istringstream in(text);
    outcome o;
    auto r = readmodel(in, "f.dat", o.m);
    o.ok = r.ok;
    o.error = r.error;
    o.warning = r.warning;
    return o;
}

const char* const triangle = "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n";

struct faultcase {
    const char* what;
    // A std::string and not a pointer, because some cases hold NUL bytes, which would end a C
    // string early.
    std::string text;
    // Counted from 1. Where something is missing, it is the line on which the reader finds out:
    // the separator line for a gap in the numbers, the last line for a missing separator, and 1
    // for an empty file.
    int line;
    const char* says;
};

TEST(ReadModel, ReportsEachFaultWithItsLine) {
    const std::string t = triangle;
    // Texts with a NUL byte give their length, since a plain literal would be cut at the NUL. For
    // example, "1 0 0 0" is 7 bytes, then come the NUL, a line feed and the 7 bytes of the
    // separator line, 16 in all, and the NUL is in column 8.
    const faultcase cases[] = {
        {"number zero", "0 1 2 3\nFaces:\n", 1, "vertex number '0' outside 1 to 32767"},
        {"number too large", "1 0 0 0\n32768 0 0 0\nFaces:\n", 2, "outside 1 to 32767"},
        {"number beyond 16 bits", "99999999999999999999 0 0 0\n", 1, "outside 1 to 32767"},
        {"negative number", "-1 0 0 0\nFaces:\n", 1, "outside 1 to 32767"},
        {"number not whole", "1.5 0 0 0\nFaces:\n", 1, "not a whole number"},
        {"number twice", "1 0 0 0\n2 0 0 0\n1 0 0 0\nFaces:\n", 3, "given twice (first on line 1)"},
        {"number twice before a bad coordinate", "1 0 0 0\n1 x 0 0\nFaces:\n", 2, "given twice"},
        {"number zero with leading zeros", "000 1 2 3\nFaces:\n", 1,
         "vertex number '000' outside 1 to 32767"},
        {"NUL after a vertex line", std::string("1 0 0 0\0\nFaces:\n", 16), 1,
         "NUL byte in column 8"},
        {"NUL inside a coordinate", std::string("1 0 2\0 0\nFaces:\n", 16), 1,
         "NUL byte in column 6"},
        {"gap", "1 0 0 0\n3 0 0 0\nFaces:\n1 3.\n", 3, "vertex number 2 missing"},
        {"face names a missing vertex", t + "1 2 4.\n", 5, "face names vertex 4"},
        {"face names vertex 0", t + "1 2 3.\n0 1 2.\n", 6, "face names vertex 0"},
        {"marked missing vertex", t + "1 -4 2.\n", 5, "face names vertex -4"},
        {"edge names a missing vertex", t + "1 2.\n3 9.\n", 6, "edge names vertex 9"},
        {"edge with a mark", t + "1 -2.\n", 5, "edge names vertex -2"},
        {"text among vertices", "1 0 0 0\nhello\nFaces:\n", 2, "neither a vertex line"},
        {"short vertex line", "1 0 0\nFaces:\n", 1, "neither a vertex line"},
        {"face before separator", "1 0 0 0\n1 1 1.\n", 2, "neither a vertex line"},
        {"vertex after separator", t + "4 0 0 0\n", 5, "neither a face line"},
        {"second separator", t + "Faces:\n", 5, "neither a face line"},
        {"edge among faces", t + "1 2 3.\n\n1 2.\n", 7,
         "edge line in a file of faces (the first on line 5)"},
        {"face among edges", t + "1 2.\n1 2 3.\n", 6, "face line in a file of edges"},
        {"no end mark", t + "1 2 3\n", 5, "missing end mark"},
        {"blank before end mark", t + "1 2 3 .\n", 5, "neither a face line"},
        {"end mark inside", t + "1. 2 3.\n", 5, "not a whole number"},
        {"no separator", "1 0 0 0\n2 0 0 0\n", 2, "missing separator line"},
        {"empty file", "", 1, "missing separator line"},
        {"coordinate overflow", "1 0 1e39 0\nFaces:\n", 1, "'1e39' is not a finite float"},
        {"coordinate overflow negative", "1 -4e38 0 0\nFaces:\n", 1, "is not a finite float"},
        {"coordinate inf", "1 inf 0 0\nFaces:\n", 1, "'inf' is not a number"},
        {"coordinate nan", "1 0 nan 0\nFaces:\n", 1, "'nan' is not a number"},
        {"coordinate bad exponent", "1 0 0 1e+\nFaces:\n", 1, "'1e+' is not a number"},
        {"coordinate lone point", "1 . 0 0\nFaces:\n", 1, "is not a number"},
        {"coordinate hex", "1 0x1p3 0 0\nFaces:\n", 1, "is not a number"},
        {"NUL byte", std::string("1 0 0 0\nFa\0ces:\n", 16), 2, "NUL byte in column 3"},
        {"NUL after the end mark", t + std::string("1 2 3.\0", 7), 5, "NUL byte in column 7"},
        {"NUL after the end mark and line end", t + std::string("1 2 3.\n\0", 8), 6,
         "NUL byte in column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        outcome o = read(c.text);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.error.rfind("f.dat:" + std::to_string(c.line) + ": ", 0), 0u) << o.error;
        EXPECT_NE(o.error.find(c.says), std::string::npos) << o.error;
        // A refused file leaves nothing in the model, even when the fault comes after good lines,
        // as with a face that names vertex 4 after three vertices were read.
        EXPECT_TRUE(o.m.vertices.empty() && o.m.faces.empty() && o.m.edges.empty());
    }
}

// A face or edge naming a vertex twice is read, and warned of at its first line.
TEST(ReadModel, VertexNamedTwiceIsAWarningWithItsLine) {
    const std::string t = triangle;
    const struct {
        const char* what;
        std::string text;
        const char* warning;
    } cases[] = {
        {"first and last", t + "1 2 3.\n3 2 3.\n", "f.dat:6: warning: face names vertex 3 twice"},
        {"marked", t + "1 -1 2.\n", "f.dat:5: warning: face names vertex 1 twice"},
        {"all three", t + "2 2 2.\n", "f.dat:5: warning: face names vertex 2 twice"},
        {"more than one", t + "1 1 2.\n1 2 3.\n3 3 1.\n2 1 1.\n",
         "f.dat:5: warning: face names vertex 1 twice, as do 2 more faces"},
        {"edge", t + "1 2.\n2 2.\n", "f.dat:6: warning: edge names vertex 2 twice"},
        {"none", t + "1 2 3.\n3 1 2.\n", ""},
        {"edges none", t + "1 2.\n2 1.\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        outcome o = read(c.text);
        EXPECT_TRUE(o.ok) << o.error;
        // The whole text is compared, so the rows with an empty warning check that nothing is
        // reported.
        EXPECT_EQ(o.warning, c.warning);
    }
}

TEST(ReadModel, ReadsFacesAnyVertexOrderAndNumberForms) {
    // The vertices come in the order 3, 1, 2 but are stored by number, vertex n at index n - 1. So
    // vertices[0] comes from the second line. The values compared are exact in binary, which
    // allows plain equality.
    outcome o = read("3 0 1 0\n1 +1.5e1 -2.5E-1 .5\n2 1. 0 -0\nFaces:\n1 2 3.\n3 2 1.\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.m.type, kind::faces);
    ASSERT_EQ(o.m.vertices.size(), 3u);
    EXPECT_EQ(o.m.vertices[0].x, 15.0f);
    EXPECT_EQ(o.m.vertices[0].y, -0.25f);
    EXPECT_EQ(o.m.vertices[0].z, 0.5f);
    EXPECT_EQ(o.m.vertices[1].x, 1.0f);
    EXPECT_EQ(o.m.vertices[2].y, 1.0f);
    ASSERT_EQ(o.m.faces.size(), 2u);
    // Faces keep the numbers as the file gives them, counted from 1, not indices into vertices.
    EXPECT_EQ(o.m.faces[1].v[0], 3);
    EXPECT_EQ(o.m.faces[1].v[2], 1);
}

TEST(ReadModel, RoundsCoordinatesToNearestFloatAndKeepsUnderflow) {
    // 1e-50 is below the smallest float and becomes zero, whereas a value too large for a float is
    // a fault. 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218.
    outcome o = read("1 0.1 1e-50 16777217\nFaces:\n");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.m.vertices[0].x, 0.1f);
    EXPECT_EQ(o.m.vertices[0].y, 0.0f);
    EXPECT_EQ(o.m.vertices[0].z, 16777216.0f); // the tie goes to even
}

// Vertex lines in every form a coordinate can take, short and long, each field at the
// line's end or before a blank: the model holds what strtof gives.
TEST(ReadModel, CoordinatesInEveryFormAreWhatStrtofGives) {
    const char* const texts[] = {"0",
                                 "-0",
                                 "+1.5",
                                 "1.",
                                 ".5",
                                 "-731.204102",
                                 "0.000001",
                                 "16777217",
                                 "16777217.5",
                                 "123456789012345678",
                                 "12345678901234567890",
                                 "1e-3",
                                 "-2.5E+2",
                                 "3.4028234e38",
                                 "0.1"};
    for (const char* x : texts) {
        SCOPED_TRACE(x);
        for (const char* after : {"", " ", "\r", " \t"}) {
            // The same text stands in all three places: before a blank, before a tab, and before
            // whatever ends the line. With an empty ending, the last field touches the line feed.
            const std::string line = std::string("1 ") + x + " " + x + "\t" + x + after;
            outcome o = read(line + "\nFaces:\n");
            ASSERT_TRUE(o.ok) << o.error;
            const float want = std::strtof(x, nullptr);
            EXPECT_EQ(o.m.vertices[0].x, want);
            EXPECT_EQ(o.m.vertices[0].y, want);
            EXPECT_EQ(o.m.vertices[0].z, want);
            // -0 and 0 compare equal, so the sign of a zero needs a check of its own.
            EXPECT_EQ(std::signbit(o.m.vertices[0].z), std::signbit(want));
        }
    }
}

TEST(ReadModel, DiagonalMarkLandsOnTheEdgeIntoTheMarkedVertex) {
    // The mark on the second number: the edge from the first to the second. On the
    // first number: the edge from the last back to the first.
    outcome o = read(std::string(triangle) + "1 -2 3.\n-1 2 3.\n1 2 -3.\n");
    ASSERT_TRUE(o.ok) << o.error;
    // Edge e runs from v[e] to the next vertex, wrapping round, so a mark on number i sets edge (i
    // + 2) % 3. A mark on the second number (i = 1) sets edge 0, and one on the first (i = 0) sets
    // edge 2.
    const bool expected[3][3] = {{true, false, false}, {false, false, true}, {false, true, false}};
    for (int f = 0; f < 3; ++f) {
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(o.m.faces[f].diagonal[e], expected[f][e]) << "face " << f << " edge " << e;
        // The mark ends up in diagonal alone; the stored vertex numbers are positive.
        EXPECT_EQ(o.m.faces[f].v[0], 1);
        EXPECT_EQ(o.m.faces[f].v[1], 2);
        EXPECT_EQ(o.m.faces[f].v[2], 3);
    }
}

TEST(ReadModel, AcceptsCrlfTabsBlankLinesAndNoFinalLineEnd) {
    // Two numbers before the full stop make an edge, so this file's type is edges. The last line
    // ends at its full stop with no line feed, and the edge must still be stored.
    outcome o = read("2\t0 0 0\r\n  1 1 1 1 \r\n\r\nFaces:\r\n1\t 2.\r\n2 1.");
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.m.type, kind::edges);
    EXPECT_EQ(o.m.vertices.size(), 2u);
    ASSERT_EQ(o.m.edges.size(), 2u);
    EXPECT_EQ(o.m.edges[1].a, 2);
    EXPECT_EQ(o.m.edges[1].b, 1);
}

TEST(ReadModel, SeparatorAloneIsAnEmptyModel) {
    for (const char* text : {"Faces:\n", "Faces:", "Faces:\r\n"}) {
        outcome o = read(text);
        ASSERT_TRUE(o.ok) << o.error;
        EXPECT_EQ(o.m.type, kind::empty);
        EXPECT_TRUE(o.m.vertices.empty());
    }
    // The type depends on what follows the separator, not on the vertices: a file with a vertex
    // but no face or edge is still of type empty.
    outcome points = read("1 0 0 0\nFaces:\n");
    ASSERT_TRUE(points.ok);
    EXPECT_EQ(points.m.type, kind::empty);
    EXPECT_EQ(points.m.vertices.size(), 1u);
}

// A file of vertex lines alone is a list of points only when the caller takes one; the
// numbers must still run from 1 without a gap, and an empty file is still refused.
TEST(ReadModel, VertexLinesAloneArePointsWhenTheSeparatorIsOptional) {
    struct row {
        const char* text;
        bool ok;
        std::size_t vertices;
        const char* error;
    };
    const row rows[] = {
        {"2 1 0 0\n1 0 0 0\n", true, 2, ""},
        {"1 0 0 0\r\n\n2 1 0 0", true, 2, ""},
        {"1 0 0 0\n3 1 0 0\n", false, 0, "f.dat:2: vertex number 2 missing"},
        {"", false, 0, "f.dat:1: missing separator line"},
        {"1 0 0 0\n1 2.\n", false, 0, "f.dat:2: neither a vertex line"},
    };
    for (const row& r : rows) {
        std::istringstream in(r.text);
        model m;
        const readresult got = readmodel(in, "f.dat", m, separatorline::optional);
        EXPECT_EQ(got.ok, r.ok) << r.text;
        EXPECT_EQ(got.error.rfind(r.error, 0), 0u) << got.error;
        // Points have no type of their own, so the type is empty both for a list that was read and
        // for one that was refused; ok and the vertex count tell them apart.
        EXPECT_EQ(m.type, kind::empty);
        EXPECT_EQ(m.vertices.size(), r.vertices) << r.text;
    }
}

TEST(ReadModel, HighestVertexNumberIsAccepted) {
    std::ostringstream text;
    {
        // The inner block ends the buffer's life before text.str() is called, so that its lines
        // have reached the stream by then.
        linebuffer lines(text);
        // Counting down puts the highest number on the first line, before any lower one is known,
        // so the reader cannot rely on the numbers arriving in order.
        for (int n = 32767; n >= 1; --n)
            putvertex(lines, static_cast<int16_t>(n), static_cast<float>(n), 0, 0);
        putfacesline(lines);
        putface(lines, 32767, -1, 2);
    }
    outcome o = read(text.str());
    ASSERT_TRUE(o.ok) << o.error;
    EXPECT_EQ(o.m.vertices.size(), 32767u);
    // Each x was written as the vertex's own number, so this also shows that vertex 32767 landed
    // at index 32766.
    EXPECT_EQ(o.m.vertices[32766].x, 32767.0f);
    EXPECT_EQ(o.m.faces[0].v[0], 32767);
}

TEST(ReadModel, WrittenModelReadsBackTheSame) {
    // Vertex 2 comes before vertex 1 here, while the text expected below is in number order. The
    // coordinates are exact in six decimals, so writing them loses nothing.
    const std::string text = "2 0.5 -0.5 2.5\n1 1 2 3\n3 0 0 0\nFaces:\n1 -2 3.\n-3 2 1.\n";
    outcome a = read(text);
    ASSERT_TRUE(a.ok) << a.error;
    std::ostringstream out;
    kit::objectfile::writemodel(out, a.m);
    EXPECT_EQ(out.str(), "1 1.000000 2.000000 3.000000\n2 0.500000 -0.500000 2.500000\n"
                         "3 0.000000 0.000000 0.000000\nFaces:\n1 -2 3.\n-3 2 1.\n");
    outcome b = read(out.str());
    ASSERT_TRUE(b.ok) << b.error;
    for (int f = 0; f < 2; ++f)
        for (int e = 0; e < 3; ++e)
            EXPECT_EQ(a.m.faces[f].diagonal[e], b.m.faces[f].diagonal[e]);
}

// The file is read a block at a time: a line longer than a block, lines cut at block
// edges, and a stream that cannot tell its size all read as one whole text would.
TEST(ReadModel, LinesAcrossReadBlocksAndStreamsWithoutASize) {
    const std::string text = "1 0 0 0\n2" + std::string(200000, ' ') + "1 0 0\r\n3 0 1 0\nFaces:\n";
    std::string faces;
    for (int k = 0; k < 20000; ++k)
        faces += k % 2 ? "1 2 -3.\n" : "3 2 1.\n";
    outcome bad = read(text + faces + "1 2 9.\n");
    EXPECT_EQ(bad.error, "f.dat:20005: face names vertex 9, which the file does not have (3 "
                         "vertices)");

    // Hands out a few bytes at a time and cannot seek.
    struct trickle : std::streambuf {
        std::string s;
        std::size_t at = 0;
        // Two face lines together are 15 bytes, so cuts every 7 bytes move along by one byte from
        // pair to pair and come to fall at every place in a line.
        char piece[7];
        // Called when the last piece is used up. It loads up to 7 more bytes and returns the first
        // without consuming it, as a stream buffer must; eof is returned once the text has run
        // out.
        int_type underflow() override {
            if (at == s.size())
                return traits_type::eof();
            const std::size_t n = std::min(sizeof piece, s.size() - at);
            s.copy(piece, n, at);
            at += n;
            setg(piece, piece, piece + n);
            return traits_type::to_int_type(piece[0]);
        }
    } buf;
    buf.s = text + faces;
    std::istream in(&buf);
    model m;
    ASSERT_TRUE(readmodel(in, "f.dat", m).ok);
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.vertices[1].x, 1.0f);
    ASSERT_EQ(m.faces.size(), 20000u);
    // The last face has the odd index 19999, so it is "1 2 -3.", whose mark on the third number
    // sets edge 1.
    EXPECT_EQ(m.faces[19999].v[0], 1);
    EXPECT_TRUE(m.faces[19999].diagonal[1]);
}

TEST(ReadModel, ReadErrorIsAFaultNotACrash) {
    struct failing : std::streambuf {
        // Throws where an ended stream would return eof, so the reader has to tell a failed read
        // from an empty file, which gets the missing separator message.
        int_type underflow() override { throw std::ios_base::failure("broken"); }
    } buf;
    std::istream in(&buf);
    model m;
    auto r = readmodel(in, "dir", m);
    EXPECT_FALSE(r.ok);
    // The message has the name but no line number, since the fault lies with the stream and not
    // with a line of text.
    EXPECT_EQ(r.error, "dir: cannot be read");
}

} // namespace
