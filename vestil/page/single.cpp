// The page's module runs on one thread: the work is never split.
#include "alongside.h"

namespace kit::vestil {

bool alongside(std::size_t, const std::function<void()>&, const std::function<void()>&) {
    return false;
}

} // namespace kit::vestil
