// Colours, widths and smooth lines, read back from the pictures the program writes. The
// expected pixels come from where the geometry puts the line: in a 101 x 101 picture of
// the identity view a model centred on its box lies with its centre on pixel (50, 50).
#include "colors.h"
#include "fixtures.h"
#include "harness.h"
#include "pictures.h"
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

namespace harness = kit::harness;
using kit::device::colour;
using kit::device::rgbcanvas;

// A line along x through the middle, and one 10 units below it: drawn together, at rows
// 50 -/+ 32.1 (the box centred, its half-diagonal of 7.07 units filling 45.45 pixels).
const char* const across = "1 0 0 0\n2 10 0 0\nFaces:\n1 2.\n";
const char* const below = "1 0 10 0\n2 10 10 0\nFaces:\n1 2.\n";

harness::result run(const std::string& args, const std::vector<std::string>& files) {
    harness::options o;
    std::istringstream words(args);
    for (std::string w; words >> w;)
        o.args.push_back(w);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = "m" + std::to_string(i) + ".dat";
        o.files[name] = files[i];
        o.args.push_back(name);
    }
    return harness::run(harness::program("vestil"), o);
}

rgbcanvas picture(const std::string& args, const std::vector<std::string>& files) {
    const auto res = run("--output p.png --size 101x101 --angles 0,0,0 " + args, files);
    EXPECT_EQ(res.status, 0) << res.err;
    rgbcanvas page;
    EXPECT_TRUE(kit::testsupport::readrgb(page, res.file("p.png")));
    return page;
}

bool same(colour a, colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(Look, ColoursAndBackgroundReadBackFromThePicture) {
    struct row {
        const char* args;
        colour line, ground;
    };
    const row rows[] = {
        {"", {255, 255, 255}, {0, 0, 0}},
        {"--color red --background #102030", {255, 0, 0}, {16, 32, 48}},
        {"--color=#A0b1C2 --background=Yellow", {160, 177, 194}, {255, 255, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.args);
        const rgbcanvas page = picture(r.args, {across});
        EXPECT_TRUE(same(page.at(50, 50), r.line));
        EXPECT_TRUE(same(page.at(20, 50), r.line));
        EXPECT_TRUE(same(page.at(50, 10), r.ground));
        EXPECT_TRUE(same(page.at(50, 53), r.ground));
    }
}

// The palette: the first file keeps white on black (black on a light background), the
// second differs from it and from the background; --color gives both one colour.
TEST(Look, SeveralFilesTakeDistinctColoursUnlessOneIsGiven) {
    for (const char* ground : {"black", "white"}) {
        SCOPED_TRACE(ground);
        const rgbcanvas page =
            picture(std::string("--line-width 3 --background ") + ground, {across, below});
        const colour bg = page.at(50, 3), first = page.at(50, 18), second = page.at(50, 82);
        EXPECT_TRUE(
            same(first, std::string(ground) == "black" ? colour{255, 255, 255} : colour{0, 0, 0}));
        EXPECT_FALSE(same(second, first));
        EXPECT_FALSE(same(second, bg));
    }
    const rgbcanvas one = picture("--line-width 3 --color cyan", {across, below});
    EXPECT_TRUE(same(one.at(50, 18), {0, 255, 255}));
    EXPECT_TRUE(same(one.at(50, 82), {0, 255, 255}));
}

// Across a line, the pixels' coverage adds up to its width; wide lines are full in the
// middle. Smooth edges: a slanted line has pixels between the line and the background.
TEST(Look, AThickLineMeasuresItsWidthAcross) {
    for (double w : {1.0, 2.5, 5.0}) {
        SCOPED_TRACE(w);
        std::ostringstream args;
        args << "--color red --line-width " << w;
        const rgbcanvas page = picture(args.str(), {across});
        double sum = 0;
        for (int y = 0; y < page.height; ++y)
            sum += page.at(50, y).r / 255.0;
        EXPECT_NEAR(sum, w, 0.02);
        for (int dy = -static_cast<int>(w / 2 - 0.5); dy <= static_cast<int>(w / 2 - 0.5); ++dy)
            EXPECT_EQ(page.at(50, 50 + dy).r, 255) << dy;
    }
    const rgbcanvas slant = picture("", {"1 0 0 0\n2 10 3 0\nFaces:\n1 2.\n"});
    int between = 0;
    for (const uint8_t v : slant.px)
        between += v > 20 && v < 235;
    EXPECT_GT(between, 40) << "the slanted line is not smoothed";
}

TEST(Look, SvgCarriesTheColoursAndTheWidth) {
    const auto res =
        run("--output p.svg --color orange --background #102030 --line-width 2.5", {across, below});
    ASSERT_EQ(res.status, 0) << res.err;
    const std::string svg = res.file("p.svg");
    for (const char* part : {"fill=\"#102030\"", "stroke=\"#ffa500\"", "stroke-width=\"2.5\"",
                             "<path id=\"lines\"", "<path id=\"lines2\""})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
}

TEST(Look, ColourNamesAndNumbers) {
    struct row {
        const char* text;
        bool ok;
        kit::vestil::rgb c;
    };
    const row rows[] = {
        {"white", true, {255, 255, 255}},
        {"GREY", true, {128, 128, 128}},
        {"gray", true, {128, 128, 128}},
        {"#00ff7F", true, {0, 255, 127}},
        {"#00ff7", false, {}},
        {"#00ff7g", false, {}},
        {"00ff7f", false, {}},
        {"purple", false, {}},
        {"", false, {}},
    };
    for (const row& r : rows) {
        kit::vestil::rgb c{1, 2, 3};
        EXPECT_EQ(kit::vestil::parsecolor(r.text, c), r.ok) << r.text;
        EXPECT_TRUE(c == (r.ok ? r.c : kit::vestil::rgb{1, 2, 3})) << r.text;
    }
}

} // namespace

namespace {

// Whether every lit pixel of a has a lit pixel of b within one pixel.
bool within1(const kit::device::canvas& a, const kit::device::canvas& b, std::string& where) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.on(x, y))
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.on(x + dx, y + dy);
            if (!near) {
                where = std::to_string(x) + ", " + std::to_string(y);
                return false;
            }
        }
    return true;
}

