#include "canvas.h"

#include "nearest.h"

#include <SDL2/SDL2_gfxPrimitives_font.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kit::device {

void clearcanvas(canvas& page) {
    std::fill(page.px.begin(), page.px.end(), uint8_t{0});
}

void plotline(canvas& page, int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int stepx = x1 < x2 ? 1 : -1, stepy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int x = x1, y = y1;;) {
        page.plot(x, y);
        if (x == x2 && y == y2)
            break;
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

namespace {

// Whether pixel (col, row), both 0 to 7, of the character's glyph is set.
bool glyphpixel(unsigned char ch, int col, int row) {
    return (gfxPrimitivesFontdata[ch * 8 + row] & (0x80 >> col)) != 0;
}

} // namespace

void plottext(rgbcanvas& page, int x, int y, const std::string& text, colour c) {
    for (unsigned char ch : text) {
        for (int row = 0; row < fontsize; ++row)
            for (int col = 0; col < fontsize; ++col)
                if (glyphpixel(ch, col, row))
                    page.blend(x + col, y + row, c, 1);
        x += fontsize;
    }
}

void plottext(canvas& page, int x, int y, const std::string& text) {
    for (unsigned char ch : text) {
        for (int row = 0; row < fontsize; ++row)
            for (int col = 0; col < fontsize; ++col)
                if (glyphpixel(ch, col, row))
                    page.plot(x + col, y + row);
        x += fontsize;
    }
}

void rgbcanvas::fill(colour c) {
    px.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < px.size(); i += 3) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
    }
}

colour rgbcanvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {};
    const uint8_t* p =
        &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
}

namespace {

// Blends c over the pixel at p by a, which is above 0.
inline void blendat(uint8_t* p, colour c, double a) {
    if (a >= 1) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        return;
    }
    const auto mix = [a](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(numbers::nearest(from + (to - from) * a));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
}

// std::ceil and std::floor as an int, for values well inside its range: a few
// instructions where the library's rounding takes a dozen, twice for every row walked.
inline int ceilint(double v) {
    const int i = static_cast<int>(v);
    return i + (i < v);
}
inline int floorint(double v) {
    const int i = static_cast<int>(v);
    return i - (i > v);
}

} // namespace

void rgbcanvas::blend(int x, int y, colour c, double a) {
    if (x < 0 || y < 0 || x >= width || y >= height || !(a > 0))
        return;
    blendat(&px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3],
            c, a);
}

