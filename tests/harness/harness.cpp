/*
 * Runs one program in a temporary folder of its own and gathers what it did. run() lays out the
 * files, lets the caller's setup add to them, hands them over if asked, and only then starts the
 * process, whose standard streams are files outside its working folder. The result shares
 * ownership of the folder, so its file queries read from disk for as long as a copy lives.
 */
#include "harness.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kit::harness {

namespace {

using testsupport::slurp;

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// The run's folder, work/, beside io/ for its standard streams.
struct tempdir {
    // Declared before root, which is initialised from it.
    testsupport::tempfolder folder{"run"};
    fs::path root = folder.path();
    tempdir() {
        fs::create_directory(root / "work");
        fs::create_directory(root / "io");
    }
};

// Hands the folder and all in it to nobody, keeping every permission the setup made.
void givetonobody(const fs::path& dir) {
    uid_t uid = 0;
    gid_t gid = 0;
    if (!testsupport::nobody(uid, gid))
        throw std::runtime_error("no user nobody");
    // lchown changes a link itself, so a link made by setup does not pass its target to nobody.
    if (lchown(dir.c_str(), uid, gid) != 0)
        throw std::runtime_error("cannot hand the folder over");
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (lchown(it->path().c_str(), uid, gid) != 0)
            throw std::runtime_error("cannot hand a file over");
}

} // namespace

// symlink_status does not follow links, so a link whose target is gone still counts as existing.
bool result::exists(const std::string& name) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(dir / name, ec));
}

std::string result::file(const std::string& name) const {
    return slurp(dir / name);
}

std::vector<std::string> result::files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no set order; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

result run(const std::string& path, const options& opts, void (*setup)(const fs::path&)) {
    auto dir = std::make_shared<tempdir>();
    result r;
    r.keep = dir;
    r.dir = dir->root / "work";
    for (const auto& [name, content] : opts.files)
        spit(r.dir / name, content);
    if (setup)
        setup(r.dir);
    // Comes after setup so that what setup made is handed over too. Without root the step is
    // skipped, as ownership could not be given away.
    if (opts.unprivileged && geteuid() == 0)
        givetonobody(r.dir);
    const fs::path in = dir->root / "io" / "stdin";
    const fs::path out = dir->root / "io" / "stdout";
    const fs::path err = dir->root / "io" / "stderr";
    spit(in, opts.input);

    testsupport::launch l;
    l.path = path;
    l.args = opts.args;
    l.dir = r.dir;
    l.stdinfile = opts.stdinfile.empty() ? in : r.dir / opts.stdinfile;
    l.filesizelimit = opts.filesizelimit;
    l.closedinput = opts.closedinput;
    l.closedoutput = opts.closedoutput;
    l.stdoutfile = out;
    l.stderrfile = err;
    l.env = opts.env;
    l.unprivileged = opts.unprivileged;
    testsupport::process p(l);
    std::optional<int> status = p.wait(std::chrono::seconds(opts.timeoutseconds));
    if (!status) {
        p.kill();
        // The killed process is waited for again, so status holds a value before it is read below.
        status = p.wait(std::chrono::milliseconds(-1));
        r.timedout = true;
    }
    r.status = *status;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// An empty text gives no lines, and a final line end adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace kit::harness