// The PDF, rendered by poppler at 72 dpi, is the PNG's picture within a pixel, in size
// and colour; pdfinfo reads its page size and finds nothing to warn of.
TEST(Look, PdfRendersAsThePngWithinAPixel) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1"))
        GTEST_SKIP() << "poppler is not installed (Debian package poppler-utils)";
    // No axes: their names are the bitmap font in the PNG and Courier in the PDF.
    const std::string options = "--size 320x200 --net 3x2 --color orange --line-width 1.5";
    const std::string net = "1 0 0 0\n2 1 0 0\n3 2 0 1\n4 0 1 0\n5 1 1 0\n6 2 1 1\n";
    const auto png = run("--output p.png " + options, {fixtures::spheretext(), net});
    const auto pdf = run("--output p.pdf " + options, {fixtures::spheretext(), net});
    ASSERT_EQ(png.status, 0) << png.err;
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const std::string file = (pdf.dir / "p.pdf").string(), out = (pdf.dir / "r").string();
    const std::string info = (pdf.dir / "info.txt").string(),
                      said = (pdf.dir / "said.txt").string();
    ASSERT_EQ(std::system(("pdfinfo '" + file + "' >'" + info + "' 2>'" + said + "'").c_str()), 0);
    ASSERT_EQ(
        std::system(("pdftoppm -r 72 -png '" + file + "' '" + out + "' 2>>'" + said + "'").c_str()),
        0);
    EXPECT_NE(kit::testsupport::slurp(info).find("Page size:       320 x 200 pts"),
              std::string::npos);
    EXPECT_EQ(kit::testsupport::slurp(said), "");
    const std::string rendered = kit::testsupport::slurp(out + "-1.png");
    kit::device::canvas a, b;
    ASSERT_TRUE(kit::testsupport::readpng(a, png.file("p.png")));
    ASSERT_TRUE(kit::testsupport::readpng(b, rendered));
    ASSERT_EQ(b.width, 320);
    ASSERT_EQ(b.height, 200);
    std::string where;
    EXPECT_TRUE(within1(a, b, where)) << "drawn in the PNG alone near " << where;
    EXPECT_TRUE(within1(b, a, where)) << "drawn in the PDF alone near " << where;
    rgbcanvas colours;
    ASSERT_TRUE(kit::testsupport::readrgb(colours, rendered));
    bool orange = false;
    for (int x = 0; x < colours.width && !orange; ++x)
        for (int y = 0; y < colours.height && !orange; ++y)
            orange = same(colours.at(x, y), {255, 165, 0});
    EXPECT_TRUE(orange);
}

// A large SVG reads in two XML readers that refuse huge attributes: 300000 random faces
// among 1000 vertices, drawn with every line (about 400000 segments, 12 MB).
TEST(Look, ALargeSvgReadsInXmlReaders) {
    if (std::system("command -v xmllint >/dev/null 2>&1 && command -v rsvg-convert >/dev/null "
                    "2>&1"))
        GTEST_SKIP() << "xmllint or rsvg-convert is not installed (Debian packages "
                        "libxml2-utils and librsvg2-bin)";
    std::string model;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int v = 1; v <= 1000; ++v)
        model += std::to_string(v) + ' ' + std::to_string(next(1000)) + ' ' +
                 std::to_string(next(1000)) + ' ' + std::to_string(next(1000)) + '\n';
    model += "Faces:\n";
    for (int f = 0; f < 300000; ++f) {
        const uint32_t a = next(1000), b = (a + 1 + next(999)) % 1000;
        uint32_t c = next(1000);
        while (c == a || c == b)
            c = next(1000);
        model += std::to_string(a + 1) + ' ' + std::to_string(b + 1) + ' ' + std::to_string(c + 1) +
                 ".\n";
    }
    const auto res = run("--output big.svg --lines all", {model});
    ASSERT_EQ(res.status, 0) << res.err;
    const std::string svg = (res.dir / "big.svg").string(), said = (res.dir / "said.txt").string();
    EXPECT_GT(kit::testsupport::slurp(svg).size(), 10000000u);
    EXPECT_EQ(std::system(("xmllint --noout '" + svg + "' 2>'" + said + "'").c_str()), 0)
        << kit::testsupport::slurp(said);
    // Drawn small: cairo takes long over so many lines at full size.
    EXPECT_EQ(std::system(("rsvg-convert -z 0.05 -o '" + (res.dir / "big.png").string() + "' '" +
                           svg + "' 2>'" + said + "'")
                              .c_str()),
              0)
        << kit::testsupport::slurp(said);
}

} // namespace

