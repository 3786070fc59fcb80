/*
 * Writes a picture as SVG text: a black rectangle, a group that gives both paths their white
 * stroke, then the labels on top. path gathers all its segments into one d attribute, with number
 * formatting each coordinate.
 */
#include "svg.h"

#include <charconv>
#include <string>

namespace kit::vestil {

namespace {

// Pixel i covers i to i + 1 in SVG, so a pixel centre lies half a unit in.
void number(std::string& d, double v) {
    char buf[32];
    // to_chars ignores the locale, so the decimal mark stays a point: 10 becomes 10.50. A value
    // too long for buf is written as 0.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v + 0.5, std::chars_format::fixed, 2);
    if (ec == std::errc())
        d.append(buf, end);
    else
        d += '0';
}

void path(std::ostream& out, const std::vector<segment>& segs, const char* id) {
    if (segs.empty())
        return;
    std::string d;
    d.reserve(segs.size() * 32);
    for (const auto& s : segs) {
        // Each segment starts with its own M, so separate lines never join: (0, 0) to (10, 5)
        // gives M0.50 0.50L10.50 5.50.
        d += 'M';
        number(d, s.x1);
        d += ' ';
        number(d, s.y1);
        d += 'L';
        number(d, s.x2);
        d += ' ';
        number(d, s.y2);
    }
    out << "<path id=\"" << id << "\" d=\"" << d << "\"/>\n";
}

} // namespace

bool writesvg(const picture& pic, std::ostream& out) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pic.width << "\" height=\""
        << pic.height << "\" viewBox=\"0 0 " << pic.width << ' ' << pic.height << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"black\"/>\n"
        << "<g stroke=\"white\" stroke-width=\"1\" stroke-linecap=\"square\" fill=\"none\">\n";
    path(out, pic.lines, "lines");
    path(out, pic.axes, "axes");
    out << "</g>\n";
    // The y of an SVG text is its baseline, hence the 8 added to move it down from l.y.
    for (const auto& l : pic.labels)
        out << "<text x=\"" << l.x << "\" y=\"" << l.y + 8
            << "\" fill=\"white\" font-family=\"monospace\" font-size=\"10\">" << l.text
            << "</text>\n";
    out << "</svg>\n";
    // One check at the end is enough, as a failed stream stays failed.
    return static_cast<bool>(out);
}

} // namespace kit::vestil
