// The web page's writer: the models it holds read back exactly, the view it opens on,
// and text that can never break out of its place in the page. How the page draws is
// tested in a real browser (tests/browser).
#include "fixtures.h"
#include "html.h"
#include "names.h"
#include "pageview.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace {

using namespace kit::vestil;

// RFC 4648's own examples, and bytes that use the last two digits.
TEST(Html, Base64) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const auto& [bytes, want] : rows)
        EXPECT_EQ(base64(bytes), want) << want;
}

// A file's name ends up in the page's JSON; nothing in it may end the script element,
// open a comment or leave the string.
TEST(Html, NamesStayInsideTheirJsonString) {
    const std::pair<std::string, std::string> rows[] = {
        {"ORBANE.DAT", "\"ORBANE.DAT\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"</script><script>x()", "\"\\u003c/script\\u003e\\u003cscript\\u003ex()\""},
        {"<!--&", "\"\\u003c!--\\u0026\""},
        {"tab\there\nline", "\"tab\\u0009here\\u000aline\""},
        {"gr\xc3\xbc\xc3\x9f", "\"gr\xc3\xbc\xc3\x9f\""},
    };
    for (const auto& [name, want] : rows)
        EXPECT_EQ(jsonstring(name), want) << name;
}

// Independent of the writer: standard base64 back into bytes.
std::string unbase64(const std::string& text) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0)
            break; // the padding
        acc = acc << 6 | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    return out;
}

// A model's array as the page holds it: deflated, in base64; inflated here by zlib.
std::string unpacked(const std::string& text) {
    const std::string packed = unbase64(text);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return "";
    std::string out;
    char buf[65536];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    EXPECT_EQ(status, Z_STREAM_END) << "a whole deflate stream";
    return out;
}

// Vertex numbers the page holds as each one's difference from the one before, modulo
// 2^16, as plain little-endian uint16.
std::string summed(const std::string& differences) {
    std::string out;
    uint16_t last = 0;
    for (std::size_t i = 0; i + 1 < differences.size(); i += 2) {
        last = static_cast<uint16_t>(last + (static_cast<unsigned char>(differences[i]) |
                                             static_cast<unsigned char>(differences[i + 1]) << 8));
        out += static_cast<char>(last & 0xff);
        out += static_cast<char>(last >> 8);
    }
    return out;
}

// The text of a JSON field's value after the from-th occurrence of "key":, up to the
// next comma, brace or bracket outside a string.
std::string field(const std::string& page, const std::string& key, std::size_t& from) {
    const std::string tag = "\"" + key + "\":";
    const std::size_t at = page.find(tag, from);
    if (at == std::string::npos)
        return "";
    std::size_t p = at + tag.size();
    if (page[p] == '"') {
        const std::size_t end = page.find('"', p + 1);
        from = end;
        return page.substr(p + 1, end - p - 1);
    }
    const std::size_t end = page.find_first_of(",}]", p);
    from = end;
    return page.substr(p, end - p);
}

uint16_t u16(const std::string& b, std::size_t i) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[2 * i]) |
                                 static_cast<unsigned char>(b[2 * i + 1]) << 8);
}

float f32(const std::string& b, std::size_t i) {
    uint32_t u = 0;
    for (int k = 3; k >= 0; --k)
        u = u << 8 | static_cast<unsigned char>(b[4 * i + static_cast<std::size_t>(k)]);
    return std::bit_cast<float>(u);
}

