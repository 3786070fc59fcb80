/*
 * Sets pixels in a page held one byte per pixel, and turns that page into a PNG and back. Line and
 * text drawing both end in one bounds-checked pixel write, so they may run off the page. For
 * saving, pixels are packed eight to a byte, wrapped in uncompressed zlib blocks and framed as
 * checksummed chunks. Loading undoes these steps and accepts only that size, pixel format and
 * block type, so both directions must change together.
 */
#include "canvas.h"

#include <SDL2/SDL2_gfxPrimitives_font.h>

#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

void plot(canvas& page, int x, int y) {
    if (x >= 0 && y >= 0 && x < canvaswidth && y < canvasheight)
        page.px[static_cast<size_t>(y) * canvaswidth + x] = 1;
}

// The table is built once, on the first call, and saves eight shifts per byte. As the value is
// inverted on entry and exit, passing an earlier result as crc carries on from it.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Reducing at each byte keeps both sums below 65521, so b fits the top 16 bits. No data gives 1;
// the single byte 97 gives a = b = 98, hence 0x00620062.
uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

uint32_t get32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The length counts the data alone, but the check sum covers the type as well, so start is taken
// after the length is written.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t rowbytes = canvaswidth / 8;

// The scan lines as PNG keeps them: a filter byte 0 (none), then 8 pixels per byte.
std::vector<uint8_t> scanlines(const canvas& page) {
    std::vector<uint8_t> raw;
    raw.reserve((rowbytes + 1) * canvasheight);
    for (int y = 0; y < canvasheight; ++y) {
        raw.push_back(0);
        for (size_t b = 0; b < rowbytes; ++b) {
            uint8_t v = 0;
            // The leftmost pixel ends in the top bit, so a lone first pixel gives 0x80. Pixels
            // must be 0 or 1, or they would spill into neighbouring bits.
            for (int k = 0; k < 8; ++k)
                v = static_cast<uint8_t>(v << 1 |
                                         page.px[static_cast<size_t>(y) * canvaswidth + b * 8 + k]);
            raw.push_back(v);
        }
    }
    return raw;
}

} // namespace

void clearcanvas(canvas& page) {
    page.px.fill(0);
}

void plotline(canvas& page, int x1, int y1, int x2, int y2) {
    // dy is kept negative so that err weighs both axes in whole numbers. From (0, 0) to (3, 1), dx
    // = 3, dy = -1 and err starts at 2; the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepx = x1 < x2 ? 1 : -1, stepy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int x = x1, y = y1;;) {
        plot(page, x, y);
        if (x == x2 && y == y2)
            break;
        // Both tests use the error from before either step, so one pass can move diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += stepx;
        }
        if (e2 <= dx) {
            err += dx;
            y += stepy;
        }
    }
}

void plottext(canvas& page, int x, int y, const std::string& text) {
    for (unsigned char ch : text) {
        // Each character has eight bytes, one per row. The unsigned ch keeps codes above 127 from
        // indexing backwards, and clear bits leave the page untouched.
        const unsigned char* glyph = gfxPrimitivesFontdata + ch * 8;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80 >> col))
                    plot(page, x + col, y + row);
        x += 8;
    }
}

bool writepng(const canvas& page, std::ostream& out) {
    std::vector<uint8_t> png(std::begin(signature), std::end(signature));
    std::vector<uint8_t> header;
    put32(header, canvaswidth);
    put32(header, canvasheight);
    header.insert(header.end(),
                  {1, 0, 0, 0, 0}); // 1 bit, greyscale, deflate, no filter, no interlace
    chunk(png, "IHDR", header);

    // A zlib stream of stored (uncompressed) deflate blocks: no compressor needed, and
    // a page of 1-bit pixels is small anyway.
    const std::vector<uint8_t> raw = scanlines(page);
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size();) {
        // A stored block's length has 16 bits, hence the limit. The page gives 81 * 480 = 38880
        // bytes, so one block holds it, with length bytes E0 97 and complement 1F 68.
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at),
                 raw.begin() + static_cast<long>(at + n));
        at += n;
    }
    put32(z, adler32(raw));
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

bool readpng(canvas& page, std::istream& in) {
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (file.size() < 8 || !std::equal(std::begin(signature), std::end(signature), file.begin()))
        return false;
    std::vector<uint8_t> z;
    bool header = false, ended = false;
    for (size_t at = 8; !ended;) {
        // An empty chunk still takes 12 bytes: length, type and check sum. at never passes the
        // end, so the subtraction can't wrap, and a file that stops before IEND fails here.
        if (file.size() - at < 12)
            return false;
        const uint32_t n = get32(&file[at]);
        if (n > file.size() - at - 12)
            return false;
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = type + 4;
        if (crc32(type, n + 4) != get32(data + n))
            return false;
        const std::string name(type, type + 4);
        if (name == "IHDR") {
            const uint8_t expect[5] = {1, 0, 0, 0, 0};
            if (n != 13 || get32(data) != canvaswidth || get32(data + 4) != canvasheight ||
                !std::equal(expect, expect + 5, data + 8))
                return false;
            header = true;
        } else if (name == "IDAT") {
            z.insert(z.end(), data, data + n);
        } else if (name == "IEND") {
            ended = true;
        }
        at += 12 + n;
    }
    if (!header || z.size() < 6 || z[0] != 0x78)
        return false;
    std::vector<uint8_t> raw;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (z.size() - at < 5 || (z[at] & 0x06) != 0) // stored blocks only
            return false;
        last = z[at] & 1;
        const size_t n = z[at + 1] | z[at + 2] << 8;
        const size_t check = z[at + 3] | z[at + 4] << 8;
        at += 5;
        if ((n ^ check) != 0xFFFF || z.size() - at < n)
            return false;
        raw.insert(raw.end(), z.begin() + static_cast<long>(at),
                   z.begin() + static_cast<long>(at + n));
        at += n;
    }
    // Exactly the four check sum bytes must remain, and the size must be right before the rows are
    // indexed.
    if (z.size() - at != 4 || get32(&z[at]) != adler32(raw) ||
        raw.size() != (rowbytes + 1) * canvasheight)
        return false;
    for (int y = 0; y < canvasheight; ++y) {
        const uint8_t* row = &raw[static_cast<size_t>(y) * (rowbytes + 1)];
        // Earlier rows are already in the page, so a failure here leaves it partly changed.
        if (row[0] != 0)
            return false;
        for (int x = 0; x < canvaswidth; ++x)
            page.px[static_cast<size_t>(y) * canvaswidth + x] = (row[1 + x / 8] >> (7 - x % 8)) & 1;
    }
    return true;
}
