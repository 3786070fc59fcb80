#include "model.h"

#include "lexing.h"
#include "objectfile.h"
#include "wholenumber.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string_view>

namespace kit::objectfile {

namespace {

// A field as it may appear in a message: printable, and short enough for one line.
std::string shown(std::string_view s) {
    std::string out = "'";
    for (std::size_t i = 0; i < s.size() && i < 24; ++i)
        out += (s[i] >= ' ' && s[i] <= '~') ? s[i] : '?';
    if (s.size() > 24)
        out += "...";
    return out + "'";
}

// Up to five fields of a line; more are only counted, since no record has more than four.
struct fields {
    std::string_view f[5];
    int count = 0;
};

// A line holds no '\n', so the blanks between its fields are the record readers' own.
fields split(std::string_view line) {
    fields out;
    const char* e = line.data() + line.size();
    for (const char* p = lexing::pastspace(line.data(), e); p < e; p = lexing::pastspace(p, e)) {
        const char* word = p;
        p = lexing::toblank(p, e);
        if (out.count < 5)
            out.f[out.count] = {word, static_cast<std::size_t>(p - word)};
        ++out.count;
    }
    return out;
}

// An optional sign and digits; a magnitude past a million is kept as its first digits
// that reach it, which every range below refuses, so any length is safe.
bool wholenumber(std::string_view s, long& value) {
    long long v = 0;
    if (!numbers::wholenumber(s, 1000000, v))
        return false;
    value = static_cast<long>(v);
    return true;
}

enum class coord { ok, malformed, infinite };

// A coordinate field, read by the rules of getvertex.
coord coordinate(std::string_view s, float& value) {
    const char* e = s.data() + s.size();
    const lexing::lexed f = lexing::lexdecimal(s.data(), e);
    if (!f.formed || f.end != e)
        return coord::malformed;
    // A whole decimal fails to convert only by overflowing.
    return lexing::tofloat(s.data(), s.size(), value) ? coord::ok : coord::infinite;
}

class reader {
  public:
    reader(const std::string& filename, model& out) : name(filename), m(out) {}

    // Takes the next line, without its '\n'; false once the file has shown a fault.
    bool feed(std::string_view text) {
        ++lineno;
        return line(text);
    }

    readresult finish(separatorline rule) {
        // A file of vertex lines alone is a list of points when the caller takes one.
        if (!separated && rule == separatorline::optional && lineno > 0 && highest > 0 &&
            !separator())
            return failed();
        if (!separated) {
            fault("missing separator line \"Faces:\"", lineno > 0 ? lineno : 1);
            return failed();
        }
        readresult r{true, {}, {}};
        if (repeats > 0) {
            const char* what = m.type == kind::faces ? "face" : "edge";
            r.warning = name + ":" + std::to_string(firstrepeat) + ": warning: " + what +
                        " names vertex " + std::to_string(repeated) + " twice";
            if (repeats > 1)
                r.warning += ", as do " + std::to_string(repeats - 1) + " more " + what + "s";
        }
        return r;
    }

    readresult failed() {
        m = model{};
        return {false, message, {}};
    }

    // The bytes from the current line to the end of the file, when the size is known.
    std::size_t left = 0;

  private:
    bool line(std::string_view text) {
        if (separated) {
            long v[3] = {0, 0, 0};
            int count = 0;
            if (plainrecord(text, v, count))
                return record(v, count);
        } else {
            long n = 0;
            float xyz[3];
            // A number out of range or given twice is named by the longer way.
            if (plainvertex(text, n, xyz) && n >= 1 && n <= maxnumber && !taken(n)) {
                keep(n, xyz);
                return true;
            }
        }
        // Named for what it is, wherever it stands: a field cut by it would otherwise
        // be blamed for whatever it lacks, such as an end mark.
        if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
            return fault("NUL byte in column " + std::to_string(nul + 1));
        fields fs = split(text);
        if (fs.count == 0)
            return true;
        return separated ? faceline(fs) : vertexline(fs);
    }

    // The face and edge lines every writer writes, "i j k." or "i j." with blanks
    // between and numbers of at most six digits, read in one pass: they are most of a
    // large file's lines, and splitting them into fields first took twice as long.
    // Any other line, well formed or not, is left to line(), which gives the same record
    // or names the fault: false.
    static bool plainrecord(std::string_view text, long v[3], int& count) {
        const char* p = text.data();
        const char* const e = p + text.size();
        count = 0;
        for (;;) {
            p = lexing::pastspace(p, e);
            if (p == e || count == 3)
                return false;
            const bool negative = *p == '-';
            p += negative;
            const char* const digits = p;
            long n = 0;
            while (p < e && lexing::digit(*p) && p - digits < 6)
                n = n * 10 + (*p++ - '0');
            if (p == digits || p == e)
                return false;
            v[count++] = negative ? -n : n;
            if (*p == '.')
                return lexing::pastspace(p + 1, e) == e && count >= 2;
            if (!lexing::space(*p))
                return false;
        }
    }

