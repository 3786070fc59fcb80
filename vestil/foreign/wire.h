// Models as plain bytes, for a reader in another process to hand back what it read. The
// side that decodes trusts nothing it is given: what comes back is checked as a file is.
#pragma once

#include "scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// The models, or a refusal (fault not empty), as bytes.
std::string encodemodels(const std::vector<loaded>& models, const std::string& fault);

// Appends the models encoded in bytes, or sets fault to the refusal they carry. Returns
// false, with models unchanged, when the bytes are not such an encoding or describe a
// model the kit cannot hold: more than 32767 vertices, a coordinate that is not finite,
// a face or edge naming a vertex the model does not have, or a kind that does not match
// its records.
bool decodemodels(std::string_view bytes, std::vector<loaded>& models, std::string& fault);

} // namespace kit::vestil
