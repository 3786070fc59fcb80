// The one way a generator's steps report failure: a refusal holds the message to print
// before the run ends with status 1, and is empty when the step succeeded. So every
// step reads alike at its call: if (auto r = step(...)) return refuse(out, *r);
#pragma once

#include <optional>
#include <string>

namespace kit::console {

using refusal = std::optional<std::string>;

} // namespace kit::console
