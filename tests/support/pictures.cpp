#include "pictures.h"

#include <png.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace kit::testsupport {

bool readpng(kit::device::canvas& page, const std::string& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    page = kit::device::canvas(static_cast<int>(image.width), static_cast<int>(image.height));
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
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    page = kit::device::rgbcanvas(static_cast<int>(image.width), static_cast<int>(image.height));
    std::copy(px.begin(), px.begin() + static_cast<long>(std::min(px.size(), page.px.size())),
              page.px.begin());
    return true;
}

kit::device::canvas seen(const kit::device::rgbcanvas& page) {
    std::ostringstream out;
    kit::device::canvas c(page.width, page.height);
    if (kit::device::writepng(page, out))
        readpng(c, out.str());
    return c;
}

} // namespace kit::testsupport