void smoothline(rgbcanvas& page, double x1, double y1, double x2, double y2, double width, colour c,
                int top, int bottom) {
    if (page.width < 1 || page.height < 1 || !(width > 0))
        return;
    const double half = width / 2, reach = half + 0.5;
    // A segment whose ends lie well beyond reach of the rows asked for is left before
    // the cut: half the segments of a picture drawn in two halves. Within 2^30 the cut's
    // ends stray from the segment's rows by far less than the pixel of margin, so what is
    // left here is what the test after the cut would leave.
    constexpr double near = 0x1p30;
    if (std::fabs(y1) < near && std::fabs(y2) < near &&
        (std::max(y1, y2) + reach + 1 < top || std::min(y1, y2) - reach - 1 > bottom))
        return;
    // Only the part that can touch the page is walked; the cut leaves the round ends of
    // the part on the page where they were.
    double t0 = 0, t1 = 1;
    if (!cutsegment(x1, y1, x2, y2, -reach - 1, -reach - 1, page.width + reach, page.height + reach,
                    t0, t1))
        return;
    const double dx = x2 - x1, dy = y2 - y1;
    x2 = x1 + dx * t1;
    y2 = y1 + dy * t1;
    x1 += dx * t0;
    y1 += dy * t0;
    // No pixel farther than reach from the segment is touched: a segment wholly above
    // or below the rows asked for has nothing to walk.
    if (std::max(y1, y2) + reach < top || std::min(y1, y2) - reach > bottom)
        return;
    // Walks the longer axis; across it, every pixel the band can reach.
    const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
    double a0 = steep ? y1 : x1, b0 = steep ? x1 : y1, a1 = steep ? y2 : x2, b1 = steep ? x2 : y2;
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const double da = a1 - a0, db = b1 - b0, len2 = da * da + db * db;
    const int ylo = std::max(0, top), yhi = std::min(page.height, bottom) - 1;
    const int amin = steep ? ylo : 0, amax = steep ? yhi : page.width - 1;
    const int bmin = steep ? 0 : ylo, bmax = steep ? page.width - 1 : yhi;
    const int afrom = std::max(amin, static_cast<int>(std::floor(a0 - reach)));
    const int ato = std::min(amax, static_cast<int>(std::ceil(a1 + reach)));
    // Pixel (a, b) lies a * alongstep + b * acrossstep bytes into the page.
    const std::ptrdiff_t rowbytes = static_cast<std::ptrdiff_t>(page.width) * 3;
    const std::ptrdiff_t alongstep = steep ? rowbytes : 3, acrossstep = steep ? 3 : rowbytes;
    const double reach2 = reach * reach;
    // A pixel's distance from the segment is its distance across the line through it
    // while its foot falls between the ends, and from the nearer end past them. Both the
    // foot's place u (0 at the first end, 1 at the second) and the signed distance
    // across are linear in the pixel's place, so a pixel costs a few multiplications
    // and the roots are left to the round ends.
    const double len = std::sqrt(len2);
    const double ualong = len2 > 0 ? db / len2 : 0, ucross = len2 > 0 ? -da / len : 0;
    // Along a row, the band reaches this far either side of the line: as da is the
    // longer side, da > 0 whenever the segment has a length.
    const double inside = len2 > 0 ? reach * len / da : 0;
    // The walk of a row takes a hair more than its exact reach, far above the rounding
    // of places within the cut; the distance of each pixel still decides.
    constexpr double hair = 1e-6;
    // The bounds of a row need no exact quotient, so they multiply by these.
    const double perda = da > 0 ? 1 / da : 0, perdb = db != 0 ? 1 / db : 0;
    for (int a = afrom; a <= ato; ++a) {
        const double ea = a - a0, fa = a - a1;
        // The row meets the reach of the segment in one run of pixels (the reach is
        // convex): the runs of the two round ends and of the band between them, joined.
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        const auto takeend = [&](double e, double at) {
            if (std::fabs(e) < reach) {
                const double r = std::sqrt(reach2 - e * e);
                lo = std::min(lo, at - r);
                hi = std::max(hi, at + r);
            }
        };
        takeend(ea, b0);
        takeend(fa, b1);
        if (len2 > 0) {
            // The band: within inside of the line, where the foot lies between the ends.
            const double line = b0 + db * (ea * perda);
            double from = line - inside, to = line + inside;
            // (b - b0) * db runs from -ea * da (the foot at the first end) to
            // len2 - ea * da (at the second).
            if (db != 0) {
                const double f0 = b0 - ea * da * perdb, f1 = b0 + (len2 - ea * da) * perdb;
                from = std::max(from, std::min(f0, f1));
                to = std::min(to, std::max(f0, f1));
            } else if (ea < 0 || fa > 0) {
                to = -std::numeric_limits<double>::infinity();
            }
            if (from <= to) {
                lo = std::min(lo, from);
                hi = std::max(hi, to);
            }
        }
        if (!(lo <= hi))
            continue;
        // lo and hi lie within the cut, so within a page's reach of int's range.
        const int bfrom = std::max(bmin, ceilint(lo - hair));
        const int bto = std::min(bmax, floorint(hi + hair));
        if (bfrom > bto)
            continue;
        // u and the distance across at b = 0; each pixel of the row adds b times its step.
        const double ubase = len2 > 0 ? (ea * da - b0 * db) / len2 : 0;
        const double crossbase = len2 > 0 ? (ea * db + b0 * da) / len : 0;
        uint8_t* p = page.px.data() + a * alongstep + bfrom * acrossstep;
        for (int b = bfrom; b <= bto; ++b, p += acrossstep) {
            // A segment of no length has u 0 everywhere: it is its first end alone.
            const double u = ubase + b * ualong;
            double d;
            if (u > 0 && u < 1) {
                d = std::fabs(crossbase + b * ucross);
            } else {
                // Past an end: the distance from that end, within the page's reach, so
                // the squares cannot overflow.
                const bool first = u <= 0;
                const double eb = b - (first ? b0 : b1);
                const double ee = first ? ea : fa;
                const double d2 = ee * ee + eb * eb;
                if (d2 >= reach2)
                    continue;
                d = std::sqrt(d2);
            }
            if (d >= reach)
                continue;
            // How much of the pixel, taken as a unit across the band, the band covers.
            const double cover = std::min(d + 0.5, half) - std::max(d - 0.5, -half);
            // The walk keeps to the page, so the pixel needs no bounds check.
            if (cover > 0)
                blendat(p, c, std::min(cover, 1.0));
        }
    }
}

