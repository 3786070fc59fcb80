/*
 * Turns requests and models into flat bytes and back, and writes the framed answer to a
 * descriptor. Encoding and decoding are two hand-kept mirrors: encodemodels appends fields in the
 * order in which decodemodels and decodemodel take them, so a change to one side needs the same
 * change to the other. Decoding runs through a reader whose position moves forward just as far as
 * the bytes reach, and a failed step ends the whole decode. requestargs and requestfrom mirror
 * each other in the same way, by argument position.
 */
#include "wire.h"

#include "objectfile.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace kit::vestil {

namespace {

// Copies the value as it lies in memory, without byte swapping, so both ends must agree on type
// sizes and byte order.
template <typename T> void put(std::string& out, T v) {
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}

void puttext(std::string& out, const std::string& s) {
    put(out, static_cast<uint64_t>(s.size()));
    out += s;
}

// A cursor over bytes it does not own, which must outlive it. at stays at or below bytes.size(),
// so the subtractions below cannot wrap.
class reader {
  public:
    explicit reader(std::string_view b) : bytes(b) {}

    template <typename T> bool get(T& v) {
        // Compares with what is left instead of adding to at, which could overflow for a huge
        // length in text().
        if (bytes.size() - at < sizeof v)
            return false;
        // memcpy because a field may start at an odd offset, where reading it through a typed
        // pointer would be undefined.
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }

    bool text(std::string& s) {
        uint64_t n = 0;
        if (!get(n) || bytes.size() - at < n)
            return false;
        s.assign(bytes.substr(at, n));
        at += n;
        return true;
    }

    // A count of records of each so many bytes, that the rest can hold.
    bool count(uint32_t& n, std::size_t each) { return get(n) && n <= (bytes.size() - at) / each; }

    bool end() const { return at == bytes.size(); }

