// vestil-cad: the exact uniform cubic B-spline of a control net or a control polygon,
// written as STEP (AP214) or IGES through OpenCASCADE, and read back. vestil starts it
// for those formats alone, so that no other use of vestil loads the library.
//
// usage: vestil-cad step|iges surface M N OUT    (m points in each of n rows)
//        vestil-cad step|iges curve OUT
//        vestil-cad read step|iges NAME
// Writing, the control points come on standard input as vertex lines numbered 1, 2,
// ..., in the order the spline takes them; OUT is written by way of a temporary file
// beside it. Status: 0 written, 1 the points or the file failed, 2 a usage error.
// Reading is started by vestil's fence (fence.h): the file comes on descriptor 0, and
// the answer goes out as one frame (wire.h) on descriptor 3, a refusal too; NAME is for
// messages.
#include "cadreader.h"
#include "cadspline.h"
#include "model.h"
#include "sandbox.h"
#include "wire.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Precision.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kit;

int fail(const std::string& why, int status = 1) {
    std::cerr << "vestil-cad: " << why << "\n";
    return status;
}

bool count(const char* text, int& v) {
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && v >= 4 && v <= 32767;
}

// Writes the shape to path through a temporary file beside it that takes its place
// only once complete. "" or why not.
std::string writeshape(const TopoDS_Shape& shape, const Handle(Geom_Geometry) & geometry, bool step,
                       const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return path + ": cannot write: " + std::strerror(errno);
    // The file gets the permissions of any new file, not mkstemp's private ones.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    bool written = false;
    if (step) {
        STEPControl_Writer writer;
        Interface_Static::SetCVal("write.step.schema", "AP214IS");
        written = writer.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone &&
                  writer.Write(temporary.c_str()) == IFSelect_RetDone;
    } else {
        IGESControl_Controller::Init();
        IGESControl_Writer writer("MM", 0);
        // The bare spline, an entity of its own: a face or an edge would go out trimmed,
        // and the writer remakes a trimmed curve with clamped knots.
        written = writer.AddGeom(geometry) && writer.Write(temporary.c_str());
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int e = errno;
        std::remove(temporary.c_str());
        return path + ": cannot write" +
               (e != 0 && written ? ": " + std::string(std::strerror(e)) : "");
    }
    return "";
}

// The spline of the file on standard input, as the answer's text: "surface M N" or
// "curve K" and the poles as a kit object file of points in that order, or "refused"
// and what the file holds instead.
std::string readback(const std::string& format) {
    Message::DefaultMessenger()->ChangePrinters().Clear();
    cad::spline got;
    std::string why;
    try {
        // The library reads by name: the file it was given, reopened through its
        // descriptor, the one file the walls let it open.
        why = cad::readspline("/proc/self/fd/0", format == "step", got);
    } catch (const Standard_Failure& e) {
        why = std::string("cannot be read: ") + e.GetMessageString();
    }
    if (!why.empty())
        return "refused\n" + why;
    std::string text = got.surface
                           ? "surface " + std::to_string(got.m) + " " + std::to_string(got.n)
                           : "curve " + std::to_string(got.m);
    text += '\n';
    char buffer[64];
    for (std::size_t k = 0; k < got.points.size(); ++k) {
        text += std::to_string(k + 1);
        // The shortest text that reads back as the same float.
        for (const float c : {got.points[k].x, got.points[k].y, got.points[k].z}) {
            text += ' ';
            text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, c).ptr);
        }
        text += '\n';
    }
    return text;
}

// Reading a stranger's file: the library was never meant to meet a hostile one, so the
// walls go up before a byte is read (the file on 0, the answer on 3, nothing else open,
// no new privileges, that one file readable and nothing writable, only the calls
// reading needs), and vestil bounds this process and checks what it answers.
[[noreturn]] void readfenced(int argc, char** argv) {
    using namespace kit::vestil;
    // The library sets itself up first: it asks the system who runs it, which the walls
    // refuse, and its answer names no file.
    try {
        IGESControl_Controller::Init();
        STEPControl_Controller::Init();
    } catch (...) {
        ::_exit(failedstatus);
    }
    const bool confined = wallin(answerfd, STDIN_FILENO, answerfd, failedstatus);
    const std::string format = argv[2];
    answerandend([&] {
        return format == "probe"
                   ? wallsprobe(std::vector<std::string>(argv + 3, argv + argc), confined)
                   : readback(format);
    });
}

int run(int argc, char** argv) {
    const char* usage = "usage: vestil-cad step|iges surface M N OUT, step|iges curve OUT, or "
                        "read step|iges NAME; the points to write, or the file to read, on "
                        "standard input";
    if (argc >= 3 && std::string_view(argv[1]) == "read" &&
        ((argc == 4 &&
          (std::string_view(argv[2]) == "step" || std::string_view(argv[2]) == "iges")) ||
         std::string_view(argv[2]) == "probe"))
        readfenced(argc, argv);
    if (argc < 4)
        return fail(usage, 2);
    const std::string format = argv[1], kind = argv[2];
    int m = 0, n = 0;
    const bool surface = kind == "surface";
    if ((format != "step" && format != "iges") || (kind != "surface" && kind != "curve") ||
        argc != (surface ? 6 : 4) || (surface && (!count(argv[3], m) || !count(argv[4], n))))
        return fail(usage, 2);
    const std::string out = argv[argc - 1];

    objectfile::model points;
    const objectfile::readresult read = objectfile::readmodel(std::cin, "standard input", points,
                                                              objectfile::separatorline::optional);
    if (!read.ok)
        return fail(read.error);
    const std::size_t have = points.vertices.size();
    if (points.type != objectfile::kind::empty ||
        (surface && have != static_cast<std::size_t>(m) * n) || (!surface && have < 4))
        return fail(
            surface ? "a " + std::to_string(m) + "x" + std::to_string(n) + " net needs " +
                          std::to_string(m * n) + " points, and " + std::to_string(have) + " came"
                    : "a curve needs at least 4 points, and " + std::to_string(have) + " came");

    // The library's messages would only repeat ours, or go to standard output.
    Message::DefaultMessenger()->ChangePrinters().Clear();
    try {
        TopoDS_Shape shape;
        Handle(Geom_Geometry) geometry;
        if (surface) {
            const Handle(Geom_BSplineSurface) s = cad::netsurface(points.vertices, m, n);
            shape = BRepBuilderAPI_MakeFace(s, Precision::Confusion()).Face();
            geometry = s;
        } else {
            const Handle(Geom_BSplineCurve) c = cad::polygoncurve(points.vertices);
            shape = BRepBuilderAPI_MakeEdge(c).Edge();
            geometry = c;
        }
        if (std::string why = writeshape(shape, geometry, format == "step", out); !why.empty())
            return fail(why);
    } catch (const Standard_Failure& e) {
        return fail(std::string("the spline cannot be made: ") + e.GetMessageString());
    }
    return 0;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// OpenCASCADE keeps its allocations for the whole process and frees them to no one; the
// leak checker of a sanitized build passes over what its libraries (libTK...) hold, and
// still checks this program's own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libTK\n";
}
// Quietly: vestil reads this program's last line of messages as its reason, and the
// checker's list of what it passed over would stand there instead.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
    return run(argc, argv);
}
