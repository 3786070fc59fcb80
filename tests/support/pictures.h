// Reading pictures back in tests, through libpng: the check does not rest on a decoder
// written by the same hand as the writer.
#pragma once

#include "canvas.h"

#include <string>

namespace kit::testsupport {

// Decodes a PNG of any size and pixel format into page: a pixel is on when its grey
// value is above half. False, page unspecified, for anything libpng refuses.
bool readpng(kit::device::canvas& page, const std::string& bytes);
bool loadpng(kit::device::canvas& page, const std::string& path);

// Decodes a PNG into a colour page. False for anything libpng refuses.
bool readrgb(kit::device::rgbcanvas& page, const std::string& bytes);

// A colour page as a test sees it once saved as PNG and read back by readpng.
kit::device::canvas seen(const kit::device::rgbcanvas& page);

} // namespace kit::testsupport
