// What the command line asked of vestil, worked out once: the rooms that show, read,
// edit and write models take it as plain data, and only the option table fills it in.
#pragma once

#include "scene.h"

#include <string>
#include <vector>

namespace kit::vestil {

struct outputformat;

struct editoptions {
    bool on = false;            // --edit
    int M = 0, N = 0;           // --steps: MxN for a net, N for a polygon; 0 until given
    std::string steps;          // --steps as given, read once the joining is known
    std::string surface, curve; // --surface, --curve: the files s writes beside the net
    std::string through;        // --through: the file of points the polygon's curve meets
    std::string cad;            // --cad: the STEP or IGES file s writes the exact spline to
};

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

} // namespace kit::vestil
