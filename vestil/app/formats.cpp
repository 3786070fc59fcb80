/*
 * Holds the table of output formats and answers every lookup from it. A row is found by file name
 * or by format word, and its functions all work on one outputjob. A row's refusal step, where
 * there is one, must run before its writer, because for some formats it prepares the data that the
 * writer sends out.
 */
#include "formats.h"

#include "cadexport.h"
#include "export.h"
#include "html.h"
#include "import.h"
#include "names.h"
#include "options.h"
#include "pdf.h"
#include "render.h"
#include "svg.h"

#include "canvas.h"

#include <array>

namespace kit::vestil {

namespace {

// Fits a model exporter to the writer signature of the table. The exporter is a template argument,
// so each instance is a plain function that a row can point to.
template <bool (*writer)(const std::vector<loaded>&, const exportstyle&, std::ostream&)>
bool writemodels(outputjob& job, std::ostream& out) {
    return writer(job.models, exportstyle{job.s.binary, job.s.triangles, job.s.normals}, out);
}

// The exact spline is made by another program in the refusal step, so its failure is
// told before anything is written.
template <cadformat format> std::string makecad(outputjob& job) {
    std::vector<objectfile::point> points;
    std::string why = cadunavailable(format);
    // Each step runs only while no reason for refusal has turned up, and the first reason is the
    // one returned. The finished file is left in job.bytes for writebytes.
    if (why.empty())
        why = cadpoints(job.models, job.s.view, points);
    return why.empty() ? writecad(format, points, job.s.view, job.bytes) : why;
}

bool writebytes(outputjob& job, std::ostream& out) {
    // The length is given explicitly, so zero bytes inside a binary file go out too.
    out.write(job.bytes.data(), static_cast<std::streamsize>(job.bytes.size()));
    return static_cast<bool>(out);
}

bool png(outputjob& job, std::ostream& out) {
    // Unlike the SVG and PDF writers, this one needs pixels, so the picture is first drawn on a
    // canvas of the size in the settings.
    device::rgbcanvas page(job.s.width, job.s.height);
    drawpicture(job.pic, page);
    return device::writepng(page, out);
}

// The array size must match the number of rows: set too high, it would leave a blank row with a
// null writer. The lambdas capture nothing, as they must to become function pointers, so whatever
// a refusal step prepares travels in the job.
constexpr std::array<outputformat, 11> table{{
    {"png", false, true, false, false, "", nullptr, png},
    {"svg", false, true, false, false, "", nullptr,
     [](outputjob& job, std::ostream& out) { return writesvg(job.pic, out); }},
    {"pdf", false, true, false, false, "", nullptr,
     [](outputjob& job, std::ostream& out) { return writepdf(job.pic, out); }},
    // The page draws in the browser: it carries the models, not a picture.
    // A build without the page's module writes no page, and says so.
    {"html", false, false, false, false, "a page that turns the models in a browser",
     [](outputjob&) { return pagerefusal(); },
     [](outputjob& job, std::ostream& out) {
         // checkedit lets --edit through with one file only, so the workbench takes the first
         // entry; at() throws if there is none.
         return job.s.edit.on ? writeworkbench(job.s, job.models.at(0), out)
                              : writehtml(job.models, job.s.view, job.s.width, job.s.height, out);
     }},
    {"obj", true, false, false, true, "", nullptr, writemodels<writeobj>},
    {"ply", true, false, true, true, "",
     [](outputjob& job) { return facesonly(job.models, "PLY"); }, writemodels<writeply>},
    {"stl", true, false, true, false, "",
     [](outputjob& job) { return facesonly(job.models, "STL"); }, writemodels<writestl>},
    {"dat", true, false, false, false, "one kit object file of all the models",
     [](outputjob& job) { return kitexport(job.models, job.kit); },
     [](outputjob& job, std::ostream& out) {
         // Writes job.kit alone, so kitexport must have run on this job before.
         objectfile::writemodel(out, job.kit);
         return static_cast<bool>(out);
     }},
    {"step", true, false, false, false, "the exact B-spline of a --net or --polygon, in STEP",
     makecad<cadformat::step>, writebytes},
    {"iges", true, false, false, false, "the same in IGES", makecad<cadformat::iges>, writebytes},
    {"igs", true, false, false, false, "", makecad<cadformat::iges>, writebytes},
}};

// The formats of one option, or of both.
std::vector<const outputformat*> formatsof(bool isexport, bool all) {
    // The pointers lead into the constant table and stay valid for the whole run. With all set,
    // isexport has no effect.
    std::vector<const outputformat*> found;
    for (const outputformat& f : table)
        if (all || f.isexport == isexport)
            found.push_back(&f);
    return found;
}

} // namespace

std::span<const outputformat> outputformats() {
    return table;
}

const outputformat* formatforname(std::string_view file, bool isexport) {
    // Both tests must hold: "model.obj" is found for --export but gives nullptr for --output.
    for (const outputformat& f : table)
        if (f.isexport == isexport && hasextension(file, "." + std::string(f.name)))
            return &f;
    return nullptr;
}

// The word is made into a file name, "png" becoming "-.png", so that words and extensions share
// one lookup.
const outputformat* formatforword(std::string_view word, bool isexport) {
    return formatforname("-." + std::string(word), isexport);
}

std::string formatlist(bool isexport, bool withdots) {
    const std::vector<const outputformat*> found = formatsof(isexport, false);
    std::string list;
    // With four formats, k = 0 gets no separator, 1 and 2 get a comma, and 3 gets " or " because 3
    // + 1 is the size. Testing k == 0 first keeps a lone format free of "or".
    for (std::size_t k = 0; k < found.size(); ++k)
        list += (k == 0                  ? ""
                 : k + 1 == found.size() ? " or "
                                         : ", ") +
                std::string(withdots ? "." : "") + std::string(found[k]->name);
    return list;
}

std::string formatwords(bool isexport, bool withdots, bool all) {
    std::string words;
    // The space goes in front of each name but the first, so the list neither starts nor ends with
    // one.
    for (const outputformat* f : formatsof(isexport, all))
        words +=
            (words.empty() ? "" : " ") + std::string(withdots ? "." : "") + std::string(f->name);
    return words;
}

} // namespace kit::vestil