  private:
    std::string_view bytes;
    std::size_t at = 0;
};

// A pipe may take just part of the bytes, so the loop goes on from where the last write stopped.
// An interrupted write is tried again; another error, or a write of nothing, gives false, perhaps
// after part has gone out.
bool writeall(int fd, const char* at, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, at, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        at += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The whole text must be the number: "12x" parses as 12 but end stops before the x, so it is
// refused, as is an empty text.
template <typename T> bool number(std::string_view s, T& v) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}

bool finite(const objectfile::point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Fills l in place and may leave it half filled on false, so the caller decodes into a list of its
// own. Each count is checked against the remaining bytes before a resize, so a false count cannot
// ask for a huge allocation.
bool decodemodel(reader& in, loaded& l) {
    uint8_t type = 0;
    uint32_t n = 0;
    if (!in.text(l.name) || !in.text(l.object) || !in.text(l.frame) || !in.get(type) || type > 2 ||
        !in.count(n, 12) || n > static_cast<uint32_t>(objectfile::maxnumber))
        return false;
    objectfile::model& m = l.model;
    m.type = static_cast<objectfile::kind>(type);
    m.vertices.resize(n);
    for (objectfile::point& p : m.vertices)
        if (!in.get(p.x) || !in.get(p.y) || !in.get(p.z) || !finite(p))
            return false;
    const uint32_t vertices = n;
    // Vertex numbers start at 1. The sign is tested first, since a negative number cast to
    // unsigned would become a large one.
    const auto named = [vertices](int16_t v) {
        return v >= 1 && static_cast<uint32_t>(v) <= vertices;
    };
    // A face takes 7 bytes: three 16-bit vertex numbers and one byte of marks.
    if (!in.count(n, 7))
        return false;
    m.faces.resize(n);
    for (objectfile::face& f : m.faces) {
        uint8_t marks = 0;
        for (int16_t& v : f.v)
            if (!in.get(v) || !named(v))
                return false;
        if (!in.get(marks) || marks > 7)
            return false;
        // Bit k is the mark of edge k: 5 (binary 101) marks edges 0 and 2.
        for (int k = 0; k < 3; ++k)
            f.diagonal[k] = (marks >> k) & 1;
    }
    if (!in.count(n, 4))
        return false;
    m.edges.resize(n);
    for (objectfile::edge& e : m.edges)
        if (!in.get(e.a) || !in.get(e.b) || !named(e.a) || !named(e.b))
            return false;
    using objectfile::kind;
    // Faces are present exactly when the kind is faces, and likewise edges. A model of points must
    // therefore have neither, and one with both fails.
    return (m.type == kind::faces) == !m.faces.empty() &&
           (m.type == kind::edges) == !m.edges.empty();
}

} // namespace

std::string encodemodels(const std::vector<loaded>& models, const std::string& fault) {
    std::string out;
    puttext(out, fault);
    // With a fault the count is 0 and the models are left out; decodemodels refuses a fault that
    // comes with models.
    put(out, static_cast<uint32_t>(fault.empty() ? models.size() : 0));
    if (!fault.empty())
        return out;
    for (const loaded& l : models) {
        const objectfile::model& m = l.model;
        puttext(out, l.name);
        puttext(out, l.object);
        puttext(out, l.frame);
        put(out, static_cast<uint8_t>(m.type));
        put(out, static_cast<uint32_t>(m.vertices.size()));
        for (const objectfile::point& p : m.vertices) {
            put(out, p.x);
            put(out, p.y);
            put(out, p.z);
        }
        put(out, static_cast<uint32_t>(m.faces.size()));
        for (const objectfile::face& f : m.faces) {
            for (int16_t v : f.v)
                put(out, v);
            put(out, static_cast<uint8_t>(f.diagonal[0] | f.diagonal[1] << 1 | f.diagonal[2] << 2));
        }
        put(out, static_cast<uint32_t>(m.edges.size()));
        for (const objectfile::edge& e : m.edges) {
            put(out, e.a);
            put(out, e.b);
        }
    }
    return out;
}

// Decodes into got and touches models after all checks have passed, which keeps the promise that a
// failure leaves them unchanged.
bool decodemodels(std::string_view bytes, std::vector<loaded>& models, std::string& fault) {
    reader in(bytes);
    std::string why;
    uint32_t n = 0;
    // The smallest model takes 37 bytes: three 8-byte text lengths, the kind's byte and three
    // 4-byte counts. With 100 bytes left, a count above 2 is refused.
    if (!in.text(why) || !in.count(n, 8 + 8 + 8 + 1 + 12))
        return false;
    std::vector<loaded> got(n);
    for (loaded& l : got)
        if (!decodemodel(in, l))
            return false;
    // Bytes left over mean the two sides disagree about the layout, so they are refused too.
    if (!in.end() || (!why.empty() && n > 0))
        return false;
    if (!why.empty()) {
        fault = why;
        return true;
    }
    for (loaded& l : got)
        models.push_back(std::move(l));
    return true;
}

std::vector<std::string> requestargs(const readrequest& r) {
    char scale[32];
    // Shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(scale, scale + sizeof scale, r.turn.scale);
    std::vector<std::string> args = {r.kind,
                                     r.name,
                                     r.format,
                                     std::to_string(r.turn.up),
                                     ec == std::errc() ? std::string(scale, end) : "0",
                                     r.folder};
    args.insert(args.end(), r.more.begin(), r.more.end());
    return args;
}

// argv[0] is the program's name, so six fixed arguments make argc 7 and the probe's questions
// start at argv[7]. r may already be overwritten when this returns false.
bool requestfrom(int argc, const char* const* argv, readrequest& r) {
    if (argc < 7)
        return false;
    r.kind = argv[1];
    r.name = argv[2];
    r.format = argv[3];
    r.folder = argv[6];
    r.more.assign(argv + 7, argv + argc);
    return (r.kind == "foreign" || r.kind == "ply" || r.kind == "probe") &&
           number(argv[4], r.turn.up) && number(argv[5], r.turn.scale) && r.turn.up >= -3 &&
           r.turn.up <= 3 && !r.folder.empty();
}

// Tag and value go out from one buffer, so that a frame is normally a single write of 9 bytes.
bool sendprogress(int fd, double fraction) {
    char frame[1 + sizeof fraction];
    frame[0] = progressframe;
    std::memcpy(frame + 1, &fraction, sizeof fraction);
    return writeall(fd, frame, sizeof frame);
}

bool sendresult(int fd, std::string_view bytes) {
    char head[1 + sizeof(uint64_t)];
    head[0] = resultframe;
    const uint64_t size = bytes.size();
    std::memcpy(head + 1, &size, sizeof size);
    return writeall(fd, head, sizeof head) && writeall(fd, bytes.data(), bytes.size());
}

void answerandend(const std::function<std::string()>& work) {
    try {
        // work() finishes before sendresult starts, so an exception from it leaves no half-written
        // result frame behind.
        if (!sendresult(answerfd, work()))
            ::_exit(failedstatus);
    } catch (const std::bad_alloc&) {
        ::_exit(outofmemorystatus);
    } catch (...) {
        ::_exit(failedstatus);
    }
    ::_exit(0);
}

} // namespace kit::vestil
