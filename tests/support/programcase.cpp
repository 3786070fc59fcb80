/*
 * Carries out one table row: its fields become harness options, the program runs, and its output,
 * status and remaining folder entries are compared with the row. contents builds the map for that
 * last comparison by walking the folder recursively and adding permissions as it goes, so it has
 * to follow the row's own check.
 */
#include "programcase.h"

#include "harness.h"

namespace fs = std::filesystem;

namespace kit::testsupport {

void PrintTo(const programcase& c, std::ostream* os) {
    *os << c.name;
}

std::string casename(const testing::TestParamInfo<programcase>& p) {
    return p.param.name;
}

namespace {

// The prefix carries the path so far, so a file b in folder a is entered as "a/b".
void walk(const fs::path& dir, const std::string& prefix, folder& entries) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = prefix + e.path().filename().string();
        // symlink_status does not follow links, so a link to a folder is recorded as a link and
        // never walked.
        const fs::file_status s = fs::symlink_status(e.path());
        if (fs::is_symlink(s)) {
            entries[name] = linkto(fs::read_symlink(e.path()).string());
        } else if (fs::is_directory(s)) {
            entries[name] = subfolder;
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            walk(e.path(), name + "/", entries);
        } else if (fs::is_fifo(s)) {
            entries[name] = fifo;
        } else {
            fs::permissions(e.path(), fs::perms::owner_read, fs::perm_options::add, ec);
            entries[name] = slurp(e.path());
        }
    }
}

} // namespace

folder contents(const fs::path& dir) {
    folder entries;
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    walk(dir, "", entries);
    return entries;
}

void runcase(const std::string& name, const programcase& c) {
    harness::options opts;
    opts.input = c.answers;
    opts.files = c.before;
    opts.timeoutseconds = 60;
    opts.unprivileged = c.unprivileged;
    opts.stdinfile = c.stdinfrom;
    opts.filesizelimit = c.filesizelimit;
    std::string path = program(name);
    // After -c and the script, the next argument becomes $0, so the path needs no quoting inside
    // the script text.
    if (c.pipedoutput) {
        // The shell reports the program's status on standard error, after its own.
        opts.args = {"-c", "{ \"$0\" 3>&1; echo \" status $?\" >&2; } | cat", path};
        path = "/bin/sh";
    }
    harness::result r = harness::run(path, opts, c.setup);
    ASSERT_FALSE(r.timedout) << "hung";
    if (c.pipedoutput) {
        // The last match is taken, as the program may print the same words itself. The marker has
        // 8 characters: from " status 2" the number is read at offset 8, and the erase leaves only
        // the program's own errors.
        const std::size_t at = r.err.rfind(" status ");
        ASSERT_NE(at, std::string::npos) << r.err;
        r.status = std::stoi(r.err.substr(at + 8));
        r.err.erase(at);
    }
    ASSERT_GE(r.status, 0) << "killed by a signal";
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Run before the folder is opened up for reading, so a check sees modes as left.
    if (c.check)
        c.check(r.dir);
    EXPECT_EQ(contents(r.dir), c.after);
}

} // namespace kit::testsupport
