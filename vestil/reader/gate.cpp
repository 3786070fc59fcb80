#include "gate.h"

#include "names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kit::vestil {

namespace {

// Whether the reader would take the bytes for PLY: it looks at the first 200 bytes, its
// NUL bytes left out and lowered, for a line that begins with "ply".
bool looksply(std::string_view bytes) {
    std::string head;
    for (char c : bytes.substr(0, 200))
        if (c != '\0')
            head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t at = head.find("ply"); at != std::string::npos; at = head.find("ply", at + 1))
        if (at == 0 || head[at - 1] == '\n' || head[at - 1] == '\r')
            return true;
    return false;
}

// The words of one header line.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        const std::size_t from = at;
        while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at > from)
            out.push_back(line.substr(from, at - from));
    }
    return out;
}

// Bytes of one value of a PLY type in a binary file; 0 for a name it does not know.
std::size_t typesize(std::string_view t) {
    for (std::string_view one : {"char", "uchar", "int8", "uint8"})
        if (t == one)
            return 1;
    for (std::string_view two : {"short", "ushort", "int16", "uint16"})
        if (t == two)
            return 2;
    for (std::string_view four : {"int", "uint", "float", "int32", "uint32", "float32"})
        if (t == four)
            return 4;
    if (t == "double" || t == "float64")
        return 8;
    return 0;
}

// A count of at most 20 digits, saturated far above anything a file can hold.
uint64_t count(std::string_view s) {
    uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return 0;
        n = std::min<uint64_t>(n * 10 + static_cast<uint64_t>(c - '0'), uint64_t{1} << 62);
    }
    return n;
}

std::string plygate(std::string_view bytes) {
    // The end of the header: a line "end_header" ending at a line break or the end.
    std::size_t end = std::string_view::npos;
    for (std::size_t at = bytes.find("\nend_header"); at != std::string_view::npos;
         at = bytes.find("\nend_header", at + 1)) {
        const std::size_t after = at + 11;
        if (after == bytes.size() || bytes[after] == '\n' || bytes[after] == '\r') {
            end = after;
            break;
        }
    }
    if (end == std::string_view::npos)
        return "looks like PLY but its header has no end_header line";
    std::size_t body = end < bytes.size() && bytes[end] == '\r' ? end + 1 : end;
    if (body < bytes.size() && bytes[body] == '\n')
        ++body;
    const uint64_t room = bytes.size() - body;

    // The fewest bytes each element can take: its values' sizes in a binary file, or a
    // digit and a blank for each value in a text file, where the file's very last value
    // needs no blank after it.
    bool text = true;
    struct element {
        std::string name;
        uint64_t count = 0, least = 0;
    };
    std::vector<element> elements;
    std::size_t at = 0;
    while (at < end) {
        std::size_t eol = bytes.find('\n', at);
        if (eol == std::string_view::npos || eol > end)
            eol = end;
        const auto w = words(bytes.substr(at, eol - at));
        at = eol + 1;
        if (w.size() >= 2 && lowercase(w[0]) == "format")
            text = lowercase(w[1]) == "ascii";
        else if (w.size() >= 3 && lowercase(w[0]) == "element")
            elements.push_back({std::string(w[1]), count(w[2]), 0});
        else if (w.size() >= 2 && lowercase(w[0]) == "property" && !elements.empty())
            elements.back().least += text ? 2
                                     : lowercase(w[1]) == "list" && w.size() >= 3
                                         ? std::max<std::size_t>(1, typesize(lowercase(w[2])))
                                         : std::max<std::size_t>(1, typesize(lowercase(w[1])));
    }
    const uint64_t unended = text ? 1 : 0;
    uint64_t need = 0;
    for (const element& e : elements) {
        // A saturated product: counts are capped far below where it could wrap.
        need =
            std::min<uint64_t>(need + e.count * std::max<uint64_t>(e.least, 1), uint64_t{1} << 62);
        if (need > room + unended)
            return "declares " + std::to_string(e.count) + " " +
                   (e.count == 1         ? e.name
                    : e.name == "vertex" ? "vertices"
                                         : e.name + "s") +
                   ", more than its " + std::to_string(room) + " bytes of data could hold";
    }
    return "";
}

