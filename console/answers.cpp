#include "answers.h"

#include "wholenumber.h"

#include <cctype>
#include <climits>
#include <ios>

namespace kit::console {

namespace {

using traits = std::char_traits<char>;

// The character at the buffer's position, and the one after it, as in the buffer
// itself, except that a read error (standard input a folder, a device gone) reads as
// the end of the input. A file buffer throws it from these very calls, past the
// stream's own catch; a word it cuts short still counts, as one at the end does.
int current(std::streambuf& sb) {
    try {
        return sb.sgetc();
    } catch (const std::ios_base::failure&) {
        return traits::eof();
    }
}

int next(std::streambuf& sb) {
    try {
        return sb.snextc();
    } catch (const std::ios_base::failure&) {
        return traits::eof();
    }
}

bool space(int c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Skips white space through the buffer; false when the input ends first.
bool skipspace(std::streambuf& sb) {
    for (int c = current(sb); c != traits::eof(); c = next(sb))
        if (!space(c))
            return true;
    return false;
}

// The buffer answers are scanned from. Scanning it directly skips the stream's own
// flush of the stream tied to it, so that is done here: a prompt must be on the screen
// before the program waits for its answer.
std::streambuf* answerbuffer(std::istream& in) {
    if (std::ostream* prompts = in.tie())
        prompts->flush();
    return in.rdbuf();
}

bool wordend(int c) {
    return c == traits::eof() || space(c);
}

} // namespace

refusal readword(std::istream& in, std::string& word) {
    word.clear();
    std::streambuf* sb = answerbuffer(in);
    if (!sb || !skipspace(*sb))
        return endanswermessage;
    for (int c = current(*sb); !wordend(c); c = next(*sb)) {
        // A path, its terminating NUL included, fits PATH_MAX bytes; stop reading a
        // longer word at once instead of collecting all of it.
        if (word.size() + 1 >= PATH_MAX)
            return longnamemessage;
        word += static_cast<char>(c);
    }
    if (word.find('\0') != std::string::npos)
        return badnamemessage;
    return std::nullopt;
}

refusal readint(std::istream& in, int16_t& value) {
    std::streambuf* sb = answerbuffer(in);
    if (!sb || !skipspace(*sb))
        return endanswermessage;
    // The sign and digits are taken, and only those, so that "4.5" is refused as a whole
    // answer rather than read as 4; an over-long number goes as one answer.
    std::string text;
    int c = current(*sb);
    if (c == '+' || c == '-') {
        text += static_cast<char>(c);
        c = next(*sb);
    }
    for (; c >= '0' && c <= '9'; c = next(*sb))
        text += static_cast<char>(c);
    long long signedvalue = 0;
    if (!wordend(c) || !numbers::wholenumber(text, INT16_MAX + 2, signedvalue) ||
        signedvalue < INT16_MIN || signedvalue > INT16_MAX)
        return badanswermessage;
    value = static_cast<int16_t>(signedvalue);
    return std::nullopt;
}

} // namespace kit::console
