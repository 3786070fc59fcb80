#include "inputtext.h"
#include "outputfile.h"
#include "process.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using namespace kit::files;
using kit::console::exitwritefail;

TEST(Output, FinishingReportsALostWrite) {
    outputfile full;
    ASSERT_TRUE(full.create("/dev/full"));
    full.stream() << "1 1.000000 2.000000 3.000000\n";
    std::ostringstream console;
    EXPECT_EQ(full.finish(console), exitwritefail);
    EXPECT_EQ(console.str(), writefailmessage);

    outputfile none;
    EXPECT_FALSE(none.create("/nonexistent-folder/file.dat"));
}

TEST(Input, AFolderIsNoInput) {
    // A folder would open as a file and fail only on the first read.
    inputtext refused;
    EXPECT_FALSE(refused.read("."));
}

// Bytes of every value, long enough to need more than one read and, from a pipe, more
// than the first room.
std::string sample(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(i * 131 % 256);
    return s;
}

TEST(Input, ReadsAFileWhole) {
    kit::testsupport::tempfolder d("input");
    for (std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{300001}}) {
        const std::string bytes = sample(size);
        const std::string name = (d.path() / "in.dat").string();
        std::ofstream(name, std::ios::binary) << bytes;
        inputtext in;
        ASSERT_TRUE(in.read(name)) << size;
        EXPECT_EQ(in.text(), bytes) << size;
    }
    inputtext missing;
    EXPECT_FALSE(missing.read((d.path() / "none.dat").string()));
    inputtext folder;
    EXPECT_FALSE(folder.read(d.path().string()));
}

TEST(Input, ReadsAPipeWholeWhateverItsLength) {
    // A pipe has no size to go by: its room grows as it is read.
    const std::string bytes = sample(1000003);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.data() + at, bytes.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        close(fds[1]);
    });
    inputtext in;
    const bool read = in.read("/dev/fd/" + std::to_string(fds[0]));
    writer.join();
    close(fds[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(in.text(), bytes);
}

} // namespace
