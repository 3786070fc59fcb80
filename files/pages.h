// Memory for the files the programs read and write, taken from the system in pages.
#pragma once

#include <cstddef>

namespace kit::files {

// A block of memory taken from the system in one piece with every page made present
// at once. Each first touch of a fresh page otherwise traps into the kernel, and on a
// virtual machine that trap is dear: a large buffer made present at once costs about
// half as much. Throws std::bad_alloc when the system has no room.
class pages {
  public:
    pages() = default;
    explicit pages(std::size_t size);
    ~pages();
    pages(pages&& other) noexcept;
    pages& operator=(pages&& other) noexcept;
    pages(const pages&) = delete;
    pages& operator=(const pages&) = delete;

    char* data() const { return begin; }
    std::size_t size() const { return length; }

  private:
    char* begin = nullptr;
    std::size_t length = 0;
};

} // namespace kit::files
