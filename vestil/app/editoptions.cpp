/*
 * Takes in and checks the editor's options in two stages. While options are being read,
 * seteditvalue keeps each value as raw text and refuses only repeats and empty values. Once all
 * are in, checkedit weighs them against each other and the view, and turns the steps into the
 * numbers M and N. Both return an empty string for success or the message to show, and checkedit
 * stops at the first problem.
 */
#include "editoptions.h"

#include "cadread.h"
#include "formats.h"
#include "options.h"
#include "wholenumber.h"

namespace kit::vestil {

namespace {

// A count of steps: from 1 to 32767.
bool stepcount(std::string_view s, int& v) {
    long long n = 0;
    // A leading plus is refused, so "+8" fails. On failure v keeps its earlier value.
    if (s.starts_with('+') || !numbers::wholenumber(s, 32768, n) || n < 1 || n > 32767)
        return false;
    v = static_cast<int>(n);
    return true;
}

} // namespace

std::string seteditvalue(std::string_view name, std::string_view value, editoptions& e) {
    // Any name but the first four falls through to curve, so only the five option names may be
    // passed in.
    std::string& to = name == "--steps"     ? e.steps
                      : name == "--surface" ? e.surface
                      : name == "--through" ? e.through
                      : name == "--cad"     ? e.cad
                                            : e.curve;
    if (!to.empty())
        return std::string(name) + " given twice";
    // An empty field means "not given", so an empty value must not be stored: a repeat would go
    // unnoticed.
    if (value.empty())
        return std::string(name) + " needs a value";
    to = value;
    return "";
}

std::string checkedit(settings& s) {
    editoptions& e = s.edit;
    if (!e.on) {
        for (const auto& [name, given] :
             {std::pair{"--steps", &e.steps}, std::pair{"--surface", &e.surface},
              std::pair{"--curve", &e.curve}, std::pair{"--through", &e.through},
              std::pair{"--cad", &e.cad}})
            if (!given->empty())
                return std::string(name) + " is for --edit";
        return "";
    }
    const bool net = s.view.join == joining::net, polygon = s.view.join == joining::polygon;
    if (!net && !polygon)
        return "--edit needs --net MxN or --polygon: what the points control";
    // A page (--output FILE.html) is a workbench of its own; other outputs are not.
    const bool page = s.outputas && s.outputas->name == "html";
    if (s.info || (!s.output.empty() && !page) || !s.exportfile.empty() || s.watch)
        return "--edit works in the window or in a web page (--output FILE.html), which "
               "--export, --info, --watch and other outputs do not make";
    if (s.files.size() != 1 || s.files[0] == "-")
        return "--edit takes one file of points, which it saves";
    // The page's module cannot run the library that writes STEP and IGES.
    if (!e.cad.empty() && page)
        return "--cad is for the window's saves: a web page cannot write STEP or IGES";
    if (!e.cad.empty() && cadfileof("", e.cad) == cadkind::none)
        return "--cad takes a STEP (.step, .stp) or IGES (.igs, .iges) file: " + e.cad;
    if (!e.surface.empty() && !net)
        return "--surface is for --edit --net; a polygon's curve is --curve";
    if (!e.curve.empty() && !polygon)
        return "--curve is for --edit --polygon; a net's surface is --surface";
    if (!e.through.empty() && !polygon)
        return "--through is for --edit --polygon: the polygon whose curve meets the points";
    if (net) {
        if (s.view.netm < 4 || s.view.netn < 4)
            return "--edit --net needs at least 4 points each way: " + std::to_string(s.view.netm) +
                   "x" + std::to_string(s.view.netn);
        e.M = e.N = 4;
        if (!e.steps.empty()) {
            const std::size_t x = e.steps.find('x');
            // The npos test has to come first: npos + 1 wraps to 0, so "8" without an x would be
            // read whole for both counts. "12x6" has its x at 2 and gives M 12 and N 6. If only
            // the second half fails, M is already overwritten.
            if (x == std::string::npos || !stepcount(std::string_view(e.steps).substr(0, x), e.M) ||
                !stepcount(std::string_view(e.steps).substr(x + 1), e.N))
                return "--steps takes MxN for a net, each from 1 to 32767: " + e.steps;
        }
    } else {
        // A polygon has one direction, so M stays 1 and --steps sets N alone.
        e.M = 1;
        e.N = 8;
        if (!e.steps.empty() && !stepcount(e.steps, e.N))
            return "--steps takes N for a polygon, from 1 to 32767: " + e.steps;
    }
    return "";
}

} // namespace kit::vestil
