#include "model.h"
#include "objectfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>

namespace {

using namespace kit::objectfile;

// One line into a stream through a buffer of its own, flushed at once.
void putvertex(std::ostream& s, int16_t n, float x, float y, float z) {
    linebuffer b(s);
    kit::objectfile::putvertex(b, n, x, y, z);
}
void putfacesline(std::ostream& s) {
    linebuffer b(s);
    kit::objectfile::putfacesline(b);
}
void putface(std::ostream& s, int16_t i, int16_t j, int16_t k) {
    linebuffer b(s);
    kit::objectfile::putface(b, i, j, k);
}
void putedge(std::ostream& s, int16_t i, int16_t j) {
    linebuffer b(s);
    kit::objectfile::putedge(b, i, j);
}

// A text for the readers, followed past its end by a tail that would continue any field
// ("9" a number, "e5" an exponent): a reader that looked past the end would read
// another record.
class textin {
  public:
    explicit textin(const std::string& text, const std::string& tail = "")
        : bytes(text + tail), in{bytes.data(), bytes.data() + text.size()} {}
    reading& get() { return in; }
    std::string rest() const { return std::string(in.next, in.end); }

  private:
    std::string bytes;
    reading in;
};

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
    const float specials[] = {0.0f, -0.0f, 0.5f, 0.0000005f, 0.0000015f, 0.0000025f,
                              // k / 128 for odd k lies exactly halfway between two
                              // sixth decimals: ties go to even.
                              0.0078125f, 0.0234375f, -0.0390625f, 1234.0078125f, -0.0000005f,
                              1e-45f, -1e-45f, 1.17549435e-38f, 0.1f, 0.9999995f, 123456.789f,
                              8388608.5f, 1099511627776.0f, 8796093022208.0f, 17592186044416.0f,
                              3.4028235e38f, -3.4028235e38f, std::numeric_limits<float>::infinity(),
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

// A stream buffer that takes its text a few bytes at a time, so that lines cross the
// end of its buffer.
class chunkbuf : public std::streambuf {
  public:
    chunkbuf(std::string text, std::size_t chunk) : data(std::move(text)), size(chunk) {}
    std::string written;

  protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const std::size_t at = pos;
        if (at >= data.size())
            return traits_type::eof();
        const std::size_t n = std::min(size, data.size() - at);
        pos = at + n;
        setg(data.data() + at, data.data() + at, data.data() + at + n);
        return traits_type::to_int_type(*gptr());
    }
    int_type overflow(int_type c) override {
        written.append(pbase(), pptr());
        out.assign(size, '\0');
        setp(out.data(), out.data() + out.size());
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override {
        written.append(pbase(), pptr());
        setp(out.data(), out.data() + out.size());
        return 0;
    }

  private:
    std::string data;
    std::size_t size;
    std::size_t pos = 0;
    std::string out;
};

// Refuses every write, as a full disk does.
class fullbuf : public std::streambuf {
  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Every line as printf writes it, over the boundary values of each field.
std::string printflines() {
    const int numbers[] = {0, 1, 9, 10, 99, 100, 9999, 10000, 32767, -1, -10, -32767, -32768};
    const float coordinates[] = {0.0f, -0.0f, 0.0078125f, -0.0234375f, 3.4028235e38f, -1e-45f};
    std::string text;
    char line[256];
    for (int a : numbers) {
        for (float c : coordinates) {
            std::snprintf(line, sizeof line, "%d %f %f %f\n", a, static_cast<double>(c),
                          static_cast<double>(-c), static_cast<double>(c));
            text += line;
        }
    }
    text += "Faces:\n";
    for (int a : numbers) {
        for (int b : numbers) {
            std::snprintf(line, sizeof line, "%d %d %d.\n", a, b, static_cast<int16_t>(-a));
            text += line;
            std::snprintf(line, sizeof line, "%d %d.\n", b, a);
            text += line;
        }
    }
    return text;
}

void writelines(std::ostream& out) {
    linebuffer s(out);
    const int16_t numbers[] = {0, 1, 9, 10, 99, 100, 9999, 10000, 32767, -1, -10, -32767, -32768};
    const float coordinates[] = {0.0f, -0.0f, 0.0078125f, -0.0234375f, 3.4028235e38f, -1e-45f};
    for (int16_t a : numbers)
        for (float c : coordinates)
            putvertex(s, a, c, -c, c);
    putfacesline(s);
    for (int16_t a : numbers) {
        for (int16_t b : numbers) {
            putface(s, a, b, static_cast<int16_t>(-a));
            putedge(s, b, a);
        }
    }
}

// The first line where two texts differ, or "" when they are the same.
std::string firstdifference(const std::string& got, const std::string& expected) {
    std::istringstream g(got), e(expected);
    std::string gl, el;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(g, gl));
        if (more != static_cast<bool>(std::getline(e, el)) || gl != el)
            return "line " + std::to_string(line) + ": \"" + gl + "\", expected \"" + el + "\"";
        if (!more)
            return got == expected ? "" : "the line ends";
    }
}

// The lines go into the writers' buffer and from there into the stream in pieces; the
// bytes must be printf's whatever size of buffer the stream has.
TEST(Writers, EveryLineMatchesPrintfInAnyBuffer) {
    const std::string expected = printflines();
    std::ostringstream grown;
    writelines(grown);
    EXPECT_EQ(firstdifference(grown.str(), expected), "");
    for (std::size_t chunk : {1, 7, 23, 64, 200, 4096}) {
        chunkbuf buffer("", chunk);
        std::ostream s(&buffer);
        writelines(s);
        s.flush();
        EXPECT_TRUE(s.good());
        EXPECT_EQ(firstdifference(buffer.written, expected), "") << "buffer of " << chunk;
    }
}

// Face and edge lines repeat the numbers of the lines before them: runs of numbers that
// come back, near and far, with and without the diagonal mark, must still be printf's.
TEST(Writers, RepeatedNumbersMatchPrintf) {
    std::mt19937 random(99);
    const auto number = [&] {
        // Small numbers come back often; the far ones share a few slots of any table up
        // to 4096 long, so numbers are also evicted and made again.
        const int pick = static_cast<int>(random() % 8);
        const int magnitude = pick == 0   ? 32768
                              : pick == 1 ? 0
                              : pick < 5  ? static_cast<int>(random() % 64)
                                          : static_cast<int>(random() % 8 + 4096 * (random() % 8));
        return static_cast<int16_t>(random() % 2 ? -magnitude : magnitude);
    };
    std::ostringstream out;
    std::string expected;
    char line[64];
    linebuffer s(out);
    for (int i = 0; i < 100000; ++i) {
        const int16_t a = number(), b = number(), c = number();
        putface(s, a, b, c);
        putedge(s, c, a);
        std::snprintf(line, sizeof line, "%d %d %d.\n%d %d.\n", a, b, c, c, a);
        expected += line;
    }
    s.flush();
    EXPECT_EQ(firstdifference(out.str(), expected), "");
}

// Texts counted up from any start, across every carry into a new digit, and their
// diagonal marks, must be the text of the number they count.
TEST(Writers, CountedNumbersMatchPrintf) {
    for (int16_t first : {0, 1, 8, 99, 9998, 32760}) {
        numbercount count(first);
        std::ostringstream out;
        std::string expected;
        char line[64];
        {
            linebuffer s(out);
            for (int n = first; n <= maxnumber; ++n, ++count) {
                const numbertext t = count.text();
                putface(s, t, diagonal(t), t);
                std::snprintf(line, sizeof line, "%d -%d %d.\n", n, n, n);
                expected += line;
            }
        }
        EXPECT_EQ(firstdifference(out.str(), expected), "") << "from " << first;
    }
}

TEST(Writers, AFailedWriteShowsInTheStream) {
    fullbuf full;
    std::ostream s(&full);
    putface(s, 1, -2, 3);
    EXPECT_TRUE(s.bad());
    std::ostream t(&full);
    putedge(t, 1, 2);
    EXPECT_TRUE(t.bad());
    std::ostream u(&full);
    putvertex(u, 1, 0, 0, 0);
    EXPECT_TRUE(u.bad());

    // A stream that has failed takes nothing more, as with write().
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    putface(failed, 1, 2, 3);
    putvertex(failed, 1, 2, 3, 4);
    EXPECT_EQ(failed.str(), "");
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
    textin in(c.input);
    int16_t n = -99;
    float x = -99, y = -99, z = -99;
    std::vector<int> results;
    for (std::size_t i = 0; i < c.results.size(); ++i)
        results.push_back(getvertex(in.get(), n, x, y, z));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(n, c.n);
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    EXPECT_FLOAT_EQ(z, c.z);
    EXPECT_EQ(in.rest(), c.rest);

    // The same, with text past the end that would continue the last field.
    for (const char* tail : {"9", "e5", ".5", " 7"}) {
        textin cut(c.input, tail);
        int16_t cn = -99;
        float cx = -99, cy = -99, cz = -99;
        std::vector<int> cutresults;
        for (std::size_t i = 0; i < c.results.size(); ++i)
            cutresults.push_back(getvertex(cut.get(), cn, cx, cy, cz));
        EXPECT_EQ(cutresults, c.results) << "tail " << tail;
        EXPECT_EQ(cn, n);
        EXPECT_EQ(std::memcmp(&cx, &x, sizeof x), 0);
        EXPECT_EQ(std::memcmp(&cz, &z, sizeof z), 0);
        EXPECT_EQ(cut.rest(), c.rest) << "tail " << tail;
    }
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
        vertexcase{"twosigns", "5 +-1 2 3", {1}, 5, -99, -99, -99, "-1 2 3"},
        vertexcase{"infinityword", "4 1 inf 3", {2}, 4, 1, -99, -99, "inf 3"},
        vertexcase{"exponentwithoutdigits", "5 1e+ 2 3", {1}, 5, -99, -99, -99, " 2 3"},
        vertexcase{"numberbeyond16bits", "32768 1 2 3", {0}, -99, -99, -99, -99, " 1 2 3"},
        vertexcase{"smallestnumber", "-32768 1 2 3", {4}, -32768, 1, 2, 3, ""},
        vertexcase{"coordinatebeyondfloat", "1 1e39 2 3", {1}, 1, -99, -99, -99, " 2 3"},
        vertexcase{"underflowgoestozero", "1 1e-60 2 3", {4}, 1, 0, 2, 3, ""},
        vertexcase{
            "nulbyte", std::string("1 2\0 3 4", 8), {2}, 1, 2, -99, -99, std::string("\0 3 4", 5)}),
    [](const testing::TestParamInfo<vertexcase>& p) { return std::string(p.param.name); });