namespace {

void pngwrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::ostream*>(png_get_io_ptr(png));
    out->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

void pngflush(png_structp png) {
    static_cast<std::ostream*>(png_get_io_ptr(png))->flush();
}

// How a page is handed to libpng: its rows, already packed, and the header's choices.
struct pngform {
    png_uint_32 width, height;
    int depth, type;
    png_bytep* rows;
    const png_color* palette; // null for no palette
    int colours;
    int filter; // -1 for libpng's own choice
    int level;
    int strategy; // -1 for libpng's own choice
};

// libpng's error jump lands in this frame, which holds nothing with a destructor, so
// the jump skips none and no local of the caller's can be clobbered by it.
bool pngsend(const pngform& f, std::ostream& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, pngwrite, pngflush);
    png_set_IHDR(png, info, f.width, f.height, f.depth, f.type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.palette)
        png_set_PLTE(png, info, f.palette, f.colours);
    if (f.filter >= 0)
        png_set_filter(png, 0, f.filter);
    png_set_compression_level(png, f.level);
    if (f.strategy >= 0)
        png_set_compression_strategy(png, f.strategy);
    png_set_rows(png, info, f.rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return static_cast<bool>(out);
}

} // namespace

bool writepng(const canvas& page, std::ostream& out) {
    if (page.width < 1 || page.height < 1)
        return false;
    const size_t rowbytes = (static_cast<size_t>(page.width) + 7) / 8;
    std::vector<png_byte> rows(rowbytes * static_cast<size_t>(page.height), 0);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.px[static_cast<size_t>(y) * static_cast<size_t>(page.width) +
                        static_cast<size_t>(x)])
                rows[static_cast<size_t>(y) * rowbytes + static_cast<size_t>(x) / 8] |=
                    static_cast<png_byte>(0x80 >> (x % 8));
    std::vector<png_bytep> rowptrs(static_cast<size_t>(page.height));
    for (int y = 0; y < page.height; ++y)
        rowptrs[static_cast<size_t>(y)] = rows.data() + static_cast<size_t>(y) * rowbytes;
    return pngsend({static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
                    PNG_COLOR_TYPE_GRAY, rowptrs.data(), nullptr, 0, -1, 9, -1},
                   out);
}

namespace {

// The page as indices into a palette of at most 256 colours, when it has no more: a
// smooth line between two colours mixes at most 256 of them, and a third of the bytes
// is a third of the compressor's work. False, with nothing promised, for more colours.
bool indexed(const rgbcanvas& page, std::vector<png_color>& palette, std::vector<png_byte>& index) {
    constexpr size_t slots = 1024; // a hash table, a quarter full at most
    std::vector<uint32_t> key(slots, 0xFFFFFFFFu);
    std::vector<png_byte> value(slots, 0);
    const size_t n = static_cast<size_t>(page.width) * static_cast<size_t>(page.height);
    index.resize(n);
    palette.clear();
    uint32_t last = 0xFFFFFFFFu;
    png_byte lastindex = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &page.px[3 * i];
        const uint32_t c = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        if (c != last) {
            size_t h = (c * 2654435761u) >> 22 & (slots - 1);
            while (key[h] != c && key[h] != 0xFFFFFFFFu)
                h = (h + 1) & (slots - 1);
            if (key[h] != c) {
                if (palette.size() == 256)
                    return false;
                key[h] = c;
                value[h] = static_cast<png_byte>(palette.size());
                palette.push_back({p[0], p[1], p[2]});
            }
            last = c;
            lastindex = value[h];
        }
        index[i] = lastindex;
    }
    return true;
}

} // namespace

bool writepng(const rgbcanvas& page, std::ostream& out) {
    if (page.width < 1 || page.height < 1)
        return false;
    std::vector<png_color> palette;
    std::vector<png_byte> index;
    const bool few = indexed(page, palette, index);
    const size_t rowbytes = static_cast<size_t>(page.width) * (few ? 1 : 3);
    png_bytep data = few ? index.data() : const_cast<png_bytep>(page.px.data());
    std::vector<png_bytep> rowptrs(static_cast<size_t>(page.height));
    for (int y = 0; y < page.height; ++y)
        rowptrs[static_cast<size_t>(y)] = data + static_cast<size_t>(y) * rowbytes;
    // Lines on a flat background: long runs of one colour, which run-length matching
    // finds about as well as the full search, in a fraction of the time. Indices have no
    // order a filter could use; colours differ little from their left neighbour.
    return pngsend({static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 8,
                    few ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, rowptrs.data(),
                    few ? palette.data() : nullptr, static_cast<int>(palette.size()),
                    few ? PNG_FILTER_NONE : PNG_FILTER_SUB, 1, Z_RLE},
                   out);
}

} // namespace kit::device