uint32_t le32(std::string_view b, std::size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return v;
}

uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

uint64_t le64(std::string_view b, std::size_t at) {
    return uint64_t{le32(b, at + 4)} << 32 | le32(b, at);
}

// The last place a record's signature begins within the final 22 + 65535 bytes, where
// there is room for size bytes of it, or npos: the end records sit there, before a
// comment of up to 65535 bytes, and the reader looks for them from the end back.
std::size_t lastrecord(std::string_view bytes, std::string_view signature, std::size_t size) {
    const std::size_t from =
        bytes.size() > 22 + 65535 + size ? bytes.size() - 22 - 65535 - size : 0;
    for (std::size_t at = bytes.size() >= size ? bytes.size() - size + 1 : 0; at-- > from;)
        if (bytes.compare(at, 4, signature) == 0)
            return at;
    return std::string_view::npos;
}

// A part's unpacked size from its zip64 extra field, where its 32-bit field defers to
// one; more than any part we would read where the field is missing.
uint64_t zip64size(std::string_view bytes, std::size_t entry) {
    std::size_t at = entry + 46 + le16(bytes, entry + 28);
    const std::size_t end = std::min(bytes.size(), at + le16(bytes, entry + 30));
    while (at + 4 <= end) {
        const std::size_t length = le16(bytes, at + 2);
        if (le16(bytes, at) == 0x0001 && length >= 8 && at + 4 + 8 <= end)
            return le64(bytes, at + 4); // the unpacked size comes first
        at += 4 + length;
    }
    return uint64_t{1} << 40;
}

// The sizes its central directory declares, which the reader allocates and unpacks.
std::string zipgate(std::string_view bytes) {
    // The directory's count and place: from the zip64 end record where a locator leads
    // to one, as the reader takes them first, else from the end record.
    uint64_t entries = 0, at = 0;
    const std::size_t locator = lastrecord(bytes, "PK\x06\x07", 20);
    const uint64_t record =
        locator == std::string_view::npos ? bytes.size() : le64(bytes, locator + 8);
    if (record <= bytes.size() && bytes.size() - record >= 56 &&
        bytes.compare(record, 4, "PK\x06\x06") == 0) {
        entries = le64(bytes, record + 32);
        at = le64(bytes, record + 48);
    } else if (const std::size_t eocd = lastrecord(bytes, "PK\x05\x06", 22);
               eocd != std::string_view::npos) {
        entries = le16(bytes, eocd + 10);
        at = le32(bytes, eocd + 16);
    } else {
        return ""; // no directory: the reader finds no part to unpack
    }
    uint64_t total = 0;
    for (uint64_t i = 0; i < entries; ++i) {
        if (at > bytes.size() || bytes.size() - at < 46 || bytes.compare(at, 4, "PK\x01\x02") != 0)
            return "";
        const std::size_t entry = static_cast<std::size_t>(at);
        const uint32_t size = le32(bytes, entry + 24);
        total += std::min<uint64_t>(size == 0xFFFFFFFFu ? zip64size(bytes, entry) : size,
                                    uint64_t{1} << 40);
        if (total > mostunpacked)
            return "unpacks to more than " + std::to_string(mostunpacked >> 20) +
                   " MiB, more than any model the kit can hold needs";
        at += 46 + std::size_t{le16(bytes, entry + 28)} + le16(bytes, entry + 30) +
              le16(bytes, entry + 32);
    }
    return "";
}

} // namespace

std::string gate(std::string_view bytes, std::string_view hint) {
    if (lowercase(hint) == "ply" || (hint.empty() && looksply(bytes)))
        if (std::string why = plygate(bytes); !why.empty())
            return why;
    if (bytes.starts_with("PK\x03\x04"))
        return zipgate(bytes);
    return "";
}

} // namespace kit::vestil
