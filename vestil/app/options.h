// The command line of vestil: vestil [options] FILE...
#pragma once

#include "formats.h"
#include "optiontable.h"
#include "settings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// The option table: each option, its value, its check and its help.
std::span<const console::option<settings>> options();

// Parses argv[1..argc-1] into s through options(). Options may come anywhere, as
// "--name value" or "--name=value"; "--" ends them. Returns "" on success, else what
// is wrong (an unknown option, a missing or bad value, --output or --export given
// twice, an option that would do nothing: --watch without the window, --binary or
// --triangles with no export of a format they mean something for; no file given when
// one is needed; "-" as an output without --format or with one that does not suit it,
// --format without such an output; "-" as a file twice, or with --watch).
std::string parseoptions(int argc, const char* const* argv, settings& s);

// The text of --help.
std::string usage();

} // namespace kit::vestil
