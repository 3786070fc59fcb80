/*
 * Runs the program from its arguments to its exit status. vestilmain turns the options into
 * settings, answers help and version before touching a file, then loads every model before the
 * first output. A failed load, export or picture ends the run at once with 1. The picture is
 * composed once, then written as SVG or drawn on a canvas for PNG.
 */
#include "vestil.h"

#include "export.h"
#include "info.h"
#include "interactive.h"
#include "render.h"
#include "svg.h"

#include <fstream>

#ifndef KIT_VERSION
// Stands in when the build defines no KIT_VERSION, so that --version still prints a line.
#define KIT_VERSION "unknown"
#endif

namespace kit::vestil {

namespace {

// Writes through write(stream) into path; false when it cannot be created or written.
template <typename Write> bool writefile(const std::string& path, Write write) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    if (!write(f))
        return false;
    // Closing flushes what is still buffered, so a full disk may show only here; the state has to
    // be asked after it.
    f.close();
    return !f.fail();
}

} // namespace

std::string loadfiles(const std::vector<std::string>& names, std::vector<loaded>& models) {
    // Earlier contents are dropped. After a fault, models holds the files read before the faulty
    // one.
    models.clear();
    for (const auto& name : names) {
        std::ifstream f(name, std::ios::binary);
        if (!f)
            return name + ": cannot be opened";
        loaded l{name, {}};
        auto r = objectfile::readmodel(f, name, l.model);
        if (!r.ok)
            return r.error;
        models.push_back(std::move(l));
    }
    return "";
}

int vestilmain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    settings s;
    if (std::string bad = parseoptions(argc, argv, s); !bad.empty()) {
        err << "vestil: " << bad << "\nTry 'vestil --help'.\n";
        return 2;
    }
    if (s.help) {
        out << usage();
        return 0;
    }
    if (s.version) {
        out << "vestil " << KIT_VERSION << "\n";
        return 0;
    }
    std::vector<loaded> models;
    if (std::string fault = loadfiles(s.files, models); !fault.empty()) {
        err << fault << "\n";
        return 1;
    }
    // An ill-formed model under --info turns this to 1 without stopping: the other models are
    // still described, and an export or picture asked for is still tried.
    int status = 0;
    if (s.info) {
        for (const auto& l : models) {
            const summary sum = summarise(l.model);
            writeinfo(out, l.name, sum);
            if (!sum.wellformed())
                status = 1;
        }
    }
    if (!s.exportfile.empty()) {
        // Asked before writefile, which empties an existing file on opening; a refused export thus
        // leaves that file as it was.
        if (std::string refusal = exportrefusal(models, s.exportas); !refusal.empty()) {
            err << "vestil: " << refusal << "\n";
            return 1;
        }
        if (!writefile(s.exportfile, [&](std::ostream& f) {
                return writeexport(models, s.exportas, s.binary, f);
            })) {
            err << "vestil: cannot write " << s.exportfile << "\n";
            return 1;
        }
    }
    if (!s.output.empty()) {
        const picture pic = compose(models, s.view, s.width, s.height);
        const bool ok = writefile(s.output, [&](std::ostream& f) {
            // The ending alone decides here: in any case .svg gives SVG, and every other name gets
            // a PNG.
            if (hasextension(s.output, ".svg"))
                return writesvg(pic, f);
            device::canvas page(s.width, s.height);
            drawpicture(pic, page);
            return device::writepng(page, f);
        });
        if (!ok) {
            err << "vestil: cannot write " << s.output << "\n";
            return 1;
        }
    }
    // With no other work asked, the window's own status becomes the program's.
    if (!s.info && s.exportfile.empty() && s.output.empty())
        return runwindow(s, models, err);
    return status;
}

// Returns 1 so that a caller can pass the result on as the exit status.
int nowindow(std::ostream& err, const std::string& why) {
    err << "vestil: cannot open a window: " << why
        << "\nvestil: use --output PICTURE (.png or .svg) to draw the models without one\n";
    return 1;
}

} // namespace kit::vestil
