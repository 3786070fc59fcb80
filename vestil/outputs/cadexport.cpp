/*
 * Turns the control points of one net or polygon into the bytes of a STEP or IGES file with the
 * help of a separate program. cadpoints picks and orders the points, writecad hands them over as
 * text and reads back the result, and savecad chains the two, starting from the text of a points
 * file. Functions that can refuse return the reason, or an empty string for success, and callers
 * put their own context in front of it. savecad does not repeat the checks of cadsaverefusal, so
 * that one has to be asked first.
 */
#include "cadexport.h"

#include "cadhelper.h"
#include "cadread.h"
#include "fileorder.h"
#include "import.h"
#include "objectfile.h"
#include "session.h"
#include "writing.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kit::vestil {

namespace {

namespace fs = std::filesystem;

const char* formatname(cadformat f) {
    return f == cadformat::step ? "STEP" : "IGES";
}

// The points as vertex lines 1, 2, ... with the shortest text that reads back as the
// same float, so the writer gets exactly the coordinates vestil holds.
std::string pointlines(const std::vector<objectfile::point>& points) {
    std::string text;
    // 64 characters are ample for the shortest form of a float, so the error code of to_chars is
    // not looked at. A first point (0.1, 2, -3) becomes the line "1 0.1 2 -3".
    char buffer[64];
    for (std::size_t k = 0; k < points.size(); ++k) {
        text += std::to_string(k + 1);
        for (const float c : {points[k].x, points[k].y, points[k].z}) {
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, c).ptr;
            text += ' ';
            text.append(buffer, end);
        }
        text += '\n';
    }
    return text;
}

} // namespace

std::string cadunavailable(cadformat f, bool built) {
    if (built)
        return "";
    return std::string("writing ") + formatname(f) +
           " needs the OpenCASCADE library (Debian's libocct-data-exchange-dev and "
           "libocct-modeling-data-dev), which this vestil was built without";
}

// Every refusal returns before points is touched, so the caller's vector changes only on success.
std::string cadpoints(const std::vector<loaded>& models, const viewstate& view,
                      std::vector<objectfile::point>& points) {
    const char* what = "a STEP or IGES file holds the exact spline of one file of points "
                       "joined by --net MxN or --polygon";
    // The size test comes first because the other two tests need models[0] to exist.
    if (models.size() != 1 || !ispoints(models[0].model) || view.join == joining::marks)
        return what;
    const loaded& l = models[0];
    const std::size_t count = l.model.vertices.size();
    if (view.join == joining::net) {
        // A bicubic patch takes 4 x 4 neighbouring points, so a net of m x n has (m - 3)(n - 3)
        // patches: 5 x 4 gives 2, and 3 in either direction gives none.
        if (view.netm < 4 || view.netn < 4)
            return "the exact spline of a net needs at least 4 points in each of at least 4 "
                   "rows: --net " +
                   std::to_string(view.netm) + "x" + std::to_string(view.netn);
        points = l.model.vertices; // by number, m in each row
        return "";
    }
    if (count < 4)
        return "the exact spline of a polygon needs at least 4 points, and " + l.name + " has " +
               std::to_string(count);
    points.clear();
    // order holds vertex numbers from 1, hence the - 1: an order of 3, 1, 2, 4 takes vertices[2],
    // [0], [1], [3]. If its length is not the vertex count, the points go by number instead.
    for (std::size_t k = 0; k < count; ++k)
        points.push_back(
            l.model
                .vertices[l.order.size() == count ? static_cast<std::size_t>(l.order[k] - 1) : k]);
    return "";
}

std::string writecad(cadformat f, const std::vector<objectfile::point>& points,
                     const viewstate& view, std::string& bytes) {
    const std::string name = formatname(f);
    // vestil-cad writes its file in a folder of this program's, whose bytes then go
    // where they are asked for, as every output does.
    const cadscratch room;
    if (room.dir.empty())
        return "cannot write " + name + ": no temporary folder: " + std::strerror(errno);
    const fs::path output = room.dir / (f == cadformat::step ? "spline.step" : "spline.igs");
    // For a 5 x 4 net as STEP the arguments are step, surface, 5, 4 and the path; for a polygon as
    // IGES they are iges, curve and the path.
    std::vector<std::string> args{f == cadformat::step ? "step" : "iges"};
    if (view.join == joining::net) {
        args.insert(args.end(), {"surface", std::to_string(view.netm), std::to_string(view.netn)});
    } else {
        args.emplace_back("curve");
    }
    args.push_back(output.string());
    std::string chatter; // the library's own, on standard output
    if (std::string why = runcad(args, pointlines(points), chatter); !why.empty())
        return "cannot write " + name + ": " + why;
    bytes = scratchbytes(output);
    // An empty result is a failure even when runcad reported none, so savecad stops before it
    // replaces a file with nothing.
    if (bytes.empty())
        return "cannot write " + name + ": " + output.string() + " came out empty";
    return "";
}

// The empty first argument leaves the name alone to decide; whatever is not recognised as IGES
// counts as STEP.
cadformat cadformatof(const std::string& name) {
    return cadfileof("", name) == cadkind::iges ? cadformat::iges : cadformat::step;
}

std::string cadsaverefusal(const std::string& name, const std::string& output) {
    if (std::string why = cadunavailable(cadformatof(name)); !why.empty())
        return "--cad " + name + ": " + why;
    if (std::string bad = edit::outputrefusal(name); !bad.empty())
        return bad;
    struct stat there {
    }, other{};
    if (::stat(name.c_str(), &there) != 0)
        return "";
    // Device and inode identify the file itself, so a.step and ./a.step, or two hard links, count
    // as the same.
    if (!output.empty() && ::stat(output.c_str(), &other) == 0 && there.st_dev == other.st_dev &&
        there.st_ino == other.st_ino)
        return name + " is " + output + " too: the spline would replace the other";
    // The kit's own spline is written over, whatever of it was there; nothing else is.
    std::string head;
    std::uintmax_t size = 0;
    loaded was;
    // The order matters: filehead fills head, which cadfileof needs to tell the kind, and readcad
    // runs only for a known kind. What it reads into was is dropped; only its success counts.
    if (!filehead(name, head, size) || cadfileof(head, name) == cadkind::none ||
        !readcad(name, cadfileof(head, name), was).empty())
        return name + " is there and holds no spline of the kit's: --cad would write over it";
    return "";
}

std::string savecad(const std::string& name, const std::string& pointstext, const viewstate& view) {
    loaded points(name, {});
    std::istringstream in(pointstext);
    if (!objectfile::readmodel(in, name, points.model, objectfile::separatorline::optional).ok)
        return name + ": the points cannot be read again";
    // The order comes from the same text as the points, since cadpoints needs it for a polygon.
    points.order = fileorder(pointstext, points.model.vertices.size());
    std::vector<objectfile::point> control;
    std::string bytes;
    const cadformat f = cadformatof(name);
    if (std::string why = cadpoints({points}, view, control); !why.empty())
        return name + ": " + why;
    if (std::string why = writecad(f, control, view, bytes); !why.empty())
        return name + ": " + why;
    // The spline is complete in memory by now, so the failures above return before any output is
    // begun.
    return files::writeoutput(name, [&](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    });
}

} // namespace kit::vestil
