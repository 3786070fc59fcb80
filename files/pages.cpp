/*
 * Maps anonymous private memory for a block and unmaps it once: a move hands the mapping over and
 * leaves its source empty.
 */
#include "pages.h"

#include <new>
#include <sys/mman.h>
#include <utility>

namespace kit::files {

pages::pages(std::size_t size) {
    // mmap() refuses a length of 0, so an empty block stays null and unmapped.
    if (size == 0)
        return;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    begin = static_cast<char*>(p);
    length = size;
}

pages::~pages() {
    if (begin)
        munmap(begin, length);
}

pages::pages(pages&& other) noexcept
    : begin(std::exchange(other.begin, nullptr)), length(std::exchange(other.length, 0)) {}

pages& pages::operator=(pages&& other) noexcept {
    // Moved onto itself, the block would unmap the memory it keeps.
    if (this != &other) {
        if (begin)
            munmap(begin, length);
        begin = std::exchange(other.begin, nullptr);
        length = std::exchange(other.length, 0);
    }
    return *this;
}

} // namespace kit::files
