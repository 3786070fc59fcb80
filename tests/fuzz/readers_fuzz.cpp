// Feeds arbitrary bytes to getvertex and getpoint, record after record, and checks what
// each call reports against what it consumed.
#include "objectfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace kit::objectfile;

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "property failed: %s at \"%s\"\n", what, text.substr(0, 80).c_str());
    std::abort();
}

bool space(char c) {
    return std::strchr(" \t\n\r\v\f", c) && c != '\0';
}

bool allspace(const std::string& s) {
    for (char c : s)
        if (!space(c))
            return false;
    return true;
}

struct record {
    int result;
    int16_t n = -7;
    float v[3] = {-7, -7, -7};
};

record readone(reading& in, bool withnumber) {
    record r;
    r.result = withnumber ? getvertex(in, r.n, r.v[0], r.v[1], r.v[2])
                          : getpoint(in, r.v[0], r.v[1], r.v[2]);
    return r;
}

bool same(const record& a, const record& b, bool withnumber) {
    int coords = withnumber ? a.result - 1 : a.result;
    if (a.result != b.result || (withnumber && a.result >= 1 && a.n != b.n))
        return false;
    for (int i = 0; i < coords; ++i)
        if (std::memcmp(&a.v[i], &b.v[i], sizeof(float)) != 0)
            return false;
    return true;
}

// Reads the whole input with one reader. Properties of every call:
// - the result lies in its range, and is negative only when nothing but white space
//   was left; the record's reported beginning is its first field;
// - a complete record consumes nothing after its last field, and stops only before a
//   character that cannot continue that field;
// - the text a call consumed, read again on its own, gives the same record and is
//   consumed whole: no call depends on more look-ahead than the one character it leaves.
void drive(const std::string& text, bool withnumber) {
    const int most = withnumber ? 4 : 3;
    // The text alone, in memory of its size, so that a look past its end is caught.
    const std::unique_ptr<char[]> bytes(new char[text.size() + 1]);
    std::memcpy(bytes.get(), text.data(), text.size());
    reading in{bytes.get(), bytes.get() + text.size()};
    std::size_t pos = 0;
    for (std::size_t guard = 0; guard <= text.size() + 1; ++guard) {
        record r = readone(in, withnumber);
        if (in.next < bytes.get() + pos || in.next > in.end)
            fail("the position moved backwards or was lost", text.substr(pos));
        const std::size_t after = static_cast<std::size_t>(in.next - bytes.get());
        const std::string taken = text.substr(pos, after - pos);
        if (r.result < -1 || r.result > most)
            fail("a result out of range", taken);
        if (r.result < 0) {
            if (after != text.size() || !allspace(taken))
                fail("end of input reported before the end", taken);
            return;
        }
        if (in.record < bytes.get() + pos || in.record > in.next || in.record == in.end ||
            space(*in.record))
            fail("the record's beginning is not its first field", taken);
        if (r.result == most) {
            if (taken.empty() || space(taken.back()))
                fail("white space after the last field was consumed", taken);
            if (after < text.size() && text[after] >= '0' && text[after] <= '9')
                fail("a field stopped before one of its digits", text.substr(pos));
        }
        const std::unique_ptr<char[]> alone(new char[taken.size() + 1]);
        std::memcpy(alone.get(), taken.data(), taken.size());
        reading again{alone.get(), alone.get() + taken.size()};
        record r2 = readone(again, withnumber);
        bool emptyagain = allspace(taken) && r.result == 0 && r2.result < 0;
        if (!emptyagain && !same(r, r2, withnumber))
            fail("the consumed text read alone gives another record", taken);
        if (!emptyagain && again.next != again.end)
            fail("the consumed text read alone is not consumed whole", taken);
        if (after == pos)
            return; // a record that cannot begin: the reader makes no progress here
        pos = after;
    }
    fail("the reader did not stop", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    drive(text, true);
    drive(text, false);
    return 0;
}
