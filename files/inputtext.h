// Reading an input file whole into memory.
#pragma once

#include "pages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kit::files {

// The text of an input file, read once, up to a bound: an endless input (/dev/zero, a
// pipe that never ends) is not read until memory runs out. Opening it once lets a FIFO
// or a pipe (/dev/fd/N) be read like a plain file.
class inputtext {
  public:
    // No bound: the file is read whole.
    static constexpr std::size_t unbounded = SIZE_MAX - 1;

    // Reads the file up to most bytes. When it holds more, text() is its first most
    // bytes and cut() is set: the reading stopped there, and the caller says whether
    // what it needs lay within them. Returns false when the file cannot be opened, is
    // a folder, or a read fails; throws std::bad_alloc when the text does not fit in
    // memory.
    bool read(const std::string& name, std::size_t most = unbounded);
    // The same for the program's standard input.
    bool readstandardinput(std::size_t most = unbounded);
    std::string_view text() const { return {room.data(), length}; }
    bool cut() const { return over; }
    // text() up to its last line break when it was cut, whole otherwise: a line cut at
    // the bound is left out rather than read as shorter than it is.
    std::string_view wholelines() const {
        const std::string_view t = text();
        return over ? t.substr(0, t.rfind('\n') + 1) : t;
    }

  private:
    bool readfrom(int fd, std::size_t most);

    pages room;
    std::size_t length = 0;
    bool over = false;
};

} // namespace kit::files
