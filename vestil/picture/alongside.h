// Two pieces of work at once on a machine with a second processor: the viewer's large
// pictures split their rows or their edges in two, each half giving exactly what one
// thread would.
#pragma once

#include <cstddef>
#include <functional>

namespace kit::vestil {

// Runs other on a second thread while this one runs own, when there are enough items of
// work (4096) to pay for a thread and a second processor to run it, and returns true
// once both are done; returns false having run nothing otherwise, so the caller does the
// whole on its own. The two must write apart, and only read what they share. What either
// throws is thrown here, after both have ended (own's first).
bool alongside(std::size_t items, const std::function<void()>& other,
               const std::function<void()>& own);

} // namespace kit::vestil
