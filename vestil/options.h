// The command line of vestil: vestil [options] FILE...
#pragma once

#include "editoptions.h"
#include "export.h"
#include "scene.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

inline constexpr int minsize = 16, maxsize = 8192; // each side of a picture, in pixels
inline constexpr int maxpoints = 32767;            // the most vertices a file can number
inline constexpr double maxlinewidth = 100;        // pixels

struct settings {
    std::vector<std::string> files;
    std::string output;     // --output: a .png, .svg or .pdf picture, or a .html page
    std::string exportfile; // --export: a .obj, .ply, .stl or .dat file
    bool exportkit = false; // exportfile is a .dat: one kit object file of all the models
    // The format the extension of exportfile names, worked out once while checking it.
    exportformat exportas = exportformat::obj;
    bool info = false;
    bool binary = false;    // --binary: PLY and STL in binary
    bool triangles = false; // --triangles: OBJ and PLY grid cells as triangles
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

// Parses argv[1..argc-1] into s. Options may come anywhere, as "--name value" or
// "--name=value"; "--" ends them. Returns "" on success, else what is wrong (an unknown
// option, a missing or bad value, --output or --export given twice, an option that
// would do nothing: --watch without the window, --binary without a PLY or STL export,
// --triangles without an OBJ or PLY export; no file given when one is needed; "-" as
// an output without --format or with one that does not suit it, --format without such
// an output; "-" as a file twice, or with --watch).
std::string parseoptions(int argc, const char* const* argv, settings& s);

// Whether the picture goes out in the format of extension ext (".svg"): the one
// --format names when it goes to standard output, else that of its name.
bool outputis(const settings& s, std::string_view ext);

// The text of --help.
const char* usage();

} // namespace kit::vestil
