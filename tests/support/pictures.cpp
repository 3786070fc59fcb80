#include "pictures.h"

#include <png.h>

#include <fstream>
#include <iterator>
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

} // namespace kit::testsupport
