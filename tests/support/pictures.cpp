/*
 * Turns PNG bytes into the kit's pages through libpng's simplified interface. One decoder fills a
 * byte buffer in the format asked for; readpng thresholds grey bytes into on and off pixels, while
 * readrgb copies colour bytes as they are. Both replace the page only after decoding has
 * succeeded. loadpng and seen feed readpng, from disk and from a page just encoded in memory.
 */
#include "pictures.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace kit::testsupport {

namespace {

// The pixels of a PNG in memory, converted by libpng to format, with its size; false
// when the bytes are no PNG libpng reads.
bool decode(const std::string& bytes, png_uint_32 format, std::vector<png_byte>& px, int& width,
            int& height) {
    // libpng requires the structure zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer's size from it and
    // the dimensions just read.
    image.format = format;
    px.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace

bool readpng(kit::device::canvas& page, const std::string& bytes) {
    std::vector<png_byte> grey;
    int w = 0, h = 0;
    if (!decode(bytes, PNG_FORMAT_GRAY, grey, w, h))
        return false;
    page = kit::device::canvas(w, h);
    // A grey of 127 stays off, 128 turns on.
    for (size_t i = 0; i < grey.size() && i < page.px.size(); ++i)
        page.px[i] = grey[i] > 127 ? 1 : 0;
    return true;
}

bool loadpng(kit::device::canvas& page, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    return readpng(page, std::string(std::istreambuf_iterator<char>(in), {}));
}

bool readrgb(kit::device::rgbcanvas& page, const std::string& bytes) {
    std::vector<png_byte> px;
    int w = 0, h = 0;
    if (!decode(bytes, PNG_FORMAT_RGB, px, w, h))
        return false;
    page = kit::device::rgbcanvas(w, h);
    std::copy(px.begin(), px.begin() + static_cast<long>(std::min(px.size(), page.px.size())),
              page.px.begin());
    return true;
}

kit::device::canvas seen(const kit::device::rgbcanvas& page) {
    std::ostringstream out;
    // If writing fails, c is returned as constructed, at the page's size.
    kit::device::canvas c(page.width, page.height);
    if (kit::device::writepng(page, out))
        readpng(c, out.str());
    return c;
}

} // namespace kit::testsupport
