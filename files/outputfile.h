// Opening the files the generators read and write, ending a run with a message, and
// finishing the one output file each writes. Every generator ends through
// outputfile::finish(), so a lost write can never end with status 0, and an output
// replaces its target only once it has been written in full.
#pragma once

#include <cstddef>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace kit::console {

// Exit statuses shared by the generators.
inline constexpr int exitok = 0;
inline constexpr int exiterror = 1;       // a message was printed; nothing finished
inline constexpr int exitwritefail = 255; // the output file could not be completed

// Opens a file for reading. Returns false when it cannot be opened or is a folder,
// which would otherwise open and then fail on the first read.
bool openinput(std::ifstream& fp, const std::string& name);

// A block of memory taken from the system in one piece with every page made present
// at once. Each first touch of a fresh page otherwise traps into the kernel, and on a
// virtual machine that trap is dear: a large buffer made present at once costs about
// half as much. Throws std::bad_alloc when the system has no room.
class pages {
  public:
    pages() = default;
    explicit pages(std::size_t size);
    ~pages();
    pages(pages&& other) noexcept;
    pages& operator=(pages&& other) noexcept;
    pages(const pages&) = delete;
    pages& operator=(const pages&) = delete;

    char* data() const { return begin; }
    std::size_t size() const { return length; }

  private:
    char* begin = nullptr;
    std::size_t length = 0;
};

// The whole text of an input file, read once. Opening it once lets a FIFO or a pipe
// (/dev/fd/N) be read like a plain file.
class inputtext {
  public:
    // Returns false when the file cannot be opened, is a folder, or a read fails;
    // throws std::bad_alloc when the text does not fit in memory.
    bool read(const std::string& name);
    std::string_view text() const { return {room.data(), length}; }

  private:
    pages room;
    std::size_t length = 0;
};

// Prints a generator's message on the console, without a line break as every
// generator message is, and returns exiterror for the caller to end with.
int refuse(std::ostream& console, const std::string& message);

// Printed when the output file could not be completed, before exit status 255.
inline constexpr const char* writefailmessage = "Output file could not be written";

// One output file, written to a temporary file beside its target and renamed over the
// target when finished, so that a refused or failed run leaves the target as it was
// and two runs writing one name leave one of their files whole, never a mixture.
// A symbolic link is followed: the file beside its final target is replaced and the
// link stays. A target that is not a regular file once links are followed (/dev/null,
// a FIFO, a pipe reached as /dev/stdout or /proc/self/fd/1) is written directly, since
// nothing may be renamed over a device. A replaced file keeps its permission bits; a
// new one gets those the umask allows. Destroyed before finish(), it removes its
// temporary file; so does a SIGINT, SIGTERM or SIGHUP that ends the program meanwhile,
// which is then raised again so the caller sees how the program ended. SIGXFSZ is
// ignored from create() on, so a file-size limit fails a write like a full disk.
class outputfile {
  public:
    outputfile() = default;
    ~outputfile();
    outputfile(const outputfile&) = delete;
    outputfile& operator=(const outputfile&) = delete;

    // Creates the temporary file (or opens a non-regular target). Returns false when
    // the target cannot be written: a missing or unwritable folder, a folder of that
    // name, a name too long for its folder, a loop of symbolic links. Then nothing
    // exists that did not before.
    bool create(const std::string& name);

    // The stream to write to; valid after create() succeeded.
    std::ostream& stream() { return fp; }

    // Flushes and closes the file and puts it in place of the target. Returns exitok
    // when every write, the close and the rename succeeded; otherwise removes the
    // temporary file, prints writefailmessage on the console, without a line break,
    // and returns exitwritefail (a full disk, /dev/full).
    int finish(std::ostream& console);

  private:
    void open(const std::string& path);

    // The stream's buffer: the writers fill it in place, and the file gets a few large
    // writes instead of many small ones (larger blocks cost more in fresh memory than
    // they save). Declared before the stream, which may flush into it when destroyed.
    pages block;
    std::ofstream fp;
    std::string temp;   // the temporary file, "" when writing the target directly
    std::string target; // the file the temporary one replaces
    int slot = -1;      // where the temporary file is kept for removal on a signal
};

} // namespace kit::console