namespace {

// A page written as PNG reads back pixel for pixel, whether it has few colours (kept as
// a palette) or more than a palette holds.
TEST(Look, PngKeepsEveryPixel) {
    for (int colours : {2, 256, 257, 5000}) {
        SCOPED_TRACE(colours);
        rgbcanvas page(97, 61, {1, 2, 3});
        for (int i = 0; i < colours - 1; ++i)
            page.blend(i % 97, (i / 97) % 61,
                       {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i >> 8),
                        static_cast<uint8_t>(200 + i % 50)},
                       1);
        std::ostringstream out;
        ASSERT_TRUE(kit::device::writepng(page, out));
        rgbcanvas back;
        ASSERT_TRUE(kit::testsupport::readrgb(back, out.str()));
        EXPECT_EQ(back.width, 97);
        EXPECT_EQ(back.height, 61);
        EXPECT_TRUE(back.px == page.px);
    }
}

} // namespace

namespace {

// Strokes drawn a band of rows at a time, bands meeting anywhere, give the page drawn
// whole: steep and shallow, thin and thick, crossing the bands' edge, partly off the
// page, over one another in colours that blend.
TEST(Look, APageDrawnInBandsOfRowsIsThePageDrawnWhole) {
    struct stroke {
        double x1, y1, x2, y2, width;
        colour c;
    };
    const stroke strokes[] = {
        {3.2, 4.7, 90.5, 55.1, 1, {255, 255, 255}}, {10.5, -20, 14.25, 80.5, 2.5, {200, 30, 40}},
        {-15, 30.5, 120, 29.5, 0.5, {10, 250, 90}}, {50, 31, 50, 31, 4, {90, 90, 255}},
        {60.3, 70, 20.6, 2.2, 7, {255, 200, 0}},    {0, 63.5, 96, 0.5, 1.5, {40, 40, 40}},
    };
    rgbcanvas whole(97, 64, {5, 6, 7});
    for (const stroke& s : strokes)
        kit::device::smoothline(whole, s.x1, s.y1, s.x2, s.y2, s.width, s.c);
    for (int split : {0, 1, 17, 31, 32, 33, 63, 64}) {
        SCOPED_TRACE(split);
        rgbcanvas parts(97, 64, {5, 6, 7});
        for (const auto& [top, bottom] : {std::pair{split, 64}, std::pair{0, split}})
            for (const stroke& s : strokes)
                kit::device::smoothline(parts, s.x1, s.y1, s.x2, s.y2, s.width, s.c, top, bottom);
        EXPECT_TRUE(parts.px == whole.px);
    }
}

// Each pixel takes the share of it that the band around the segment covers, from its
// centre's distance to the segment found the plain way, over every pixel of the page:
// a pixel the walk leaves out, or one it reaches past the round ends, shows here.
TEST(Look, ASmoothLineCoversEachPixelByItsDistanceFromTheSegment) {
    struct stroke {
        double x1, y1, x2, y2, width;
    };
    const stroke strokes[] = {
        {3.2, 4.7, 40.5, 25.1, 1},    {10.5, -20, 14.25, 80.5, 2.5}, {-15, 30.5, 120, 29.5, 0.5},
        {25, 31, 25, 31, 4},          {30.3, 40, 20.6, 2.2, 7},      {0, 47.5, 56, 0.5, 1.5},
        {5.5, 5.5, 30.5, 30.5, 1},    {12, 9.25, 12, 40.75, 1.2},    {40.1, 12.9, 41.3, 13.4, 3},
        {47.9, 2.1, 33.2, 44.6, 0.3},
    };
    for (const stroke& s : strokes) {
        SCOPED_TRACE(testing::Message()
                     << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2 << " width " << s.width);
        rgbcanvas page(57, 48, {0, 0, 0});
        kit::device::smoothline(page, s.x1, s.y1, s.x2, s.y2, s.width, {255, 255, 255});
        const double half = s.width / 2;
        int wrong = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len2 = dx * dx + dy * dy;
                const double u =
                    len2 > 0 ? std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / len2, 0.0, 1.0) : 0;
                const double d = std::hypot(x - (s.x1 + u * dx), y - (s.y1 + u * dy));
                const double cover =
                    d < half + 0.5 ? std::min(d + 0.5, half) - std::max(d - 0.5, -half) : 0;
                const double expected = 255 * std::clamp(cover, 0.0, 1.0);
                // Within one step of the shade: the walk finds the same distance by
                // another order of sums.
                if (std::abs(page.at(x, y).r - expected) > 1.0 && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(page.at(x, y).r)
                                  << ", not " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
