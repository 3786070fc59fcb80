#include "canvas.h"

#include <SDL2/SDL2_gfxPrimitives_font.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>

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

void plottext(canvas& page, int x, int y, const std::string& text) {
    for (unsigned char ch : text) {
        for (int row = 0; row < fontsize; ++row)
            for (int col = 0; col < fontsize; ++col)
                if (glyphpixel(ch, col, row))
                    page.plot(x + col, y + row);
        x += fontsize;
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

} // namespace

bool writepng(const canvas& page, std::ostream& out) {
    if (page.width < 1 || page.height < 1)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // The rows are packed before libpng is entered, so its error jump skips no destructor.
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
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, pngwrite, pngflush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width),
                 static_cast<png_uint_32>(page.height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_rows(png, info, rowptrs.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return static_cast<bool>(out);
}

} // namespace kit::device
