#include "output.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace kit::console;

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

TEST(Output, AFolderIsNoInput) {
    // A folder would open as a file and fail only on the first read.
    std::ifstream refused;
    EXPECT_FALSE(openinput(refused, "."));
}

} // namespace
