/*
 * Turns a picture into an SVG document written straight to the stream: a background rectangle, one
 * group holding the stroke settings its paths inherit, then the labels as text. Segments are split
 * by ink first, and each ink's lines go out before its marks, so later inks paint over earlier
 * ones and the axes over them all.
 */
#include "svg.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

namespace kit::vestil {

namespace {

// Pixel i covers i to i + 1 in SVG, so a pixel centre lies half a unit in.
void number(std::string& d, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v + 0.5, std::chars_format::fixed, 2);
    if (ec == std::errc())
        d.append(buf, end);
    else
        d += '0';
}

std::string hex(const rgb& c) {
    // Exactly full: '#', six digits and the closing null, as each component is a byte.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Writes nothing for empty segs. Longer lists are cut into paths of at most persegments segments;
// the first keeps the bare id and later ones are numbered from 2: with persegments 1000, the piece
// starting at 1000 gets "-2".
void path(std::ostream& out, const std::vector<segment>& segs, const std::string& id,
          const rgb& color, std::size_t persegments) {
    // A step of 0 would never advance the loop.
    persegments = std::max<std::size_t>(persegments, 1);
    std::string d;
    for (std::size_t first = 0; first < segs.size(); first += persegments) {
        const std::size_t end = std::min(segs.size(), first + persegments);
        d.clear();
        d.reserve((end - first) * 32);
        for (std::size_t i = first; i < end; ++i) {
            const segment& s = segs[i];
            d += 'M';
            number(d, s.x1);
            d += ' ';
            number(d, s.y1);
            d += 'L';
            number(d, s.x2);
            d += ' ';
            number(d, s.y2);
        }
        out << "<path id=\"" << id;
        if (first > 0)
            out << '-' << first / persegments + 1;
        out << "\" d=\"" << d << "\" stroke=\"" << hex(color) << "\"/>\n";
    }
}

} // namespace

bool writesvg(const picture& pic, std::ostream& out, std::size_t persegments) {
    // A picture without inks still gets one pass, in a default rgb.
    const std::size_t inks = pic.inks.empty() ? 1 : pic.inks.size();
    const auto ink = [&](std::size_t i) { return pic.inks.empty() ? rgb{} : pic.inks[i]; };
    // The segments of each ink, and the strokes of the marks, by ink.
    const auto [lines, marks] = byink(pic);
    char width[32];
    std::snprintf(width, sizeof width, "%g", pic.linewidth);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pic.width << "\" height=\""
        << pic.height << "\" viewBox=\"0 0 " << pic.width << ' ' << pic.height << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << hex(pic.background) << "\"/>\n"
        << "<g stroke-width=\"" << width
        << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" fill=\"none\">\n";
    for (std::size_t i = 0; i < inks; ++i) {
        const std::string n = i ? std::to_string(i + 1) : "";
        path(out, lines[i], "lines" + n, ink(i), persegments);
        path(out, marks[i], "marks" + n, ink(i), persegments);
    }
    path(out, pic.axes, "axes", ink(0), persegments);
    out << "</g>\n";
    // SVG places text by its baseline, hence the 8 added to y.
    for (const auto& l : pic.labels)
        out << "<text x=\"" << l.x << "\" y=\"" << l.y + 8 << "\" fill=\"" << hex(ink(0))
            << "\" font-family=\"monospace\" font-size=\"10\">" << l.text << "</text>\n";
    out << "</svg>\n";
    // Stream errors stick, so one check covers every write above.
    return static_cast<bool>(out);
}

} // namespace kit::vestil
