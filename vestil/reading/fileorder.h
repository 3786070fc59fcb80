// The order in which a file of points gives its points, the order a curve takes them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kit::vestil {

// The vertex numbers of a file of points in the order its records give them, read by
// the record reader as the generators read their input. Empty when that is 1, 2, 3, ...
// or when the records do not give count vertices.
std::vector<int16_t> fileorder(std::string_view text, std::size_t count);

} // namespace kit::vestil
