#include "loadbytes.h"

#include "cadread.h"
#include "fileorder.h"
#include "foreign.h"
#include "import.h"
#include "names.h"
#include "objectfile.h"

#include <istream>
#include <streambuf>
#include <utility>

namespace kit::vestil {

namespace {

// The bytes as a stream, without a copy; the stream only reads them.
struct viewbuf : std::streambuf {
    explicit viewbuf(std::string_view s) {
        char* p = const_cast<char*>(s.data());
        setg(p, p, p + s.size());
    }
};

} // namespace

const std::string toolongmessage = "cannot be read: more than " +
                                   std::to_string(mostunpacked >> 20) +
                                   " MiB, more than any model the kit can hold needs";

std::string loadbytes(const std::string& name, std::string_view bytes, std::vector<loaded>& models,
                      std::string* warnings, const frameoverride& turn) {
    viewbuf buf(bytes);
    std::istream f(&buf);
    loaded l{name, {}};
    auto r = objectfile::readmodel(f, name, l.model, objectfile::separatorline::optional);
    if (r.ok) {
        if (warnings && !r.warning.empty())
            *warnings += printablename(r.warning) + "\n";
        if (ispoints(l.model))
            l.order = fileorder(bytes, l.model.vertices.size());
        l.kitfile = true;
        models.push_back(std::move(l));
        return "";
    }
    // As for a file: the content decides between the kit reader and the others.
    if (lookskit(bytes) && foreignformat(bytes, bytes.size()).empty())
        return r.error;
    // STEP and IGES by their first line: standard input has no name to tell them by.
    if (const cadkind cad = cadfileof(bytes, ""); cad != cadkind::none && !lookskit(bytes)) {
        loaded spline;
        if (std::string fault = readcadbytes(name, cad, bytes, spline); !fault.empty())
            return fault;
        models.push_back(std::move(spline));
        return "";
    }
    if (isply(bytes))
        return readply(name, bytes, models, turn);
    std::string fault;
    return readforeignbytes(name, bytes, "", models, fault, {}, turn) == foreignread::fault ? fault
                                                                                            : "";
}

} // namespace kit::vestil
