// Starting the kit's built programs from tests and benchmarks: one way to start a
// program, feed it, wait for it with a bound, and read what it left.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace kit::testsupport {

// Asks condition() again every step until it holds, for a minute at most: what a
// window or a server shows comes when it comes. False when it never held.
template <class F> bool eventually(F condition, std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

// The path of a program built into the kit's bin folder.
std::string program(const std::string& name);

// A file's whole content; "" when it cannot be read.
std::string slurp(const std::string& path);
bool endswith(const std::string& s, const std::string& tail);

// A fresh folder under the system's temporary folder, named kit-<stem>-XXXXXX, removed
// with all in it when this goes, read-only parts included. Throws std::runtime_error
// when it cannot be made.
class tempfolder {
  public:
    explicit tempfolder(const std::string& stem);
    ~tempfolder();
    tempfolder(const tempfolder&) = delete;
    tempfolder& operator=(const tempfolder&) = delete;
    const std::filesystem::path& path() const { return root; }

  private:
    std::filesystem::path root;
};

// Makes a named pipe at path and feeds it text from a writer process of its own,
// detached, so that nobody has to wait for it: the pipe gives the text once, to the
// first reader, as a pipe does. False when the pipe cannot be made.
bool feedfifo(const std::filesystem::path& path, const std::string& text);

struct launch {
    std::string path;
    std::vector<std::string> args; // after the program's own name
    std::string dir;               // the working folder; "" keeps the caller's
    // Standard input from this file; "" gives a pipe that process::feed writes.
    std::string stdinfile;
    // Standard input closed instead, as a shell's <&- leaves it; the same for standard
    // output (>&-).
    bool closedinput = false, closedoutput = false;
    // The largest file the program may write, in bytes (RLIMIT_FSIZE); 0 sets none.
    long filesizelimit = 0;
    // Standard output and error into these files; "" sends them to /dev/null.
    std::string stdoutfile, stderrfile;
    // Set, or unset when the value is empty.
    std::vector<std::pair<std::string, std::string>> env;
    // When the caller is root, the program runs as the user nobody, so that file
    // permissions hold for it as they do for every other user.
    bool unprivileged = false;
};

// A started program. The destructor kills it if it still runs, and reaps it.
class process {
  public:
    // Throws std::runtime_error when it cannot be started at all; a program that cannot
    // be executed ends at once with status 127.
    explicit process(const launch& l);
    ~process();
    process(const process&) = delete;
    process& operator=(const process&) = delete;

    pid_t pid() const { return child; }
    // Writes to standard input (a pipe); false once it is closed or the program is gone.
    bool feed(const std::string& text);
    void closeinput();
    // The exit status (or minus the signal that ended it) once the program has ended
    // within the timeout; nothing while it still runs.
    // A negative timeout blocks until the end, so a timed caller pays no polling step.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    void kill();
    // Processor time, user and system, in seconds, that the program used; 0 until it
    // has ended.
    double cpuseconds() const { return cpu; }
    // The most memory the program, or any child it waited for, held at once, in bytes;
    // 0 until it has ended.
    double peakbytes() const { return peak; }

  private:
    pid_t child = -1;
    int input = -1;
    std::optional<int> ended;
    double cpu = 0;
    double peak = 0;
};

// The exit status of p, or -1 when it has not ended within a minute. nudge() is called
// every 300 ms while it runs, for a program that ends on a key or a closed window.
template <class F> int endstatus(process& p, F nudge) {
    for (int tries = 0; tries < 200; ++tries) {
        nudge();
        if (const auto s = p.wait(std::chrono::milliseconds(300)))
            return *s;
    }
    return -1;
}

// The uid and gid of the user nobody, for folders such a program must write.
bool nobody(uid_t& uid, gid_t& gid);

} // namespace kit::testsupport
