#include "output.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace kit::console;

TEST(Output, FinishingReportsALostWrite) {
    std::ofstream full;
    ASSERT_TRUE(createoutput(full, "/dev/full"));
    full << "1 1.000000 2.000000 3.000000\n";
    std::ostringstream console;
    EXPECT_EQ(finishoutput(full, console), exitwritefail);
    EXPECT_EQ(console.str(), writefailmessage);

    std::ofstream none;
    EXPECT_FALSE(createoutput(none, "/nonexistent-folder/file.dat"));
}

TEST(Output, AFolderIsNoInput) {
    // A folder would open as a file and fail only on the first read.
    std::ifstream refused;
    EXPECT_FALSE(openinput(refused, "."));
}

} // namespace
