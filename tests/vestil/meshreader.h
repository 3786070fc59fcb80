// A reader of OBJ, PLY and STL written for the tests alone, knowing nothing of how
// vestil writes them: what another tool would take from an exported file. Only what
// the exports use is understood (OBJ v, f, l, o; PLY with float x y z and one list of
// vertex indices; STL in text or binary); anything else fails the test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace meshreader {

using vec = std::array<double, 3>;

struct mesh {
    std::vector<vec> v;
    std::vector<std::vector<long>> faces;      // 0-based vertex indices
    std::vector<std::array<long, 2>> segments; // OBJ l lines, 0-based
    std::vector<std::string> objects;          // OBJ o names, in order
    std::vector<std::string> comments;         // OBJ # and PLY comment lines
};

inline mesh obj(const std::string& text) {
    mesh m;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        std::vector<long> idx;
        if (tag == "v") {
            float x = 0, y = 0, z = 0;
            ls >> x >> y >> z;
            EXPECT_FALSE(ls.fail()) << line;
            m.v.push_back({x, y, z});
        } else if (tag == "f" || tag == "l") {
            for (long i; ls >> i;)
                idx.push_back(i > 0 ? i - 1 : static_cast<long>(m.v.size()) + i);
            EXPECT_TRUE(ls.eof()) << line;
            if (tag == "f")
                m.faces.push_back(idx);
            else if (idx.size() == 2)
                m.segments.push_back({idx[0], idx[1]});
            else
                ADD_FAILURE() << "a segment of other than two ends: " << line;
        } else if (tag == "o") {
            m.objects.push_back(line.substr(2));
        } else if (!tag.empty() && tag[0] == '#') {
            m.comments.push_back(line);
        } else {
            ADD_FAILURE() << "not an OBJ line: " << line;
        }
    }
    return m;
}

// Coordinates are floats in every format: text read as a float, as importers do.
inline double textfloat(std::istream& in) {
    float v = 0;
    in >> v;
    return v;
}

template <typename T> T little(const std::string& b, std::size_t& at) {
    T v{};
    if (at + sizeof v > b.size()) {
        ADD_FAILURE() << "the file ends early";
        at = b.size();
        return v;
    }
    std::memcpy(&v, b.data() + at, sizeof v); // the test machines are little-endian
    at += sizeof v;
    return v;
}

inline mesh ply(const std::string& b) {
    mesh m;
    const std::size_t end = b.find("end_header\n");
    if (end == std::string::npos) {
        ADD_FAILURE() << "no PLY header";
        return m;
    }
    std::istringstream head(b.substr(0, end));
    std::size_t nv = 0, nf = 0;
    bool binary = false;
    for (std::string line; std::getline(head, line);) {
        std::istringstream ls(line);
        std::string w, what;
        ls >> w;
        if (w == "format")
            binary = (ls >> what, what == "binary_little_endian");
        else if (w == "element" && (ls >> what, what == "vertex"))
            ls >> nv;
        else if (w == "element" && what == "face")
            ls >> nf;
        else if (w == "comment")
            m.comments.push_back(line);
    }
    std::size_t at = end + 11;
    std::istringstream body(b.substr(at));
    for (std::size_t i = 0; i < nv; ++i) {
        vec p{};
        for (double& c : p)
            c = binary ? little<float>(b, at) : textfloat(body);
        m.v.push_back(p);
    }
    for (std::size_t i = 0; i < nf; ++i) {
        unsigned n = 0;
        if (binary)
            n = little<uint8_t>(b, at);
        else
            body >> n;
        std::vector<long> f(n);
        for (long& k : f)
            k = binary ? little<int32_t>(b, at) : (body >> k, k);
        m.faces.push_back(f);
    }
    EXPECT_FALSE(body.fail());
    if (binary)
        EXPECT_EQ(at, b.size()) << "bytes after the last face";
    else
        EXPECT_TRUE((body >> std::ws).eof()) << "text after the last face";
    return m;
}

// STL stores each corner on its own; corners at exactly the same place are one vertex,
// as importers join them.
inline mesh stl(const std::string& b, std::vector<vec>* normals = nullptr) {
    mesh m;
    std::map<vec, long> index;
    const auto corner = [&](const vec& p) {
        const auto [it, fresh] = index.emplace(p, static_cast<long>(m.v.size()));
        if (fresh)
            m.v.push_back(p);
        return it->second;
    };
    if (b.rfind("solid", 0) == 0) {
        std::istringstream in(b);
        std::string w;
        while (in >> w) {
            if (w == "normal") {
                const vec n{textfloat(in), textfloat(in), textfloat(in)};
                if (normals)
                    normals->push_back(n);
            } else if (w == "loop") {
                std::vector<long> f;
                for (int k = 0; k < 3; ++k) {
                    in >> w;
                    EXPECT_EQ(w, "vertex");
                    const vec p{textfloat(in), textfloat(in), textfloat(in)};
                    f.push_back(corner(p));
                }
                m.faces.push_back(f);
            }
        }
        return m;
    }
    std::size_t at = 80;
    const uint32_t n = little<uint32_t>(b, at);
    EXPECT_EQ(b.size(), 84 + 50 * std::size_t{n});
    for (uint32_t i = 0; i < n && at < b.size(); ++i) {
        vec nv{};
        for (double& c : nv)
            c = little<float>(b, at);
        if (normals)
            normals->push_back(nv);
        std::vector<long> f;
        for (int k = 0; k < 3; ++k) {
            vec p{};
            for (double& c : p)
                c = little<float>(b, at);
            f.push_back(corner(p));
        }
        m.faces.push_back(f);
        at += 2;
    }
    return m;
}

// How the faces use their edges: an inner edge is run once in each direction by two
// faces, a border edge once; anything else (the same direction twice, a third face) is
// a fault of the sheet.
struct edgeuse {
    std::size_t inner = 0, border = 0, faulty = 0;
};

inline edgeuse edges(const mesh& m) {
    std::map<std::pair<long, long>, int> runs;
    for (const auto& f : m.faces)
        for (std::size_t k = 0; k < f.size(); ++k)
            ++runs[{f[k], f[(k + 1) % f.size()]}];
    edgeuse u;
    for (const auto& [e, n] : runs) {
        const auto back = runs.find({e.second, e.first});
        const int r = back == runs.end() ? 0 : back->second;
        if (n != 1 || r > 1)
            ++u.faulty;
        else if (r == 0)
            ++u.border;
        else if (e.first < e.second)
            ++u.inner;
    }
    return u;
}

// The volume the faces enclose, positive when they run counterclockwise seen from
// outside; each polygon split into a fan from its first corner.
inline double volume(const mesh& m) {
    double sum = 0;
    for (const auto& f : m.faces)
        for (std::size_t k = 1; k + 1 < f.size(); ++k) {
            const vec &a = m.v[static_cast<std::size_t>(f[0])],
                      &b = m.v[static_cast<std::size_t>(f[k])],
                      &c = m.v[static_cast<std::size_t>(f[k + 1])];
            sum += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0]);
        }
    return sum / 6;
}

} // namespace meshreader
