#include "session.h"

#include "inputtext.h"
#include "names.h"
#include "objectfile.h"
#include "writing.h"

#include <sys/stat.h>

#include <new>
#include <sstream>

namespace kit::vestil::edit {

namespace {

bool samefile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether the file's text has the separator line: in a file of points alone it can
// only end them.
bool hasseparator(const std::string& name) {
    files::inputtext text;
    try {
        if (!text.read(name))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::string_view t = text.text();
    for (std::size_t at = t.find("Faces:"); at != std::string_view::npos;
         at = t.find("Faces:", at + 1))
        if (at == 0 || t[at - 1] == '\n')
            return true;
    return false;
}

} // namespace

numbering numberingof(const loaded& points, shape kind) {
    return numberingof(points, kind, hasseparator(points.name));
}

std::string start(const settings& s, const loaded& points, editstate& state, int& status) {
    const bool net = s.view.join == joining::net;
    const std::string& output = net ? s.edit.surface : s.edit.curve;
    if (!output.empty() && samefile(output, points.name)) {
        status = 1;
        return output + " is the file of points " + points.name + ": saving would lose it";
    }
    return begin(net ? shape::surface : shape::curve, s.view.netm, s.view.netn, s.edit.M, s.edit.N,
                 points, state, status);
}

saveresult save(const editstate& state, const numbering& n, const std::string& pointsfile,
                const std::string& output) {
    const std::string points = pointstext(state, n);
    const auto put = [](const std::string& name, const std::string& bytes) {
        return writeoutput(name, [&](std::ostream& f) {
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return static_cast<bool>(f);
        });
    };
    if (std::string fault = put(pointsfile, points); !fault.empty())
        return {false, printablename(fault)};
    if (output.empty())
        return {true, "saved " + printablename(pointsfile)};
    if (std::string fault = put(output, shapetext(state, points)); !fault.empty())
        return {false, "saved " + printablename(pointsfile) + "; " + printablename(fault)};
    return {true, "saved " + printablename(pointsfile) + " and " + printablename(output)};
}

} // namespace kit::vestil::edit