    // The vertex lines every writer writes, "n x y z" with blanks between, a number of
    // at most six digits and coordinates that need no exponent, read in one pass as
    // plainrecord() reads the records. Any other line is left to line(): false.
    static bool plainvertex(std::string_view text, long& n, float xyz[3]) {
        const char* p = lexing::pastspace(text.data(), text.data() + text.size());
        const char* const e = text.data() + text.size();
        const char* const digits = p;
        n = 0;
        while (p < e && lexing::digit(*p) && p - digits < 6)
            n = n * 10 + (*p++ - '0');
        if (p == digits || p == e || !lexing::space(*p))
            return false;
        for (int i = 0; i < 3; ++i) {
            p = lexing::pastspace(p, e);
            p = lexing::shortfield(p, e, xyz[i]);
            if (!p)
                return false;
        }
        return lexing::pastspace(p, e) == e;
    }

    bool vertexline(const fields& fs) {
        if (fs.count == 1 && fs.f[0] == "Faces:")
            return separator();
        if (fs.count != 4)
            return fault("neither a vertex line \"n x y z\" nor the separator line \"Faces:\"");
        long n = 0;
        if (!wholenumber(fs.f[0], n))
            return fault("vertex number " + shown(fs.f[0]) + " is not a whole number");
        if (n < 1 || n > maxnumber)
            return fault("vertex number " + shown(fs.f[0]) + " outside 1 to 32767");
        if (taken(n))
            return fault("vertex number " + std::to_string(n) + " given twice (first on line " +
                         std::to_string(firstline[n]) + ")");
        float xyz[3];
        for (int i = 0; i < 3; ++i) {
            coord c = coordinate(fs.f[i + 1], xyz[i]);
            if (c == coord::malformed)
                return fault("coordinate " + shown(fs.f[i + 1]) + " is not a number");
            if (c == coord::infinite)
                return fault("coordinate " + shown(fs.f[i + 1]) + " is not a finite float");
        }
        keep(n, xyz);
        return true;
    }

    // Whether vertex n, from 1 to maxnumber, was given before; the tables reach it after.
    bool taken(long n) {
        if (firstline.empty()) {
            // Room for as many vertex lines as the rest of the file could hold ("1 0 0 0"),
            // so the tables never move as they grow; pages no number reaches are never
            // touched, and a small file pays for small tables.
            const std::size_t room = std::min(left / 8 + 1, std::size_t{maxnumber}) + 1;
            firstline.reserve(room);
            m.vertices.reserve(room);
        }
        if (static_cast<std::size_t>(n) >= firstline.size()) {
            firstline.resize(static_cast<std::size_t>(n) + 1, 0);
            m.vertices.resize(static_cast<std::size_t>(n));
        }
        return firstline[n] != 0;
    }

    // Vertex n, not taken, at xyz.
    void keep(long n, const float xyz[3]) {
        firstline[n] = lineno;
        m.vertices[n - 1] = {xyz[0], xyz[1], xyz[2]};
        if (n > highest)
            highest = static_cast<int>(n);
    }

    bool separator() {
        for (int n = 1; n <= highest; ++n)
            if (firstline[n] == 0)
                return fault("vertex number " + std::to_string(n) + " missing (the highest is " +
                             std::to_string(highest) + ")");
        m.vertices.resize(static_cast<std::size_t>(highest));
        m.vertices.shrink_to_fit();
        firstline.clear();
        separated = true;
        return true;
    }

    bool faceline(const fields& fs) {
        if (fs.count != 2 && fs.count != 3)
            return fault("neither a face line \"i j k.\" nor an edge line \"i j.\"");
        std::string_view last = fs.f[fs.count - 1];
        if (last.empty() || last.back() != '.')
            return fault("missing end mark '.' after the last number");
        last.remove_suffix(1);
        long v[3] = {0, 0, 0};
        for (int i = 0; i < fs.count; ++i) {
            std::string_view f = i == fs.count - 1 ? last : fs.f[i];
            if (!wholenumber(f, v[i]))
                return fault("vertex number " + shown(f) + " is not a whole number");
        }
        return record(v, fs.count);
    }

