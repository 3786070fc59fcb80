// Reading an input file whole into memory.
#pragma once

#include "pages.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kit::files {

// The whole text of an input file, read once. Opening it once lets a FIFO or a pipe
// (/dev/fd/N) be read like a plain file.
class inputtext {
  public:
    // Returns false when the file cannot be opened, is a folder, or a read fails;
    // throws std::bad_alloc when the text does not fit in memory.
    bool read(const std::string& name);
    // The same for the program's standard input, read to its end.
    bool readstandardinput();
    std::string_view text() const { return {room.data(), length}; }

  private:
    bool readfrom(int fd);

    pages room;
    std::size_t length = 0;
};

} // namespace kit::files