uint32_t bitsof(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A coordinate must be exactly what strtof makes of its text: the same float, bit for
// bit, or no field at all where strtof overflows to infinity; in the record readers and
// in the whole-file reader alike.
void expectstrtof(const std::string& text) {
    char* end = nullptr;
    const float expected = std::strtof(text.c_str(), &end);
    ASSERT_EQ(static_cast<std::size_t>(end - text.c_str()), text.size()) << text;
    textin in("1 " + text + "\n");
    float x = -99, y = -99, z = -99;
    const int got = getpoint(in.get(), x, y, z);
    if (std::isinf(expected)) {
        EXPECT_EQ(got, 0) << text;
    } else {
        ASSERT_EQ(got, 1) << text;
        EXPECT_EQ(bitsof(x), bitsof(expected)) << text << " gave " << x << ", strtof " << expected;
    }
    std::istringstream file("1 " + text + " 0 0\nFaces:\n");
    kit::objectfile::model m;
    const auto r = kit::objectfile::readmodel(file, "f", m);
    if (std::isinf(expected)) {
        EXPECT_FALSE(r.ok) << text;
    } else {
        ASSERT_TRUE(r.ok) << text << ": " << r.error;
        EXPECT_EQ(bitsof(m.vertices.at(0).x), bitsof(expected)) << text << " in a whole file";
    }
}

TEST(Readers, CoordinatesAreWhatStrtofGivesOnEdgeCases) {
    const std::string many(800, '9');
    const std::string zeros(800, '0');
    const char* texts[] = {
        "0", "-0", "+0.0", ".5", "5.", "-.5e1", "+7", "00001.2500", "1e-3", "2.5E+2",
        // Denormals, the smallest of them, and the halfway point below it.
        "1e-40", "1e-45", "1.4e-45", "7e-46", "7.006492321624085e-46", "7.006492321624086e-46",
        "1.1754942e-38", "1.17549435e-38", "-1e-42",
        // Underflow to zero keeps the sign.
        "1e-50", "-1e-60", "1e-400", "-1e-99999999999999999999",
        // The largest float, the halfway point above it, and overflow.
        "3.4028235e38", "3.40282346638528859811704183484516925440e38", "3.40282356e38",
        "340282356779733661637539395458142568447.9999", "3.40282357e38", "1e39", "-1e39", "1e400",
        "1e+0000000000000000000000000000000000000000000000040", "0e999999999999",
        // Long mantissas: an exact tie between 1 and the next float, and just above it.
        "1.000000059604644775390625", "1.00000005960464477539062500000000000000000000000001",
        "123456789012345678901234567890e-30",
        "0.0000000000000000000000000000000000000000000001e40"};
    for (const char* t : texts)
        expectstrtof(t);
    expectstrtof(many);
    expectstrtof("0." + zeros + "123e800");
    expectstrtof("1" + zeros + "e-800");
    expectstrtof("-" + many + "e-780");
}

TEST(Readers, CoordinatesAreWhatStrtofGivesOnRandomTexts) {
    std::mt19937 random(2024);
    auto digits = [&](int count) {
        std::string d;
        for (int i = 0; i < count; ++i)
            d += static_cast<char>('0' + random() % 10);
        return d;
    };
    char text[128];
    for (int i = 0; i < 100000; ++i) {
        // Decimal texts of every shape: signs, long and short parts, exponents that
        // reach past both ends of the float range.
        std::string t;
        t += "+-"[random() % 2];
        if (random() % 3 == 0)
            t.pop_back();
        std::string whole = digits(static_cast<int>(random() % 25));
        std::string fraction = random() % 2 ? "." + digits(static_cast<int>(random() % 25)) : "";
        if (whole.empty() && fraction.size() < 2)
            whole = digits(1);
        t += whole + fraction;
        if (random() % 2) {
            t += "eE"[random() % 2];
            t += std::string("+-").substr(0, random() % 3 == 0 ? 0 : 1);
            if (random() % 2 && t.back() == '+')
                t.back() = '-';
            t += std::to_string(random() % 70);
        }
        expectstrtof(t);

        // Floats written back as decimals, and the exact halfway points between
        // neighbouring floats, where only a correctly rounding reader gets it right.
        uint32_t bits = static_cast<uint32_t>(random()) & 0x7f7fffff;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        expectstrtof(text);
        const double mid =
            (static_cast<double>(v) +
             static_cast<double>(std::nextafter(v, std::numeric_limits<float>::infinity()))) /
            2;
        std::snprintf(text, sizeof text, "%.60e", mid);
        expectstrtof(text);
    }
}

// Most coordinates are short decimals, which are converted by one float operation on
// their digits: around 2^24 digits, ten places either way of the point, halfway cases
// and zeros, the result must still be strtof's.
TEST(Readers, ShortDecimalsAreWhatStrtofGives) {
    const char* texts[] = {"16777216",
                           "16777217",
                           "16777218",
                           "16777219",
                           "1677721.7",
                           "167772.165",
                           "0.16777217",
                           "-16777217",
                           "0.0000000001",
                           "0.00000000001",
                           "12345678901",
                           "1234567890",
                           "1.234567890",
                           "-0",
                           "-0.000",
                           "+.0",
                           "0.1",
                           "0.3",
                           "2.5",
                           "8193.",
                           ".0000001",
                           "16777216000",
                           "16777217000",
                           "167772170000000000",
                           "1677721600000000000",
                           "0.00000000001677721"};
    for (const char* t : texts)
        expectstrtof(t);
    std::mt19937 random(4711);
    for (int i = 0; i < 300000; ++i) {
        std::string t = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 12);
        const int point = static_cast<int>(random() % (digits + 2));
        for (int j = 0; j < digits; ++j) {
            if (j == point)
                t += '.';
            t += static_cast<char>('0' + random() % 10);
        }
        expectstrtof(t);
    }
}