    // A face (count 3) or an edge (count 2) of the numbers as written, the diagonal
    // marks still on them.
    bool record(const long v[3], int numbers) {
        const bool isface = numbers == 3;
        const kind k = isface ? kind::faces : kind::edges;
        if (m.type == kind::empty) {
            m.type = k;
            firstrecord = lineno;
            // Sized once for the shortest records the rest could hold, rather than grown
            // by doubling; pages never written are never touched.
            if (isface)
                m.faces.reserve(left / 7 + 1); // "1 2 3.\n"
            else
                m.edges.reserve(left / 5 + 1); // "1 2.\n"
        } else if (m.type != k) {
            return fault(std::string(isface ? "face line in a file of edges"
                                            : "edge line in a file of faces") +
                         " (the first on line " + std::to_string(firstrecord) + ")");
        }
        const long count = static_cast<long>(m.vertices.size());
        for (int i = 0; i < numbers; ++i) {
            // Only a face may carry the diagonal mark.
            long n = isface ? std::labs(v[i]) : v[i];
            if (n < 1 || n > count)
                return fault(std::string(isface ? "face" : "edge") + " names vertex " +
                             std::to_string(v[i]) + ", which the file does not have (" +
                             std::to_string(count) + " vertices)");
        }
        const long a = std::labs(v[0]), b = std::labs(v[1]), c = std::labs(v[2]);
        const bool twice = a == b || (isface && (b == c || a == c));
        if (twice && repeats++ == 0) {
            firstrepeat = lineno;
            repeated = a == b || a == c ? a : b;
        }
        if (isface) {
            face f;
            for (int i = 0; i < 3; ++i) {
                f.v[i] = static_cast<int16_t>(std::labs(v[i]));
                f.diagonal[(i + 2) % 3] = v[i] < 0;
            }
            m.faces.push_back(f);
        } else {
            m.edges.push_back({static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1])});
        }
        return true;
    }

    bool fault(const std::string& what) { return fault(what, lineno); }
    bool fault(const std::string& what, long line) {
        message = name + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    const std::string& name;
    model& m;
    long lineno = 0;
    bool separated = false;
    int highest = 0;
    long firstrecord = 0;
    long repeats = 0;            // faces or edges that name a vertex twice
    long firstrepeat = 0;        // the line of the first of them
    long repeated = 0;           // the vertex it names twice
    std::vector<long> firstline; // the line of each vertex number, 0 when not yet seen
    std::string message;
};

} // namespace

readresult readmodel(std::istream& fp, const std::string& name, model& m, separatorline rule) {
    m = model{};
    reader r(name, m);
    std::streambuf* sb = fp.rdbuf();
    if (!sb)
        return {false, name + ": cannot be read", {}};
    // The file goes through a block at a time, never whole: a surface of 3.6 MB would
    // otherwise be copied once more and fault in as many fresh pages.
    std::vector<char> block(1 << 16);
    std::string carry; // a line begun in an earlier block
    bool ok = true;
    try {
        // The size, for the tables; a pipe has none to give.
        std::size_t size = 0;
        const auto here = sb->pubseekoff(0, std::ios::cur, std::ios::in);
        const auto end = sb->pubseekoff(0, std::ios::end, std::ios::in);
        if (here >= 0 && end > here) {
            sb->pubseekpos(here, std::ios::in);
            size = static_cast<std::size_t>(end - here);
        }
        std::size_t offset = 0; // of the block in the file
        for (;;) {
            const std::streamsize got =
                sb->sgetn(block.data(), static_cast<std::streamsize>(block.size()));
            if (got <= 0)
                break;
            std::string_view text(block.data(), static_cast<std::size_t>(got));
            std::size_t pos = 0;
            for (std::size_t nl; ok && (nl = text.find('\n', pos)) != text.npos; pos = nl + 1) {
                r.left = size > offset + pos ? size - offset - pos : 0;
                if (carry.empty()) {
                    ok = r.feed(text.substr(pos, nl - pos));
                } else {
                    carry.append(text.substr(pos, nl - pos));
                    ok = r.feed(carry);
                    carry.clear();
                }
            }
            if (!ok)
                return r.failed();
            carry.append(text.substr(pos));
            offset += text.size();
        }
    } catch (const std::bad_alloc&) {
        // The tables of a large file: say what ran out rather than blame the file.
        fp.setstate(std::ios::badbit);
        m = model{};
        return {false, name + ": cannot be read: out of memory", {}};
    } catch (...) {
        // A folder opened as a file, say.
        fp.setstate(std::ios::badbit);
        m = model{};
        return {false, name + ": cannot be read", {}};
    }
    if (!carry.empty() && !r.feed(carry))
        return r.failed();
    return r.finish(rule);
}

void writemodel(std::ostream& out, const model& m) {
    linebuffer fp(out);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const point& p = m.vertices[i];
        putvertex(fp, static_cast<int16_t>(i + 1), p.x, p.y, p.z);
    }
    putfacesline(fp);
    for (const face& f : m.faces) {
        int16_t n[3];
        for (int i = 0; i < 3; ++i)
            n[i] = f.diagonal[(i + 2) % 3] ? static_cast<int16_t>(-f.v[i]) : f.v[i];
        putface(fp, n[0], n[1], n[2]);
    }
    for (const edge& e : m.edges)
        putedge(fp, e.a, e.b);
}

} // namespace kit::objectfile
