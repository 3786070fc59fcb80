// Every format vestil writes, in one table: its name (the --format word, and with a
// dot its extension), which option writes it, whether it is a picture drawn here, what
// the export options mean for it, and its writer. The option checks, --help, the
// completion of file names and the output switch all read this table, so a new format
// is one row and its writer.
#pragma once

#include "lines.h"
#include "objectfile.h"
#include "scene.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

struct settings;

// What one output is made from: the models, the settings, the picture composed for a
// picture format, and what a format's refusal step prepared.
struct outputjob {
    const std::vector<loaded>& models;
    const settings& s;
    picture pic;
    objectfile::model kit; // the one kit model of all files, for .dat
    std::string bytes = {}; // a file another program made, to go out as it came
};

struct outputformat {
    std::string_view name; // "png"; the extension is ".png", in any case
    bool isexport;         // written by --export (the models), else by --output
    bool picture;          // a picture composed here; otherwise the models go out
    bool binary;           // --binary means something for it
    bool quads;            // --triangles means something for it
    std::string_view note; // in --help, after its extension, or ""
    // Before anything is written: "" or why the models cannot go out in this format.
    // nullptr when it takes every model.
    std::string (*refusal)(outputjob&);
    // Writes the output; false when the stream fails.
    bool (*write)(outputjob&, std::ostream&);
};

// The table, --output's formats first, in the order --help lists them.
std::span<const outputformat> outputformats();

// The format of --output (isexport false) or --export (true) that a file name's
// extension names, or the one a --format word names; nullptr for none.
const outputformat* formatforname(std::string_view file, bool isexport);
const outputformat* formatforword(std::string_view word, bool isexport);

// The formats of one option, as a phrase: ".png, .svg, .pdf or .html" (withdots) or
// "png, svg, pdf or html".
std::string formatlist(bool isexport, bool withdots);

// The same as words for a shell: ".png .svg .pdf .html" or "png svg pdf html obj ..."
// (every format when all is set).
std::string formatwords(bool isexport, bool withdots, bool all = false);

} // namespace kit::vestil