// Other tools write six decimals ("-731.204102"), whose digits pass 2^24 and are read
// through one double division: floats of every size up to 2^30 as they print, the
// halfway points between neighbouring floats and the texts a millionth either side of
// them, and long decimals whose division lands exactly halfway.
TEST(Readers, SixDecimalsAreWhatStrtofGives) {
    for (const char* t :
         {"49.997500", "-731.204102", "16777217.000000", "33554434.000000", "999999999.999999",
          "9007199254.740991", "9007199254.740993", "0.000001", "-0.000000",
          // Not halfway between two floats, but so near it that the division lands there:
          // only the longer way rounds them right.
          "810.9413757324219", "-0.05785018391907215", "0.008450584020465612",
          "0.03346146084368229", "0.0002346799083170481"})
        expectstrtof(t);
    std::mt19937 random(1312);
    char text[64];
    for (int i = 0; i < 100000; ++i) {
        // Exponents up to 2^30: six decimals then need at most 16 digits.
        const uint32_t bits = (static_cast<uint32_t>(random()) & 0x807fffff) |
                              static_cast<uint32_t>(100 + random() % 57) << 23;
        float v;
        std::memcpy(&v, &bits, sizeof v);
        std::snprintf(text, sizeof text, "%.6f", static_cast<double>(v));
        expectstrtof(text);
        const double next = std::nextafter(v, v < 0 ? -INFINITY : INFINITY);
        const double mid = (static_cast<double>(v) + next) / 2;
        for (const double d : {mid, mid - 1e-6, mid + 1e-6}) {
            std::snprintf(text, sizeof text, "%.6f", d);
            expectstrtof(text);
        }
    }
}

