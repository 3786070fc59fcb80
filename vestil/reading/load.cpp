#include "load.h"

#include "cadread.h"
#include "fileorder.h"
#include "foreign.h"
#include "import.h"
#include "inputtext.h"
#include "loadbytes.h"
#include "names.h"
#include "objectfile.h"
#include "stdinput.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace kit::vestil {

namespace {

// Reads the file whole into text, up to the bound no model passes: "" or why not. An
// endless input (/dev/zero) ends there.
std::string readbounded(const std::string& name, files::inputtext& text) {
    errno = 0;
    if (!text.read(name, mostunpacked))
        return name + ": cannot be read" +
               (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
    if (text.cut())
        return name + ": " + toolongmessage;
    return "";
}

} // namespace

std::string loadfiles(const std::vector<std::string>& names, std::vector<loaded>& models,
                      std::string* warnings, progress* signs, const frameoverride& turn) {
    models.clear();
    for (const auto& name : names) {
        if (name == "-") {
            if (std::string fault = loadstandardinput(models, warnings, turn);
                !fault.empty())
                return fault;
            continue;
        }
        // A file that can be read only once (a pipe, a device) is read whole first, so
        // that nothing opens it twice: a file of points is read again for its order,
        // and another tool's file once more by that tool's reader.
        if (struct stat st;
            ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            files::inputtext whole;
            if (std::string fault = readbounded(name, whole); !fault.empty())
                return fault;
            if (std::string fault = loadbytes(name, whole.text(), models, warnings, turn);
                !fault.empty())
                return fault;
            continue;
        }
        errno = 0;
        std::ifstream f(name, std::ios::binary);
        if (!f)
            return name + ": cannot be opened" +
                   (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
        loaded l{name, {}};
        objectfile::readresult r;
        if (ticker tick = signs ? signs->stage("reading") : ticker(); tick) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(name, ec);
            tickingbuf counted(*f.rdbuf(), ec ? 0.0 : static_cast<double>(size), tick);
            std::istream in(&counted);
            r = objectfile::readmodel(in, name, l.model, objectfile::separatorline::optional);
        } else {
            r = objectfile::readmodel(f, name, l.model, objectfile::separatorline::optional);
        }
        if (r.ok) {
            if (warnings && !r.warning.empty())
                *warnings += printablename(r.warning) + "\n";
            if (ispoints(l.model)) {
                std::ifstream again(name, std::ios::binary);
                const std::string text{std::istreambuf_iterator<char>(again), {}};
                l.order = fileorder(text, l.model.vertices.size());
            }
            l.kitfile = true;
            models.push_back(std::move(l));
            continue;
        }
        // The content decides: what could begin a kit file keeps the kit reader's
        // message, and anything else goes to the readers of other formats.
        std::string head;
        std::uintmax_t size = 0;
        if (!filehead(name, head, size) || (lookskit(head) && foreignformat(head, size).empty()))
            return r.error;
        // STEP and IGES hold the kit's spline exactly, its poles the points.
        if (const cadkind cad = cadfileof(head, name); cad != cadkind::none && !lookskit(head)) {
            loaded spline;
            if (std::string fault = readcad(name, cad, spline); !fault.empty())
                return fault;
            models.push_back(std::move(spline));
            continue;
        }
        // PLY is the kit's own to read: it reads back every PLY it writes.
        if (isply(head)) {
            files::inputtext whole;
            if (std::string fault = readbounded(name, whole); !fault.empty())
                return fault;
            if (std::string fault = readply(name, whole.text(), models, turn); !fault.empty())
                return fault;
            continue;
        }
        if (std::string fault;
            readforeign(name, models, fault, signs ? signs->stage("reading") : ticker(), turn) ==
            foreignread::fault)
            return fault;
    }
    return "";
}

} // namespace kit::vestil
