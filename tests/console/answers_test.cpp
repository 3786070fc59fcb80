#include "answers.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace kit::console;

const refusal ok;
const refusal bad = badanswermessage;
const refusal end = endanswermessage;
const refusal badname = badnamemessage;

TEST(Answers, IntegersAndWords) {
    std::istringstream in("  4 \n -12\t+7 abc 32767 -32768 32768 99999999999999999999 x");
    int16_t v = 0;
    EXPECT_EQ(readint(in, v), ok);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(readint(in, v), ok);
    EXPECT_EQ(v, -12);
    EXPECT_EQ(readint(in, v), ok);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(readint(in, v), bad);
    std::string w;
    EXPECT_EQ(readword(in, w), ok);
    EXPECT_EQ(w, "abc");
    EXPECT_EQ(readint(in, v), ok);
    EXPECT_EQ(v, 32767);
    EXPECT_EQ(readint(in, v), ok);
    EXPECT_EQ(v, -32768);
    EXPECT_EQ(readint(in, v), bad);
    EXPECT_EQ(readint(in, v), bad); // the whole long number went as one answer
    EXPECT_EQ(readword(in, w), ok);
    EXPECT_EQ(w, "x");
    EXPECT_EQ(readint(in, v), end);
    EXPECT_EQ(readword(in, w), end);
}

TEST(Answers, ANulByteIsNoFileName) {
    std::istringstream in(std::string("net.dat\0x next", 14));
    std::string w;
    EXPECT_EQ(readword(in, w), badname);
    EXPECT_EQ(readword(in, w), ok);
    EXPECT_EQ(w, "next");
}

TEST(Answers, WordsHaveNoLengthLimit) {
    std::string longname(300, 'n');
    std::istringstream in("\r\n" + longname + "\r\n");
    std::string w;
    EXPECT_EQ(readword(in, w), ok);
    EXPECT_EQ(w, longname);
}

} // namespace