// Reading a text must give the same records, and stop at the same place, whatever lies
// past its end.
TEST(Readers, WhatLiesPastTheEndChangesNothing) {
    const std::string alphabet = "0123456789012345678901234567890123456789  \n\r\t+-..eEF";
    std::mt19937 random(77);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const std::size_t length = random() % 120;
        for (std::size_t k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        for (bool withnumber : {true, false}) {
            textin whole(text);
            textin cut(text, alphabet.substr(random() % 40, 1 + random() % 9));
            for (std::size_t call = 0; call <= text.size() + 1; ++call) {
                int16_t n1 = 0, n2 = 0;
                float a[3] = {}, b[3] = {};
                const int r1 = withnumber ? getvertex(whole.get(), n1, a[0], a[1], a[2])
                                          : getpoint(whole.get(), a[0], a[1], a[2]);
                const int r2 = withnumber ? getvertex(cut.get(), n2, b[0], b[1], b[2])
                                          : getpoint(cut.get(), b[0], b[1], b[2]);
                ASSERT_EQ(r1, r2) << text;
                ASSERT_EQ(n1, n2) << text;
                ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << text;
                if (r1 < 0)
                    break;
            }
            ASSERT_EQ(whole.rest(), cut.rest()) << text;
        }
    }
}

TEST(GetPoint, DiscardsTheNumberWhateverItsSize) {
    textin in("99999999999 1 2 3\n5 4 5 6\nFaces:\n");
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(getpoint(in.get(), x, y, z), 3);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(getpoint(in.get(), x, y, z), 3);
    EXPECT_EQ(z, 6);
    EXPECT_EQ(getpoint(in.get(), x, y, z), 0); // at the separator line, nothing consumed
    EXPECT_EQ(in.rest().front(), 'F');
    EXPECT_EQ(std::string(in.get().record, 6), "Faces:"); // where the bad record begins
}

