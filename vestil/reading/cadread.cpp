/*
 * Tells CAD files by content or name, and turns the spline in one into a model of points that
 * carries the spline's size. Both readers, by path and by bytes, end up with an open descriptor
 * and pass it to readfrom, which runs the fenced helper and checks its answer before touching the
 * model. splinerefusal later uses the size kept in the model to compare it with the joining the
 * user asked for.
 */
#include "cadread.h"

#include "cadhelper.h"
#include "fencedread.h"
#include "helper.h"
#include "objectfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace kit::vestil {

namespace {

std::string lowered(std::string s) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes past 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

cadkind cadfileof(std::string_view head, const std::string& name) {
    if (head.starts_with("ISO-10303-21;"))
        return cadkind::step;
    const std::size_t eol = head.find_first_of("\r\n");
    // A line end at index 80 means a first line of exactly 80 columns, so head[72], column 73,
    // exists. When no line end is found, eol is npos and the test fails.
    if (eol == 80 && head[72] == 'S')
        return cadkind::iges;
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.step/model" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return cadkind::none;
    const std::string extension = lowered(name.substr(dot + 1));
    if (extension == "step" || extension == "stp")
        return cadkind::step;
    if (extension == "igs" || extension == "iges")
        return cadkind::iges;
    return cadkind::none;
}

namespace {

const char* formatname(cadkind kind) {
    return kind == cadkind::step ? "STEP" : "IGES";
}

std::string unbuilt(const std::string& name, cadkind kind) {
    return name + ": a " + formatname(kind) +
           " file, which only a vestil built with the OpenCASCADE library reads";
}

// Reads the spline of the file open at input, of size bytes. The library reads a
// stranger's file, so it reads it fenced: in vestil-cad, walled in, bounded in memory
// and time, with this side checking all it answers.
std::string readfrom(const std::string& name, cadkind kind, int input, std::size_t size,
                     loaded& model) {
    const char* format = formatname(kind);
    fencestart start;
    start.program = helperprogram("vestil-cad");
    start.args = {"read", kind == cadkind::step ? "step" : "iges", name};
    start.input = input;
    const fenceresult r = runfenced(limitsforfile(size), start);
    // The dynamic loader's refusal: installed without the library it was built with.
    if (r.end == fenceend::failed && r.status == 127)
        return name + ": cannot be read: the OpenCASCADE library is missing";
    if (r.end != fenceend::done)
        return fencefault(name, r.end, r.error);
    const std::string& answer = r.bytes;
    // "surface M N" or "curve K", then the poles as a kit file of points; or "refused"
    // and what the file holds.
    const std::size_t eol = std::min(answer.size(), answer.find('\n'));
    // Without a line end eol is the answer's size, so a bare "refused" with no reason falls
    // through to the checks below and is turned down there.
    if (answer.substr(0, eol) == "refused" && eol < answer.size())
        return name + ": " + answer.substr(eol + 1);
    std::istringstream first(answer.substr(0, eol));
    std::string shape;
    int m = 0, n = 0;
    first >> shape >> m;
    if (shape == "surface")
        first >> n;
    objectfile::model points;
    // The min keeps the start within the answer, since substr throws when it begins past the end.
    std::istringstream rest(answer.substr(std::min(answer.size(), eol + 1)));
    const objectfile::readresult read =
        objectfile::readmodel(rest, name, points, objectfile::separatorline::optional);
    // "surface 5 7" wants 35 points. "curve 9" leaves n at 0, which counts as one row, so it wants
    // 9. A negative number converts to a huge size here, but the tests for at least 4 refuse it.
    const std::size_t want = static_cast<std::size_t>(m) * static_cast<std::size_t>(n ? n : 1);
    if ((shape != "surface" && shape != "curve") || m < 4 || (shape == "surface" && n < 4) ||
        !read.ok || !ispoints(points) || points.vertices.size() != want)
        return name + ": the " + format + " reader answered what this vestil cannot take";
    // The model is assigned only after every check has passed, so a fault leaves the caller's
    // model as it was.
    model = loaded(name, std::move(points));
    model.splinem = m;
    model.splinen = n;
    return "";
}

} // namespace

std::string readcad(const std::string& name, cadkind kind, loaded& model) {
    if (!cadbuilt())
        return unbuilt(name, kind);
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe. fstat then asks
    // the descriptor, not the name, so the file checked is the one read.
    const int input = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (input < 0 || ::fstat(input, &st) != 0 || !S_ISREG(st.st_mode)) {
        // errno is saved before close can change it. EINVAL stands here for a file that opened but
        // did not pass as regular.
        const int error = input < 0 ? errno : EINVAL;
        if (input >= 0)
            ::close(input);
        return name + ": cannot be read: " +
               (error == EINVAL ? "not a regular file" : std::strerror(error));
    }
    // readfrom leaves the descriptor open, so it is closed here whatever the outcome.
    std::string fault = readfrom(name, kind, input, static_cast<std::size_t>(st.st_size), model);
    ::close(input);
    return fault;
}

std::string readcadbytes(const std::string& name, cadkind kind, std::string_view bytes,
                         loaded& model) {
    if (!cadbuilt())
        return unbuilt(name, kind);
    const int input = bytesdescriptor(bytes);
    if (input < 0)
        return fencefault(name, fenceend::unstarted, errno);
    std::string fault = readfrom(name, kind, input, bytes.size(), model);
    ::close(input);
    return fault;
}

std::string splinerefusal(const loaded& l, const viewstate& view) {
    // splinem stays 0 for a model that readfrom did not fill, and such a model has nothing to
    // compare.
    if (l.splinem == 0)
        return "";
    const std::string size = std::to_string(l.splinem) + "x" + std::to_string(l.splinen);
    if (l.splinen > 0 && view.join == joining::polygon)
        return l.name + " holds a B-spline surface of " + size + " poles: --net " + size +
               " takes it, not --polygon";
    // Both numbers must agree in order: a surface of 5x7 poles refuses --net 7x5, though each
    // takes 35 points.
    if (l.splinen > 0 && view.join == joining::net &&
        (view.netm != l.splinem || view.netn != l.splinen))
        return l.name + " holds a B-spline surface of " + size + " poles: --net " + size +
               " takes it, not --net " + std::to_string(view.netm) + "x" +
               std::to_string(view.netn);
    if (l.splinen == 0 && view.join == joining::net)
        return l.name + " holds a B-spline curve of " + std::to_string(l.splinem) +
               " poles: --polygon takes it, not --net";
    return "";
}

} // namespace kit::vestil
