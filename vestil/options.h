// The command line of vestil: vestil [options] FILE...
#pragma once

#include "editoptions.h"
#include "formats.h"
#include "optiontable.h"
#include "scene.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

inline constexpr int minsize = 16, maxsize = 8192; // each side of a picture, in pixels
inline constexpr int maxpoints = 32767;            // the most vertices a file can number
inline constexpr double maxlinewidth = 100;        // pixels

struct settings {
    std::vector<std::string> files;
    std::string output;     // --output: a picture or a page, of a format of --output
    std::string exportfile; // --export: the models, in a format of --export
    // The formats their names or --format name, worked out once while checking them;
    // nullptr while the option is not given.
    const outputformat* outputas = nullptr;
    const outputformat* exportas = nullptr;
    bool info = false;
    bool binary = false;    // --binary: PLY and STL in binary
    bool triangles = false; // --triangles: OBJ and PLY grid cells as triangles
    bool normals = false;   // --normals: OBJ and PLY with vertex normals
    frameoverride frame;    // --up and --scale: another tool's file's frame
    bool watch = false;     // --watch: for the window, reload files that change
    editoptions edit;       // --edit: the window edits a net or a polygon
    bool help = false, version = false;
    int width = 640, height = 480;
    viewstate view;
    // The command line as given, for handing the window over to the program that has one.
    std::vector<std::string> commandline;

    // Standard input and output. "-" as a file is standard input, and as --output or
    // --export standard output, whose format --format names by its extension's letters.
    std::string format;
};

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