TEST(GetPoint, ReportsPartialRecordsAndTheEnd) {
    textin in("1 7 8");
    float x = 0, y = 0, z = -1;
    EXPECT_EQ(getpoint(in.get(), x, y, z), 2);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(z, -1);
    EXPECT_LT(getpoint(in.get(), x, y, z), 0);
    textin numberonly("12");
    EXPECT_EQ(getpoint(numberonly.get(), x, y, z), 0);
}

// A file that cannot be read is refused by whoever reads it into memory; the readers
// see no text, which is the end.
TEST(Readers, NoTextIsTheEnd) {
    textin none("");
    int16_t n;
    float x, y, z;
    EXPECT_LT(getvertex(none.get(), n, x, y, z), 0);
    EXPECT_LT(getpoint(none.get(), x, y, z), 0);
    EXPECT_EQ(none.rest(), "");
}

TEST(RoundTrip, WhatPutvertexWritesGetvertexReadsBack) {
    const float values[] = {0.0f,      -0.0f,      0.5f,       -2.5f,  1.0f / 3,
                            123.4567f, -9876.543f, 0.0000004f, 1.0e6f, -7.25e-3f};
    std::ostringstream out;
    int16_t n = 1;
    {
        linebuffer b(out);
        for (float v : values)
            kit::objectfile::putvertex(b, n++, v, -v, v * 0.5f);
        kit::objectfile::putfacesline(b);
    }
    textin s(out.str());
    n = 1;
    for (float v : values) {
        int16_t k = 0;
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(getvertex(s.get(), k, x, y, z), 4);
        EXPECT_EQ(k, n++);
        // Six decimals, then the rounding to a float.
        const double tolerance = 0.5e-6 + std::abs(v) * 1.2e-7;
        EXPECT_NEAR(x, v, tolerance);
        EXPECT_NEAR(y, -v, tolerance);
        EXPECT_NEAR(z, v * 0.5f, tolerance);
    }
    int16_t k;
    float x, y, z;
    EXPECT_EQ(getvertex(s.get(), k, x, y, z), 0);
}

} // namespace
