/*
 * Checks and names the files of an edit session and writes them. start() refuses outputs that
 * cannot be replaced or that are the points' own file, then leaves the rest of the setup to
 * begin(). Both forms of save() end in writeboth(), which writes the points first and then the
 * surface or curve made from that very text. The form with a savingplace also picks the file on a
 * first save and records its identity after writing, which changed() compares later.
 */
#include "session.h"

#include "inputtext.h"
#include "names.h"
#include "objectfile.h"
#include "writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <sstream>

namespace kit::vestil::edit {

namespace {

// Compares device and inode, so a link or another spelling of the path counts as the same file.
// False when either cannot be found, as for an output not made yet.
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
    // A file that cannot be read, or is too big for memory, counts as having no separator.
    try {
        if (!text.read(name))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::string_view t = text.text();
    // The word counts only at the start of a line: in " Faces:" it is found at 1 after a blank, so
    // the search goes on from 2.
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

std::string outputrefusal(const std::string& name) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0: the whole name is the
    // base.
    const std::string base = name.substr(name.find_last_of('/') + 1);
    if (name.ends_with('/') || base == "." || base == "..")
        return name + ": not a file's name; the output must be a regular file";
    struct stat st {};
    // A name that stands for nothing yet passes, as the save will make it.
    if (::stat(name.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return "";
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                                              : "a device";
    return name + ": is " + what + "; the output must be a regular file";
}

std::string kitname(const std::string& original) {
    const std::size_t slash = original.find_last_of('/');
    const std::size_t dot = original.find_last_of('.');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // The dot must come after the first character of the last part: "a.b/pts" gives "a.b/pts.dat",
    // and ".hidden" gives ".hidden.dat".
    const bool extension = dot != std::string::npos && dot > base; // not ".hidden"'s
    return (extension ? original.substr(0, dot) : original) + ".dat";
}

fileid identify(const std::string& name) {
    struct stat st {};
    fileid id;
    // A failed stat leaves the default id, so a file removed since compares unequal to the id it
    // had.
    if (::stat(name.c_str(), &st) != 0)
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.sec = st.st_mtim.tv_sec;
    id.nsec = st.st_mtim.tv_nsec;
    return id;
}

savingplace placefor(const loaded& points, const std::string& output) {
    savingplace at;
    at.original = points.name;
    at.avoid = output;
    // Another tool's file leaves points empty, which tells save() to claim a new file and
    // changed() that there is nothing to compare.
    if (points.kitfile) {
        at.points = points.name;
        at.id = identify(points.name);
    }
    return at;
}

bool changed(const savingplace& at) {
    return !at.points.empty() && identify(at.points) != at.id;
}

std::string claimfresh(const std::string& name, const std::string& avoid) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute and normal by text alone, so "./a.dat" and "a.dat" compare equal even when
    // neither exists.
    const fs::path avoided =
        avoid.empty() ? fs::path() : fs::absolute(avoid, ec).lexically_normal();
    // The number goes before ".dat" but after any other ending: "pts.dat" gives "pts-2.dat",
    // "pts.dat.unsaved" gives "pts.dat.unsaved-2".
    const bool dat = name.ends_with(".dat");
    const std::string stem = dat ? name.substr(0, name.size() - 4) : name;
    for (int k = 1; k <= 1000; ++k) {
        const std::string tried =
            k == 1 ? name : stem + "-" + std::to_string(k) + (dat ? ".dat" : "");
        // Skipped even when nothing has the name yet: the output written after the points would
        // replace them.
        if (!avoid.empty() && fs::absolute(tried, ec).lexically_normal() == avoided)
            continue;
        // O_EXCL makes the test and the creation one step, so two programs cannot both claim the
        // name.
        const int fd = ::open(tried.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return tried;
        }
        // Only a taken name is worth another number; callers put errno into their message.
        if (errno != EEXIST)
            return "";
    }
    return "";
}

std::string start(const settings& s, const loaded& points, editstate& state, int& status) {
    const bool net = s.view.join == joining::net;
    const std::string& output = net ? s.edit.surface : s.edit.curve;
    // Stands for each refusal made here; begin() sets its own status.
    status = 1;
    if (!output.empty())
        if (std::string bad = outputrefusal(output); !bad.empty())
            return bad;
    // The window saves the points over a kit file; the page only downloads them.
    if (s.output.empty() && points.kitfile)
        if (std::string bad = outputrefusal(points.name); !bad.empty())
            return bad;
    if (!output.empty() && samefile(output, points.name))
        return output + " is the file of points " + points.name + ": saving would lose it";
    return begin(net ? shape::surface : shape::curve, s.view.netm, s.view.netn, s.edit.M, s.edit.N,
                 points, state, status);
}

namespace {

std::string put(const std::string& name, const std::string& bytes) {
    return files::writeoutput(name, [&](std::ostream& f) {
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(f);
    });
}

// Writes the files; told names pointsname as the file of points.
saveresult writeboth(const editstate& state, const numbering& n, const std::string& pointsfile,
                     const std::string& output, const std::string& told) {
    // Never "-nan" in a file: the editor refuses what would overflow, and this holds
    // whatever state it is given.
    if (!acceptable(state))
        return {false, "not saved: the coordinates would overflow"};
    // The text is kept after writing because shapetext() reads the points back from it, rounded as
    // the file has them.
    const std::string points = pointstext(state, n);
    if (std::string fault = put(pointsfile, points); !fault.empty())
        return {false, printablename(fault)};
    if (output.empty())
        return {true, "saved " + told};
    // The points are already on disk when this fails, so the message tells both what was saved and
    // what was not.
    if (std::string fault = put(output, shapetext(state, points)); !fault.empty())
        return {false, "saved " + told + "; " + printablename(fault)};
    return {true, "saved " + told + " and " + printablename(output)};
}

} // namespace

saveresult save(const editstate& state, const numbering& n, const std::string& pointsfile,
                const std::string& output) {
    return writeboth(state, n, pointsfile, output, printablename(pointsfile));
}

saveresult save(const editstate& state, const numbering& n, savingplace& at,
                const std::string& output) {
    if (!at.points.empty()) {
        saveresult r = writeboth(state, n, at.points, output, printablename(at.points));
        // Taken whatever the outcome, since the points may be written though the output failed;
        // with the old id, changed() would blame another program for this write.
        at.id = identify(at.points);
        return r;
    }
    const std::string fresh = claimfresh(kitname(at.original), at.avoid);
    if (fresh.empty())
        return {false, printablename(kitname(at.original)) +
                           ": cannot write: " + std::strerror(errno ? errno : EACCES)};
    saveresult r = writeboth(state, n, fresh, output,
                             printablename(fresh) + " (" + printablename(at.original) +
                                 " is another tool's file, kept)");
    // Still empty after a failure means the points never got in. at.points stays empty too, so the
    // next save claims a name again.
    if (identify(fresh).size == 0 && !r.ok) {
        ::unlink(fresh.c_str()); // only the empty file claimed for it
        return r;
    }
    // Kept as the place even if only the output failed, so the next save writes here and does not
    // start a "-2".
    at.points = fresh;
    at.id = identify(fresh);
    return r;
}

std::string saveunsaved(const editstate& state, const numbering& n, const savingplace& at,
                        std::string& fault) {
    // For points from "pts.obj" not saved yet, this leads to "pts.dat.unsaved". The place itself
    // is left alone, so a later s is not affected.
    const std::string beside = at.points.empty() ? kitname(at.original) : at.points;
    const std::string name = claimfresh(beside + ".unsaved", at.avoid);
    if (name.empty()) {
        fault = printablename(beside + ".unsaved") + ": cannot write: " + std::strerror(errno);
        return "";
    }
    if (!acceptable(state)) {
        ::unlink(name.c_str());
        fault = "the coordinates would overflow";
        return "";
    }
    // On success this leaves fault empty; on failure the claimed file is removed again.
    if (fault = put(name, pointstext(state, n)); !fault.empty()) {
        ::unlink(name.c_str());
        fault = printablename(fault);
        return "";
    }
    return name;
}

} // namespace kit::vestil::edit
