// The readers' decimals against the C library's strtof on the same text. The input's
// bytes become a text of the characters a decimal is made of (a byte standing for one
// of them by its value), so that nearly every input is a number or close to one. Where
// the text is a whole decimal of the object file's grammar, each way the kit reads a
// coordinate must give strtof's float, bit for bit (the sign of zero too), or refuse the
// text exactly where strtof overflows:
// - a record's coordinate followed by a blank (the readers' fast path);
// - a record's last coordinate, where the text ends;
// - a vertex line of a whole file.
#include "model.h"
#include "objectfile.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace kit::objectfile;

[[noreturn]] void fail(const char* what, const std::string& text, float want, float got) {
    std::fprintf(stderr, "property failed: %s for \"%s\": strtof %a, the kit %a\n", what,
                 text.c_str(), static_cast<double>(want), static_cast<double>(got));
    std::abort();
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The grammar of a decimal, written again here from its definition:
//   [sign] (digit {digit} ['.' {digit}] | '.' digit {digit}) [('e'|'E') [sign] digit {digit}]
bool isdecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < t.size() && digit(t[i]); ++i)
        ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && digit(t[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const std::size_t from = i;
        for (; i < t.size() && digit(t[i]); ++i) {
        }
        if (i == from)
            return false;
    }
    return i == t.size();
}

bool samebits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One reading's outcome against strtof's: the float when it was taken, or a refusal
// exactly where strtof overflows.
void compare(const char* way, const std::string& text, bool overflow, float want, bool taken,
             float got) {
    if (overflow && taken)
        fail(way, text, want, got);
    if (!overflow && !taken)
        fail(way, text, want, 0.0f);
    if (!overflow && !samebits(want, got))
        fail(way, text, want, got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Mostly digits, so that long mantissas and exponents come often.
    static constexpr char alphabet[] = "0123456789012345678901234567890123456789.eE+-";
    std::string text;
    for (size_t i = 0; i < size && i < 800; ++i)
        text += alphabet[data[i] % (sizeof alphabet - 1)];
    if (!isdecimal(text))
        return 0;

    errno = 0;
    char* end = nullptr;
    const float want = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        fail("strtof stops short of a decimal", text, want, 0.0f);
    const bool overflow = errno == ERANGE && std::isinf(want);

    {
        const std::string record = "1 " + text + " 0 0";
        reading in{record.data(), record.data() + record.size()};
        float x = 0, y = 0, z = 0;
        const int got = getpoint(in, x, y, z);
        compare("a coordinate followed by a blank", text, overflow, want, got == 3, x);
        if (!overflow && (got != 3 || y != 0 || z != 0 || in.next != in.end))
            fail("the record after the coordinate", text, want, x);
    }
    {
        const std::string record = "1 0 0 " + text;
        reading in{record.data(), record.data() + record.size()};
        int16_t n = 0;
        float x = 0, y = 0, z = 0;
        const int got = getvertex(in, n, x, y, z);
        compare("a coordinate at the end of the text", text, overflow, want, got == 4, z);
        if (!overflow && in.next != in.end)
            fail("the end of the text", text, want, z);
    }
    {
        std::istringstream file("1 0 0 " + text + "\nFaces:\n");
        model m;
        const readresult r = readmodel(file, "fuzz", m);
        compare("a vertex line of a file", text, overflow, want, r.ok,
                r.ok && m.vertices.size() == 1 ? m.vertices[0].z : 0.0f);
    }
    return 0;
}
