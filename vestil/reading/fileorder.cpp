/*
 * Collects the vertex numbers of a file's records and returns them only when they differ from
 * plain counting.
 */
#include "fileorder.h"

#include "objectfile.h"

namespace kit::vestil {

std::vector<int16_t> fileorder(std::string_view text, std::size_t count) {
    objectfile::reading f{text.data(), text.data() + text.size()};
    std::vector<int16_t> order;
    int16_t n = 0;
    float x, y, z;
    bool ascending = true;
    while (order.size() < count && objectfile::getvertex(f, n, x, y, z) == 4) {
        ascending = ascending && n == static_cast<int16_t>(order.size() + 1);
        order.push_back(n);
    }
    // Numbers 2, 1, 3 come back as they are; 1, 2, 3 give an empty order.
    if (ascending || order.size() != count)
        order.clear();
    return order;
}

} // namespace kit::vestil
