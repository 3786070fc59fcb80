#include "pdf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace kit::vestil {

namespace {

void number(std::string& d, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    d.append(ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(end - buf))
                               : std::string_view("0"));
}

// The line width: two decimals, and more where they are needed, as many as six
// significant digits give. A width rounded to 0.00 would be drawn as the thinnest line
// the device has, however thin it was asked to be. PDF has no exponents.
void width(std::string& d, double v) {
    const int decimals = v > 0 && std::isfinite(v)
                             ? std::max(2, 5 - static_cast<int>(std::floor(std::log10(v))))
                             : 2;
    char buf[400]; // the widest is a tiny width's zeros: widths are at most 100
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (ec != std::errc()) {
        number(d, v);
        return;
    }
    const char* dot = std::find(buf, end, '.');
    while (end - dot > 3 && end[-1] == '0')
        --end;
    d.append(buf, end);
}

void colour(std::string& d, const rgb& c, const char* op) {
    for (uint8_t v : {c.r, c.g, c.b}) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.4g ", v / 255.0);
        d += buf;
    }
    d += op;
    d += '\n';
}

// Pixel i is centred half a unit in, as in the SVG.
void stroke(std::string& d, const std::vector<segment>& segs, const rgb& c) {
    if (segs.empty())
        return;
    colour(d, c, "RG");
    for (const auto& s : segs) {
        number(d, s.x1 + 0.5);
        d += ' ';
        number(d, s.y1 + 0.5);
        d += " m ";
        number(d, s.x2 + 0.5);
        d += ' ';
        number(d, s.y2 + 0.5);
        d += " l\n";
    }
    d += "S\n";
}

} // namespace

bool writepdf(const picture& pic, std::ostream& out) {
    if (pic.width < 1 || pic.height < 1)
        return false;
    const std::size_t inks = std::max<std::size_t>(pic.inks.size(), 1);
    const auto ink = [&](std::size_t i) { return pic.inks.empty() ? rgb{} : pic.inks[i]; };
    auto [lines, marks] = byink(pic);
    for (std::size_t i = 0; i < inks; ++i)
        lines[i].insert(lines[i].end(), marks[i].begin(), marks[i].end());

    // The content: y turned downwards once, so every coordinate is the picture's own.
    std::string d;
    d.reserve(pic.lines.size() * 40 + 256);
    colour(d, pic.background, "rg");
    d += "0 0 " + std::to_string(pic.width) + ' ' + std::to_string(pic.height) + " re f\n";
    d += "1 0 0 -1 0 " + std::to_string(pic.height) + " cm\n";
    width(d, pic.linewidth);
    d += " w 1 J 1 j\n";
    for (std::size_t i = 0; i < inks; ++i)
        stroke(d, lines[i], ink(i));
    stroke(d, pic.axes, ink(0));
    if (!pic.labels.empty()) {
        colour(d, ink(0), "rg");
        for (const auto& l : pic.labels) {
            // The text matrix turns y up again, so the letters stand upright.
            d += "BT /F1 10 Tf 1 0 0 -1 ";
            number(d, l.x);
            d += ' ';
            number(d, l.y + 8);
            d += " Tm (";
            if (l.text == '(' || l.text == ')' || l.text == '\\')
                d += '\\';
            d += l.text;
            d += ") Tj ET\n";
        }
    }

    const std::string size = std::to_string(pic.width) + ' ' + std::to_string(pic.height);
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + size +
            "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(d.size()) + " >>\nstream\n" + d + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>",
    };
    std::string file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = file.size();
    file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t o : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", o);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
            " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace kit::vestil
