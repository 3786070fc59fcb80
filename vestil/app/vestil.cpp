#include "vestil.h"

#include "cadexport.h"
#include "cadread.h"
#include "foreign.h"
#include "formats.h"
#include "import.h"
#include "info.h"
#include "interactive.h"
#include "load.h"
#include "names.h"
#include "objectfile.h"
#include "progress.h"
#include "render.h"
#include "session.h"
#include "stdinput.h"
#include "through.h"
#include "writing.h"

#include "arguments.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <utility>

namespace kit::vestil {

namespace {

// Where a name leads: the file it stands for when that exists, otherwise the place a
// new file would be made, with links followed and the folder made absolute.
struct place {
    bool exists = false;
    bool device = false; // a character device: a terminal, /dev/null
    dev_t dev = 0;
    ino_t ino = 0;
    std::filesystem::path path;
};

place placeof(const std::string& name) {
    namespace fs = std::filesystem;
    place p;
    struct stat st {};
    if (stat(name.c_str(), &st) == 0) {
        p.exists = true;
        p.device = S_ISCHR(st.st_mode);
        p.dev = st.st_dev;
        p.ino = st.st_ino;
        return p;
    }
    std::error_code ec;
    fs::path path = name;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        const fs::path link = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    const fs::path absolute = fs::absolute(path, ec);
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
    p.path = ((ec ? absolute.parent_path() : folder) / absolute.filename()).lexically_normal();
    return p;
}

bool sameplace(const place& a, const place& b) {
    if (a.exists != b.exists)
        return false;
    return a.exists ? a.dev == b.dev && a.ino == b.ino : a.path == b.path;
}

// Says what is wrong with the command line, and how to learn the right one.
int usageerror(std::ostream& err, const std::string& bad) {
    err << "vestil: " << printablename(bad) << "\nTry 'vestil --help'.\n";
    return console::exitusage;
}

// --up and --scale turn and scale other tools' files alone: with none of them among the
// models they would do nothing, and a line that asks for nothing is refused.
std::string framerefusal(const std::vector<loaded>& models, const frameoverride& turn) {
    if (turn.up == 0 && turn.scale <= 0)
        return "";
    for (const loaded& l : models)
        if (!l.frame.empty())
            return "";
    return std::string(turn.up != 0 ? "--up" : "--scale") +
           " sets the frame of another tool's file, and every file given is a kit object file";
}

// Writes a report to out, or says on err why it did not arrive and returns 1.
int flushed(std::ostream& out, std::ostream& err) {
    errno = 0;
    if (out.flush())
        return 0;
    err << "vestil: standard output could not be written: " << files::writereason(errno) << "\n";
    return 1;
}

// Writes name through write, or standard output (out) for "-".
std::string put(const std::string& name, std::ostream& out,
                const std::function<bool(std::ostream&)>& write) {
    if (name != "-")
        return files::writeoutput(name, write);
    errno = 0;
    if (write(out) && out.flush())
        return "";
    return "standard output could not be written: " + files::writereason(errno);
}

} // namespace

std::string outputclash(const settings& s) {
    std::vector<std::pair<std::string, place>> outputs;
    // Standard output ("-") is no file: it clashes only with itself and with --info.
    const char* onstdout = s.output == "-" ? "--output -" : s.exportfile == "-" ? "--export -" : "";
    if (s.output == "-" && s.exportfile == "-")
        return "--output - and --export - both write to standard output: one would spoil the other";
    if (s.info && *onstdout)
        return std::string("--info and ") + onstdout +
               " both write to standard output: one would spoil the other";
    for (const std::string* name : {&s.output, &s.exportfile})
        if (!name->empty() && *name != "-")
            outputs.emplace_back(*name, placeof(*name));
    if (outputs.size() == 2 && sameplace(outputs[0].second, outputs[1].second) &&
        !outputs[0].second.device)
        return outputs[0].first + " and " + outputs[1].first +
               " are the same file: one output would replace the other";
    for (const auto& [name, out] : outputs) {
        if (!out.exists || out.device)
            continue;
        for (const std::string& input : s.files)
            if (input != "-" && sameplace(out, placeof(input)))
                return name + " is the input file " + input + ": writing it would lose the model";
    }
    return "";
}

namespace {

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    settings s;
    if (std::string bad = parseoptions(argc, argv, s); !bad.empty()) {
        return usageerror(err, bad);
    }
    if (s.help) {
        out << usage();
        return flushed(out, err);
    }
    if (s.version) {
        out << "vestil " << console::version() << "\n";
        return flushed(out, err);
    }
    if (std::string clash = outputclash(s); !clash.empty()) {
        err << "vestil: " << printablename(clash) << "; nothing written\n";
        return 1;
    }
    std::vector<loaded> models;
    std::string warnings;
    progress signs(err, isatty(STDERR_FILENO) != 0);
    if (std::string fault = s.edit.through.empty()
                                ? loadfiles(s.files, models, &warnings, &signs, s.frame)
                                : edit::loadthrough(s, models, &warnings);
        !fault.empty()) {
        signs.done();
        err << printablename(fault) << "\n";
        return 1;
    }
    signs.done();
    // Told whatever is done with the models, so every use of a file agrees on it.
    err << warnings;
    if (std::string bad = joinrefusal(models, s.view); !bad.empty()) {
        return usageerror(err, bad);
    }
    for (const loaded& l : models)
        if (std::string bad = splinerefusal(l, s.view); !bad.empty())
            return usageerror(err, bad);
    if (std::string bad = framerefusal(models, s.frame); !bad.empty())
        return usageerror(err, bad);
    // The edit is refused before any window opens, so without a display too.
    if (s.edit.on) {
        edit::editstate state;
        int status = 0;
        if (std::string bad = edit::start(s, models.at(0), state, status); !bad.empty()) {
            if (status == console::exitusage)
                return usageerror(err, bad);
            err << "vestil: " << printablename(bad) << "\n";
            return status;
        }
        const std::string& output = s.view.join == joining::net ? s.edit.surface : s.edit.curve;
        if (!s.edit.cad.empty())
            if (std::string bad = cadsaverefusal(s.edit.cad, output); !bad.empty()) {
                err << "vestil: " << printablename(bad) << "\n";
                return 1;
            }
    }
    if (s.info) {
        for (const auto& l : models)
            writeinfo(out, printablename(l.name), summarise(l.model), printablename(l.object),
                      l.frame);
        if (flushed(out, err) != 0)
            return 1;
    }
    // The export, then the output, each through its row of the format table.
    for (const auto& output :
         {std::pair{&s.exportfile, s.exportas}, std::pair{&s.output, s.outputas}}) {
        // Named plainly, not bound in the loop's head: the lambda below captures them.
        const std::string* const name = output.first;
        const auto format = output.second;
        if (name->empty())
            continue;
        outputjob job{models, s, {}, {}, {}};
        if (format->refusal)
            if (std::string refusal = format->refusal(job); !refusal.empty()) {
                err << "vestil: " << printablename(refusal) << "\n";
                return 1;
            }
        if (format->picture)
            job.pic = compose(models, s.view, s.width, s.height, signs.stage("drawing"));
        signs.done();
        if (std::string fault =
                put(*name, out, [&](std::ostream& f) { return format->write(job, f); });
            !fault.empty()) {
            err << "vestil: " << printablename(fault) << "\n";
            return 1;
        }
    }
    if (!s.info && s.exportfile.empty() && s.output.empty())
        return runwindow(s, models, err);
    return 0;
}

} // namespace

int vestilmain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    try {
        return run(argc, argv, out, err);
    } catch (const std::bad_alloc&) {
        err << "vestil: out of memory\n";
        return 1;
    }
}

} // namespace kit::vestil