TEST(Html, ThePageHoldsEveryModelExactlyAndTheViewItOpensOn) {
    if (!pagerefusal().empty())
        GTEST_SKIP() << pagerefusal();
    auto models = fixtures::sphere();
    models.push_back({"cube.dat", fixtures::parse(fixtures::cube)});
    models.push_back({"curve.dat", fixtures::parse(fixtures::curve)});
    // Points numbered out of order: the page takes a polygon in the file's order.
    models.push_back(
        {"points.dat",
         fixtures::parse("3 0 0 1\n1 0 1 1\n2 1 1 1\n", kit::objectfile::separatorline::optional),
         {3, 1, 2}});
    viewstate view;
    view.angles[0] = 12.345678901234567;
    view.angles[1] = -0.1;
    view.angles[2] = 1e-7;
    view.mode = linemode::front;
    view.diagonals = true;
    view.perspective = true;
    view.fov = 42.5;
    view.join = joining::polygon;
    view.colors.linewidth = 2.25;
    view.colors.background = {16, 32, 48};
    view.colors.colored = true;
    view.colors.color = {255, 165, 0};
    std::ostringstream out;
    ASSERT_TRUE(writehtml(models, view, 300, 200, out));
    const std::string page = out.str();

    std::size_t at = 0;
    EXPECT_EQ(field(page, "width", at), "300");
    EXPECT_EQ(field(page, "height", at), "200");
    // The view as a row of numbers, each the shortest text of its double, which the
    // page's module reads back as the very view the picture was drawn from.
    std::vector<double> row;
    const char* p = page.c_str() + page.find("\"view\":[") + 8;
    for (char* end = nullptr; *p != ']'; p = *end == ',' ? end + 1 : end)
        row.push_back(std::strtod(p, &end));
    EXPECT_EQ(row, packview(view));
    EXPECT_TRUE(unpackview(row.data(), row.size()) == view);

    for (const auto& l : models) {
        SCOPED_TRACE(l.name);
        const auto& m = l.model;
        EXPECT_EQ(field(page, "name", at), l.name);
        EXPECT_EQ(field(page, "vertices", at), std::to_string(m.vertices.size()));
        const std::string pos = unpacked(field(page, "positions", at));
        ASSERT_EQ(pos.size(), 12 * m.vertices.size());
        for (std::size_t v = 0; v < m.vertices.size(); ++v) {
            EXPECT_EQ(f32(pos, 3 * v), m.vertices[v].x);
            EXPECT_EQ(f32(pos, 3 * v + 1), m.vertices[v].y);
            EXPECT_EQ(f32(pos, 3 * v + 2), m.vertices[v].z);
        }
        if (ispoints(m)) {
            EXPECT_EQ(field(page, "points", at), "true");
            const std::string order = summed(unpacked(field(page, "order", at)));
            ASSERT_EQ(order.size(), 2 * l.order.size());
            for (std::size_t i = 0; i < l.order.size(); ++i)
                EXPECT_EQ(u16(order, i), l.order[i] - 1);
        } else if (!m.faces.empty()) {
            EXPECT_EQ(field(page, "faces", at), std::to_string(m.faces.size()));
            const std::string tri = summed(unpacked(field(page, "triangles", at)));
            const std::string marks = unpacked(field(page, "marks", at));
            ASSERT_EQ(tri.size(), 6 * m.faces.size());
            ASSERT_EQ(marks.size(), m.faces.size());
            for (std::size_t f = 0; f < m.faces.size(); ++f)
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_EQ(u16(tri, 3 * f + k), m.faces[f].v[k] - 1); // from vertex 0
                    EXPECT_EQ((marks[f] >> k & 1) != 0, m.faces[f].diagonal[k]);
                }
        } else {
            EXPECT_EQ(field(page, "edges", at), std::to_string(m.edges.size()));
            const std::string seg = summed(unpacked(field(page, "segments", at)));
            ASSERT_EQ(seg.size(), 4 * m.edges.size());
            for (std::size_t e = 0; e < m.edges.size(); ++e) {
                EXPECT_EQ(u16(seg, 2 * e), m.edges[e].a - 1);
                EXPECT_EQ(u16(seg, 2 * e + 1), m.edges[e].b - 1);
            }
        }
    }
}

