#include "harness.h"
#include "orbane.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

TEST(Orbane, Placeholder) {
    std::ostringstream s;
    writesphere(s);
    EXPECT_EQ(harness::lines(s.str()).size(), 123u);
}

} // namespace
