#include "answers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <utility>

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

// Answers that break off with a read error, as a device gone away gives: the file
// buffer throws from the very calls the scan makes.
struct brokenbuf : std::streambuf {
    explicit brokenbuf(std::string given) : text(std::move(given)) {
        setg(text.data(), text.data(), text.data() + text.size());
    }
    int underflow() override { throw std::ios_base::failure("read error"); }
    std::string text;
};

TEST(Answers, AReadErrorEndsTheAnswersAsTheirEndDoes) {
    // Standard input a folder: it opens, and every read of it fails.
    for (bool word : {true, false}) {
        std::filebuf folder;
        ASSERT_TRUE(folder.open(".", std::ios::in));
        std::istream in(&folder);
        std::string w;
        int16_t v = 0;
        EXPECT_EQ(word ? readword(in, w) : readint(in, v), end) << (word ? "word" : "number");
    }
    brokenbuf broken("4 net.d");
    std::istream in(&broken);
    int16_t v = 0;
    std::string w;
    EXPECT_EQ(readint(in, v), ok);
    EXPECT_EQ(readword(in, w), ok); // cut short by the error as by an end
    EXPECT_EQ(w, "net.d");
    EXPECT_EQ(readint(in, v), end);
}

// The prompt written before an answer is asked for must reach the screen before the
// program waits: answers are scanned from the buffer, past the stream's own flush.
// A console that shows what was written only when it is flushed.
struct screenbuf : std::streambuf {
    std::string shown, pending;
    int overflow(int c) override {
        pending += static_cast<char>(c);
        return c;
    }
    int sync() override {
        shown += pending;
        pending.clear();
        return 0;
    }
};

TEST(Answers, APromptIsFlushedBeforeTheAnswerIsRead) {
    screenbuf screen;
    std::ostream prompts(&screen);
    std::istringstream in("4 net.dat");
    in.tie(&prompts);
    prompts << "Enter m: ";
    int16_t v = 0;
    EXPECT_EQ(readint(in, v), std::nullopt);
    EXPECT_EQ(screen.shown, "Enter m: ");
    prompts << "Input file: ";
    std::string w;
    EXPECT_EQ(readword(in, w), std::nullopt);
    EXPECT_EQ(screen.shown, "Enter m: Input file: ");
}

} // namespace