// The page works with no network: a policy that forbids every request, and nothing
// that names a place outside the page.
TEST(Html, ThePageAsksForNothingOutsideItself) {
    if (!pagerefusal().empty())
        GTEST_SKIP() << pagerefusal();
    std::ostringstream out;
    ASSERT_TRUE(writehtml({{"<title><img src=\"http:x.png\">", fixtures::parse(fixtures::curve)}},
                          viewstate{}, 64, 48, out));
    const std::string page = out.str();
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos);
    for (const char* outside : {"src=\"http", "href=\"http", "url(", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    EXPECT_NE(page.find("&lt;title&gt;&lt;img src=&quot;http:x.png&quot;&gt;"), std::string::npos);
}

// Names that are no UTF-8 (a Latin-1 name, a sequence cut short, overlong or beyond
// U+10FFFF, a surrogate) are escaped as in messages, byte by byte, where the page
// declares UTF-8; well-formed letters stay as they are.
TEST(Html, NamesThatAreNoUtf8AreEscaped) {
    const std::pair<std::string, std::string> rows[] = {
        {"plain.dat", "plain.dat"},
        {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
         "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"caf\xe9.dat", "caf\\xe9.dat"},
        {"cut\xc3", "cut\\xc3"},
        {"\xe2\x82.dat", "\\xe2\\x82.dat"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xbf\xff", "\\xbf\\xff"},
        {"line\nfeed\x7f", "line\\x0afeed\\x7f"},
    };
    for (const auto& [name, want] : rows)
        EXPECT_EQ(printableutf8(name), want) << name;

    std::ostringstream out;
    ASSERT_TRUE(
        writehtml({{"caf\xe9.dat", fixtures::parse(fixtures::curve)}}, viewstate{}, 64, 48, out));
    const std::string page = out.str();
    EXPECT_EQ(page.find('\xe9'), std::string::npos);
    EXPECT_NE(page.find("<title>caf\\xe9.dat - vestil</title>"), std::string::npos);
    EXPECT_NE(page.find("<p id=\"caption\">caf\\xe9.dat</p>"), std::string::npos);
    EXPECT_NE(page.find("{\"name\":\"caf\\\\xe9.dat\""), std::string::npos);
}

// A page may be shared: its title, caption and models name each file by its base name,
// and no folder shows anywhere in the page's text.
TEST(Html, PagesNameFilesWithoutTheirFolders) {
    std::ostringstream out;
    ASSERT_TRUE(writehtml({{"/home/someone/work/net13.dat", fixtures::parse(fixtures::curve)}},
                          viewstate{}, 64, 48, out));
    const std::string page = out.str();
    EXPECT_EQ(page.find("someone"), std::string::npos);
    EXPECT_NE(page.find("<title>net13.dat - vestil</title>"), std::string::npos);
    EXPECT_NE(page.find("<p id=\"caption\">net13.dat</p>"), std::string::npos);
    EXPECT_NE(page.find("{\"name\":\"net13.dat\""), std::string::npos);
}

} // namespace

namespace {

// The workbench's two downloads never share a name, so a browser keeps both; another
// tool's file downloads under the kit's name.
TEST(Html, WorkbenchDownloadsHaveDistinctNames) {
    struct row {
        const char* points;
        bool kitfile;
        const char* shape; // --surface or --curve as given
        bool surface;
        const char* wantpoints;
        const char* wantshape;
    };
    const row rows[] = {
        {"net.dat", true, "", true, "net.dat", "surface.dat"},
        {"in/net.dat", true, "out/surf.dat", true, "net.dat", "surf.dat"},
        {"net.dat", true, "sub/net.dat", true, "net.dat", "net-surface.dat"},
        {"a/net.dat", true, "./b/c/net.dat", true, "net.dat", "net-surface.dat"},
        {"pts.obj", false, "", false, "pts.dat", "curve.dat"},
        {"dir/pts.gltf", false, "pts.dat", true, "pts.dat", "pts-surface.dat"},
        {"surface.dat", true, "", true, "surface.dat", "surface-surface.dat"},
        {"curve", true, "/tmp/curve", false, "curve", "curve-curve"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.points + std::string(" ") + r.shape);
        loaded points{r.points, {}};
        points.kitfile = r.kitfile;
        const downloads d = downloadnames(points, r.shape, r.surface);
        EXPECT_EQ(d.points, r.wantpoints);
        EXPECT_EQ(d.shape, r.wantshape);
        EXPECT_NE(d.points, d.shape);
    }
}

} // namespace
