// The floor of a generator run: the least a process can do and still leave the same
// file. It reads the generator's input file, then writes the finished output bytes,
// which it finds already in memory, into a new file.
//
//   floor INPUT FD OUTPUT
//
// FD is an open descriptor, inherited from the benchmark, of an in-memory file that
// holds the output bytes; mapping it costs no copy. Plain system calls in a static
// program, so the process starts as fast as a process can. Exit status 0, or 1 on
// any failure.
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeall(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 1;
    const int bytesfd = std::atoi(argv[2]);
    struct stat st {};
    if (fstat(bytesfd, &st) != 0)
        return 1;
    const auto size = static_cast<std::size_t>(st.st_size);
    const void* bytes =
        size ? mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, bytesfd, 0) : nullptr;
    if (bytes == MAP_FAILED)
        return 1;

    // The generator reads its whole input, so the floor does too, through one small
    // buffer used again for each block: the cheapest way to read it, as a floor must be
    // (a generator that reads through a window would otherwise beat it).
    const int in = open(argv[1], O_RDONLY);
    if (in < 0)
        return 1;
    static char block[65536];
    for (ssize_t r; (r = read(in, block, sizeof block)) != 0;)
        if (r < 0)
            return 1;
    close(in);

    const int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return 1;
    if (!writeall(out, static_cast<const char*>(bytes), size))
        return 1;
    return close(out) == 0 ? 0 : 1;
}
